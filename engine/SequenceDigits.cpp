#include "SequenceDigits.h"

#include <cstdint>

namespace yotsubane {

int NeededSequenceDigits(const TRenameSettings& settings, int fileCount) {
    if (!settings.Sequence || settings.AutoUpDigit || fileCount <= 0) return 0;
    const std::int64_t last = std::int64_t{settings.StartNumber} + fileCount - 1;
    const int digits = static_cast<int>(std::to_string(last < 0 ? -last : last).size());
    return digits > settings.NumberLength ? digits : 0;
}

std::string SequenceDigitsQuestion(int digits) {
    const std::string n = std::to_string(digits);
    return "連番の桁数が小さすぎます。最低でも " + n + "桁は必要です。\n\n " + n +
           " 桁に変更して続行しますか？";
}

} // namespace yotsubane
