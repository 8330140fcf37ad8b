// SPDX-License-Identifier: MIT
#include "WinWordSteps.h"

#include <windows.h>

#include <mutex>
#include <vector>

#include "TextConvert.h"
#include "WinText.h"

namespace yotsubane {
namespace {

std::wstring Mapped(const std::wstring& text, DWORD flags) {
    if (text.empty()) return text;
    const int length = static_cast<int>(text.size());
    const int needed = LCMapStringEx(LOCALE_NAME_INVARIANT, flags | LCMAP_LINGUISTIC_CASING, text.data(),
                                     length, nullptr, 0, nullptr, nullptr, 0);
    if (needed <= 0) return text;
    std::wstring out(static_cast<std::size_t>(needed), L'\0');
    LCMapStringEx(LOCALE_NAME_INVARIANT, flags | LCMAP_LINGUISTIC_CASING, text.data(), length, out.data(),
                  needed, nullptr, nullptr, 0);
    return out;
}

// Kana and ideographs have no case and make no words, as ICU's words of
// them are passed over: 写真summer is 写真 and a word.
bool IsCaseless(wchar_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F);
}

bool IsWordChar(wchar_t c) { return c != L'_' && !IsCaseless(c) && IsCharAlphaNumericW(c); }
bool IsApostrophe(wchar_t c) { return c == L'\'' || c == L'\u2019'; }

struct TSpan {
    std::size_t start;
    std::size_t end;
};

std::vector<TSpan> WordsOf(const std::wstring& text) {
    std::vector<TSpan> words;
    for (std::size_t i = 0; i < text.size();) {
        if (!IsWordChar(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() &&
               (IsWordChar(text[i]) || (IsApostrophe(text[i]) && i + 1 < text.size() &&
                                        IsCharAlphaW(text[i - 1]) && IsCharAlphaW(text[i + 1]))))
            ++i;
        words.push_back({start, i});
    }
    return words;
}

bool IsAcronym(const std::wstring& word) {
    int letters = 0;
    for (const wchar_t c : word) {
        if (!IsCharAlphaW(c)) continue;
        if (!IsCharUpperW(c)) return false;
        ++letters;
    }
    return letters >= 2;
}

bool HasLower(const std::wstring& text) {
    for (const wchar_t c : text)
        if (IsCharLowerW(c)) return true;
    return false;
}

std::wstring Capitalised(const std::wstring& word) {
    const std::wstring lower = Mapped(word, LCMAP_LOWERCASE);
    if (!IsCharAlphaW(word[0])) return lower;
    return Mapped(word.substr(0, 1), LCMAP_UPPERCASE) + lower.substr(1);
}

} // namespace

std::wstring TitleCased(const std::wstring& text, bool sentence, bool smallWords) {
    const std::vector<TSpan> words = WordsOf(text);
    const bool keepsAcronyms = HasLower(text);
    std::wstring out;
    std::size_t copied = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const auto [start, end] = words[k];
        out.append(text, copied, start - copied);
        const std::wstring word = text.substr(start, end - start);
        const bool inside = k > 0 && k + 1 < words.size();
        if (keepsAcronyms && IsAcronym(word))
            out += word;
        else if (sentence ? k > 0 : smallWords && inside && IsSmallTitleWord(Narrow(word)))
            out += Mapped(word, LCMAP_LOWERCASE);
        else
            out += Capitalised(word);
        copied = end;
    }
    return out.append(text, copied, std::wstring::npos);
}

// The few functions of ICU's C interface that transliterate, as icu.dll
// exports them; its header is not among mingw-w64's.
class TWinTransliteration::TIcu {
public:
    using Open = void* (*)(const wchar_t*, int, int, const wchar_t*, int, void*, int*);
    using Transliterate = void (*)(const void*, wchar_t*, int*, int, int, int*, int*);
    using Close = void (*)(void*);

