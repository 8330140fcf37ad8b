// SPDX-License-Identifier: MIT
#include "IcuTextSteps.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace yotsubane {
namespace {

using icu::UnicodeString;

void Check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

UnicodeString FromUtf8(std::string_view text) {
    return UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const UnicodeString& text) {
    std::string out;
    return text.toUTF8String(out);
}

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::unique_ptr<icu::BreakIterator> MakeWordBreaks() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    Check(status, "word breaks");
    return made;
}

std::unique_ptr<icu::Transliterator> MakeTransliterator(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance(UnicodeString(id, -1, US_INV), UTRANS_FORWARD, status));
    Check(status, id);
    return made;
}

struct TSpan {
    int32_t start;
    int32_t end;
};

// The words that have letters or digits (kana and ideographs have no
// case) by ICU's boundaries in each part between underscores, which file
// names hold for spaces.
std::vector<TSpan> WordsOf(icu::BreakIterator& breaks, const UnicodeString& text) {
    std::vector<TSpan> words;
    for (int32_t at = 0; at <= text.length();) {
        int32_t stop = text.indexOf(u'_', at);
        if (stop < 0) stop = text.length();
        const UnicodeString part(text, at, stop - at);
        breaks.setText(part);
        for (int32_t start = breaks.first(), end = breaks.next(); end != icu::BreakIterator::DONE;
             start = end, end = breaks.next()) {
            const int32_t status = breaks.getRuleStatus();
            if (status >= UBRK_WORD_NUMBER && status < UBRK_WORD_KANA)
                words.push_back({at + start, at + end});
        }
        at = stop + 1;
    }
    return words;
}

bool HasLower(const UnicodeString& text) {
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        if (u_isULowercase(text.char32At(i))) return true;
    return false;
}

// Two letters or more, every one a capital: NASA, JPEG.
bool IsAcronym(const UnicodeString& word) {
    int letters = 0;
    for (int32_t i = 0; i < word.length(); i = word.moveIndex32(i, 1)) {
        const UChar32 c = word.char32At(i);
        if (!u_isalpha(c)) continue;
        if (!u_isUUppercase(c)) return false;
        ++letters;
    }
    return letters >= 2;
}

UnicodeString Lowered(UnicodeString word) { return word.toLower(icu::Locale::getRoot()); }

// The first character in title case when it is a letter (3rd stays 3rd),
// the rest lower (don't gives Don't).
UnicodeString Capitalised(const UnicodeString& word) {
    const UChar32 first = word.char32At(0);
    if (!u_isalpha(first)) return Lowered(word);
    const int32_t rest = U16_LENGTH(first);
    return UnicodeString(u_totitle(first)).append(Lowered(UnicodeString(word, rest)));
}

} // namespace

TIcuTitleCase::TIcuTitleCase(bool sentence, bool smallWords)
    : sentence_(sentence), smallWords_(smallWords), words_(MakeWordBreaks()) {}

void TIcuTitleCase::Apply(std::string& text) const {
    if (!TitleCasedQuickly(text, sentence_, smallWords_)) ApplyWithIcu(text);
}

void TIcuTitleCase::ApplyWithIcu(std::string& text) const {
    const UnicodeString u = FromUtf8(text);
    std::vector<TSpan> words;
    {
        const auto breaks = words_.Take();
        words = WordsOf(*breaks, u);
    }
    // A name all in capitals is shouted, not made of acronyms.
    const bool keepsAcronyms = HasLower(u);
    UnicodeString out;
    int32_t copied = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const auto [start, end] = words[k];
        out.append(u, copied, start - copied);
        const UnicodeString word(u, start, end - start);
        const bool inside = k > 0 && k + 1 < words.size();
        if (keepsAcronyms && IsAcronym(word))
            out.append(word);
        else if (sentence_ ? k > 0 : smallWords_ && inside && IsSmallTitleWord(ToUtf8(word)))
            out.append(Lowered(word));
        else
            out.append(Capitalised(word));
        copied = end;
    }
    out.append(u, copied, u.length() - copied);
    text = ToUtf8(out);
}

