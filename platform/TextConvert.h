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
};

// Conversions prepared once and applied in the given order to each text;
// Convert may run on several threads at once.
class TTextConverter {
public:
    explicit TTextConverter(std::vector<TTextConversion> steps);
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
    static std::unique_ptr<TImpl> MakeImpl(const std::vector<TTextConversion>& steps);

private:
    std::vector<TTextConversion> steps_;
    bool changesAscii_ = false;
    std::unique_ptr<const TImpl> impl_;
};

// One conversion; empty when `utf8` is not valid UTF-8.
std::optional<std::string> ConvertText(std::string_view utf8, TTextConversion conversion);

} // namespace yotsubane
