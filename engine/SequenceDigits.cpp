// SPDX-License-Identifier: MIT
#include "SequenceDigits.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cstdint>

namespace yotsubane {

namespace {

// Judges a batch's numbering from its two ends: the start number and the last one, which is the
// start plus the step for each file after the first, in 64 bits so that the product cannot
// overflow an int. The width question and the refusal below zero both rest on that last number,
// and both are skipped when numbering is off or there are no files. Writing a number out to a
// width is separate and uses no settings.
std::int64_t LastNumber(const TRenameSettings& settings, int fileCount) {
    return std::int64_t{settings.StartNumber} + std::int64_t{settings.NumberStep} * (fileCount - 1);
}

int DigitsOf(std::int64_t number) {
    // The sign is dropped first, so -12 counts as 2 digits; 0 counts as 1.
    return static_cast<int>(std::to_string(number < 0 ? -number : number).size());
}

} // namespace

std::string ZeroPadded(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    // The sign goes on after the padding and is not part of the width: -7 at width 3 gives -007.
    if (value < 0) digits.insert(0, 1, '-');
    return digits;
}

// Counting down, the first number is the widest.
int NeededSequenceDigits(const TRenameSettings& settings, int fileCount) {
    if (!settings.Sequence || settings.AutoUpDigit || fileCount <= 0) return 0;
    // Starting at 98 with step 1, five files end at 102, so a set length of 2 gives the answer 3.
    const int digits = std::max(DigitsOf(settings.StartNumber), DigitsOf(LastNumber(settings, fileCount)));
    return digits > settings.NumberLength ? digits : 0;
}

std::optional<std::string> SequenceRangeProblem(const TRenameSettings& settings, int fileCount) {
    if (!settings.Sequence || fileCount <= 0) return std::nullopt;
    const std::int64_t last = LastNumber(settings, fileCount);
    // A falling sequence has its smallest number last, so this one test covers those before it:
    // from 5 by -2, three files end at 1 and pass, four end at -1 and are refused.
    if (last >= 0) return std::nullopt;
    return Format(
        Text("増分 %1 では、開始番号 %2 から %3 個のファイルに番号を付けられません（最後の番号が %4 に"
             "なります）。\n開始番号を大きくするか、増分を変えてください。"),
        {std::to_string(settings.NumberStep), std::to_string(settings.StartNumber), std::to_string(fileCount),
         std::to_string(last)});
}

std::string SequenceDigitsQuestion(int digits) {
    return Format(
        Text("連番の桁数が小さすぎます。最低でも %1桁は必要です。\n\n %1 桁に変更して続行しますか？"),
        {std::to_string(digits)});
}

} // namespace yotsubane