    static std::unique_ptr<TIcu> Load(const wchar_t* id) {
        const HMODULE icu = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!icu) return nullptr;
        auto made = std::make_unique<TIcu>();
        made->module_ = icu;
        made->open_ = reinterpret_cast<Open>(reinterpret_cast<void*>(GetProcAddress(icu, "utrans_openU")));
        made->transliterate_ = reinterpret_cast<Transliterate>(
            reinterpret_cast<void*>(GetProcAddress(icu, "utrans_transUChars")));
        made->close_ = reinterpret_cast<Close>(reinterpret_cast<void*>(GetProcAddress(icu, "utrans_close")));
        if (!made->open_ || !made->transliterate_ || !made->close_) return nullptr;
        int status = 0;
        made->transliterator_ = made->open_(id, -1, 0, nullptr, 0, nullptr, &status);
        if (status > 0 || !made->transliterator_) return nullptr;
        return made;
    }

    ~TIcu() {
        if (transliterator_) close_(transliterator_);
        if (module_) FreeLibrary(module_);
    }

    // One at a time: a transliterator keeps state while it works.
    std::wstring Apply(const std::wstring& text) const {
        const std::lock_guard lock(mutex_);
        std::wstring buffer = text;
        for (int round = 0; round < 4; ++round) {
            buffer.resize(text.size() * (4 << round) + 16);
            std::copy(text.begin(), text.end(), buffer.begin());
            int length = static_cast<int>(text.size());
            int limit = length;
            int status = 0;
            transliterate_(transliterator_, buffer.data(), &length, static_cast<int>(buffer.size()), 0,
                           &limit, &status);
            if (status <= 0) return buffer.substr(0, static_cast<std::size_t>(length));
        }
        return text;
    }

private:
    HMODULE module_ = nullptr;
    Open open_ = nullptr;
    Transliterate transliterate_ = nullptr;
    Close close_ = nullptr;
    void* transliterator_ = nullptr;
    mutable std::mutex mutex_;
};

namespace {

bool IsKana(wchar_t c) {
    return (c >= 0x3041 && c <= 0x309F) || (c >= 0x30A0 && c <= 0x30FF && c != 0x30FB) ||
           (c >= 0xFF66 && c <= 0xFF9F);
}

// The marks left on letters, and the tildes ICU writes for small kana alone.
std::wstring WithoutMarks(const std::wstring& text, bool tildes) {
    std::wstring out;
    for (const wchar_t c : text) {
        WORD type = 0;
        GetStringTypeW(CT_CTYPE3, &c, 1, &type);
        if ((type & C3_NONSPACING) == 0 && !(tildes && c == L'~')) out += c;
    }
    return out;
}

std::wstring Decomposed(const std::wstring& text) {
    const int size = NormalizeString(NormalizationD, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return text;
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    const int written =
        NormalizeString(NormalizationD, text.data(), static_cast<int>(text.size()), out.data(), size);
    if (written <= 0) return text;
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::wstring AsKatakana(std::wstring text) {
    for (wchar_t& c : text)
        if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E) c = static_cast<wchar_t>(c + 0x60);
    return text;
}

} // namespace

TWinTransliteration::TWinTransliteration(bool kanaOnly)
    : kanaOnly_(kanaOnly),
      icu_(TIcu::Load(kanaOnly ? L"Katakana-Latin; Latin-ASCII" : L"Any-Latin; Latin-ASCII")) {}

TWinTransliteration::~TWinTransliteration() = default;

std::wstring TWinTransliteration::Apply(const std::wstring& text) const {
    if (!icu_) return kanaOnly_ ? text : WithoutMarks(Decomposed(text), false);
    if (!kanaOnly_) return WithoutMarks(icu_->Apply(text), false);
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) {
        if (!IsKana(text[i])) {
            out += text[i++];
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && IsKana(text[i])) ++i;
        out += WithoutMarks(icu_->Apply(AsKatakana(text.substr(start, i - start))), true);
    }
    return out;
}

} // namespace yotsubane
