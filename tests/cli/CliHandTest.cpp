// SPDX-License-Identifier: MIT
// New names by hand from the command line: --pairs, --save-pairs, --edit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

#include "cli/CliRun.h"
#include "cli/EditNames.h"
#include "cli/NamePairs.h"
#include "cli/ShellWords.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

using Contents = std::map<std::string, std::string>;

class HandTest : public ::testing::Test {
protected:
    void MakeFiles(const std::vector<std::string>& names) {
        for (const auto& name : names) WriteFile(dir / name, name + "#");
    }
    Contents Files(const std::string& folder) const {
        Contents files;
        for (const auto& name : ListNames(folder)) files[name] = ReadFile(folder + kSeparator + name);
        return files;
    }
    Contents Files() const { return Files(dir.Path()); }
    static Contents Made(const std::vector<std::string>& names) {
        Contents files;
        for (const auto& name : names) files[name] = name + "#";
        return files;
    }
    // `input` on standard input; on a terminal, `in` also answers questions.
    // Every file is listed, names without an extension too.
    int Run(std::vector<std::string> args, const std::string& input = {}, bool terminal = false) {
        args.insert(args.begin(), {"--mask", "*"});
        in.clear();
        in.str(input);
        out.str({});
        err.str({});
        cli::CliIo io{in, out, err, nullptr, terminal, false};
        io.stateFolder = state.Path();
        if (terminal) io.answers = [this](bool) -> std::istream* { return &in; };
        return cli::RunCli(args, io, *fs);
    }

    TempDir dir;
    TempDir state;
    std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
};

// Pairs as spreadsheets and editors save them: each read to the same renames.
TEST_F(HandTest, PairsAsSpreadsheetsSaveThem) {
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("a\0\t\0x\0\n\0", 8);
    const struct {
        const char* label;
        std::string text;
        Contents after;
    } cases[] = {
        {"tab", "a\tx\nb\ty\n", {{"x", "a#"}, {"y", "b#"}, {"c", "c#"}}},
        {"comma, CRLF", "a,x\r\nb,y\r\n", {{"x", "a#"}, {"y", "b#"}, {"c", "c#"}}},
        {"quotes", "\"a\",\"x, 1\"\nb,\"semi;colon\"\n", {{"x, 1", "a#"}, {"semi;colon", "b#"}, {"c", "c#"}}},
#ifndef _WIN32
        // Names Windows cannot hold.
        {"quotes and line ends in names",
         "\"a\",\"x, \"\"1\"\"\"\nb,\"line\nend\"\n",
         {{"x, \"1\"", "a#"}, {"line\nend", "b#"}, {"c", "c#"}}},
#endif
        {"a comma in a tab record", "a\tx,1\n", {{"x,1", "a#"}, {"b", "b#"}, {"c", "c#"}}},
        {"UTF-8 mark, blank lines",
         "\xEF\xBB\xBF"
         "a,名前\n\n\nb,b\n",
         {{"名前", "a#"}, {"b", "b#"}, {"c", "c#"}}},
        {"UTF-16 with its mark", utf16, {{"x", "a#"}, {"b", "b#"}, {"c", "c#"}}},
        {"a cycle", "a,b\nb,c\nc,a\n", {{"a", "c#"}, {"b", "a#"}, {"c", "b#"}}},
    };
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        MakeFiles({"a", "b", "c"});
        WriteFile(state / "pairs.csv", c.text);
        EXPECT_EQ(Run({"--pairs", state / "pairs.csv", dir.Path()}), 0) << c.label << err.str();
        EXPECT_EQ(Files(), c.after) << c.label;
    }
}

// An old name not in the folder is told; the rest go on unless --strict.
TEST_F(HandTest, MissingOldNamesAreToldAndStrictRefuses) {
    MakeFiles({"a", "b"});
    const std::string pairs = "a,x\ngone,y\n";
    EXPECT_EQ(Run({"--pairs", "-", "--strict", dir.Path()}, pairs), 1);
    EXPECT_NE(err.str().find("一覧にない元の名前: gone"), std::string::npos) << err.str();
    EXPECT_EQ(Files(), Made({"a", "b"}));
    EXPECT_EQ(Run({"--pairs", "-", dir.Path()}, pairs), 1);
    EXPECT_NE(err.str().find("一覧にない元の名前: gone"), std::string::npos) << err.str();
    EXPECT_EQ(Files(), (Contents{{"x", "a#"}, {"b", "b#"}}));
    // A batch of pairs is undone as any other.
    EXPECT_EQ(Run({"--undo", dir.Path()}), 0) << err.str();
    EXPECT_EQ(Files(), Made({"a", "b"}));
}

