// The conversions with ICU. Its kana transforms transliterate (ヶ becomes け,
// half-width katakana turn full-width), where a name wants each kana swapped
// for its twin as Windows does, so kana go by a table of code points.

#include <stdexcept>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "TextConvert.h"

namespace yotsubane {
namespace {

using icu::UnicodeString;

constexpr char16_t kHiraganaFirst = 0x3041;
constexpr char16_t kHiraganaLast = 0x3096;    // ゖ
constexpr char16_t kIterationFirst = 0x309D;  // ゝ ゞ
constexpr char16_t kIterationLast = 0x309E;
constexpr char16_t kKanaOffset = 0x60;

bool IsHiragana(char16_t c) {
    return (c >= kHiraganaFirst && c <= kHiraganaLast) || (c >= kIterationFirst && c <= kIterationLast);
}

bool IsKatakana(char16_t c) {
    return c >= kKanaOffset && IsHiragana(static_cast<char16_t>(c - kKanaOffset));
}

void SwapKana(UnicodeString& text, bool toKatakana) {
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        if (toKatakana && IsHiragana(c)) text.setCharAt(i, static_cast<char16_t>(c + kKanaOffset));
        if (!toKatakana && IsKatakana(c)) text.setCharAt(i, static_cast<char16_t>(c - kKanaOffset));
    }
}

constexpr char16_t kHalfVoiced = 0xFF9E;      // ﾞ
constexpr char16_t kHalfSemiVoiced = 0xFF9F;  // ﾟ

bool TakesVoicedMark(char16_t c) {
    return c == 0xFF66 || c == 0xFF73 || (c >= 0xFF76 && c <= 0xFF84) || (c >= 0xFF8A && c <= 0xFF8E) ||
           c == 0xFF9C;  // ｦ ｳ ｶ..ﾄ ﾊ..ﾎ ﾜ
}

bool TakesSemiVoicedMark(char16_t c) { return c >= 0xFF8A && c <= 0xFF8E; }

// ICU turns a half-width mark that joins no kana into a combining one; as
// Windows does, it becomes the spacing ゛ or ゜ instead.
void SpaceLoneMarks(UnicodeString& text) {
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        const char16_t before = i > 0 ? text.charAt(i - 1) : u'\0';
        if (c == kHalfVoiced && !TakesVoicedMark(before)) text.setCharAt(i, u'\u309B');
        if (c == kHalfSemiVoiced && !TakesSemiVoicedMark(before)) text.setCharAt(i, u'\u309C');
    }
}

void Check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

std::unique_ptr<icu::Transliterator> MakeTransliterator(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance(UnicodeString(id, -1, US_INV), UTRANS_FORWARD, status));
    Check(status, id);
    return made;
}

const icu::Normalizer2& Normalizer(TTextConversion step) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = step == TTextConversion::Nfc ? icu::Normalizer2::getNFCInstance(status)
                                                              : icu::Normalizer2::getNFDInstance(status);
    Check(status, "Normalizer2");
    return *n;
}

class TIcuSteps final : public TTextConverter::TImpl {
public:
    explicit TIcuSteps(const std::vector<TTextConversion>& steps) {
        for (const auto step : steps) steps_.push_back(Prepare(step));
    }

    std::string Convert(std::string_view validUtf8) const override {
        UnicodeString text = UnicodeString::fromUTF8(
            icu::StringPiece(validUtf8.data(), static_cast<int32_t>(validUtf8.size())));
        for (const auto& step : steps_) Apply(step, text);
        std::string out;
        text.toUTF8String(out);
        return out;
    }

private:
    struct TStep {
        TTextConversion kind;
        std::unique_ptr<icu::Transliterator> width;  // for the width steps
        const icu::Normalizer2* normalizer = nullptr;
    };

    static TStep Prepare(TTextConversion kind) {
        TStep step{kind, nullptr};
        if (kind == TTextConversion::FullWidth) step.width = MakeTransliterator("Halfwidth-Fullwidth");
        if (kind == TTextConversion::HalfWidth) step.width = MakeTransliterator("Fullwidth-Halfwidth");
        if (kind == TTextConversion::Nfc || kind == TTextConversion::Nfd) step.normalizer = &Normalizer(kind);
        return step;
    }

    static void Apply(const TStep& step, UnicodeString& text) {
        switch (step.kind) {
        case TTextConversion::FullWidth:
            SpaceLoneMarks(text);
            step.width->transliterate(text);
            break;
        case TTextConversion::HalfWidth: step.width->transliterate(text); break;
        case TTextConversion::Hiragana: SwapKana(text, false); break;
        case TTextConversion::Katakana: SwapKana(text, true); break;
        case TTextConversion::Nfc:
        case TTextConversion::Nfd: {
            UErrorCode status = U_ZERO_ERROR;
            text = step.normalizer->normalize(text, status);
            Check(status, "normalize");
            break;
        }
        case TTextConversion::Upper: text.toUpper(icu::Locale::getRoot()); break;
        case TTextConversion::Lower: text.toLower(icu::Locale::getRoot()); break;
        }
    }

    std::vector<TStep> steps_;
};

} // namespace

std::unique_ptr<TTextConverter::TImpl> TTextConverter::MakeImpl(const std::vector<TTextConversion>& steps) {
    return std::make_unique<TIcuSteps>(steps);
}

} // namespace yotsubane
