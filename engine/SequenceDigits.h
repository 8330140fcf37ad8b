// SPDX-License-Identifier: MIT
#pragma once
// The digits of numbers in names: the question asked before a batch whose
// numbers need more digits than set, and numbers written to a width.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "RenameSettings.h"

namespace yotsubane {

// 0 when no question is needed, otherwise the digits of the batch's last number.
int NeededSequenceDigits(const TRenameSettings& settings, int fileCount);

// The refusal of a batch whose numbers would fall below zero (a step down
// from too small a start); empty when every number is 0 or more.
std::optional<std::string> SequenceRangeProblem(const TRenameSettings& settings, int fileCount);

// The text of the question for `digits` digits.
std::string SequenceDigitsQuestion(int digits);

// `value` with leading zeros up to `width` digits, never cut; a sign, for a
// number below zero, before them.
std::string ZeroPadded(std::int64_t value, std::size_t width);

} // namespace yotsubane
