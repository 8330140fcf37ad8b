// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/Messages.h"

namespace yotsubane::test {
namespace {

using Environment = std::map<std::string, std::string>;

Language ChooseFrom(const Environment& env, std::optional<Language> system = std::nullopt) {
    return ChooseLanguage(
        [&env](const char* name) -> const char* {
            const auto found = env.find(name);
            return found == env.end() ? nullptr : found->second.c_str();
        },
        system);
}

// The rows fix the order of precedence: YOTSUBANE_LANG, LANGUAGE, LC_ALL, LC_MESSAGES, LANG. With
// LC_ALL=C and LC_MESSAGES=ja_JP.UTF-8, LC_ALL is met first and the answer is English. In a
// LANGUAGE list the first entry decides: "de:ja" gives English although ja follows.
TEST(MessagesTest, LanguageFromTheEnvironment) {
    constexpr auto ja = Language::Japanese;
    constexpr auto en = Language::English;
    const struct {
        Environment env;
        Language expected;
    } cases[] = {
        {{}, en},
        {{{"LANG", "ja_JP.UTF-8"}}, ja},
        {{{"LANG", "C"}}, en},
        {{{"LANG", "POSIX"}}, en},
        {{{"LANG", "C.UTF-8"}}, en},
        {{{"LANG", "en_US.UTF-8"}}, en},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "C"}}, ja},
        {{{"LC_ALL", "C"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, en},
        {{{"LANGUAGE", "ja:en"}, {"LC_ALL", "C"}}, ja},
        {{{"LANGUAGE", "de:ja"}, {"LANG", "ja_JP.UTF-8"}}, en},
        // An empty variable counts as unset.
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, ja},
        {{{"YOTSUBANE_LANG", "en"}, {"LANGUAGE", "ja"}, {"LANG", "ja_JP.UTF-8"}}, en},
        {{{"YOTSUBANE_LANG", "ja"}, {"LC_ALL", "C"}}, ja},
        {{{"YOTSUBANE_LANG", ""}, {"LANG", "ja_JP.UTF-8"}}, ja},
    };
    for (const auto& c : cases) {
        std::string shown;
        // The rows have no names, so a failure is told apart by its variables.
        for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
        EXPECT_EQ(ChooseFrom(c.env), c.expected) << shown;
    }
}

// Where the system has a language (Windows' display language), it comes
// right after YOTSUBANE_LANG, as in the window's choice.
TEST(MessagesTest, TheSystemLanguageBeforeTheVariables) {
    constexpr auto ja = Language::Japanese;
    constexpr auto en = Language::English;
    const struct {
        Environment env;
        Language system;
        Language expected;
    } cases[] = {
        {{}, ja, ja},
        {{}, en, en},
        {{{"LANG", "ja_JP.UTF-8"}}, en, en},
        {{{"LANGUAGE", "en"}, {"LC_ALL", "C"}}, ja, ja},
        {{{"YOTSUBANE_LANG", "en"}}, ja, en},
        {{{"YOTSUBANE_LANG", "ja"}, {"LANG", "C"}}, en, ja},
        {{{"YOTSUBANE_LANG", ""}, {"LANG", "C"}}, ja, ja},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
        EXPECT_EQ(ChooseFrom(c.env, c.system), c.expected) << shown << static_cast<int>(c.system);
    }
}

// Two arguments are given, so %1 and %2 are replaced and %3, which has none, stays as written.
TEST(MessagesTest, FormatPutsArgumentsInTheirPlaces) {
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {"%1 から %2", "a から b"},
        {"%2 before %1", "b before a"},
        {"%1 and again %1", "a and again a"},
        {"100%% of %1", "100% of a"},
        {"%3 stays, as does a lone %", "%3 stays, as does a lone %"},
        {"no places", "no places"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.text, {"a", "b"}), c.expected) << c.text;
}

// Inserted text must not be scanned again: a second pass would turn the "%2" that came from the
// first argument into "x" and give "x x".
TEST(MessagesTest, ArgumentsAreNotReadForPlaces) { EXPECT_EQ(Format("%1 %2", {"%2", "x"}), "%2 x"); }

TEST(MessagesTest, JapaneseIsTheTextItself) {
    // No language was chosen in this process.
    EXPECT_STREQ(Text("フォルダを指定してください"), "フォルダを指定してください");
}

} // namespace
} // namespace yotsubane::test
