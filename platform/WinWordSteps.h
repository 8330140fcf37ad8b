// SPDX-License-Identifier: MIT
#pragma once
// The Windows steps that look at more than one character: title and
// sentence case, and transliteration through the system's ICU (icu.dll,
// Windows 10 1903 and later), loaded when first needed.

#include <memory>
#include <string>

namespace yotsubane {

// Words are runs of letters and digits, an apostrophe between two letters
// inside one (don't), as ICU's word boundaries give them in names.
std::wstring TitleCased(const std::wstring& text, bool sentence, bool smallWords);

class TWinTransliteration {
public:
    explicit TWinTransliteration(bool kanaOnly);
    ~TWinTransliteration();
    TWinTransliteration(const TWinTransliteration&) = delete;
    TWinTransliteration& operator=(const TWinTransliteration&) = delete;

    // Without icu.dll: accents go (NFD, marks dropped); kana stay.
    std::wstring Apply(const std::wstring& text) const;

private:
    class TIcu;
    bool kanaOnly_;
    std::unique_ptr<TIcu> icu_; // null without icu.dll
};

} // namespace yotsubane
