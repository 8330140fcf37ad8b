// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>

#include "platform/AnsiText.h"
#include "settings/EncodedText.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// Checks TIniFile against real files in a temporary folder: how values are looked up and
// converted, how edits are merged into existing text, and how failures are reported. Most tests
// write raw bytes, construct a TIniFile from the path, then query it or change it. Written values
// are expected on disk after Save, so those tests compare the whole file or load it again. The
// failure tests also check that the old content survives and, for refused saves, that no extra
// file stays in the folder.
std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Swaps each \n for the given line end, so one literal serves as both input and expectation; with
// "\n" the text comes back unchanged.
std::string WithLineEnds(std::string text, const std::string& eol) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += eol;
        else
            out.push_back(c);
    }
    return out;
}

class IniFileTest : public ::testing::Test {
protected:
    // Replaces whatever an earlier call wrote to the same path, so a test can load several
    // contents in turn.
    TIniFile Load(const std::string& content) {
        WriteFile(path, content);
        return TIniFile(path);
    }

    // Must stay declared before path, whose initializer uses it; members are initialized in order
    // of declaration.
    TempDir dir;
    const std::string path = dir / "settings.ini";
};

TEST_F(IniFileTest, ReadsValuesAsTheProfileFunctionsDo) {
    const TIniFile ini = Load("outside=before any section\n"
                              "  [ Settings ]  \n"
                              "  Plain  =  value with  inner blanks \t\n"
                              "Quoted=\"  kept inside  \"\n"
                              "Single='x'\n"
                              "Mixed=\"x'\n"
                              "Inner=a \"b\" c\n"
                              "Twice=\"\"x\"\"\n"
                              "Empty=\n"
                              "Equals=a=b\n"
                              "Crlf=windows\r\n"
                              "Long=" +
                              Repeat("a", 3000) +
                              "\n"
                              "Wide=" +
                              Repeat("あ", 3000) +
                              "\n"
                              "no equals sign\n"
                              "[Other]\n"
                              "Plain=other\n");
    const std::string fb = "fallback";
    // One matching pair of quotes is stripped, so ""x"" keeps its inner pair, while the mismatched
    // "x' stays whole. Long and Wide are both cut to 2047 characters; as あ takes three bytes in
    // UTF-8, the limit does not count bytes. An empty value is returned as empty, whereas a
    // missing key, a line without an equals sign or a key ahead of the first section gives the
    // fallback.
    const struct {
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"Settings", "Plain", "value with  inner blanks"},
        {"SETTINGS", "pLAIN", "value with  inner blanks"},
        {"Settings", "Quoted", "  kept inside  "},
        {"Settings", "Single", "x"},
        {"Settings", "Mixed", "\"x'"},
        {"Settings", "Inner", "a \"b\" c"},
        {"Settings", "Twice", "\"x\""},
        {"Settings", "Empty", ""},
        {"Settings", "Equals", "a=b"},
        {"Settings", "Crlf", "windows"},
        {"Settings", "Long", Repeat("a", 2047)},
        {"Settings", "Wide", Repeat("あ", 2047)},
        {"Other", "Plain", "other"},
        {"Settings", "Missing", fb},
        {"Settings", "outside", fb},
        {"Settings", "no equals sign", fb},
        {"Nowhere", "Plain", fb},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, fb), c.expected) << c.section << "." << c.key;
    EXPECT_TRUE(ini.Loaded());
    EXPECT_FALSE(TIniFile(dir / "missing.ini").Loaded());
}

TEST_F(IniFileTest, ReadsIntegersAndBooleans) {
    // The whole value has to be a number, so 12abc and 1 2 fall back rather than yield a prefix.
    // Hex takes $ or 0x, with the minus ahead of it: -$10 is -16. One past the int range,
    // 2147483648, falls back instead of wrapping.
    const struct {
        const char* text;
        int expected; // 99 is the fallback
    } cases[] = {
        {"12", 12},
        {"-7", -7},
        {" 42\t", 42},
        {"\"7\"", 7},
        {"$1F", 31},
        {"0x1f", 31},
        {"0X10", 16},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 99},
        {"$100000000", 99},
        {"yes", 99},
        {"1.5", 99},
        {"", 99},
        {"+5", 99},
        {"0x", 99},
        {"$", 99},
        {"-", 99},
        {"1 2", 99},
        {"12abc", 99},
        {"--1", 99},
    };
    for (const auto& c : cases) {
        const TIniFile ini = Load(std::string("[S]\nk=") + c.text + "\n");
        EXPECT_EQ(ini.ReadInteger("S", "k", 99), c.expected) << c.text;
    }
    // Any nonzero number such as 2 counts as true, and 0x0 shows that hex is parsed here too. The
    // word yes is asked for with both fallbacks, since a single call could not tell a parsed word
    // from a returned fallback.
    const TIniFile ini = Load("[S]\ntwo=2\nzero=0x0\nword=yes\n");
    EXPECT_TRUE(ini.ReadBool("S", "two", false));
    EXPECT_FALSE(ini.ReadBool("S", "zero", true));
    EXPECT_TRUE(ini.ReadBool("S", "word", true));
    EXPECT_FALSE(ini.ReadBool("S", "word", false));
    EXPECT_TRUE(ini.ReadBool("S", "missing", true));
}

