#include "TextConvert.h"

#include <algorithm>
#include <utility>

#include "Utf8.h"

namespace yotsubane {
namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII text stays ASCII through every step but full-width, and only case
// changes it then, so the platform's conversion is not needed for it.
std::string AsciiSteps(std::string_view text, const std::vector<TTextConversion>& steps) {
    std::string out(text);
    for (const auto step : steps) {
        if (step == TTextConversion::Upper)
            for (char& c : out) c = AsciiUpper(c);
        if (step == TTextConversion::Lower)
            for (char& c : out) c = AsciiLower(c);
    }
    return out;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8CharLength(text, i);
        if (length == 1) return false;
        i += length;
    }
    return true;
}

TTextConverter::TTextConverter(std::vector<TTextConversion> steps)
    : steps_(std::move(steps)),
      changesAscii_(std::find(steps_.begin(), steps_.end(), TTextConversion::FullWidth) != steps_.end()),
      impl_(MakeImpl(steps_)) {}

TTextConverter::~TTextConverter() = default;
TTextConverter::TTextConverter(TTextConverter&&) noexcept = default;
TTextConverter& TTextConverter::operator=(TTextConverter&&) noexcept = default;

std::optional<std::string> TTextConverter::Convert(std::string_view utf8) const {
    if (!IsValidUtf8(utf8)) return std::nullopt;
    if (!changesAscii_ && IsAscii(utf8)) return AsciiSteps(utf8, steps_);
    return impl_->Convert(utf8);
}

std::optional<std::string> ConvertText(std::string_view utf8, TTextConversion conversion) {
    return TTextConverter({conversion}).Convert(utf8);
}

} // namespace yotsubane
