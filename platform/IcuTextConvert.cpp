// SPDX-License-Identifier: MIT
// The conversions with ICU, on the UTF-8 text itself: a round trip through
// UTF-16 per name would cost more than the rest of the plan. Its kana
// transforms transliterate (ヶ becomes け, half-width katakana turn
// full-width), where a name wants each kana swapped for its twin as Windows
// does, so kana go by their code points; the width transforms are learnt
// into a table once per converter. What all the steps make of each
// character is learnt too, so that most names take one pass.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/unorm2.h>

#include "IcuTextSteps.h"
#include "TextConvert.h"

namespace yotsubane {
namespace {

using icu::UnicodeString;

void Check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

icu::StringPiece Piece(std::string_view text) { return {text.data(), static_cast<int32_t>(text.size())}; }

// The code point at `i` of valid UTF-8, moving `i` past it; inlined, as it
// runs for every character of every name.
[[gnu::always_inline]] inline char32_t Next(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(text[i + k]));
    };
    const char32_t lead = byte(0);
    char32_t c = 0;
    if (lead < 0x80) {
        c = lead;
        i += 1;
    } else if (lead < 0xE0) {
        c = (lead & 0x1F) << 6 | (byte(1) & 0x3F);
        i += 2;
    } else if (lead < 0xF0) {
        c = (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        i += 3;
    } else {
        c = (lead & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
        i += 4;
    }
    return c;
}

// Writes `c` at `out`, returning the end.
[[gnu::always_inline]] inline char* Put(char* out, char32_t c) {
    const auto put = [&](char32_t b) { *out++ = static_cast<char>(b); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | c >> 6), put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | c >> 12), put(0x80 | (c >> 6 & 0x3F)), put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | c >> 18), put(0x80 | (c >> 12 & 0x3F)), put(0x80 | (c >> 6 & 0x3F)),
            put(0x80 | (c & 0x3F));
    }
    return out;
}

constexpr char32_t kHiraganaFirst = 0x3041;
constexpr char32_t kHiraganaLast = 0x3096;   // ゖ
constexpr char32_t kIterationFirst = 0x309D; // ゝ ゞ
constexpr char32_t kIterationLast = 0x309E;
constexpr char32_t kKanaOffset = 0x60;

bool IsHiragana(char32_t c) {
    return (c >= kHiraganaFirst && c <= kHiraganaLast) || (c >= kIterationFirst && c <= kIterationLast);
}

bool IsKatakana(char32_t c) { return c >= kKanaOffset && IsHiragana(c - kKanaOffset); }

// Both kana blocks are three bytes a character, led by E3, which is never a
// continuation byte: swapped in place.
void SwapKana(std::string& text, bool toKatakana) {
    for (std::size_t at = 0; at + 2 < text.size(); ++at) {
        if (text[at] != '\xE3') continue;
        std::size_t next = at;
        char32_t c = Next(text, next);
        if (toKatakana && IsHiragana(c))
            c += kKanaOffset;
        else if (!toKatakana && IsKatakana(c))
            c -= kKanaOffset;
        else
            continue;
        text[at + 1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text[at + 2] = static_cast<char>(0x80 | (c & 0x3F));
        at += 2;
    }
}

std::unique_ptr<icu::Transliterator> MakeTransliterator(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance(UnicodeString(id, -1, US_INV), UTRANS_FORWARD, status));
    Check(status, id);
    return made;
}

constexpr char32_t kHalfKanaFirst = 0xFF61;
constexpr char32_t kHalfKanaLast = 0xFF9D;
constexpr char32_t kHalfVoiced = 0xFF9E;     // ﾞ
constexpr char32_t kHalfSemiVoiced = 0xFF9F; // ﾟ

bool IsHalfKana(char32_t c) { return c >= kHalfKanaFirst && c <= kHalfKanaLast; }
bool IsHalfMark(char32_t c) { return c == kHalfVoiced || c == kHalfSemiVoiced; }

