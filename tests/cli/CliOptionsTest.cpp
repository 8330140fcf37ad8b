// SPDX-License-Identifier: MIT
// The option table: what --help shows of it, how its options are read, and
// how the help is laid out.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/ColourChoice.h"
#include "cli/HelpLayout.h"
#include "cli/OptionTable.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

using cli::OptionValue;

// A value each kind of option can take, for a run that only reads options.
std::vector<std::string> SampleValues(const cli::OptionSpec& option) {
    if (option.value == OptionValue::None) return {};
    if (option.value == OptionValue::Pair) return {"a", "b"};
    if (option.value == OptionValue::Number) return {"1"};
    const std::string_view values = option.valueName;
    return {std::string(values.substr(0, values.find('|')))};
}

std::string ErrorOf(const cli::ParseResult& result) {
    const auto* error = std::get_if<cli::UsageError>(&result);
    return error ? error->message : std::string();
}

TEST(CliOptionsTest, EveryOptionOfTheTableIsInTheHelpAndIsRead) {
    const std::string help = cli::UsageText();
    const auto table = cli::OptionTable();
    ASSERT_GT(table.size(), 40u);
    for (const auto& option : table) {
        // Its label, then its text on the line or the next, as help2man reads it.
        const std::string label = "\n  " + cli::OptionLabel(option);
        const bool shown = help.find(label + "  ") != std::string::npos ||
                           help.find(label + "\n" + std::string(26, ' ')) != std::string::npos;
        EXPECT_TRUE(shown) << option.name;
        std::vector<std::vector<std::string>> forms = {{std::string(option.name)}};
        if (option.letter) forms.push_back({std::string{'-', option.letter}});
        for (auto args : forms) {
            for (const auto& value : SampleValues(option)) args.push_back(value);
            args.insert(args.end(), {"--seq", "folder"});
            const std::string error = ErrorOf(cli::ParseArguments(args, "presets"));
            EXPECT_EQ(error.find("不明なオプション"), std::string::npos) << args.front() << ": " << error;
            EXPECT_EQ(error.find("値が必要"), std::string::npos) << args.front() << ": " << error;
        }
    }
}

// Help lines of the Japanese source; the English catalogue's are checked by
// the program itself in CliLanguageTest.
TEST(CliOptionsTest, HelpLinesFitSeventyEightColumns) {
    std::istringstream help(cli::UsageText());
    std::size_t lines = 0;
    for (std::string line; std::getline(help, line); ++lines) EXPECT_LE(cli::DisplayWidth(line), 78u) << line;
    EXPECT_GT(lines, 60u);
}

TEST(CliOptionsTest, WidthsAndWrapping) {
    EXPECT_EQ(cli::DisplayWidth("abc"), 3u);
    EXPECT_EQ(cli::DisplayWidth("連番（1〜100）"), 14u);
    EXPECT_EQ(cli::DisplayWidth("ｶﾞ ↔ ガÜ"), 8u) << "half-width kana and arrows are narrow";
    const struct {
        std::string text;
        std::size_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", 7, {"one two", "three"}},
        {"averyveryverylongword x", 5, {"averyveryverylongword", "x"}},
        // Between Japanese characters, never before 、 or ）, never after （.
        {"あいう、えお", 6, {"あい", "う、え", "お"}},
        // Nor between a wide character and Latin text: a man page would
        // show a space there.
        {"ab（cd）ef", 6, {"ab（cd）ef"}},
        {"あいabうえ", 4, {"あ", "いabう", "え"}},
        {"名前 --seq を", 9, {"名前", "--seq を"}},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::WrapText(c.text, c.width), c.lines) << c.text;
    EXPECT_EQ(cli::TableEntry("--x", "text", 10, 80), "  --x     text\n");
    EXPECT_EQ(cli::TableEntry("--long-label", "text", 10, 80), "  --long-label\n          text\n");
    // A line end of the text puts what follows on a line of its own.
    EXPECT_EQ(cli::TableEntry("--x", "one of:\na, b", 10, 80), "  --x     one of:\n          a, b\n");
}

class CliValueTest : public ::testing::Test {
protected:
    int Run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        std::istringstream in;
        cli::CliIo io{in, out, err, nullptr, false, outTerminal};
        io.outColour = outColour;
        args.push_back(dir.Path());
        return cli::RunCli(args, io, *fs);
    }

    TempDir dir;
    std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
    bool outTerminal = false;
    bool outColour = false;
    std::ostringstream out;
    std::ostringstream err;
};

// A value that looks like an option is refused, not taken: "--ext -n ."
// would rename every file to *.-n; after "=", or as a number, it is taken.
TEST_F(CliValueTest, ValuesThatLookLikeOptions) {
    WriteFile(dir / "a.txt", "");
    const struct {
        std::vector<std::string> args;
        std::string said; // the dry run's line, or the error
    } cases[] = {
        {{"-n", "--ext", "-n"},
         "yotsubane-cli: --ext: 値 '-n' はオプションのようです。--ext=-n と書いてください\n"},
        {{"-n", "--ext=-n"}, "a.txt\ta.-n\n"},
        {{"-n", "--prefix", "-x"},
         "yotsubane-cli: --prefix: 値 '-x' はオプションのようです。--prefix=-x と書いてください\n"},
        {{"-n", "--prefix", "--"},
         "yotsubane-cli: --prefix: 値 '--' はオプションのようです。--prefix=-- と書いてください\n"},
        {{"-n", "--prefix=-x"}, "a.txt\t-xa.txt\n"},
        {{"-n", "--seq", "--start", "5", "--step", "-1", "--digits", "1"}, "a.txt\ta5.txt\n"},
        {{"-n", "--seq", "--digits", "-q"},
         "yotsubane-cli: --digits: 値 '-q' はオプションのようです。--digits=-q と書いてください\n"},
        {{"-n", "--shift-hours", "-9"}, "a.txt\ta.txt\n"},
        {{"-n", "--regex", "-?a", "-b"}, "a.txt\t-b.txt\n"},
    };
    for (const auto& c : cases) {
        const int status = Run(c.args);
        const bool refused = c.said.starts_with("yotsubane-cli:");
        EXPECT_EQ(status, refused ? cli::kExitUsage : cli::kExitDone) << c.args[1] << err.str();
        EXPECT_EQ(refused ? err.str().substr(0, err.str().find('\n') + 1) : out.str(), c.said) << c.args[1];
    }
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a.txt"}));
}

