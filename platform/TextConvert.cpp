// SPDX-License-Identifier: MIT
#include "TextConvert.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "Utf8.h"

namespace yotsubane {
namespace {

enum class TUtf8 { Invalid, Ascii, Other };

// One pass for both questions a conversion asks first.
TUtf8 Classify(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    if (i == text.size()) return TUtf8::Ascii;
    return IsValidUtf8(text.substr(i)) ? TUtf8::Other : TUtf8::Invalid;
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

TTextConverter::TTextConverter(std::vector<TTextConversion> steps)
    : steps_(std::move(steps)),
      changesAscii_(std::find(steps_.begin(), steps_.end(), TTextConversion::FullWidth) != steps_.end()),
      impl_(MakeImpl(steps_)) {}

TTextConverter::~TTextConverter() = default;
TTextConverter::TTextConverter(TTextConverter&&) noexcept = default;
TTextConverter& TTextConverter::operator=(TTextConverter&&) noexcept = default;

std::optional<std::string> TTextConverter::Convert(std::string_view utf8) const {
    std::string out;
    if (impl_->ConvertInOnePass(utf8, out)) return out;
    const TUtf8 kind = Classify(utf8);
    if (kind == TUtf8::Invalid) return std::nullopt;
    if (kind == TUtf8::Ascii && !changesAscii_) return AsciiSteps(utf8, steps_);
    return impl_->Convert(utf8);
}

std::optional<std::string> ConvertText(std::string_view utf8, TTextConversion conversion) {
    return TTextConverter({conversion}).Convert(utf8);
}

} // namespace yotsubane