// The blocks where the width transforms change anything: ASCII and Latin-1,
// Hangul jamo, arrows and box signs, CJK signs and kana, Hangul letters, and
// the half-width and full-width forms.
constexpr std::pair<char32_t, char32_t> kWidthBlocks[] = {
    {0x0020, 0x00FF}, {0x1100, 0x11FF}, {0x2000, 0x25FF}, {0x3000, 0x31FF}, {0xFF00, 0xFFEF}};

// What the transliterator makes of each character, looked up. To full width,
// a half-width kana with its mark is one character, and a mark that joins no
// kana becomes the spacing ゛ or ゜, as on Windows, not ICU's combining one.
class TWidthTable {
public:
    TWidthTable(const char* id, bool toFull, unsigned kinds) : toFull_(toFull), table_(0x10000, 0) {
        const auto transliterator = MakeTransliterator(id);
        for (const auto& [first, last] : kWidthBlocks) Learn(*transliterator, first, last, kinds);
        if (!toFull || (kinds & kWidthKana) == 0) return;
        table_[kHalfVoiced] = 0x309B;
        table_[kHalfSemiVoiced] = 0x309C;
        for (char32_t kana = kHalfKanaFirst; kana <= kHalfKanaLast; ++kana)
            for (const char32_t mark : {kHalfVoiced, kHalfSemiVoiced}) {
                UnicodeString pair;
                pair.append(static_cast<UChar32>(kana)).append(static_cast<UChar32>(mark));
                transliterator->transliterate(pair);
                if (pair.length() == 1) joined_[JoinedIndex(kana, mark)] = pair.charAt(0);
            }
    }

    // Into `out`, resized to the largest size (ASCII grows threefold, ガ
    // twofold), unchanged runs copied whole; the result is swapped into `text`.
    void Apply(std::string& text, std::string& out) const {
        char* end = nullptr;
        std::size_t copied = 0;
        for (std::size_t i = 0; i < text.size();) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte < 0x80 && table_[byte] == 0) {
                ++i;
                continue;
            }
            const std::size_t at = i;
            const char32_t c = Next(text, i);
            char32_t first = 0, second = 0;
            if (toFull_ && IsHalfKana(c) && i < text.size()) {
                std::size_t after = i;
                const char32_t mark = Next(text, after);
                if (IsHalfMark(mark) && joined_[JoinedIndex(c, mark)] != 0) {
                    first = joined_[JoinedIndex(c, mark)];
                    i = after;
                }
            }
            if (first == 0) {
                const std::uint32_t mapped = c < table_.size() ? table_[c] : 0;
                if (mapped == 0) continue;
                first = mapped & 0xFFFF;
                second = mapped >> 16;
            }
            if (!end) {
                out.resize(text.size() * (toFull_ ? 3 : 2));
                end = out.data();
            }
            end = std::copy(text.begin() + static_cast<std::ptrdiff_t>(copied),
                            text.begin() + static_cast<std::ptrdiff_t>(at), end);
            end = Put(end, first);
            if (second != 0) end = Put(end, second);
            copied = i;
        }
        if (!end) return;
        end = std::copy(text.begin() + static_cast<std::ptrdiff_t>(copied), text.end(), end);
        out.resize(static_cast<std::size_t>(end - out.data()));
        text.swap(out);
    }

    // What `c` alone becomes, into `out`; false where the next character may
    // join it.
    bool MapOne(char32_t c, char32_t (&out)[2], int& count) const {
        if (toFull_ && IsHalfKana(c)) return false;
        const std::uint32_t mapped = c < table_.size() ? table_[c] : 0;
        count = mapped == 0 || mapped >> 16 == 0 ? 1 : 2;
        out[0] = mapped == 0 ? c : mapped & 0xFFFF;
        out[1] = mapped >> 16;
        return true;
    }

