// SPDX-License-Identifier: MIT
#pragma once
// Why a file operation failed, as the user is told it: the reason that the
// window and the command line put beside a file's name.

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace yotsubane {

// Empty for None and Other: there is nothing to tell but that it failed.
// `character`, for BadName, is the first character of the
// name that the volume refuses, when the caller knows it.
std::string FailureText(TFailure why, std::string_view character = {});

// The reason a file could not take `newName`: for BadName with the first
// character of it that Windows rules refuse, when it has one.
std::string NameFailureText(TFailure why, std::string_view newName);

// Why a file did not take a name that an existing file had: that file could
// not go to the trash, so it was kept.
std::string NotTrashedText();

// "OLD → NEW: REASON", the line of one failed file; the arrow and the new
// name only when one was composed, the reason only when there is one.
std::string FailedFileLine(std::string_view oldName, std::string_view newName, std::string_view reason);

} // namespace yotsubane
