// SPDX-License-Identifier: MIT
#pragma once
// The texts the core and the command line show, in the user's language. The
// Japanese text is both the source and the key of its translation, so that
// Japanese output needs no catalogue at all. The English catalogue is
// compiled into the program from po/en.po.

#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace yotsubane {

enum class Language { Japanese, English };

// The user's interface language where the system has one (Windows: its
// display language, Japanese or else English); none elsewhere.
std::optional<Language> SystemLanguage();

// From an environment (a lookup that gives null for an unset variable):
// YOTSUBANE_LANG=ja|en wins; else the system's language when there is one;
// else the first set of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and
// LANG, Japanese when it starts with "ja"; else English.
Language ChooseLanguage(const std::function<const char*(const char*)>& lookup,
                        std::optional<Language> system = std::nullopt);

// Makes Text() and TextN() answer in `language` (Japanese until then). The
// window calls it with the language it chose for itself.
void UseLanguage(Language language);
// The language Text() answers in.
Language UsedLanguage();

// Chooses from the process's environment and the system's language, and
// uses that language.
Language UseUserLanguage();

// The translation of `japanese`, or `japanese` itself.
const char* Text(const char* japanese);
// The same for a text about `count` things: Japanese has one form for every
// count, while a translation may have several (English "1 file", "2 files").
// The catalogue holds it with the Japanese as both msgid and msgid_plural.
const char* TextN(const char* japanese, unsigned long count);
// Any integer count, a negative one read as 0.
template <std::integral Count> const char* TextN(const char* japanese, Count count) {
    return TextN(japanese, std::cmp_less(count, 0) ? 0UL : static_cast<unsigned long>(count));
}

// `text` with %1 ... %9 replaced by `args`, so that a translation may put
// them in another order. "%%" is one "%".
std::string Format(std::string_view text, std::initializer_list<std::string_view> args);

} // namespace yotsubane