private:
    static std::size_t JoinedIndex(char32_t kana, char32_t mark) {
        return static_cast<std::size_t>(kana - kHalfKanaFirst) * 2 + (mark == kHalfSemiVoiced ? 1 : 0);
    }

    // Each character of the block the transform turns into one or two others.
    // The block goes through in one call, a line each: a call costs far more
    // than a character, and no character joins a line break.
    void Learn(const icu::Transliterator& transliterator, char32_t first, char32_t last, unsigned kinds) {
        UnicodeString lines;
        for (char32_t c = first; c <= last; ++c) lines.append(static_cast<UChar32>(c)).append(u'\n');
        transliterator.transliterate(lines);
        char32_t c = first;
        for (int32_t start = 0, end = 0; c <= last && (end = lines.indexOf(u'\n', start)) >= 0;
             start = end + 1, ++c) {
            const int32_t length = end - start;
            if (length < 1 || length > 2 || (length == 1 && lines.charAt(start) == c)) continue;
            if ((WidthKindOf(c) & kinds) == 0) continue;
            const std::uint32_t second = length == 2 ? lines.charAt(start + 1) : 0u;
            table_[c] = lines.charAt(start) | second << 16;
        }
    }

    bool toFull_;
    std::vector<std::uint32_t> table_; // by code point of the BMP: 0 unchanged, else one or two
    std::array<char16_t, std::size_t{kHalfKanaLast - kHalfKanaFirst + 1} * 2> joined_{};
};

// The blocks most names are written in, where the shortcuts below learn
// what ICU does: Latin, Greek and Cyrillic, CJK signs and kana, the CJK
// ideographs, the half-width and full-width forms. A character elsewhere
// sends its name to ICU.
constexpr std::pair<char32_t, char32_t> kShortcutBlocks[] = {
    {0x0080, 0x052F}, {0x3000, 0x30FF}, {0x4E00, 0x9FFF}, {0xFF00, 0xFFEF}};

constexpr char32_t kVoicedMark = 0x3099;     // combining ゛
constexpr char32_t kSemiVoicedMark = 0x309A; // combining ゜

bool IsVoicingMark(char32_t c) { return c == kVoicedMark || c == kSemiVoicedMark; }

// NFC of the names macOS gives: kana followed by a combining voicing mark,
// among characters that NFC leaves alone and that start a segment. Such a
// segment is one starter and marks of one combining class, so only the
// first mark can join the starter, and the next only if that one joined.
// Composition only shrinks the text, so it goes in place.
class TNfcShortcut {
public:
    explicit TNfcShortcut(const icu::Normalizer2& nfc) : nfc_(nfc), starter_(0x10000, 0) {
        for (char32_t c = 0; c < 0x80; ++c) starter_[c] = 1;
        for (const auto& [first, last] : kShortcutBlocks)
            for (char32_t c = first; c <= last; ++c)
                starter_[c] =
                    u_getCombiningClass(static_cast<UChar32>(c)) == 0 &&
                            u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NFC_QUICK_CHECK) == UNORM_YES
                        ? 1
                        : 0;
    }

    // False, the text untouched, when ICU has to do it.
    bool Apply(std::string& text) const {
        bool marks = false;
        for (std::size_t i = 0; i < text.size();) {
            if (static_cast<unsigned char>(text[i]) < 0x80) {
                ++i;
                continue;
            }
            const char32_t c = Next(text, i);
            if (IsVoicingMark(c))
                marks = true;
            else if (c >= starter_.size() || starter_[c] == 0)
                return false;
        }
        if (marks) Compose(text);
        return true;
    }

    // Whether NFC keeps `c` and a segment starts at it.
    bool Keeps(char32_t c) const { return c < starter_.size() && starter_[c] != 0; }

private:
    void Compose(std::string& text) const {
        char* const begin = text.data();
        char* end = begin;
        char* starterAt = nullptr; // where the starter that may still join a mark was written
        char32_t starter = 0;
        for (std::size_t i = 0; i < text.size();) {
            const char32_t c = Next(text, i);
            if (IsVoicingMark(c) && starterAt) {
                const UChar32 joined =
                    nfc_.composePair(static_cast<UChar32>(starter), static_cast<UChar32>(c));
                if (joined >= 0) {
                    starter = static_cast<char32_t>(joined);
                    end = Put(starterAt, starter);
                    continue;
                }
            }
            starterAt = IsVoicingMark(c) ? nullptr : end;
            starter = c;
            end = Put(end, c);
        }
        text.resize(static_cast<std::size_t>(end - begin));
    }

    const icu::Normalizer2& nfc_;
    std::vector<std::uint8_t> starter_; // by code point of the BMP: NFC keeps it and a segment starts at it
};

