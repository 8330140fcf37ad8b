// SPDX-License-Identifier: MIT
#include "IcuWordCase.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "TextConvert.h"

namespace yotsubane {
namespace {

// What the word rules see of a character.
enum class TKind : std::uint8_t {
    Other,  // a boundary on both sides: space, signs, kana, ideographs
    Letter, // ALetter
    Numeric,
    Katakana,  // a word of its own, without case
    MidLetter, // between two letters: "·"
    MidNum,    // between two digits: "," ";"
    MidBoth,   // between two letters or two digits: "." "'"
    Extend,    // belongs to the character before it
    Unknown,   // a rule or a case mapping left to ICU
};

struct TInfo {
    TKind kind = TKind::Unknown;
    bool alpha = false;
    bool upper = false;
    bool lower = false;
    char16_t toLower = 0;
    char16_t toTitle = 0;
};

constexpr char32_t kBmpEnd = 0x10000;
constexpr char32_t kCapitalSigma = 0x03A3; // lowered by its place in the word

TKind KindOf(char32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_WORD_BREAK)) {
    case U_WB_OTHER:
    case U_WB_WSEGSPACE: return TKind::Other;
    case U_WB_ALETTER: return TKind::Letter;
    case U_WB_NUMERIC: return TKind::Numeric;
    case U_WB_KATAKANA: return TKind::Katakana;
    case U_WB_MIDLETTER: return TKind::MidLetter;
    case U_WB_MIDNUM: return TKind::MidNum;
    case U_WB_MIDNUMLET:
    case U_WB_SINGLE_QUOTE: return TKind::MidBoth;
    case U_WB_EXTEND:
    case U_WB_FORMAT:
    case U_WB_ZWJ: return TKind::Extend;
    default: return TKind::Unknown; // line ends, Hebrew, regional indicators, "_" …
    }
}

// One character's case, where ICU's full mapping of it alone is one
// character of the BMP and needs no context.
bool LearnCase(char32_t c, TInfo& info) {
    const auto u = static_cast<UChar32>(c);
    info.alpha = u_isalpha(u);
    info.upper = u_isUUppercase(u);
    info.lower = u_isULowercase(u);
    if (!u_hasBinaryProperty(u, UCHAR_CASED) && !u_hasBinaryProperty(u, UCHAR_CASE_IGNORABLE)) {
        info.toLower = info.toTitle = static_cast<char16_t>(c);
        return true;
    }
    if (c == kCapitalSigma) return false;
    icu::UnicodeString lower(u), title(u);
    lower.toLower(icu::Locale::getRoot());
    title.toTitle(nullptr, icu::Locale::getRoot(),
                  U_TITLECASE_NO_LOWERCASE | U_TITLECASE_NO_BREAK_ADJUSTMENT);
    if (lower.length() != 1 || title.length() != 1) return false;
    info.toLower = lower.charAt(0);
    info.toTitle = title.charAt(0);
    return !U16_IS_SURROGATE(info.toLower) && !U16_IS_SURROGATE(info.toTitle);
}

// Learnt once for the process: it is ICU's data, the same for every converter.
const std::vector<TInfo>& Table() {
    static const std::vector<TInfo> table = [] {
        std::vector<TInfo> made(kBmpEnd);
        for (char32_t c = 0; c < kBmpEnd; ++c) {
            if (U_IS_SURROGATE(c)) continue;
            TInfo& info = made[c];
            // ICU's root rules take the colons out of MidLetter, as CLDR does.
            const bool colon = c == ':' || c == 0xFE55 || c == 0xFF1A;
            info.kind = c == '_' || colon ? TKind::Other : KindOf(c);
            // Thai, Lao, Khmer, Burmese: ICU finds their words by a dictionary.
            if (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK) == U_LB_COMPLEX_CONTEXT)
                info.kind = TKind::Unknown;
            if (info.kind != TKind::Unknown && !LearnCase(c, info)) info.kind = TKind::Unknown;
        }
        return made;
    }();
    return table;
}

// A character of the text, with the marks that belong to it: what the
// rules see, its entry, and its bytes (the first code point's apart).
struct TChar {
    TKind kind;
    const TInfo* info;
    std::uint32_t start;
    std::uint32_t firstEnd;
    std::uint32_t end;
    bool markNotUpper; // a letter among its marks that is no capital
};

// The code point at `i` of valid UTF-8, moving `i` past it; kBmpEnd for
// four bytes, which the table does not hold.
[[gnu::always_inline]] inline char32_t Next(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(text[i + k]));
    };
    const char32_t lead = byte(0);
    std::size_t length = 4;
    char32_t c = kBmpEnd;
    if (lead < 0x80) {
        c = lead, length = 1;
    } else if (lead < 0xE0) {
        c = (lead & 0x1F) << 6 | (byte(1) & 0x3F), length = 2;
    } else if (lead < 0xF0) {
        c = (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F), length = 3;
    }
    i += length;
    return c;
}