TEST_F(HandTest, BrokenPairsMoveNothing) {
    MakeFiles({"a", "b"});
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string message;
    } cases[] = {
        {{"--pairs", "-"}, "a,\"x\n", "--pairs の 1 行目: 引用符 \" が閉じていません"},
        {{"--pairs", "-"},
         "a,x\nb,y,z\n",
         "--pairs の 2 行目: 元の名前と新しい名前の二つの欄が要ります（3 欄あります）"},
        {{"--pairs", "-"}, "a,\"x\"y\n", "閉じた引用符 \" の後に文字があります"},
        {{"--pairs", "-"}, "a,\n", "--pairs の 1 行目: 名前が空です"},
        {{"--pairs", "-"}, "a,x\na,y\n", "--pairs に同じファイルが二度あります: a"},
        {{"--pairs", "-", "-0"}, std::string("a\0x\0b\0", 6), "名前が奇数個です"},
        {{"--pairs", "-", "-0"}, std::string("a\0\0", 3), "-0 の --pairs に空の名前があります"},
        {{"--pairs", "-", "--edit"}, "", "--pairs と --edit は同時に指定できません"},
        {{"--strict", "--seq"}, "", "--strict は --pairs と一緒に指定してください"},
        {{"--undo", "--save-pairs", "-"},
         "",
         "--pairs、--edit、--save-pairs は --undo / --recover と同時に指定できません"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(dir.Path());
        EXPECT_EQ(Run(args, c.input), 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(Files(), Made({"a", "b"})) << c.message;
    }
}

TEST_F(HandTest, NulSeparatedPairs) {
    MakeFiles({"a", "b"});
    EXPECT_EQ(Run({"-0", "--pairs", "-", dir.Path()}, std::string("a\0b\0b\0a\0", 8)), 0) << err.str();
    EXPECT_EQ(Files(), (Contents{{"a", "b#"}, {"b", "a#"}}));
}

// The plan of a run with rules, saved as pairs and applied to a copy of the
// folder, gives the same names; names with separators, quotes and line ends
// come through whole, in both forms.
TEST_F(HandTest, SavedPairsGiveWhatTheRulesGave) {
    std::vector<std::string> names = {"a b.txt", "c,d.txt", "k.txt"};
#ifndef _WIN32
    for (const char* name : {"e\"f.txt", "g\th.txt", "i\nj.txt"}) names.emplace_back(name);
#endif
    for (const bool nul : {false, true}) {
        TempDir ruled;
        TempDir paired;
        for (const auto& name : names) {
            WriteFile(ruled / name, name);
            WriteFile(paired / name, name);
        }
        const std::string saved = state / (nul ? "plan0" : "plan.tsv");
        std::vector<std::string> rules = {"--regex", "^(.)",         "$1 x", "--seq",     "--digits",
                                          "2",       "--save-pairs", saved,  ruled.Path()};
        if (nul) rules.insert(rules.begin(), "-0");
        ASSERT_EQ(Run(rules), 0) << err.str();
        std::vector<std::string> pairs = {"--pairs", saved, paired.Path()};
        if (nul) pairs.insert(pairs.begin(), "-0");
        ASSERT_EQ(Run(pairs), 0) << err.str();
        EXPECT_EQ(Files(paired.Path()), Files(ruled.Path())) << nul;
        EXPECT_EQ(Files(paired.Path()).count("a x b00.t xxt"), 1u) << nul;
    }
}

TEST_F(HandTest, SavePairsWithDryRunWritesOnly) {
    MakeFiles({"a", "b"});
    EXPECT_EQ(Run({"-n", "--prefix", "p", "--save-pairs", "-", dir.Path()}), 0);
    EXPECT_EQ(out.str(), "a\tpa\nb\tpb\na\tpa\nb\tpb\n");
    EXPECT_EQ(Files(), Made({"a", "b"}));
}

TEST(NamePairs, WrittenPairsReadBack) {
    const std::vector<cli::NamePair> pairs = {
        {"a", "b"}, {"x,y", "\"q\""}, {"t\tu", "l\r\nm"}, {"\"", "\"\""}};
    for (const bool nul : {false, true}) {
        const cli::PairsRead read = cli::ParsePairs(cli::PairsText(pairs, nul), nul);
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(read.pairs, pairs) << nul;
    }
}

TEST(ShellWords, SplitAsAShellWouldWithoutExpanding) {
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"vim", {"vim"}},
        {"  code  --wait ", {"code", "--wait"}},
        {"'/opt/my editor/ed' -f", {"/opt/my editor/ed", "-f"}},
        {"\"a \\\"b\\\" \\q\" c\\ d", {"a \"b\" \\q", "c d"}},
        {"emacs -nw $HOME ~ *", {"emacs", "-nw", "$HOME", "~", "*"}},
        {"x''y \"\"", {"xy", ""}},
    };
    for (const auto& c : cases) {
        const auto words = cli::SplitShellWords(c.text, true);
        ASSERT_TRUE(words) << c.text;
        EXPECT_EQ(*words, c.words) << c.text;
    }
    for (const char* broken : {"'open", "\"open", "end\\"})
        EXPECT_FALSE(cli::SplitShellWords(broken, true)) << broken;
    // Windows paths keep their backslashes.
    EXPECT_EQ(*cli::SplitShellWords("C:\\Tools\\ed.exe \"C:\\a b\\\"", false),
              (std::vector<std::string>{"C:\\Tools\\ed.exe", "C:\\a b\\"}));
}

