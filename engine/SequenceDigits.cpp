// SPDX-License-Identifier: MIT
#include "SequenceDigits.h"

#include <algorithm>
#include <cstdint>

namespace yotsubane {

namespace {

std::int64_t LastNumber(const TRenameSettings& settings, int fileCount) {
    return std::int64_t{settings.StartNumber} + std::int64_t{settings.NumberStep} * (fileCount - 1);
}

int DigitsOf(std::int64_t number) {
    return static_cast<int>(std::to_string(number < 0 ? -number : number).size());
}

} // namespace

// Counting down, the first number is the widest.
int NeededSequenceDigits(const TRenameSettings& settings, int fileCount) {
    if (!settings.Sequence || settings.AutoUpDigit || fileCount <= 0) return 0;
    const int digits = std::max(DigitsOf(settings.StartNumber), DigitsOf(LastNumber(settings, fileCount)));
    return digits > settings.NumberLength ? digits : 0;
}

std::optional<std::string> SequenceRangeProblem(const TRenameSettings& settings, int fileCount) {
    if (!settings.Sequence || fileCount <= 0) return std::nullopt;
    const std::int64_t last = LastNumber(settings, fileCount);
    if (last >= 0) return std::nullopt;
    return "増分 " + std::to_string(settings.NumberStep) + " では、開始番号 " +
           std::to_string(settings.StartNumber) + " から " + std::to_string(fileCount) +
           " 個のファイルに番号を付けられません（最後の番号が " + std::to_string(last) +
           " になります）。\n開始番号を大きくするか、増分を変えてください。";
}

std::string SequenceDigitsQuestion(int digits) {
    const std::string n = std::to_string(digits);
    return "連番の桁数が小さすぎます。最低でも " + n + "桁は必要です。\n\n " + n +
           " 桁に変更して続行しますか？";
}

} // namespace yotsubane