[[gnu::always_inline]] inline char* Put(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | c >> 6);
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | c >> 12);
        *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool IsAlnum(TKind kind) { return kind == TKind::Letter || kind == TKind::Numeric; }

// WB6, WB7, WB11, WB12: one sign between two letters or two digits.
bool Joins(TKind before, TKind sign, TKind after) {
    if (before == TKind::Letter && after == TKind::Letter)
        return sign == TKind::MidLetter || sign == TKind::MidBoth;
    if (before == TKind::Numeric && after == TKind::Numeric)
        return sign == TKind::MidNum || sign == TKind::MidBoth;
    return false;
}

// The characters, marks joined to the one before (WB4); false for one the
// table leaves to ICU.
bool Characters(std::string_view text, const std::vector<TInfo>& table, std::vector<TChar>& chars,
                bool& lower) {
    for (std::size_t i = 0; i < text.size();) {
        const auto start = static_cast<std::uint32_t>(i);
        const char32_t c = Next(text, i);
        if (c >= kBmpEnd) return false;
        const TInfo& info = table[c];
        if (info.kind == TKind::Unknown) return false;
        lower = lower || info.lower;
        if (info.kind == TKind::Extend && !chars.empty()) {
            chars.back().end = static_cast<std::uint32_t>(i);
            chars.back().markNotUpper = chars.back().markNotUpper || (info.alpha && !info.upper);
            continue;
        }
        const TKind kind = info.kind == TKind::Extend ? TKind::Other : info.kind;
        const auto end = static_cast<std::uint32_t>(i);
        // A run of characters that are in no word is one: kana and ideographs
        // make most of a Japanese name.
        if ((kind == TKind::Other || kind == TKind::Katakana) && !chars.empty() &&
            chars.back().kind == kind) {
            chars.back().end = end;
            continue;
        }
        chars.push_back(
            {kind, &info, start, end, end, info.kind == TKind::Extend && info.alpha && !info.upper});
    }
    return true;
}

using TWords = std::vector<std::pair<std::size_t, std::size_t>>;

// Runs of letters and digits (WB5, WB8 to WB10) joined across one sign, as
// ranges of characters.
void Words(const std::vector<TChar>& chars, TWords& words) {
    words.clear();
    const std::size_t n = chars.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (!IsAlnum(chars[k].kind)) continue;
        const std::size_t start = k;
        while (k + 1 < n) {
            if (IsAlnum(chars[k + 1].kind)) {
                ++k;
            } else if (k + 2 < n && Joins(chars[k].kind, chars[k + 1].kind, chars[k + 2].kind)) {
                k += 2;
            } else {
                break;
            }
        }
        words.emplace_back(start, k + 1);
    }
}

// Two letters or more, every one a capital.
bool IsAcronym(const TChar* first, const TChar* last) {
    int letters = 0;
    for (const TChar* c = first; c != last; ++c) {
        if (c->markNotUpper) return false;
        if (!c->info->alpha) continue;
        if (!c->info->upper) return false;
        ++letters;
    }
    return letters >= 2;
}

char* Copy(char* out, std::string_view text, std::size_t from, std::size_t to) {
    std::memcpy(out, text.data() + from, to - from);
    return out + (to - from);
}

// The first character in title case when it is a letter, each one after
// it lower (its marks as they are), or all lower.
char* PutCased(char* out, std::string_view text, const TChar* first, const TChar* last, bool capitalise) {
    for (const TChar* c = first; c != last; ++c) {
        out = Put(out, c == first && capitalise && c->info->alpha ? c->info->toTitle : c->info->toLower);
        out = Copy(out, text, c->firstEnd, c->end);
    }
    return out;
}

} // namespace

bool TitleCasedQuickly(std::string& text, bool sentence, bool smallWords) {
    const std::vector<TInfo>& table = Table();
    // Kept by the thread from name to name: most names need no new room.
    thread_local std::vector<TChar> chars;
    thread_local TWords words;
    thread_local std::string out;
    chars.clear();
    bool lower = false;
    if (text.size() > UINT32_MAX / 2 || !Characters(text, table, chars, lower)) return false;
    Words(chars, words);
    // A name all in capitals is shouted, not made of acronyms.
    const bool keepsAcronyms = lower;
    out.resize(text.size() * 3 / 2 + 4); // a case mapping in the BMP grows by half at most
    char* end = out.data();
    std::size_t copied = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const TChar* first = chars.data() + words[k].first;
        const TChar* last = chars.data() + words[k].second;
        end = Copy(end, text, copied, first->start);
        const std::string_view word =
            std::string_view(text).substr(first->start, (last - 1)->end - first->start);
        const bool inside = k > 0 && k + 1 < words.size();
        if (keepsAcronyms && IsAcronym(first, last))
            end = Copy(end, text, first->start, (last - 1)->end);
        else
            end = PutCased(end, text, first, last,
                           !(sentence ? k > 0 : smallWords && inside && IsSmallTitleWord(word)));
        copied = (last - 1)->end;
    }
    end = Copy(end, text, copied, text.size());
    text.assign(out.data(), end);
    return true;
}

} // namespace yotsubane
