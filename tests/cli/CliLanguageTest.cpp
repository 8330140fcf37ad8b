// SPDX-License-Identifier: MIT
// The command line as a user starts it, in the language its environment
// asks for.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// Starts the built command-line program through a shell, with an environment emptied but for a
// home folder and the locale variables of the case, and checks its exit status and text. Quoted
// makes each argument fit for the shell, and Run collects both output streams into one Outcome.
// The cases go through tables of languages or arguments and look for the expected words in what
// came back.
struct Outcome {
    // Stays -1 when the program could not be started or did not exit by itself, which no expected
    // status equals.
    int status = -1;
    std::string output; // standard output and standard error together
};

// Puts the text in single quotes, where the shell takes each character as it is. A single quote
// cannot stand inside them, so the quoting is closed, an escaped quote added and the quoting
// opened again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class CliLanguageTest : public ::testing::Test {
protected:
    // Twelve files, f1.txt to f12.txt: more than a single digit can number, which the --digits 1
    // row needs, and the 12 that the dry run counts.
    void SetUp() override {
        for (int i = 1; i <= 12; ++i) WriteFile(dir / ("f" + std::to_string(i) + ".txt"), "x");
    }

    // The program in an environment of `locale` alone (and a home of its
    // own), with nothing on standard input.
    Outcome Run(const std::string& locale, const std::vector<std::string>& args) const {
        // The locale part is not quoted, so that the shell splits "YOTSUBANE_LANG=en
        // LANG=ja_JP.UTF-8" into two settings for env.
        std::string command =
            "env -i HOME=" + Quoted(home.Path()) + " " + locale + " " + YOTSUBANE_CLI_PROGRAM;
        for (const auto& arg : args) command += " " + Quoted(arg);
        // With no input to read, a question cannot hold the test up; 2>&1 brings the messages into
        // the pipe as well.
        command += " </dev/null 2>&1";
        Outcome outcome;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return outcome;
        std::array<char, 4096> buffer{};
        // Appends by length, so a zero byte in the output would not cut it short.
        for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            outcome.output.append(buffer.data(), n);
        const int status = pclose(pipe);
        // pclose gives a wait status, not the exit code; a program ended by a signal has no exit
        // code and counts as -1.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }

    TempDir dir;
    TempDir home;
};

// The rows also fix which variable wins: YOTSUBANE_LANG over LANG and over LC_ALL, and LANGUAGE
// over LC_ALL=C. With nothing set the help is in English.
TEST_F(CliLanguageTest, HelpInTheChosenLanguage) {
    const struct {
        const char* locale;
        const char* firstLine;
    } cases[] = {
        {"", "Usage: yotsubane-cli [OPTION]... [--] FOLDER\n"},
        {"LANG=C", "Usage: yotsubane-cli [OPTION]... [--] FOLDER\n"},
        {"LANG=en_US.UTF-8", "Usage: yotsubane-cli [OPTION]... [--] FOLDER\n"},
        {"YOTSUBANE_LANG=en LANG=ja_JP.UTF-8", "Usage: yotsubane-cli [OPTION]... [--] FOLDER\n"},
        {"LANG=ja_JP.UTF-8", "使い方: yotsubane-cli [オプション] [--] フォルダ\n"},
        {"LANGUAGE=ja LC_ALL=C", "使い方: yotsubane-cli [オプション] [--] フォルダ\n"},
        {"YOTSUBANE_LANG=ja LC_ALL=C", "使い方: yotsubane-cli [オプション] [--] フォルダ\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = Run(c.locale, {"--help"});
        EXPECT_EQ(run.status, 0) << c.locale;
        // The usage line must be the very first output, so a warning printed ahead of it fails
        // too.
        EXPECT_TRUE(run.output.starts_with(c.firstLine)) << c.locale << "\n" << run.output.substr(0, 200);
    }
}

// Columns of a terminal, counted apart from the program's own count: a
// character of three or four bytes from U+1100 on (CJK, kana, full-width
// forms) takes two, but for the half-width forms and the arrows' block.
std::size_t Columns(const std::string& line) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = 0;
        if (length == 3)
            code = (lead & 0x0Fu) << 12 | (static_cast<unsigned char>(line[i + 1]) & 0x3Fu) << 6 |
                   (static_cast<unsigned char>(line[i + 2]) & 0x3Fu);
        const bool narrow =
            length < 3 || (code >= 0x2000 && code < 0x2E80) || (code >= 0xFF61 && code <= 0xFFDC);
        columns += narrow ? 1 : 2;
        i += length;
    }
    return columns;
}