// Full case mapping of text whose every character maps to one character of
// the BMP by itself. The root locale looks at the context only for the
// final sigma, so Σ is left to ICU when lowering.
class TCaseShortcut {
public:
    explicit TCaseShortcut(bool upper) : mapped_(0x10000, 0) {
        for (char32_t c = 0; c < 0x80; ++c)
            mapped_[c] = static_cast<char16_t>(upper ? AsciiUpperOf(c) : AsciiLowerOf(c));
        for (const auto& [first, last] : kShortcutBlocks) Learn(upper, first, last);
        if (!upper) mapped_[0x03A3] = 0;
    }

    // Into `out`, swapped into `text`; false, `text` untouched, when ICU has to do it.
    bool Apply(std::string& text, std::string& out) const {
        out.resize(text.size() * 3 / 2 + 3); // two bytes become at most three
        char* end = out.data();
        for (std::size_t i = 0; i < text.size();) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte < 0x80) {
                *end++ = static_cast<char>(mapped_[byte]);
                ++i;
                continue;
            }
            const char32_t c = Next(text, i);
            if (c >= mapped_.size() || mapped_[c] == 0) return false;
            end = Put(end, mapped_[c]);
        }
        out.resize(static_cast<std::size_t>(end - out.data()));
        text.swap(out);
        return true;
    }

    // What `c` becomes, 0 where ICU has to look.
    char16_t MapOne(char32_t c) const { return c < mapped_.size() ? mapped_[c] : 0; }

private:
    static char32_t AsciiUpperOf(char32_t c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; }
    static char32_t AsciiLowerOf(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; }

    // The block in one call, a line each, as the width table learns.
    void Learn(bool upper, char32_t first, char32_t last) {
        UnicodeString lines;
        for (char32_t c = first; c <= last; ++c) lines.append(static_cast<UChar32>(c)).append(u'\n');
        if (upper)
            lines.toUpper(icu::Locale::getRoot());
        else
            lines.toLower(icu::Locale::getRoot());
        char32_t c = first;
        for (int32_t start = 0, end = 0; c <= last && (end = lines.indexOf(u'\n', start)) >= 0;
             start = end + 1, ++c) {
            const char16_t one = lines.charAt(start);
            if (end - start == 1 && !U16_IS_SURROGATE(one)) mapped_[c] = one;
        }
    }

    std::vector<char16_t> mapped_; // by code point of the BMP: 0 for ICU, else what it becomes
};

void Normalize(const icu::Normalizer2& normalizer, std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    if (normalizer.isNormalizedUTF8(Piece(text), status) && U_SUCCESS(status)) return;
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
    status = U_ZERO_ERROR;
    normalizer.normalizeUTF8(0, Piece(text), sink, nullptr, status);
    Check(status, "normalizeUTF8");
    text = std::move(out);
}

// Full case mapping of the root locale.
void MapCase(std::string& text, bool upper) {
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    if (upper)
        icu::CaseMap::utf8ToUpper("", 0, Piece(text), sink, nullptr, status);
    else
        icu::CaseMap::utf8ToLower("", 0, Piece(text), sink, nullptr, status);
    Check(status, "case mapping");
    text = std::move(out);
}

const icu::Normalizer2& NormalizerOf(TTextConversion kind) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = kind == TTextConversion::Nfc ? icu::Normalizer2::getNFCInstance(status)
                                                             : icu::Normalizer2::getNFDInstance(status);
    Check(status, "Normalizer2");
    return *n;
}

// What a character becomes through all the steps, as UTF-8: at most two
// characters of the BMP. A length of 0 where a step must see the characters
// around it or ICU has to do it.
struct TFused {
    char bytes[7] = {};
    std::uint8_t length = 0;
};
static_assert(sizeof(TFused) == 8);

constexpr char32_t kBmpEnd = 0x10000;
constexpr char32_t kKanaBlockFirst = 0x3000; // the only starters a voicing mark joins
constexpr char32_t kKanaBlockLast = 0x30FF;
constexpr std::size_t kMostGrowth = 6; // one byte of ASCII may become two characters of three