namespace {

// The code point at `i` of valid UTF-8, moving `i` past it.
UChar32 NextOf(std::string_view text, std::size_t& i) {
    auto at = static_cast<int32_t>(i);
    UChar32 c = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    U8_NEXT_UNSAFE(bytes, at, c);
    i = static_cast<std::size_t>(at);
    return c;
}

bool IsKana(UChar32 c) {
    return (c >= 0x3041 && c <= 0x309F) || (c >= 0x30A0 && c <= 0x30FF && c != 0x30FB) ||
           (c >= 0xFF66 && c <= 0xFF9F);
}

} // namespace

// Whether the character at `i` is kana, moving `i` past it.
bool TIcuTransliteration::IsKanaAt(const std::string& text, std::size_t& i) {
    return IsKana(NextOf(text, i));
}

namespace {

// Hiragana to katakana, so that one transform reads both and ー after either.
UnicodeString AsKatakana(UnicodeString text) {
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E) text.setCharAt(i, c + 0x60);
    }
    return text;
}

// The length mark and voicing marks with no kana before them to act on.
bool IsLoneKanaMark(UChar32 c) {
    return c == 0x30FC || c == 0xFF70 || c == 0x309B || c == 0x309C || c == 0xFF9E || c == 0xFF9F;
}

// What is left of the marks ICU puts on vowels (ー as a macron over none),
// its tildes for small kana standing alone (っ at the end, ァ after ヴ), and
// kana marks it leaves where they mark nothing.
UnicodeString WithoutLeftovers(const UnicodeString& text) {
    UnicodeString out;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (c != u'~' && u_charType(c) != U_NON_SPACING_MARK && !IsLoneKanaMark(c)) out.append(c);
    }
    return out;
}

} // namespace

namespace {

// Each transliterator's own, so that a thread's parts are never another's.
std::uint64_t NewTransliteratorId() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

TIcuTransliteration::TIcuTransliteration(bool kanaOnly)
    : id_(NewTransliteratorId()), kanaOnly_(kanaOnly),
      transliterator_(
          MakeTransliterator(kanaOnly ? "Katakana-Latin; Latin-ASCII" : "Any-Latin; Latin-ASCII")) {}

// The tildes of the text itself stay: only those ICU writes go.
std::string TIcuTransliteration::Transliterated(const std::string& text) const {
    const auto transliterator = transliterator_.Take();
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t tilde = text.find('~', at);
        UnicodeString piece = FromUtf8(std::string_view(text).substr(at, tilde - at));
        if (kanaOnly_) piece = AsKatakana(piece);
        transliterator->transliterate(piece);
        out += ToUtf8(WithoutLeftovers(piece));
        if (tilde == std::string::npos) return out;
        out += '~';
        at = tilde + 1;
    }
}

// The parts of a name between its ASCII signs, digits and spaces, each on
// its own: a folder's names share most of them, so each is transliterated
// once. ICU's transforms look no further than the letters around a
// character, so a part gives what it gives inside the whole, but that
// kanji after a sign take no space before them ("a.写真" gives "a.xie
// zhen", not "a. xie zhen").
void TIcuTransliteration::Apply(std::string& text) const {
    if (IsAscii(text)) return;
    if (kanaOnly_) {
        ApplyToKana(text);
        return;
    }
    // ASCII letters and every byte beyond ASCII, which needs no decoding: no
    // byte of a character of several is ASCII.
    const auto inPart = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z');
    };
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const bool part = inPart(text[i]);
        bool beyondAscii = false;
        for (; i < text.size() && inPart(text[i]) == part; ++i)
            beyondAscii = beyondAscii || static_cast<unsigned char>(text[i]) >= 0x80;
        const std::string_view piece = std::string_view(text).substr(start, i - start);
        if (!beyondAscii)
            out.append(piece);
        else if (!AppendLatin(piece, out))
            AppendRemembered(piece, out);
    }
    text = std::move(out);
}

