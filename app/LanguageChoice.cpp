// SPDX-License-Identifier: MIT
#include "LanguageChoice.h"

#include <cstdlib>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace yotsubane {
namespace {

TLanguage FromLocaleName(std::string_view name) {
    return name.substr(0, 2) == "ja" ? TLanguage::Japanese : TLanguage::English;
}

std::optional<TLanguage> Requested(const TEnvironment& env) {
    const auto value = env("YOTSUBANE_LANG");
    if (value == "ja") return TLanguage::Japanese;
    if (value == "en") return TLanguage::English;
    return std::nullopt;
}

std::optional<TLanguage> SystemLanguage() {
#ifdef _WIN32
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? TLanguage::Japanese
                                                                      : TLanguage::English;
#else
    return std::nullopt;
#endif
}

} // namespace

TLanguage ChooseLanguage(const TEnvironment& env, std::optional<TLanguage> systemLanguage) {
    if (const auto requested = Requested(env)) return *requested;
    if (systemLanguage) return *systemLanguage;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto value = env(name);
        if (!value) continue;
        // LANGUAGE is a list, "ja:en"; its first entry counts.
        return FromLocaleName(std::string_view(*value).substr(0, value->find(':')));
    }
    return TLanguage::English;
}

TLanguage ProgramLanguage() {
    const TEnvironment env = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') return std::nullopt;
        return std::string(value);
    };
    return ChooseLanguage(env, SystemLanguage());
}

} // namespace yotsubane
