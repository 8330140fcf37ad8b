// SPDX-License-Identifier: MIT
#pragma once
// The steps that look at more than one character at a time: title and
// sentence case by ICU's word boundaries, and transliteration to Latin.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <unicode/brkiter.h>
#include <unicode/translit.h>

#include "IcuPool.h"
#include "IcuWordCase.h"
#include "TextConvert.h"

namespace yotsubane {

class TIcuTitleCase {
public:
    TIcuTitleCase(bool sentence, bool smallWords);
    void Apply(std::string& text) const;
    // The same by ICU's break iterator and case mapping throughout: what
    // Apply's shortcut for the common scripts must give.
    void ApplyWithIcu(std::string& text) const;

private:
    bool sentence_;
    bool smallWords_;
    TIcuPool<icu::BreakIterator> words_;
};

class TIcuTransliteration {
public:
    explicit TIcuTransliteration(bool kanaOnly);
    void Apply(std::string& text) const;
    // The same with the whole text (its kana runs) through ICU at once: what
    // Apply, part by part, must give.
    void ApplyWithIcu(std::string& text) const;

private:
    static bool IsKanaAt(const std::string& text, std::size_t& i);
    void ApplyToKana(std::string& text) const;
    std::string Transliterated(const std::string& text) const;
    void AppendRemembered(std::string_view part, std::string& out) const;
    bool AppendLatin(std::string_view part, std::string& out) const;

    // Enough for the parts of any folder's names; beyond it parts are made again.
    static constexpr std::size_t kMaxRemembered = 1 << 16;

    std::uint64_t id_;
    bool kanaOnly_;
    TIcuPool<icu::Transliterator> transliterator_;
};

} // namespace yotsubane
