// SPDX-License-Identifier: MIT
#pragma once
// The steps that look at more than one character at a time: title and
// sentence case by ICU's word boundaries, and transliteration to Latin.

#include <memory>
#include <string>

#include <unicode/brkiter.h>
#include <unicode/translit.h>

#include "IcuPool.h"
#include "TextConvert.h"

namespace yotsubane {

class TIcuTitleCase {
public:
    TIcuTitleCase(bool sentence, bool smallWords);
    void Apply(std::string& text) const;

private:
    bool sentence_;
    bool smallWords_;
    TIcuPool<icu::BreakIterator> words_;
};

class TIcuTransliteration {
public:
    explicit TIcuTransliteration(bool kanaOnly);
    void Apply(std::string& text) const;

private:
    std::string Transliterated(const std::string& text) const;

    bool kanaOnly_;
    TIcuPool<icu::Transliterator> transliterator_;
};

} // namespace yotsubane