TEST(EditNames, EscapesRoundTrip) {
    for (const std::string name : {"plain", "back\\slash", "two\nlines", "cr\rhere", "\\n"}) {
        const std::string line = cli::EscapedName(name);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << name;
        EXPECT_EQ(cli::UnescapedName(line), name);
    }
    for (const char* broken : {"a\\q", "end\\", "\\t"}) EXPECT_FALSE(cli::UnescapedName(broken)) << broken;
}

#ifdef _WIN32
// The editor is a program run with its arguments, no shell between: here
// cmd's own copy puts the wanted lines over the file it is given.
TEST_F(HandTest, TheEditorIsRunOnThePrivateFile) {
    MakeFiles({"a", "b"});
    WriteFile(state / "wanted", "x\r\nb\r\n");
    _putenv_s("VISUAL", ("cmd /c copy /y \"" + (state / "wanted") + "\"").c_str());
    EXPECT_EQ(Run({"--edit", "-y", dir.Path()}), 0) << err.str();
    _putenv_s("VISUAL", "");
    EXPECT_EQ(Files(), (Contents{{"x", "a#"}, {"b", "b#"}}));
}
#endif

#ifndef _WIN32
// A fake editor: writes `wanted` over the file it is given, keeps what it
// was given and the file's mode, and exits with `status`.
class EditTest : public HandTest {
protected:
    EditTest() {
        WriteFile(state / "editor.sh", "cp \"$1\" \"$(dirname \"$0\")/seen\"\n"
                                       "stat -c %a \"$1\" > \"$(dirname \"$0\")/mode\"\n"
                                       "cat \"$(dirname \"$0\")/wanted\" > \"$1\"\n"
                                       "exit $(cat \"$(dirname \"$0\")/status\")\n");
        const char* old = std::getenv("VISUAL");
        if (old) oldVisual_ = old;
        // Split as a shell would: the quoted path is one word.
        setenv("VISUAL", ("sh '" + (state / "editor.sh") + "'").c_str(), 1);
    }
    ~EditTest() override {
        if (oldVisual_)
            setenv("VISUAL", oldVisual_->c_str(), 1);
        else
            unsetenv("VISUAL");
    }
    int Edit(const std::string& wanted, std::vector<std::string> args = {}, int status = 0) {
        WriteFile(state / "wanted", wanted);
        WriteFile(state / "status", std::to_string(status));
        args.insert(args.begin(), "--edit");
        args.push_back(dir.Path());
        return Run(args);
    }
    // The edited file kept after a refusal, as the message names it.
    std::string Kept() const {
        const std::string text = err.str();
        const std::string before = "編集した名前は ";
        const std::size_t at = text.find(before);
        if (at == std::string::npos) return {};
        const std::size_t from = at + before.size();
        return text.substr(from, text.find(" に残してあります。", from) - from);
    }

private:
    std::optional<std::string> oldVisual_;
};