// The steps that map each character by itself or with its voicing mark.
class TCharSteps {
public:
    TCharSteps(const std::vector<TTextConversion>& steps, unsigned widthKinds) {
        for (const auto kind : steps) steps_.push_back(Prepare(kind, widthKinds));
        if (!steps_.empty()) LearnFused(); // none where only whole words are converted
    }

    bool empty() const { return steps_.empty(); }

    // Step by step, each on `text` in place or through the one spare buffer.
    void Convert(std::string& text) const {
        std::string spare;
        for (const auto& step : steps_) Apply(step, text, spare);
    }

    bool ConvertInOnePass(std::string_view utf8, std::string& out) const { return Fused(utf8, out); }

private:
    struct TStep {
        TTextConversion kind;
        std::unique_ptr<const TWidthTable> width; // for the width steps
        const icu::Normalizer2* normalizer = nullptr;
        std::unique_ptr<const TNfcShortcut> nfc;
        std::unique_ptr<const TCaseShortcut> caseMap;
    };

    static TStep Prepare(TTextConversion kind, unsigned widthKinds) {
        TStep step{kind, nullptr, nullptr, nullptr, nullptr};
        if (kind == TTextConversion::FullWidth)
            step.width = std::make_unique<const TWidthTable>("Halfwidth-Fullwidth", true, widthKinds);
        if (kind == TTextConversion::HalfWidth)
            step.width = std::make_unique<const TWidthTable>("Fullwidth-Halfwidth", false, widthKinds);
        if (kind == TTextConversion::Nfc || kind == TTextConversion::Nfd)
            step.normalizer = &NormalizerOf(kind);
        if (kind == TTextConversion::Nfc) step.nfc = std::make_unique<const TNfcShortcut>(*step.normalizer);
        if (kind == TTextConversion::Upper || kind == TTextConversion::Lower)
            step.caseMap = std::make_unique<const TCaseShortcut>(kind == TTextConversion::Upper);
        return step;
    }

    static void Apply(const TStep& step, std::string& text, std::string& spare) {
        switch (step.kind) {
        case TTextConversion::FullWidth:
        case TTextConversion::HalfWidth: step.width->Apply(text, spare); break;
        case TTextConversion::Hiragana: SwapKana(text, false); break;
        case TTextConversion::Katakana: SwapKana(text, true); break;
        case TTextConversion::Nfc:
            if (!step.nfc->Apply(text)) Normalize(*step.normalizer, text);
            break;
        case TTextConversion::Nfd: Normalize(*step.normalizer, text); break;
        case TTextConversion::Upper:
        case TTextConversion::Lower:
            if (!step.caseMap->Apply(text, spare)) MapCase(text, step.kind == TTextConversion::Upper);
            break;
        default: break; // the steps of whole words are not among these
        }
    }

