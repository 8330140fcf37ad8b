// SPDX-License-Identifier: MIT
#pragma once
// Conversions of UTF-8 text beyond ASCII: width, kana, normalisation and
// case. ICU does them on Linux, the Win32 mapping functions on Windows.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Utf8.h"

namespace yotsubane {

enum class TTextConversion {
    FullWidth, // ASCII letters, digits, signs and space, half-width katakana
    HalfWidth, // the same back; a voiced katakana splits into two (ガ to ｶﾞ)
    Hiragana,  // katakana to hiragana, code point for code point
    Katakana,  // hiragana to katakana
    Nfc,
    Nfd,
    Upper, // full case mapping of the root locale
    Lower,
    // Each word (ICU's word boundaries; an underscore parts words too) with
    // its first letter upper case and the rest lower; a word already all
    // capitals (an acronym) is kept.
    Title,
    Sentence, // the first word as Title does, the others lower, acronyms kept
    Ascii,    // every script to Latin letters, then to ASCII (crème → creme, しゃしん → shashin)
    Romaji,   // kana alone to Latin letters, Hepburn, in ASCII; the rest stays
};

// The kinds of character the width steps convert, as bits.
enum TWidthKind : unsigned {
    kWidthKana = 1,   // katakana and Hangul letters, the voicing marks, ー
    kWidthAlnum = 2,  // ASCII letters and digits
    kWidthSymbol = 4, // signs and punctuation, 。「」、・ included
    kWidthSpace = 8,
};
inline constexpr unsigned kAllWidthKinds = kWidthKana | kWidthAlnum | kWidthSymbol | kWidthSpace;

// The kind of `c` or of its twin of the other width.
TWidthKind WidthKindOf(char32_t c);

// What the steps take besides their order.
struct TTextOptions {
    unsigned widthKinds = kAllWidthKinds;
    bool smallTitleWords = false; // Title keeps a, an, the, of … lower but first and last
};

// Whether Title keeps `word` (ASCII, any case) lower inside a title.
bool IsSmallTitleWord(std::string_view word);

// Conversions prepared once and applied in the given order to each text;
// Convert may run on several threads at once.
class TTextConverter {
public:
    explicit TTextConverter(std::vector<TTextConversion> steps, TTextOptions options = {});
    ~TTextConverter();
    TTextConverter(TTextConverter&&) noexcept;
    TTextConverter& operator=(TTextConverter&&) noexcept;

    // Empty when `utf8` is not valid UTF-8.
    std::optional<std::string> Convert(std::string_view utf8) const;

    // What each platform file provides: the steps on text known to be valid.
    class TImpl {
    public:
        virtual ~TImpl() = default;
        virtual std::string Convert(std::string_view validUtf8) const = 0;
        // All the steps in one pass that also checks the UTF-8, where the
        // platform has one: false, `out` unspecified, when it cannot tell.
        virtual bool ConvertInOnePass(std::string_view /*utf8*/, std::string& /*out*/) const { return false; }
    };
    static std::unique_ptr<TImpl> MakeImpl(const std::vector<TTextConversion>& steps,
                                           const TTextOptions& options);

private:
    std::vector<TTextConversion> steps_;
    bool changesAscii_ = false;
    std::unique_ptr<const TImpl> impl_;
};

// One conversion; empty when `utf8` is not valid UTF-8.
std::optional<std::string> ConvertText(std::string_view utf8, TTextConversion conversion,
                                       TTextOptions options = {});

} // namespace yotsubane
