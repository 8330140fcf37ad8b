// SPDX-License-Identifier: MIT
#pragma once
// Why a file operation failed, as the user is told it: the reason that the
// window and the command line put beside a file's name.

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace yotsubane {

// The translated reason; for Other the system's own words `said`
// (IFileSystem::LastFailureText), empty without them, and for None empty:
// there is nothing to tell but that it failed. `character`, for BadName, is
// the first character of the name that the volume refuses, when the caller
// knows it.
std::string FailureText(TFailure why, std::string_view character = {}, std::string_view said = {});

// The reason a file could not take `newName`: for BadName with the first
// character of it that Windows rules refuse, when it has one.
std::string NameFailureText(TFailure why, std::string_view newName, std::string_view said = {});

// A word for each reason that stays the same in every language and version,
// for programs that read the command line's JSON: "denied", "not_found" ...
std::string_view FailureToken(TFailure why);

// Why a file did not take a name that an existing file had: that file could
// not go to the trash, so it was kept.
std::string NotTrashedText();

// "OLD → NEW: REASON", the line of one failed file; the arrow and the new
// name only when one was composed, the reason only when there is one.
std::string FailedFileLine(std::string_view oldName, std::string_view newName, std::string_view reason);

} // namespace yotsubane