    // What one step makes of `c` alone, where it looks at nothing else.
    static bool MapOne(const TStep& step, char32_t c, char32_t (&out)[2], int& count) {
        count = 1;
        out[0] = c;
        switch (step.kind) {
        case TTextConversion::FullWidth:
        case TTextConversion::HalfWidth: return step.width->MapOne(c, out, count);
        case TTextConversion::Hiragana: out[0] = IsKatakana(c) ? c - kKanaOffset : c; return true;
        case TTextConversion::Katakana: out[0] = IsHiragana(c) ? c + kKanaOffset : c; return true;
        case TTextConversion::Nfc: return step.nfc->Keeps(c);
        case TTextConversion::Nfd:
            return u_getCombiningClass(static_cast<UChar32>(c)) == 0 &&
                   u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NFD_QUICK_CHECK) == UNORM_YES;
        case TTextConversion::Upper:
        case TTextConversion::Lower: out[0] = step.caseMap->MapOne(c); return out[0] != 0;
        default: break;
        }
        return false;
    }

    // `c` through the steps from `from` on. On text of such characters each
    // step maps every character by itself, so the steps in turn give the
    // characters' results one after the other.
    TFused Through(char32_t c, std::size_t from) const {
        char32_t text[2] = {c, 0};
        int length = 1;
        for (std::size_t s = from; s < steps_.size(); ++s) {
            char32_t next[2] = {0, 0};
            int nextLength = 0;
            for (int k = 0; k < length; ++k) {
                char32_t one[2];
                int count = 0;
                if (!MapOne(steps_[s], text[k], one, count) || nextLength + count > 2) return {};
                for (int m = 0; m < count; ++m) next[nextLength++] = one[m];
            }
            std::copy(next, next + 2, text);
            length = nextLength;
        }
        TFused fused;
        char* end = fused.bytes;
        for (int k = 0; k < length; ++k) {
            if (text[k] >= kBmpEnd || U_IS_SURROGATE(text[k])) return {};
            end = Put(end, text[k]);
        }
        fused.length = static_cast<std::uint8_t>(end - fused.bytes);
        return fused;
    }

    // With NFC first, a voicing mark after kana joins it as NFC's shortcut
    // joins it; the rest of the steps then see the joined character.
    void LearnFused() {
        fused_.resize(kBmpEnd);
        for (char32_t c = 0; c < kBmpEnd; ++c)
            if (!U_IS_SURROGATE(c)) fused_[c] = Through(c, 0);
        joinsMarks_ = !steps_.empty() && steps_.front().kind == TTextConversion::Nfc;
        if (!joinsMarks_) return;
        const icu::Normalizer2& nfc = *steps_.front().normalizer;
        for (const char32_t mark : {kVoicedMark, kSemiVoicedMark}) {
            const std::size_t m = mark == kSemiVoicedMark ? 1 : 0;
            markRest_[m] = Through(mark, 1);
            for (char32_t c = kKanaBlockFirst; c <= kKanaBlockLast; ++c) {
                const UChar32 joined = nfc.composePair(static_cast<UChar32>(c), static_cast<UChar32>(mark));
                joined_[m][c - kKanaBlockFirst] = joined >= 0 ? static_cast<char16_t>(joined) : u'\0';
            }
        }
    }

    char32_t Joined(char32_t starter, char32_t mark) const {
        if (starter < kKanaBlockFirst || starter > kKanaBlockLast) return 0;
        return joined_[mark == kSemiVoicedMark ? 1 : 0][starter - kKanaBlockFirst];
    }

    // All eight bytes at once: the buffer has room past the end.
    [[gnu::always_inline]] static bool Emit(const TFused& fused, char*& out) {
        const std::uint8_t length = fused.length;
        if (length == 0) return false;
        std::memcpy(out, &fused, sizeof fused);
        out += length;
        return true;
    }

    // The code point at `at`, moving `at` past it; false on four bytes, which
    // no table holds, and on anything not UTF-8, which the slow path refuses.
    // A surrogate decodes, and its empty entry sends it there too.
    [[gnu::always_inline]] static bool NextOfBmp(const unsigned char*& at, const unsigned char* end,
                                                 char32_t& c) {
        const char32_t lead = at[0];
        if (lead < 0x80) {
            c = lead;
            at += 1;
            return true;
        }
        if (lead < 0xE0) {
            if (lead < 0xC2 || end - at < 2 || (at[1] & 0xC0) != 0x80) return false;
            c = (lead & 0x1F) << 6 | (at[1] & 0x3F);
            at += 2;
            return true;
        }
        if (lead >= 0xF0 || end - at < 3 || (at[1] & 0xC0) != 0x80 || (at[2] & 0xC0) != 0x80) return false;
        c = (lead & 0x0F) << 12 | (at[1] & 0x3Fu) << 6 | (at[2] & 0x3F);
        at += 3;
        return c >= 0x800;
    }

    // Into a scratch buffer of the thread, copied into `result` at its size;
    // false where some character needs the steps one by one. The members are
    // read once: a write through `out` could alias them.
    bool Fused(std::string_view text, std::string& result) const {
        thread_local std::string scratch;
        const std::size_t room = text.size() * kMostGrowth + sizeof(TFused);
        if (scratch.size() < room) scratch.resize(room);
        char* const begin = scratch.data();
        char* out = begin;
        const TFused* const fused = fused_.data();
        const bool joinsMarks = joinsMarks_;
        char* joinableAt = nullptr; // where the result of the character a mark may join begins
        char32_t joinable = 0;
        const auto* at = reinterpret_cast<const unsigned char*>(text.data());
        const auto* const end = at + text.size();
        while (at < end) {
            char32_t c = 0;
            if (!NextOfBmp(at, end, c)) return false;
            if (joinsMarks && IsVoicingMark(c)) {
                if (!JoinMark(c, joinable, joinableAt, out)) return false;
                continue;
            }
            joinableAt = out;
            joinable = c;
            if (!Emit(fused[c], out)) return false;
        }
        result.assign(begin, out);
        return true;
    }

    // A voicing mark after NFC's first step: joined to the character before
    // when it can be, its result then in place of that character's.
    bool JoinMark(char32_t mark, char32_t& joinable, char*& joinableAt, char*& out) const {
        const char32_t joined = joinableAt ? Joined(joinable, mark) : 0;
        if (joined == 0) {
            joinableAt = nullptr;
            return Emit(markRest_[mark == kSemiVoicedMark ? 1 : 0], out);
        }
        out = joinableAt;
        joinable = joined;
        return Emit(fused_[joined], out);
    }

    std::vector<TStep> steps_;
    std::vector<TFused> fused_; // by code point of the BMP
    bool joinsMarks_ = false;
    TFused markRest_[2]; // an unjoined mark through the steps after NFC
    std::array<std::array<char16_t, kKanaBlockLast - kKanaBlockFirst + 1>, 2> joined_{};
};

