// SPDX-License-Identifier: MIT
// The conversions with the Win32 mapping functions: LCMapStringEx for width,
// kana and case, NormalizeString for the normal forms.

#include <windows.h>

#include <stdexcept>

#include "TextConvert.h"
#include "WinText.h"

namespace yotsubane {
namespace {

// Runs a list of text conversions over UTF-8 input by way of UTF-16. The text is widened once,
// each step in turn takes the result of the one before, and the last result is narrowed again.
// Width, kana and case steps go through one mapping helper and normal forms through another; both
// throw when Windows reports a failure. This locale is used for the width and kana steps, the
// invariant one for case.
constexpr const wchar_t* kJapanese = L"ja-JP";

// Reads the thread's last error, so it has to be called before another API call can overwrite it.
std::runtime_error Failure(const char* what) {
    return std::runtime_error(std::string(what) + " failed: " + std::to_string(GetLastError()));
}

// The result can differ in length from the input: the full-width "ガ" becomes two units in half
// width, a letter and a voicing mark. So the length is asked for first.
std::wstring Map(const std::wstring& text, const wchar_t* locale, DWORD flags) {
    // LCMapStringEx rejects a length of 0, so without this an empty text would throw.
    if (text.empty()) return text;
    const int length = static_cast<int>(text.size());
    const int needed = LCMapStringEx(locale, flags, text.data(), length, nullptr, 0, nullptr, nullptr, 0);
    if (needed <= 0) throw Failure("LCMapStringEx");
    std::wstring out(static_cast<std::size_t>(needed), L'\0');
    const int written =
        LCMapStringEx(locale, flags, text.data(), length, out.data(), needed, nullptr, nullptr, 0);
    if (written <= 0) throw Failure("LCMapStringEx");
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// The first length is an estimate: grow until the result fits.
std::wstring Normalize(const std::wstring& text, NORM_FORM form) {
    if (text.empty()) return text;
    const int length = static_cast<int>(text.size());
    int size = NormalizeString(form, text.data(), length, nullptr, 0);
    // Eight rounds bound the loop. A size of 0 or less from the first call skips it and ends in
    // the throw.
    for (int round = 0; round < 8 && size > 0; ++round) {
        std::wstring out(static_cast<std::size_t>(size), L'\0');
        const int written = NormalizeString(form, text.data(), length, out.data(), size);
        if (written > 0) {
            out.resize(static_cast<std::size_t>(written));
            return out;
        }
        // Another error, such as invalid Unicode in the text, would not go away with a larger
        // buffer.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        // A negative result is a new estimate with its sign turned. With size 10, -14 gives 14,
        // while 0 or -8 would not grow the buffer and so gives 20.
        size = -written > size ? -written : size * 2;
    }
    throw Failure("NormalizeString");
}

std::wstring Apply(TTextConversion step, const std::wstring& text) {
    switch (step) {
    case TTextConversion::FullWidth: return Map(text, kJapanese, LCMAP_FULLWIDTH);
    case TTextConversion::HalfWidth: return Map(text, kJapanese, LCMAP_HALFWIDTH);
    case TTextConversion::Hiragana: return Map(text, kJapanese, LCMAP_HIRAGANA);
    case TTextConversion::Katakana: return Map(text, kJapanese, LCMAP_KATAKANA);
    case TTextConversion::Nfc: return Normalize(text, NormalizationC);
    case TTextConversion::Nfd: return Normalize(text, NormalizationD);
    // Linguistic casing follows language rules, unlike the file system rules that UpperOrdinal
    // uses, so the two can differ and this one is not for comparing names.
    case TTextConversion::Upper:
        return Map(text, LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING);
    case TTextConversion::Lower:
        return Map(text, LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING);
    }
    // Reached only by a value outside the cases above, which leaves the text unchanged.
    return text;
}

class TWinSteps final : public TTextConverter::TImpl {
public:
    explicit TWinSteps(std::vector<TTextConversion> steps) : steps_(std::move(steps)) {}

    std::string Convert(std::string_view validUtf8) const override {
        auto wide = Widen(validUtf8);
        // Text that is not valid UTF-8 comes back as it was, with no step applied.
        if (!wide) return std::string(validUtf8);
        // The order of the steps matters, since each one sees what the earlier ones made.
        for (const auto step : steps_) *wide = Apply(step, *wide);
        return Narrow(*wide);
    }

private:
    std::vector<TTextConversion> steps_;
};

} // namespace

std::unique_ptr<TTextConverter::TImpl> TTextConverter::MakeImpl(const std::vector<TTextConversion>& steps) {
    return std::make_unique<TWinSteps>(steps);
}

} // namespace yotsubane