TEST_F(CliLanguageTest, HelpFitsEightyColumnsInBothLanguages) {
    for (const char* locale : {"LANG=C", "LANG=ja_JP.UTF-8"}) {
        const Outcome run = Run(locale, {"--help"});
        EXPECT_EQ(run.status, 0);
        std::size_t lines = 0;
        for (std::size_t start = 0; start < run.output.size(); ++lines) {
            const std::size_t end = run.output.find('\n', start);
            const std::string line = run.output.substr(start, end - start);
            EXPECT_LE(Columns(line), 80u) << locale << ": " << line;
            start = end + 1;
        }
        EXPECT_GT(lines, 60u) << locale;
    }
    // Nothing of the Japanese texts in the English help but the examples
    // of what --width converts.
    const std::string english = Run("LANG=C", {"--help"}).output;
    EXPECT_EQ(english.find("更新日時"), std::string::npos);
    EXPECT_EQ(english.find("（"), std::string::npos);
}

TEST_F(CliLanguageTest, MessagesInEachLanguage) {
    const std::string folder = dir.Path();
    const struct {
        std::vector<std::string> args;
        int status;
        const char* english;
        const char* japanese;
    } cases[] = {
        {{"--seq"},
         2,
         "yotsubane-cli: No folder given\nSee yotsubane-cli --help for more.\n",
         "yotsubane-cli: フォルダを指定してください\n詳しくは yotsubane-cli --help を見てください。\n"},
        {{"--bogus", folder}, 2, "Unknown option: --bogus\n", "不明なオプションです: --bogus\n"},
        {{"--seq", "--dry-rum", folder},
         2,
         "Unknown option: --dry-rum (did you mean --dry-run?)\n",
         "不明なオプションです: --dry-rum（--dry-run のことですか?）\n"},
        {{"-nz", folder}, 2, "Unknown option -z in -nz\n", "不明なオプション -z が -nz の中にあります\n"},
        {{"--ext", "-n", folder},
         2,
         "--ext: the value '-n' looks like an option; write --ext=-n\n",
         "--ext: 値 '-n' はオプションのようです。--ext=-n と書いてください\n"},
        {{"--digits", "x", folder},
         2,
         "--digits takes a whole number from 1 to 100: x\n",
         "--digits には 1 から 100 までの整数を指定してください: x\n"},
        {{"--upper", "--lower", folder},
         2,
         "--upper and --lower cannot be given together\n",
         "--upper と --lower は同時に指定できません\n"},
        {{folder},
         2,
         "Nothing to change (use --seq, --prefix or another option that changes names)\n",
         "変更する内容がありません（--seq、--prefix などを指定してください）\n"},
        {{"--seq", folder + "/none"}, 2, "Folder not found: ", "フォルダが見つかりません: "},
        {{"--preset", "nope", folder}, 2, "No such preset: nope\n", "プリセットがありません: nope\n"},
        {{"--save-preset", "a/b", "--seq"},
         2,
         "A preset name cannot hold / \\ : * ? \" < > |: a/b\n",
         "プリセットの名前に / \\ : * ? \" < > | は使えません: a/b\n"},
        {{"--seq", "--mask", "*.[txt", folder},
         2,
         "is not a valid mask character\n",
         "は正しくないマスク文字です\n"},
        {{"--regex", "(", "x", folder},
         2,
         "Bad regular expression (character 1): ",
         "正規表現が正しくありません（1 文字目）: "},
        // No terminal: what answers the question, never the question.
        {{"--seq", "--digits", "1", folder},
         3,
         "yotsubane-cli: The sequence number has too few digits (it needs at least 2). Nothing was renamed. "
         "Give "
         "-y (--yes) to change it to 2 digits and go on, or --digits with 2 or more.\n",
         "yotsubane-cli: 連番の桁数が小さすぎます（最低でも 2 桁は必要です）。何もリネームしていません。-y"
         "（--yes）で 2 桁に変更して続行するか、--digits で 2 以上を指定してください。\n"},
        {{"--dry-run", "--prefix", "x", folder},
         0,
         "12 to rename, 0 with problems\n",
         "リネーム予定 12 件、問題 0 件\n"},
        {{"--undo", folder}, 1, "Nothing to undo: ", "元に戻せるリネームがありません: "},
        // Times alone are no renaming.
        {{"--time", "2001/02/03 04:05:06", folder},
         0,
         "0 renamed, 0 not overwritten, 0 failed, 12 with only new times or attributes\n",
         "リネーム 0 件、上書きしなかった 0 件、失敗 0 件、時刻・属性のみ変更 12 件\n"},
    };
    for (const auto& c : cases) {
        for (const auto& [locale, expected] :
             {std::pair{"LANG=C", c.english}, std::pair{"LANG=ja_JP.UTF-8", c.japanese}}) {
            const Outcome run = Run(locale, c.args);
            EXPECT_EQ(run.status, c.status) << c.args.front() << " " << locale;
            EXPECT_NE(run.output.find(expected), std::string::npos) << c.args.front() << " " << locale << "\n"
                                                                    << run.output;
        }
    }
}

