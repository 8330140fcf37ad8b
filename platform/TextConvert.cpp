// SPDX-License-Identifier: MIT
#include "TextConvert.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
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

// Whether ASCII text can change: full width of ASCII's kinds, or a title.
bool ChangesAscii(const std::vector<TTextConversion>& steps, const TTextOptions& options) {
    const auto has = [&](TTextConversion step) {
        return std::find(steps.begin(), steps.end(), step) != steps.end();
    };
    const bool asciiWidth = (options.widthKinds & (kWidthAlnum | kWidthSymbol | kWidthSpace)) != 0;
    return (has(TTextConversion::FullWidth) && asciiWidth) || has(TTextConversion::Title) ||
           has(TTextConversion::Sentence);
}

} // namespace

TTextConverter::TTextConverter(std::vector<TTextConversion> steps, TTextOptions options)
    : steps_(std::move(steps)), changesAscii_(ChangesAscii(steps_, options)),
      impl_(MakeImpl(steps_, options)) {}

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

std::optional<std::string> ConvertText(std::string_view utf8, TTextConversion conversion,
                                       TTextOptions options) {
    return TTextConverter({conversion}, options).Convert(utf8);
}

TWidthKind WidthKindOf(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0; // the full-width twins of ASCII
    if (c == 0x20 || c == 0x3000) return kWidthSpace;
    if (c < 0x80) return std::isalnum(static_cast<int>(c)) ? kWidthAlnum : kWidthSymbol;
    const bool katakana = (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0x3099 && c <= 0x309C) ||
                          (c >= 0xFF66 && c <= 0xFF9F);
    const bool hangul =
        (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3131 && c <= 0x318E) || (c >= 0xFFA0 && c <= 0xFFDC);
    return katakana || hangul ? kWidthKana : kWidthSymbol;
}

bool IsSmallTitleWord(std::string_view word) {
    static constexpr std::string_view kSmall[] = {
        "a",  "an",   "and", "as",  "at", "but", "by", "for", "from", "in", "into", "nor", "of",
        "on", "onto", "or",  "per", "so", "the", "to", "up",  "via",  "vs", "with", "yet"};
    if (word.size() > 4) return false;
    std::string lower(word);
    for (char& c : lower) c = AsciiLower(c);
    return std::find(std::begin(kSmall), std::end(kSmall), lower) != std::end(kSmall);
}

} // namespace yotsubane
