// SPDX-License-Identifier: MIT
#include "platform/Messages.h"

#include <atomic>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/Catalogue.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace yotsubane {
namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

Language FromName(std::string_view name) {
    return name.starts_with("ja") ? Language::Japanese : Language::English;
}

// The language Text() answers in: Japanese, the source text, until a
// language is chosen.
std::atomic<Language>& Chosen() {
    static std::atomic<Language> chosen{Language::Japanese};
    return chosen;
}

const Catalogue& English() {
    static const Catalogue catalogue(EnglishCatalogue());
    return catalogue;
}

} // namespace

std::optional<Language> SystemLanguage() {
#ifdef _WIN32
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese
                                                                      : Language::English;
#else
    return std::nullopt;
#endif
}

Language ChooseLanguage(const std::function<const char*(const char*)>& lookup,
                        std::optional<Language> system) {
    const char* own = lookup("YOTSUBANE_LANG");
    if (IsSet(own)) return FromName(own);
    if (system) return *system;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(name);
        if (IsSet(value)) return FromName(value);
    }
    return Language::English;
}

void UseLanguage(Language language) { Chosen().store(language, std::memory_order_relaxed); }

Language UsedLanguage() { return Chosen().load(std::memory_order_relaxed); }

Language UseUserLanguage() {
    const Language language =
        ChooseLanguage([](const char* name) { return std::getenv(name); }, SystemLanguage());
    UseLanguage(language);
    return language;
}

const char* Text(const char* japanese) {
    if (Chosen().load(std::memory_order_relaxed) == Language::Japanese) return japanese;
    return English().Find(japanese);
}

const char* TextN(const char* japanese, unsigned long count) {
    if (Chosen().load(std::memory_order_relaxed) == Language::Japanese) return japanese;
    return English().Find(japanese, count);
}

std::string Format(std::string_view text, std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> values(args);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '%' && next == '%') {
            out += '%';
            ++i;
        } else if (text[i] == '%' && next >= '1' && next <= '9' &&
                   static_cast<std::size_t>(next - '1') < values.size()) {
            out += values[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace yotsubane