// Replaced where it stands, appended after the section's last key, a new
// section at the end; every other line stays as it was, line ends included.
TEST_F(IniFileTest, WritesInPlaceAndKeepsUnknownLines) {
    for (const std::string eol : {"\n", "\r\n"}) {
        TIniFile ini = Load(WithLineEnds("; a comment\n"
                                         "[Settings]\n"
                                         "Keep=1\n"
                                         "  name = old\n"
                                         "junk line\n"
                                         "\n"
                                         "[Other]\n"
                                         "x=1\n",
                                         eol));
        // Section and key match without regard to case, and the file's own spelling stays.
        // Everything up to the equals sign is kept, so "  name = old" becomes "  name =new",
        // losing the blank after it.
        ini.WriteString("settings", "NAME", "new");
        // The value is cut at its line break, otherwise "lines" would land in the file as a line
        // of its own. The key goes right after name, ahead of the junk line, which does not count
        // as a key.
        ini.WriteString("Settings", "Added", "two\nlines");
        ini.WriteInteger("Other", "y", -3);
        // A new section is set off by a blank line, and true is stored as 1.
        ini.WriteBool("New", "flag", true);
        ini.Save();
        EXPECT_EQ(ReadFile(path), WithLineEnds("; a comment\n"
                                               "[Settings]\n"
                                               "Keep=1\n"
                                               "  name =new\n"
                                               "Added=two\n"
                                               "junk line\n"
                                               "\n"
                                               "[Other]\n"
                                               "x=1\n"
                                               "y=-3\n"
                                               "\n"
                                               "[New]\n"
                                               "flag=1\n",
                                               eol));
    }
}

// As Notepad saves it, and read back in UTF-8 without a mark after a save.
TEST_F(IniFileTest, ReadsWhatWindowsEditorsSaveAndWritesUtf8) {
    // The last character, 𠮷, lies beyond U+FFFF, so the UTF-16 rounds also cover surrogate pairs.
    const std::string text = "[Placement]\nPosition=1,2,3,4\n[Settings]\nPrefix_Value=写真𠮷_\n";
    for (const Saved as : {Saved::Utf8, Saved::Utf8Mark, Saved::Utf16Le, Saved::Utf16Be}) {
        for (const std::string& lines : {text, WithCrLf(text)}) {
            TIniFile ini = Load(SavedAs(as, lines));
            EXPECT_TRUE(ini.HasSection("settings"));
            EXPECT_EQ(ini.ReadString("Settings", "Prefix_Value", ""), "写真𠮷_");
            EXPECT_EQ(ini.ReadString("Placement", "Position", ""), "1,2,3,4");
            ini.WriteString("Settings", "Suffix_Value", "後");
            ini.Save();
            // The added line is expected to take the line end the file already uses, not a fixed
            // one.
            const std::string eol = lines == text ? "\n" : "\r\n";
            EXPECT_EQ(ReadFile(path), lines + "Suffix_Value=後" + eol) << static_cast<int>(as);
        }
    }
    // Guards against HasSection answering true for every UTF-16 file.
    EXPECT_FALSE(Load(SavedAs(Saved::Utf16Le, "[Placement]\nShowCmd=1\n")).HasSection("Settings"));
}

// Taken for no file, it would be saved over with the defaults.
TEST_F(IniFileTest, BrokenUtf16IsAnErrorAndNoEmptyFile) {
    // The added bytes are the little-endian unit D83D, a high surrogate with nothing after it. The
    // mark takes 2 bytes and the 20 characters 40, so the bad unit starts at byte 43 counting from
    // one, the number in the expected message.
    const std::string broken = SavedAs(Saved::Utf16Le, "[Settings]\nPrefix=1\n") + "\x3D\xD8";
    WriteFile(path, broken);
    try {
        // The error has to come from the constructor, before any caller could hold an empty record
        // and save it.
        const TIniFile ini(path);
        ADD_FAILURE() << "no error";
    } catch (const TSettingsReadError& e) {
        EXPECT_EQ(e.what(), "設定ファイルを読み込めません: " + path +
                                "（UTF-16 の 43 バイト目に対になっていないサロゲートがあります）");
    }
    EXPECT_EQ(ReadFile(path), broken);
}

