// SPDX-License-Identifier: MIT
#include "platform/Messages.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#ifdef __linux__
#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <system_error>
#endif

namespace yotsubane {
namespace {

constexpr const char* kDomain = "yotsubane";

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

Language FromName(std::string_view name) {
    return name.starts_with("ja") ? Language::Japanese : Language::English;
}

#ifdef __linux__
// Beside the build's programs (build/share/locale) and in an installed tree
// (bin/../share/locale) alike.
std::string CatalogueFolder() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (program.parent_path().parent_path() / "share" / "locale").string();
}

void UseEnglish() {
    // Only the messages' category: number parsing and character classes stay
    // as in the C locale everything else is written for.
    const char* messages = std::setlocale(LC_MESSAGES, "");
    const std::string_view chosen = messages == nullptr ? "C" : messages;
    // gettext does not translate in the C locale; C.UTF-8 it does.
    if (chosen == "C" || chosen == "POSIX") std::setlocale(LC_MESSAGES, "C.UTF-8");
    setenv("LANGUAGE", "en", 1);
    const std::string folder = CatalogueFolder();
    if (!folder.empty()) bindtextdomain(kDomain, folder.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
}
#endif

} // namespace

Language ChooseLanguage(const std::function<const char*(const char*)>& lookup) {
    const char* own = lookup("YOTSUBANE_LANG");
    if (IsSet(own)) return FromName(own);
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(name);
        if (IsSet(value)) return FromName(value);
    }
    return Language::English;
}

Language UseUserLanguage() {
#ifdef __linux__
    const Language language = ChooseLanguage([](const char* name) { return std::getenv(name); });
    if (language == Language::English) UseEnglish();
    return language;
#else
    // No gettext in this build: the texts are the Japanese ones.
    return Language::Japanese;
#endif
}

const char* Text(const char* japanese) {
#ifdef __linux__
    return dgettext(kDomain, japanese);
#else
    return japanese;
#endif
}

const char* TextN(const char* japanese, unsigned long count) {
#ifdef __linux__
    return dngettext(kDomain, japanese, japanese, count);
#else
    (void)count;
    return japanese;
#endif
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