// A count of one reads as one in English; Japanese has one form for all.
TEST_F(CliLanguageTest, CountsOfOne) {
    WriteFile(dir / "xf1.txt", "x");
    const std::string folder = dir.Path();
    const struct {
        const char* locale;
        const char* file;
        // by the dry run, the batch, undo's dry run, undo, redo, a new time alone
        std::vector<const char*> said;
    } cases[] = {
        {"LANG=C",
         "f2.txt",
         {"0 to rename, 1 with a problem\n", "1 renamed, 0 not overwritten, 0 failed\n",
          "1 move, 0 files that cannot be undone\n", "1 file undone\n", "1 file redone\n",
          "0 renamed, 0 not overwritten, 0 failed, 1 with only a new time or attributes\n"}},
        {"LANG=ja_JP.UTF-8",
         "f3.txt",
         {"リネーム予定 0 件、問題 1 件\n", "リネーム 1 件、上書きしなかった 0 件、失敗 0 件\n",
          "移動 1 件、元に戻せないファイル 0 件\n", "元に戻したファイル 1 件\n", "やり直したファイル 1 件\n",
          "リネーム 0 件、上書きしなかった 0 件、失敗 0 件、時刻・属性のみ変更 1 件\n"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::vector<std::string>> runs = {
            {"--dry-run", "--prefix", "x", "--mask", "f1.txt", folder},
            {"--prefix", "y", "--mask", c.file, folder},
            {"--undo", "--dry-run", folder},
            {"--undo", folder},
            {"--redo", folder},
            {"--time", "2001/02/03 04:05:06", "--mask", "f1.txt", folder}};
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const Outcome run = Run(c.locale, runs[i]);
            EXPECT_EQ(run.output.find(c.said[i]), run.output.size() - std::string(c.said[i]).size())
                << c.locale << " " << i << "\n"
                << run.output;
        }
    }
}

// What scripts read stays as it is in every language.
TEST_F(CliLanguageTest, DryRunWordsAreTheSame) {
    // Stands in the way of f1.txt, whose new name would be xf1.txt. The plan then holds a problem,
    // which makes the status 1.
    WriteFile(dir / "xf1.txt", "x");
    const std::vector<std::string> args{"--dry-run", "--prefix", "x", "--mask", "f1.txt", dir.Path()};
    const Outcome english = Run("LANG=C", args);
    const Outcome japanese = Run("LANG=ja_JP.UTF-8", args);
    EXPECT_EQ(english.status, 1);
    // Old name, new name and problem word, split by tabs: the word stays exists in the Japanese
    // run as well.
    EXPECT_NE(english.output.find("f1.txt\txf1.txt\texists\n"), std::string::npos) << english.output;
    EXPECT_NE(japanese.output.find("f1.txt\txf1.txt\texists\n"), std::string::npos) << japanese.output;
}

} // namespace
} // namespace yotsubane::test