namespace {

constexpr char32_t kLatinFirst = 0x80;
constexpr char32_t kLatinLast = 0x24F;
constexpr char32_t kWideFirst = 0xFF01; // the full-width twins of ASCII
constexpr char32_t kWideLast = 0xFF5E;

// What "Any-Latin; Latin-ASCII" makes of each Latin letter and full-width
// twin of ASCII whose result does not depend on the letters around it (Ǆ
// does: DZ before a capital, Dz before a small letter); empty for the
// others. Learnt once for the process: it is ICU's data.
const std::vector<std::string>& LatinTable() {
    static const std::vector<std::string> table = [] {
        const std::unique_ptr<icu::Transliterator> t = MakeTransliterator("Any-Latin; Latin-ASCII");
        const auto of = [&](const UnicodeString& text) {
            UnicodeString copy = text;
            t->transliterate(copy);
            return ToUtf8(WithoutLeftovers(copy));
        };
        std::vector<std::string> made(kWideLast - kWideFirst + 1 + kLatinLast - kLatinFirst + 1);
        std::size_t k = 0;
        for (const auto& [first, last] :
             {std::pair{kLatinFirst, kLatinLast}, std::pair{kWideFirst, kWideLast}})
            for (char32_t c = first; c <= last; ++c, ++k) {
                const UnicodeString one(static_cast<UChar32>(c));
                const std::string alone = of(one);
                bool contextFree = IsAscii(alone);
                for (const char16_t* side : {u"a", u"A"})
                    contextFree = contextFree &&
                                  of(UnicodeString(one).append(side)) == alone + ToUtf8(side) &&
                                  of(UnicodeString(side).append(one)) == ToUtf8(side) + alone;
                if (contextFree && !alone.empty()) made[k] = alone;
            }
        return made;
    }();
    return table;
}

} // namespace

// A part of ASCII letters, Latin letters and full-width ones alone, from
// the table; false, nothing written, for one with any other character.
bool TIcuTransliteration::AppendLatin(std::string_view part, std::string& out) const {
    const auto& table = LatinTable();
    const std::size_t was = out.size();
    for (std::size_t i = 0; i < part.size();) {
        const auto byte = static_cast<unsigned char>(part[i]);
        if (byte < 0x80) {
            out += part[i++];
            continue;
        }
        const UChar32 c = NextOf(part, i);
        std::size_t k = 0;
        if (c >= static_cast<UChar32>(kLatinFirst) && c <= static_cast<UChar32>(kLatinLast))
            k = static_cast<std::size_t>(c) - kLatinFirst;
        else if (c >= static_cast<UChar32>(kWideFirst) && c <= static_cast<UChar32>(kWideLast))
            k = static_cast<std::size_t>(c) - kWideFirst + (kLatinLast - kLatinFirst + 1);
        else
            k = table.size();
        if (k >= table.size() || table[k].empty()) {
            out.resize(was);
            return false;
        }
        out += table[k];
    }
    return true;
}

// Runs of kana, each remembered; what lies between them copied whole.
void TIcuTransliteration::ApplyToKana(std::string& text) const {
    const auto kanaAt = [&](std::size_t i, std::size_t& next) {
        next = i + 1;
        return static_cast<unsigned char>(text[i]) >= 0x80 && IsKanaAt(text, next = i);
    };
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        while (i < text.size() && !kanaAt(i, next)) i = next;
        out.append(text, start, i - start);
        const std::size_t kana = i;
        while (i < text.size() && kanaAt(i, next)) i = next;
        if (i > kana) AppendRemembered(std::string_view(text).substr(kana, i - kana), out);
    }
    text = std::move(out);
}

namespace {

// Looks up a std::string key by a string_view, without making a string.
struct TStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

} // namespace

// A thread keeps the parts of the transliterator it used last: a lock per
// part would cost more than the rest of a name's plan.
void TIcuTransliteration::AppendRemembered(std::string_view part, std::string& out) const {
    struct TMemo {
        std::uint64_t owner = 0;
        std::unordered_map<std::string, std::string, TStringHash, std::equal_to<>> parts;
    };
    thread_local TMemo memo;
    if (memo.owner != id_) {
        memo.parts.clear();
        memo.owner = id_;
    }
    if (const auto found = memo.parts.find(part); found != memo.parts.end()) {
        out += found->second;
        return;
    }
    std::string made = Transliterated(std::string(part));
    out += made;
    if (memo.parts.size() < kMaxRemembered) memo.parts.emplace(std::string(part), std::move(made));
}

void TIcuTransliteration::ApplyWithIcu(std::string& text) const {
    if (IsAscii(text)) return;
    if (!kanaOnly_) {
        text = Transliterated(text);
        return;
    }
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        std::size_t next = i;
        if (!IsKanaAt(text, next)) {
            out.append(text, i, next - i);
            i = next;
            continue;
        }
        while (i < text.size()) {
            next = i;
            if (!IsKanaAt(text, next)) break;
            i = next;
        }
        out += Transliterated(text.substr(start, i - start));
    }
    text = std::move(out);
}

} // namespace yotsubane