// Notepad's "ANSI" on a Japanese Windows, and the files of older programs of
// this kind: read as written, saved in UTF-8.
TEST_F(IniFileTest, ReadsShiftJisAndSavesUtf8) {
    if (AnsiCodePageName() != "Shift-JIS (CP932)")
        GTEST_SKIP() << "the ANSI code page is " << AnsiCodePageName();
    const std::string shiftJis = "[Settings]\r\n"
                                 "Prefix_Value=\x8E\xCA\x90\x5E_\r\n"          // 写真_, 0x5C as trail byte
                                 "Replace_Before=\x81\x60\x87\x40\xB6\xDE\r\n" // ～①ｶﾞ
                                 "Unknown=\xEE\xE0\r\n";                       // 髙, kept
    WriteFile(path, shiftJis);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Settings", "Prefix_Value", ""), "写真_");
    EXPECT_EQ(ini.ReadString("Settings", "Replace_Before", ""), "～①ｶﾞ");
    ini.WriteString("Settings", "Suffix_Value", "後");
    ini.Save();
    EXPECT_EQ(ReadFile(path), "[Settings]\r\nPrefix_Value=写真_\r\nReplace_Before=～①ｶﾞ\r\nUnknown=髙\r\n"
                              "Suffix_Value=後\r\n");
}

// A folder's name that is no UTF-8 (Linux allows any bytes) comes back as it
// was, not as Shift-JIS.
TEST_F(IniFileTest, BytesThatAreNoUtf8ReadBackAfterASave) {
    for (const std::string name : {"/home/caf\xE9", "/tmp/\x82\xA0", "/x/\xFF"}) {
        TIniFile ini(path);
        ini.WriteString("Settings", "LastOpenDir", name);
        ini.Save();
        EXPECT_EQ(TIniFile(path).ReadString("Settings", "LastOpenDir", ""), name);
    }
}

TEST_F(IniFileTest, NeitherUtf8NorShiftJisIsAnErrorWithTheByte) {
    if (AnsiCodePageName() != "Shift-JIS (CP932)")
        GTEST_SKIP() << "the ANSI code page is " << AnsiCodePageName();
    // A trail byte lost: the lead byte of ア before the line end.
    const std::string broken = "[Settings]\r\nPrefix_Value=\x8E\xCA\x83\r\n";
    WriteFile(path, broken);
    try {
        const TIniFile ini(path);
        ADD_FAILURE() << "no error";
    } catch (const TSettingsReadError& e) {
        EXPECT_EQ(e.what(), "設定ファイルを読み込めません: " + path +
                                "（UTF-8 でも Shift-JIS (CP932) でもありません: UTF-8 としては 26 バイト目、"
                                "Shift-JIS (CP932) としては 28 バイト目が読めません）");
    }
    EXPECT_EQ(ReadFile(path), broken);
}

TEST_F(IniFileTest, AFirstSaveMakesTheFile) {
    // A path with no file behind it is accepted here and starts out empty, unlike the broken file
    // above, which throws.
    TIniFile ini(path);
    ini.WriteString("A", "k", "v");
    ini.WriteString("B", "k", "w");
    ini.Save();
    const TIniFile again(path);
    EXPECT_EQ(again.ReadString("A", "k", ""), "v");
    EXPECT_EQ(again.ReadString("B", "k", ""), "w");
    // The exact listing would also reveal a temporary file left behind by Save.
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"settings.ini"}));
}

TEST_F(IniFileTest, ARefusedSaveThrowsAndLeavesTheOldFile) {
    const std::string old = "[Settings]\nPrefix=1\n";
    const std::string expected = path + " に書き込めません";
    WriteFile(path, old);
    {
        // Loaded before the folder is locked, so that Save is the step that meets the refusal. The
        // block ends the lock's lifetime before the content and the listing are checked.
        TIniFile ini(path);
        ini.WriteString("Settings", "Prefix", "0");
        const UnwritableScope locked(dir.Path());
        if (!locked.Active()) GTEST_SKIP() << "the folder cannot be made unwritable here";
        // Caught by hand rather than with EXPECT_THROW so that the message, which must name the
        // path, can be compared.
        try {
            ini.Save();
            ADD_FAILURE() << "no error";
        } catch (const TSettingsWriteError& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"settings.ini"}));
}

TEST_F(IniFileTest, AReadOnlyFileRefusesTheSave) {
    const std::string old = "[Settings]\nPrefix=1\n";
    WriteFile(path, old);
    SetReadOnly(path, true);
    // Probes whether the read-only flag has any effect for this user. Append mode matters: a plain
    // output stream would truncate the file if the open succeeded.
    if (std::ofstream(path, std::ios::app))
        GTEST_SKIP() << "read-only files still take writes here (as they do for root)";
    TIniFile ini(path);
    ini.WriteString("Settings", "Prefix", "0");
    // The folder itself stays writable here, so a Save that swapped in a new file without heeding
    // the flag would fail this check.
    EXPECT_THROW(ini.Save(), TSettingsWriteError);
    SetReadOnly(path, false);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"settings.ini"}));
}

} // namespace
} // namespace yotsubane::test