TEST_F(CliValueTest, UnknownOptionsAreToldWithWhatWasMeant) {
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--seq", "--dry-rum"}, "不明なオプションです: --dry-rum（--dry-run のことですか?）"},
        {{"--seq", "--nuber-first"}, "不明なオプションです: --nuber-first（--number-first のことですか?）"},
        {{"--seq", "--shfit-hours", "1"},
         "不明なオプションです: --shfit-hours（--shift-hours のことですか?）"},
        {{"--sek"}, "不明なオプションです: --sek（--seq のことですか?）"},
        {{"--seq", "--bogus"}, "不明なオプションです: --bogus\n"},
        {{"--seq", "--xyz"}, "不明なオプションです: --xyz\n"},
        {{"--seq", "-nz"}, "不明なオプション -z が -nz の中にあります"},
        {{"--seq", "-z"}, "不明なオプションです: -z\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), cli::kExitUsage) << c.args[1];
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    }
}

// -v tells each change as it is made, names escaped for a terminal as the
// dry run escapes them; -q wins.
TEST_F(CliValueTest, VerboseTellsEachChange) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names hold no tab or line end";
#endif
    WriteFile(dir / "a.txt", "");
    WriteFile(dir / "b\tc\nd.txt", "");
    WriteFile(dir / "z.md", "");
    const struct {
        std::vector<std::string> args;
        bool terminal;
        std::string said;
    } cases[] = {
        {{"-v", "--prefix", "x", "--mask", "a.txt;z.md"},
         false,
         "a.txt -> xa.txt\nz.md -> xz.md\nリネーム 2 件、上書きしなかった 0 件、失敗 0 件\n"},
        {{"--verbose", "--prefix", "y", "--mask", "*.txt"},
         true,
         "b\\tc\\nd.txt -> yb\\tc\\nd.txt\nxa.txt -> yxa.txt\nリネーム 2 件、上書きしなかった 0 件、失敗 0 "
         "件\n"},
        {{"-v", "--ext", "md", "--mask", "xz.md"},
         false,
         "リネーム 0 件、上書きしなかった 0 件、失敗 0 件、変更なし 1 件\n"},
        {{"-vq", "--prefix", "q", "--mask", "*.md"}, false, ""},
    };
    for (const auto& c : cases) {
        outTerminal = c.terminal;
        EXPECT_EQ(Run(c.args), cli::kExitDone) << c.args[2] << err.str();
        EXPECT_EQ(out.str(), c.said) << c.args[2];
    }
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"qxz.md", "yb\tc\nd.txt", "yxa.txt"}));
}

TEST(CliColourTest, WhenOutputIsColoured) {
    using cli::ColourWhen;
    const struct {
        const char* noColour; // null: unset
        const char* term;
        ColourWhen when;
        bool terminal;
        bool colour;
    } cases[] = {
        {nullptr, "xterm", ColourWhen::Auto, true, true},
        {"", "xterm", ColourWhen::Auto, true, true}, // empty asks for nothing
        {"1", "xterm", ColourWhen::Auto, true, false},
        {nullptr, "dumb", ColourWhen::Auto, true, false},
        {nullptr, nullptr, ColourWhen::Auto, true, false},
        {nullptr, "xterm", ColourWhen::Auto, false, false},
        {"1", "dumb", ColourWhen::Always, false, true},
        {nullptr, "xterm", ColourWhen::Never, true, false},
        {"", "xterm", ColourWhen::Never, true, false},
    };
    for (const auto& c : cases) {
        const auto environment = [&](const char* name) -> const char* {
            return std::string_view(name) == "NO_COLOR" ? c.noColour
                   : std::string_view(name) == "TERM"   ? c.term
                                                        : nullptr;
        };
        EXPECT_EQ(cli::ColourWanted(c.when, c.terminal, environment), c.colour)
            << (c.noColour ? c.noColour : "(unset)") << " " << (c.term ? c.term : "(unset)") << " "
            << static_cast<int>(c.when) << " " << c.terminal;
    }
}

// --color decides over what the environment gave.
TEST_F(CliValueTest, TheColourOption) {
    WriteFile(dir / "a.txt", "");
    WriteFile(dir / "a.md", ""); // a.x twice: a problem in red
    const struct {
        std::vector<std::string> args;
        bool automatic;
        bool red;
    } cases[] = {
        {{}, true, true},
        {{}, false, false},
        {{"--color", "never"}, true, false},
        {{"--color=always"}, false, true},
        {{"--color=auto"}, false, false},
    };
    for (const auto& c : cases) {
        outColour = c.automatic;
        std::vector<std::string> args = {"-n", "--ext", "x"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(args), cli::kExitFilesFailed);
        EXPECT_EQ(out.str().find("\x1b[31m") != std::string::npos, c.red) << out.str();
    }
    EXPECT_EQ(Run({"--seq", "--color", "sometimes"}), cli::kExitUsage);
    EXPECT_NE(err.str().find("--color には auto、always、never のどれかを指定してください: sometimes"),
              std::string::npos);
}

} // namespace
} // namespace yotsubane::test