TEST_F(EditTest, EditedLinesRenameTheirFiles) {
    const struct {
        const char* label;
        std::string wanted;
        Contents after;
    } cases[] = {
        {"a rename", "x\nb\nc\n", {{"x", "a#"}, {"b", "b#"}, {"c", "c#"}}},
        {"two lines swapped", "b\na\nc\n", {{"a", "b#"}, {"b", "a#"}, {"c", "c#"}}},
        {"a mark the editor added", "\xEF\xBB\xBFx\nb\nc\n", {{"x", "a#"}, {"b", "b#"}, {"c", "c#"}}},
        {"a cycle, CRLF, no last line end", "b\r\nc\r\na", {{"a", "c#"}, {"b", "a#"}, {"c", "b#"}}},
        {"a line end escaped",
         "new\\nline\nback\\\\slash\nc\n",
         {{"new\nline", "a#"}, {"back\\slash", "b#"}, {"c", "c#"}}},
    };
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        MakeFiles({"a", "b", "c"});
        EXPECT_EQ(Edit(c.wanted, {"-y"}), 0) << c.label << err.str();
        EXPECT_EQ(Files(), c.after) << c.label;
        EXPECT_EQ(ReadFile(state / "seen"), "a\nb\nc\n") << c.label;
        EXPECT_EQ(ReadFile(state / "mode"), "600\n");
        EXPECT_EQ(Kept(), "") << c.label;
    }
    // The last one is undone as any batch.
    EXPECT_EQ(Run({"--undo", dir.Path()}), 0) << err.str();
    EXPECT_EQ(Files(), Made({"a", "b", "c"}));
}

TEST_F(EditTest, RefusedEditsMoveNothingAndKeepTheFile) {
    const struct {
        std::string wanted;
        int status;
        std::string message;
    } cases[] = {
        {"a\nb\nc\nd\n", 0, "行の数が変わりました（3 行のはずが 4 行）"},
        {"a\nb\n", 0, "行の数が変わりました（3 行のはずが 2 行）"},
        {"a\n\nc\n", 0, "2 行目: 名前が空です"},
        {"c\nb\nc\n", 0, "1 行目と 3 行目が同じ名前です: c"},
        {"a\nsub/b\nc\n", 0, "2 行目: 名前に / は使えません: sub/b"},
        {"a\\q\nb\nc\n", 0, "1 行目: \\ の後は \\、n、r のどれかです"},
        {"x\ny\nz\n", 1, "エディタが終了コード 1 で終わりました"},
    };
    MakeFiles({"a", "b", "c"});
    for (const auto& c : cases) {
        EXPECT_EQ(Edit(c.wanted, {"-y"}, c.status), 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(Files(), Made({"a", "b", "c"})) << c.message;
        const std::string kept = Kept();
        ASSERT_NE(kept, "") << err.str();
        EXPECT_EQ(ReadFile(kept), c.wanted);
        std::remove(kept.c_str());
    }
}

// With options, the editor is given the names they make; the plan is shown
// and asked about once.
TEST_F(EditTest, TheRulesNamesAreEditedAndThePlanAsked) {
    MakeFiles({"a", "b"});
    WriteFile(state / "wanted", "p_a\nmine\n");
    WriteFile(state / "status", "0");
    EXPECT_EQ(Run({"--edit", "--prefix", "p_", dir.Path()}, "n\n", true), 1);
    EXPECT_EQ(ReadFile(state / "seen"), "p_a\np_b\n");
    EXPECT_EQ(out.str(), "a\tp_a\nb\tmine\n");
    EXPECT_NE(err.str().find("この通りにリネームしますか？"), std::string::npos) << err.str();
    EXPECT_EQ(Files(), Made({"a", "b"}));
    std::remove(Kept().c_str());
    EXPECT_EQ(Run({"--edit", "--prefix", "p_", dir.Path()}, "y\n", true), 0) << err.str();
    EXPECT_EQ(Files(), (Contents{{"p_a", "a#"}, {"mine", "b#"}}));
    // Off a terminal, no one answers: nothing is done without -y.
    EXPECT_EQ(Edit("x\ny\n"), 1);
    EXPECT_EQ(Files(), (Contents{{"p_a", "a#"}, {"mine", "b#"}}));
    std::remove(Kept().c_str());
}
#endif

} // namespace
} // namespace yotsubane::test
