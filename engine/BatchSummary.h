// SPDX-License-Identifier: MIT
#pragma once
// What a batch did, in one line for the history: "連番 旅行_ 3 桁, 接頭語 済_".

#include <cstddef>
#include <string>

#include "RenameSettings.h"

namespace yotsubane {

std::string BatchSummary(const TRenameSettings& settings);
// With `givenNames` names given by hand, told first ("手入力 3 件").
std::string BatchSummary(const TRenameSettings& settings, std::size_t givenNames);

} // namespace yotsubane