bool IsWordStep(TTextConversion kind) {
    return kind == TTextConversion::Title || kind == TTextConversion::Sentence ||
           kind == TTextConversion::Ascii || kind == TTextConversion::Romaji;
}

// The steps of whole words or scripts, each a pass of its own around the
// steps of single characters, which go in one pass where they can.
class TIcuSteps final : public TTextConverter::TImpl {
public:
    TIcuSteps(const std::vector<TTextConversion>& steps, const TTextOptions& options)
        : chars_(CharSteps(steps), options.widthKinds) {
        for (const auto kind : steps) {
            if (kind == TTextConversion::Ascii || kind == TTextConversion::Romaji)
                scripts_.push_back(
                    std::make_unique<const TIcuTransliteration>(kind == TTextConversion::Romaji));
            if (kind == TTextConversion::Title || kind == TTextConversion::Sentence)
                words_.push_back(std::make_unique<const TIcuTitleCase>(kind == TTextConversion::Sentence,
                                                                       options.smallTitleWords));
        }
    }

    std::string Convert(std::string_view validUtf8) const override {
        std::string text(validUtf8);
        for (const auto& step : scripts_) step->Apply(text);
        if (std::string out; !chars_.empty() && chars_.ConvertInOnePass(text, out))
            text = std::move(out);
        else
            chars_.Convert(text);
        for (const auto& step : words_) step->Apply(text);
        return text;
    }

    bool ConvertInOnePass(std::string_view utf8, std::string& out) const override {
        return scripts_.empty() && words_.empty() && chars_.ConvertInOnePass(utf8, out);
    }

private:
    // Transliteration first and the case of words last, whatever the order
    // given: each makes what the other steps then take.
    static std::vector<TTextConversion> CharSteps(const std::vector<TTextConversion>& steps) {
        std::vector<TTextConversion> chars;
        for (const auto kind : steps)
            if (!IsWordStep(kind)) chars.push_back(kind);
        return chars;
    }

    std::vector<std::unique_ptr<const TIcuTransliteration>> scripts_;
    TCharSteps chars_;
    std::vector<std::unique_ptr<const TIcuTitleCase>> words_;
};

} // namespace

std::unique_ptr<TTextConverter::TImpl> TTextConverter::MakeImpl(const std::vector<TTextConversion>& steps,
                                                                const TTextOptions& options) {
    return std::make_unique<TIcuSteps>(steps, options);
}

} // namespace yotsubane
