// SPDX-License-Identifier: MIT
#include "LanguageChoice.h"

#include <cstdlib>
#include <map>
#include <string_view>

namespace yotsubane {
namespace {

// Picks Japanese or English from three sources in turn: the program's own variable, the system's
// interface language, and the locale variables handed to the core. ProgramLanguage supplies the
// process environment and the system's answer, and ChooseLanguage ranks them, so the ranking can
// run on any lookup passed in. An empty optional means that a source has no say and the next one
// is asked.
std::optional<TLanguage> Requested(const TEnvironment& env) {
    const auto value = env("YOTSUBANE_LANG");
    if (value == "ja") return TLanguage::Japanese;
    if (value == "en") return TLanguage::English;
    return std::nullopt;
}

} // namespace

TLanguage ChooseLanguage(const TEnvironment& env, std::optional<TLanguage> systemLanguage) {
    if (const auto requested = Requested(env)) return *requested;
    if (systemLanguage) return *systemLanguage;
    std::map<std::string, std::string> asked; // the values the lookup hands out stay alive here
    return ChooseLanguage([&](const char* name) -> const char* {
        if (std::string_view(name) == "YOTSUBANE_LANG") return nullptr; // not ja or en: no choice
        const auto value = env(name);
        // Later inserts leave earlier map entries in place, so pointers already handed out for
        // other names stay valid.
        return value ? asked.insert_or_assign(name, *value).first->second.c_str() : nullptr;
    });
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
