// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

#include "JsonReader.h"
#include "cli/CliRun.h"
#include "cli/EchoText.h"
#include "cli/JsonText.h"
#include "cli/ShellWord.h"
#include "cli/StopSignals.h"
#include "cli/TerminalText.h"
#include "engine/Journal.h"
#include "engine/NameTable.h"
#include "platform/AnsiText.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"
#include "platform/MediaFields.h"
#include "platform/Trash.h"
#include "settings/EncodedText.h"
#include "settings/Presets.h"
#include "support/CaseFoldingFileSystem.h"
#include "support/CutOffUndo.h"
#include "support/FaultyFileSystem.h"
#include "support/RenumberingFileSystem.h"
#ifndef _WIN32
#include "support/FileSizeLimit.h"
#endif
#include "support/SampleMovies.h"
#ifdef YOTSUBANE_TEST_SONGS
#include "support/SampleSongs.h"
#endif
#include "support/SamplePhotos.h"
#include "support/TempDir.h"
#include "support/ZoneScope.h"

namespace yotsubane::test {
namespace {

using cli::CliIo;

class CliTest : public ::testing::Test {
protected:
    // Each file holds its own name, so its content still tells which file it was after a rename.
    void MakeFiles(const std::vector<std::string>& names) {
        for (const auto& name : names) WriteFile(dir / name, name);
    }

    // Runs with `input` on standard input; `answers` answers questions when
    // `terminal` is set, as a person at a terminal would.
    int Run(std::vector<std::string> args, const std::string& input = {}, bool terminal = false,
            IFileSystem* other = nullptr) {
        // Setting the text alone would leave the end-of-file state of an earlier run in place, and
        // the next read would fail at once.
        in.clear();
        in.str(input);
        answerStream.clear();
        answerStream.str(answers);
        CliIo io{in, out, err, nullptr, terminal, outTerminal};
        io.outColour = outColour;
        io.stateFolder = stateFolder;
        io.presetsFolder = presetsFolder;
        io.trash = trash;
        io.stop = stop;
        io.stopSignal = stopSignal;
        // When the order list has taken standard input, the answers come from a stream of their
        // own; otherwise they are read from the input itself. Without a terminal io.answers stays
        // empty and there is no one to ask.
        if (terminal)
            io.answers = [this](bool inTaken) -> std::istream* { return inTaken ? &answerStream : &in; };
        return cli::RunCli(args, io, other ? *other : *fs);
    }

    std::set<std::string> Names() const { return ListNames(dir.Path()); }
    // `bytes` refused, for `why`, as a settings file, an order file and an
    // order list on standard input.
    void ExpectEveryReaderRefuses(const std::string& file, const std::string& bytes, const std::string& why) {
        WriteFile(file, bytes);
        const std::string told = "（" + why + "）";
        const struct {
            std::vector<std::string> args;
            std::string message;
        } runs[] = {
            {{"--settings", file, dir.Path()}, "設定ファイルを読み込めません: " + file + told},
            {{"--seq", "--order", file, dir.Path()}, "--order のファイルを読めません: " + file + told},
            {{"--seq", "--order", "-", dir.Path()}, "--order の標準入力を読めません" + told},
        };
        for (const auto& r : runs) {
            err.str({});
            EXPECT_EQ(Run(r.args, bytes), cli::kExitUsage) << r.message;
            EXPECT_NE(err.str().find(r.message), std::string::npos) << err.str();
        }
    }

    TempDir dir;
    std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
    std::istringstream in;
    std::istringstream answerStream;
    // Used by a run that reads its list from standard input and still has to answer questions.
    std::string answers;
    std::string stateFolder;   // none: no journal
    std::string presetsFolder; // none: the user's
    ITrash* trash = nullptr;
    bool outTerminal = false;
    bool outColour = false;
    // Points to a flag owned by the case, which has to set it back to null before that flag goes
    // away if another Run follows.
    const std::atomic<bool>* stop = nullptr;
    std::function<int()> stopSignal;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(CliTest, NumbersTheSortedListing) {
    MakeFiles({"b.jpg", "a.jpg", "c.txt", "README"});
    EXPECT_EQ(Run({"--seq", "--digits", "2", "--start", "1", "--mask", "*.jpg", dir.Path()}), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"README", "a01.jpg", "b02.jpg", "c.txt"}));
    EXPECT_EQ(out.str(), "リネーム 2 件、上書きしなかった 0 件、失敗 0 件\n");
}

// Sorted by name downwards, c.txt comes first and gets 00, as no start number is given. An empty
// --ext takes the extension off.
TEST_F(CliTest, DryRunPrintsThePlanAndTouchesNothing) {
    MakeFiles({"b.txt", "a.txt", "c.txt"});
    EXPECT_EQ(Run({"--dry-run", "--base", "img", "--digits", "2", "--sort", "name", "--desc", "--ext", "",
                   dir.Path()}),
              0);
    EXPECT_EQ(out.str(), "c.txt\timg00\nb.txt\timg01\na.txt\timg02\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
}

// Compares runs of digits as numbers and ignores case: 9, 10, 100. Compared character by
// character, IMG_10 would come before IMG_9, and img_100 after both only because of its small
// letters.
TEST_F(CliTest, NumbersInNaturalOrder) {
    MakeFiles({"IMG_10.jpg", "IMG_9.jpg", "img_100.jpg"});
    EXPECT_EQ(Run({"--dry-run", "--base", "p", "--digits", "1", "--sort", "natural", dir.Path()}), 0);
    EXPECT_EQ(out.str(), "IMG_9.jpg\tp0.jpg\nIMG_10.jpg\tp1.jpg\nimg_100.jpg\tp2.jpg\n");
}

// Three files from 20 in steps of -10 get 20, 10 and 00, padded to two digits. The number stands
// before the old name but after the prefix: p, 20, a.
TEST_F(CliTest, CountsWithAStepBeforeOrAfterTheName) {
    MakeFiles({"a.x", "b.x", "c.x"});
    EXPECT_EQ(Run({"--dry-run", "--seq", "--digits", "2", "--start", "20", "--step", "-10", "--number-first",
                   "--prefix", "p", dir.Path()}),
              0);
    EXPECT_EQ(out.str(), "a.x\tp20a.x\nb.x\tp10b.x\nc.x\tp00c.x\n");
    out.str("");
    // From 1 in steps of -1 the three files would need 1, 0 and -1. No number may fall below zero,
    // so the batch is refused before a file moves.
    EXPECT_EQ(Run({"--seq", "--start", "1", "--step", "-1", dir.Path()}), cli::kExitUsage);
    EXPECT_NE(err.str().find("増分 -1 では、開始番号 1 から 3 個"), std::string::npos) << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"a.x", "b.x", "c.x"}));
    EXPECT_EQ(Run({"--seq", "--step", "1000000", dir.Path()}), cli::kExitUsage);
}

TEST_F(CliTest, TakesTheOrderFromAFileOrStandardInput) {
    MakeFiles({"a", "b", "c"});
    WriteFile(dir / "order.list", "c\r\n\na\n");
    TempDir listDir;
    WriteFile(listDir / "order", "c\r\n\na\n");
    EXPECT_EQ(Run({"--seq", "--digits", "1", "--order", listDir / "order", dir.Path()}), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"a1", "b", "c0", "order.list"}));
    EXPECT_EQ(Run({"--prefix", "x", "--order", "-", dir.Path()}, "b\n"), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"a1", "xb", "c0", "order.list"}));
}

#ifndef _WIN32
// A dot-file is a program's own: left out of the listing unless -a asks for
// it, yet still a name that a new name meets; an order list that names one
// takes it. Its leading dot starts no extension.
TEST_F(CliTest, DotFilesAreLeftOutUnlessAskedFor) {
    MakeFiles({".directory", ".hidden.txt", "b.jpg", "a.jpg"});
    EXPECT_EQ(Run({"--dry-run", "--base", "photo_", "--digits", "3", "--start", "1", dir.Path()}), 0);
    EXPECT_EQ(out.str(), "a.jpg\tphoto_001.jpg\nb.jpg\tphoto_002.jpg\n");
    for (const std::string all : {"-a", "--all", "-an"}) {
        out.str("");
        EXPECT_EQ(Run({"--dry-run", all, "--seq", "--digits", "1", dir.Path()}), 0) << all;
        EXPECT_EQ(out.str(),
                  ".directory\t.directory0\n.hidden.txt\t.hidden1.txt\na.jpg\ta2.jpg\nb.jpg\tb3.jpg\n")
            << all;
    }
    out.str("");
    EXPECT_EQ(Run({"--dry-run", "--mask", "a*", "--replace", "a", ".hidden", "--ext", "txt", dir.Path()}), 1);
    EXPECT_EQ(out.str(), "a.jpg\t.hidden.txt\texists\n");
    EXPECT_EQ(Run({"--seq", "--digits", "1", "--order", "-", dir.Path()}, ".directory\n"), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{".directory0", ".hidden.txt", "a.jpg", "b.jpg"}));
}
#endif

TEST_F(CliTest, BadUsageTouchesNothing) {
    MakeFiles({"a.txt"});
    WriteFile(dir / "evil", "../a.txt\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--seq"},
        {"--seq", dir.Path(), dir.Path()},
        {dir.Path()},
        {"--bogus", dir.Path()},
        {"--seq", "--digits", "0", dir.Path()},
        {"--seq", "--digits", "7x", dir.Path()},
        {"--seq", "--start", "1000000", dir.Path()},
        {"--time", "2024/13/01 00:00:00", dir.Path()},
        {"--time", "2024/01/01 00:00:00", "--shift-hours", "1", dir.Path()},
        {"--attr", "RQ", dir.Path()},
        {"--upper", "--lower", dir.Path()},
        {"--overwrite", "maybe", "--seq", dir.Path()},
        {"--sort", "colour", "--seq", dir.Path()},
        {"--prefix"},
        {"--seq", dir / "missing"},
        {"--seq", "--order", dir / "evil", dir.Path()},
        {"--seq", "--order", dir / "no-such-list", dir.Path()},
        {"--seq", "--mask", "*.[txt", dir.Path()},
        {"--width", "wide", dir.Path()},
        {"--kana", "romaji", dir.Path()},
        {"--normalize", "nfkc", dir.Path()},
        {"--width"},
        {"--unicode-case", dir.Path()}, // changes nothing without --upper or --lower
        {"--date-name", "yyyy", "--date-source", "exif", dir.Path()},
        {"--date-name"},
        {"--time-from-taken", "--time", "2024/01/01 00:00:00", dir.Path()},
        {"--json", "--undo", dir.Path()}, // JSON tells a plan only
        {"--undo", "--redo", dir.Path()},
        {"--history", "--undo-to", "1", dir.Path()},
        {"--undo-to", "0", dir.Path()},
        {"--undo-to", "x", dir.Path()},
        {"--undo-to"},
    };
    for (const auto& args : cases) {
        err.str({});
        EXPECT_EQ(Run(args), cli::kExitUsage) << args.front();
        EXPECT_FALSE(err.str().empty()) << args.front();
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "evil"}));
}

// Names the character the mask matcher objects to, which a general message about usage would not.
TEST_F(CliTest, ARejectedMaskShowsTheMatchersMessage) {
    MakeFiles({"a.txt"});
    EXPECT_EQ(Run({"--seq", "--mask", "*.[txt", dir.Path()}), cli::kExitUsage);
    EXPECT_NE(err.str().find("は正しくないマスク文字です"), std::string::npos) << err.str();
}

TEST_F(CliTest, AnUnreadableFolderIsSaidSo) {
    MakeFiles({"a.txt"});
    FaultyFileSystem faulty;
    // An unreadable folder must not pass for an empty one, which would end as a run with nothing
    // to do.
    faulty.FailWhen(OpIs(FsOp::ListFolder));
    EXPECT_EQ(Run({"--seq", dir.Path()}, "", false, &faulty), cli::kExitUsage);
    EXPECT_NE(err.str().find("フォルダを読めません: " + dir.Path()), std::string::npos) << err.str();
    EXPECT_EQ(Names(), std::set<std::string>{"a.txt"});
}

TEST_F(CliTest, TheDigitsQuestion) {
    for (int i = 0; i < 12; ++i) WriteFile(dir / ("f" + std::to_string(100 + i)), "");
    const std::vector<std::string> args = {"--seq", "--digits", "1", "--mask", "*", dir.Path()};
    EXPECT_EQ(Run(args), cli::kExitDigitsRefused) << "no one to ask";
    EXPECT_NE(err.str().find("最低でも 2 桁は必要です）。何もリネームしていません。"), std::string::npos);
    EXPECT_EQ(Run(args, "n\n", true), cli::kExitDigitsRefused);
    EXPECT_EQ(Names().count("f100"), 1u);
    EXPECT_EQ(Run(args, "y\n", true), 0);
    EXPECT_EQ(Names().count("f10000"), 1u);
    std::vector<std::string> withYes = args;
    withYes.insert(withYes.begin(), "--yes");
    EXPECT_EQ(Run(withYes), 0);
    EXPECT_EQ(Names().count("f1000000"), 1u);
}

TEST_F(CliTest, OverwriteAnswers) {
    struct Case {
        std::vector<std::string> policy;
        std::string typed;
        bool terminal;
        std::set<std::string> after;
        int status; // 1 when a file kept its old name
    };
    const Case cases[] = {
        {{}, "", false, {"a", "a1", "b", "b2"}, 1},    // no terminal: refuse
        {{}, "?\ny\nn\n", true, {"a1", "b", "b2"}, 1}, // asks again on "?"
        {{}, "a\n", true, {"a1", "b2"}, 0},            // yes to all
        {{}, "x\n", true, {"a", "a1", "b", "b2"}, 1},  // no to all
        {{"--overwrite", "yes"}, "", false, {"a1", "b2"}, 0},
        {{"--overwrite", "no"}, "y\n", true, {"a", "a1", "b", "b2"}, 1},
    };
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        MakeFiles({"a", "b", "a1", "b2"});
        std::vector<std::string> args = c.policy;
        for (const char* a : {"--seq", "--digits", "1", "--start", "1", "--order", "-"}) args.emplace_back(a);
        args.push_back(dir.Path());
        answers = c.typed;
        EXPECT_EQ(Run(args, "a\nb\n", c.terminal), c.status) << c.typed;
        EXPECT_EQ(Names(), c.after) << c.typed;
    }
}

// Each file that did not take its new name is named with why, the status
// says so, and the counts leave out a file that already had its name.
TEST_F(CliTest, TheStatusAndCountsTellWhatBecameOfEachFile) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string summary;
        std::string refused; // on standard error
    };
    const Case cases[] = {
        {{"--ext", "md", "--mask", "*.txt"},
         1,
         "リネーム 1 件、上書きしなかった 1 件、失敗 0 件\n",
         "上書きしなかった: a.txt → a.md: "
         "同じ名前のファイルがあります（尋ねる端末が無いので上書きしません。--overwrite "
         "を見てください）\n"},
        {{"--ext", "md", "--mask", "*.txt", "--overwrite", "no"},
         1,
         "リネーム 1 件、上書きしなかった 1 件、失敗 0 件\n",
         "上書きしなかった: a.txt → a.md: 同じ名前のファイルがあります（--overwrite no）\n"},
        // a.md, listed first, keeps its name: a.txt meets it as a file in
        // its way, with no one to ask.
        {{"--ext", "md"},
         1,
         "リネーム 1 件、上書きしなかった 1 件、失敗 0 件、変更なし 1 件\n",
         "上書きしなかった: a.txt → a.md: "
         "同じ名前のファイルがあります（尋ねる端末が無いので上書きしません。--overwrite "
         "を見てください）\n"},
        {{"--ext", "md", "--mask", "b.*;a.md"},
         0,
         "リネーム 1 件、上書きしなかった 0 件、失敗 0 件、変更なし 1 件\n",
         ""},
        {{"--prefix", "x"}, 0, "リネーム 3 件、上書きしなかった 0 件、失敗 0 件\n", ""},
        // A new time changes a file that keeps its name: counted as that,
        // not as a renaming.
        {{"--ext", "md", "--mask", "a.md", "--time", "2001/02/03 04:05:06"},
         0,
         "リネーム 0 件、上書きしなかった 0 件、失敗 0 件、時刻・属性のみ変更 1 件\n",
         ""},
        {{"--time", "2001/02/03 04:05:06"},
         0,
         "リネーム 0 件、上書きしなかった 0 件、失敗 0 件、時刻・属性のみ変更 3 件\n",
         ""},
        {{"--ext", "txt", "--mask", "*.txt"},
         0,
         "リネーム 0 件、上書きしなかった 0 件、失敗 0 件、変更なし 2 件\n",
         ""},
    };
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        MakeFiles({"a.txt", "b.txt", "a.md"});
        std::vector<std::string> args = c.args;
        args.push_back(dir.Path());
        out.str({});
        err.str({});
        EXPECT_EQ(Run(args), c.status) << c.args[1];
        EXPECT_EQ(out.str(), c.summary) << c.args[1];
        EXPECT_EQ(err.str(), c.refused) << c.args[1];
    }
}

TEST_F(CliTest, AFileGivenForTheFolderIsToldAsAFile) {
    MakeFiles({"file.txt"});
    EXPECT_EQ(Run({"--seq", dir / "file.txt"}), cli::kExitUsage);
    EXPECT_EQ(err.str(), "yotsubane-cli: フォルダではなくファイルです: " + dir / "file.txt" +
                             "（そのフォルダの一部のファイルなら、フォルダ " + dir.Path() +
                             " と --mask か --order を指定してください）\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"file.txt"}));
}

TEST_F(CliTest, FailuresAndFilesLeftGiveStatusOne) {
    MakeFiles({"a", "b"});
    FaultyFileSystem faulty;
    faulty.FailWhen([](const FsCall& c) {
        return c.op == FsOp::MoveEntry && c.path.find(NativePath("/tmp0000/a")) != std::string::npos;
    });
    // A change of case only passes through the temporary folder.
    EXPECT_EQ(Run({"--upper", "--mask", "*", dir.Path()}, "", false, &faulty), cli::kExitFilesFailed);
    EXPECT_NE(out.str().find("失敗 1 件"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("一時フォルダ " + dir / "tmp0000" + " に残りました"), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "tmp0000/a"), "a");
}

TEST_F(CliTest, AFolderNamedLikeAnOptionAfterTheDoubleDash) {
    // The folder and one file in it begin with a dash; neither may be taken for an option.
    MakeDir(dir / "-x");
    WriteFile(dir / "-x/f.txt", "");
    WriteFile(dir / "-x/-y.txt", "");
    int status = -1;
    {
        // The folder has to be given as the bare name -x: a full path begins with a separator and
        // would not put the double dash to the test.
        const CurrentDirScope inside(dir.Path());
        status = Run({"--upper", "--", "-x"});
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ListNames(dir / "-x"), (std::set<std::string>{"-Y.TXT", "F.TXT"}));
}

TEST_F(CliTest, TimeAttributesAndProgress) {
    MakeFiles({"a", "b", "c"});
    EXPECT_EQ(Run({"--time", "2024/01/02 03:04:05", "--attr", "R", "--mask", "*", dir.Path()}, "", true), 0);
    // One step for each of three files, with the percentage rounded down: 33, 66, 100. Each step
    // starts with a carriage return to write over the last, and a newline comes only at the end.
    EXPECT_NE(err.str().find("\r33 ％完了\r66 ％完了\r100 ％完了\n"), std::string::npos);
    EXPECT_TRUE(IsReadOnly(dir / "b"));
    const auto time = fs->ReadModifiedTime(dir / "b");
    // The time was given as local time and is read back as local time, so the check holds in
    // whatever zone the test runs.
    EXPECT_EQ(ToLocal(*time), (LocalDateTime{2024, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Names(), (std::set<std::string>{"a", "b", "c"}));
}

TEST_F(CliTest, ReplacesByARegularExpression) {
    MakeFiles({"IMG_0012.JPG", "IMG_0345.JPG", "memo.txt"});
    // The expression sees the name without its extension, or $ could not match right after the
    // digits. 0* takes the leading zeros: IMG_0012 becomes photo12, and memo does not match and
    // stays.
    EXPECT_EQ(Run({"--regex", "^IMG_0*(\\d+)$", "photo$1", "--mask", "*", dir.Path()}), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"photo12.JPG", "photo345.JPG", "memo.txt"}));
    // Name and extension are searched apart, so --first replaces one letter in each: [m]emo and
    // [t]xt.
    EXPECT_EQ(Run({"--regex", "(?i)([a-z])", "[$1]", "--first", "--mask", "*.txt", dir.Path()}), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"photo12.JPG", "photo345.JPG", "[m]emo.[t]xt"}));
    // The last of --replace and --regex says which kind FROM is.
    out.str({});
    // --replace comes last, so "(" is plain text here; as an expression it would be refused. No
    // name holds it, and both come out unchanged.
    EXPECT_EQ(Run({"--dry-run", "--regex", "x", "y", "--replace", "(", "_", "--mask", "*.JPG", dir.Path()}),
              0);
    EXPECT_EQ(out.str(), "photo12.JPG\tphoto12.JPG\nphoto345.JPG\tphoto345.JPG\n");
}

TEST_F(CliTest, ARegularExpressionThatCannotMakeEveryNameRefusesTheBatch) {
    MakeFiles({"a.txt", std::string(200, 'a') + "b.txt"});
    const std::set<std::string> before = Names();
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--regex", "ab(", "x"}, "正規表現が正しくありません（3 文字目）: 閉じる ) がありません"},
        {{"--dry-run", "--regex", "ab(", "x"}, "正規表現が正しくありません（3 文字目）"},
        {{"--regex", "(a+)+$", "x"}, "正規表現の照合が限度を超えました"},
        {{"--regex", "(a)", "$9"}, "置換文字列が正しくありません"},
    };
    for (const auto& c : cases) {
        err.str({});
        out.str({});
        std::vector<std::string> args = c.args;
        args.push_back(dir.Path());
        EXPECT_EQ(Run(args), cli::kExitUsage) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "") << c.message;
        EXPECT_EQ(Names(), before) << c.message;
    }
}

TEST_F(CliTest, TakesTheOptionsOfASettingsFile) {
    MakeFiles({"b.txt", "a.txt"});
    TempDir settingsDir;
    const std::string ini = settingsDir / "yotsubane.ini";
    WriteFile(ini, "[Placement]\nPosition=1,2,3,4\n[Settings]\nSequence=1\nNumberLength=3\n"
                   "StartNumber=5\nPrefix=1\nPrefix_Value=x_\nUpperLower=1\nUpperLowerIndex=0\n"
                   "Extension=1\nExtention_Value=jpg\n");
    // Options before it are replaced, options after it change single values.
    EXPECT_EQ(Run({"--dry-run", "--suffix", "_s", "--settings", ini, "--start", "7", "--lower", dir.Path()}),
              0);
    EXPECT_EQ(out.str(), "a.txt\tx_a007.jpg\nb.txt\tx_b008.jpg\n");
    out.str({});
    // The file alone: the name is made upper case, but the added prefix x_ and the new extension
    // jpg stay as written.
    EXPECT_EQ(Run({"--dry-run", "--settings", ini, dir.Path()}), 0);
    EXPECT_EQ(out.str(), "a.txt\tx_A005.jpg\nb.txt\tx_B006.jpg\n");
    EXPECT_EQ(Run({"--seq", "--settings", settingsDir / "missing.ini", dir.Path()}), cli::kExitUsage);
    EXPECT_NE(err.str().find("設定ファイルを読み込めません: "), std::string::npos) << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt"}));
}

} // namespace
} // namespace yotsubane::test

namespace yotsubane::test {
namespace {

// The presets in a folder of the test's own, so that tests run side by side
// never see each other's.
class CliPresetTest : public CliTest {
protected:
    // The member config is built before the constructor's body runs, so its path is ready here.
    // The presets folder itself does not exist yet; the first save has to make it.
    CliPresetTest() { presetsFolder = config / "presets"; }

    TempDir config;
};

TEST_F(CliPresetTest, SavesListsAndAppliesPresets) {
    MakeFiles({"b.txt", "a.txt"});
    // Saving a preset renames nothing, even though a folder with matching files is given.
    EXPECT_EQ(Run({"--prefix", "x_", "--seq", "--digits", "3", "--start", "5", "--upper", "--ext", "jpg",
                   "--save-preset", "写真", dir.Path()}),
              0);
    EXPECT_EQ(out.str(), "プリセット「写真」を保存しました\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt"}));
    // No folder is needed, and a saved preset is a base like a settings file.
    EXPECT_EQ(Run({"--preset", "写真", "--suffix", "_s", "--quiet", "--save-preset", "b"}), 0);
    out.str({});
    EXPECT_EQ(Run({"--list-presets"}), 0);
    EXPECT_EQ(out.str(), "b\n写真\n");
    out.str({});
    // Options after it change single values; those before it are replaced.
    EXPECT_EQ(Run({"--dry-run", "--suffix", "_t", "--preset", "写真", "--start", "7", "--lower", dir.Path()}),
              0);
    EXPECT_EQ(out.str(), "a.txt\tx_a007.jpg\nb.txt\tx_b008.jpg\n");
    out.str({});
    // Preset b was saved from the first one with a suffix added, so it carries both: x_A005_s.
    EXPECT_EQ(Run({"--dry-run", "--preset", "b", dir.Path()}), 0);
    EXPECT_EQ(out.str(), "a.txt\tx_A005_s.jpg\nb.txt\tx_B006_s.jpg\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt"}));
}

TEST_F(CliPresetTest, AnUnknownPresetOrABadNameIsRefused) {
    MakeFiles({"a.txt"});
    // A name is checked when it is loaded as well as when it is saved. CON is a device name on
    // Windows and is refused on other platforms too, so that presets can be moved between them.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--preset", "none", dir.Path()}, "プリセットがありません: none"},
        {{"--seq", "--save-preset", "a/b"}, "/ \\ : * ? \" < > | は使えません: a/b"},
        {{"--preset", "CON", dir.Path()}, "装置名"},
        {{"--save-preset", ""}, "名前を入力してください"},
        {{"--list-presets", "--save-preset", "b"}, "同時に指定できません"},
    };
    for (const auto& c : cases) {
        err.str({});
        EXPECT_EQ(Run(c.args), cli::kExitUsage) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // The refused saves left nothing behind, not even under a changed name.
    EXPECT_TRUE(TPresetStore(presetsFolder).List().empty());
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt"}));
}

TEST_F(CliTest, TheDryRunMarksWhatStandsInTheWay) {
    MakeFiles({"a", "a1", "b", "c.txt", "c.doc"});
    EXPECT_EQ(Run({"--dry-run", "--seq", "--digits", "1", "--start", "1", "--order", "-", dir.Path()},
                  "a\nb\nmissing\n"),
              cli::kExitFilesFailed);
    EXPECT_EQ(out.str(), "a\ta1\texists\nb\tb2\nmissing\t\tmissing\n");
    EXPECT_NE(err.str().find("リネーム予定 1 件、問題 2 件"), std::string::npos) << err.str();
    out.str({});
    EXPECT_EQ(Run({"--dry-run", "--ext", "x", dir.Path()}), cli::kExitFilesFailed);
    EXPECT_EQ(out.str(), "c.doc\tc.x\nc.txt\tc.x\tduplicate\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a", "a1", "b", "c.doc", "c.txt"}));
}

// Names composed and decomposed alike become one name: the dry run shows it
// before anything moves.
TEST_F(CliTest, ConvertsTextThroughTheSamePlan) {
    MakeFiles({"カ\u3099.txt", "ガ.txt", "ＡＢ.txt"});
    // The first name is カ with a combining voiced mark, which composes to ガ; in half width both
    // become ｶﾞ. The later one is the duplicate.
    EXPECT_EQ(Run({"--dry-run", "--normalize", "nfc", "--width", "half", dir.Path()}), cli::kExitFilesFailed);
    EXPECT_EQ(out.str(), "カ\u3099.txt\tｶﾞ.txt\nガ.txt\tｶﾞ.txt\tduplicate\nＡＢ.txt\tAB.txt\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"カ\u3099.txt", "ガ.txt", "ＡＢ.txt"}));
    // With the composed name out of the way, the decomposed one can take the result. It becomes ガ,
    // then が, and its extension TXT.
    RemoveTree(dir / "ガ.txt");
    EXPECT_EQ(Run({"--normalize", "nfc", "--kana", "hiragana", "--upper", "--unicode-case", dir.Path()}), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"が.TXT", "ＡＢ.TXT"}));
}

// Whether --ascii and --romaji have ICU's transliterators: on Windows the
// system's icu.dll (1903 and later), which wine lacks.
bool Transliterates() {
#ifdef _WIN32
    const HMODULE icu = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (icu) FreeLibrary(icu);
    return icu != nullptr;
#else
    return true;
#endif
}

// The text rules of the command line, each on the same folder by dry run,
// and the values they refuse.
TEST_F(CliTest, TextRulesByOption) {
    MakeFiles({"summer trip.JPG", "crème brûlée.txt", "ｶﾞｲﾄﾞ 1.txt", "しゃしん ラーメン.png"});
    const struct {
        std::vector<std::string> args;
        const char* plan;
    } cases[] = {
        {{"--title", "--filter-regex", "^s"}, "summer trip.JPG\tSummer Trip.JPG\n"},
        {{"--sentence", "--ascii", "--filter-regex", "[èｶ]"},
         "crème brûlée.txt\tCreme brulee.txt\nｶﾞｲﾄﾞ 1.txt\tGaido 1.txt\n"},
        {{"--romaji", "--filter-regex", "\\.png$"}, "しゃしん ラーメン.png\tshashin ramen.png\n"},
        {{"--width", "full", "--width-kinds", "kana", "--filter-regex", "ｶ"}, "ｶﾞｲﾄﾞ 1.txt\tガイド 1.txt\n"},
        {{"--width", "full", "--width-kinds", "space,alnum", "--filter-regex", "ｶ"},
         "ｶﾞｲﾄﾞ 1.txt\tｶﾞｲﾄﾞ　１.txt\n"},
        {{"--width", "full", "--convert-ext", "--filter-regex", "ｶ"}, "ｶﾞｲﾄﾞ 1.txt\tガイド　１.ｔｘｔ\n"},
    };
    for (const auto& c : cases) {
        const bool transliterating = std::find(c.args.begin(), c.args.end(), "--ascii") != c.args.end() ||
                                     std::find(c.args.begin(), c.args.end(), "--romaji") != c.args.end();
        if (transliterating && !Transliterates()) continue;
        out.str({});
        auto args = c.args;
        args.insert(args.begin(), "--dry-run");
        args.push_back(dir.Path());
        EXPECT_EQ(Run(args), 0) << args[1] << err.str();
        EXPECT_EQ(out.str(), c.plan) << args[1];
    }
    const struct {
        std::vector<std::string> args;
        const char* message;
    } refused[] = {
        {{"--title", "--upper"}, "--upper、--lower、--title、--sentence は一つだけ指定してください"},
        {{"--lower", "--upper"}, "--upper と --lower は同時に指定できません"},
        {{"--ascii", "--romaji"}, "--ascii と --romaji は同時に指定できません"},
        {{"--width", "full", "--width-kinds", "kana,digits"}, "--width-kinds には"},
        {{"--width", "full", "--width-kinds", ""}, "--width-kinds には"},
        {{"--seq", "--on-conflict", "rename"}, "--on-conflict には number か ask を指定してください"},
        {{"--seq", "--filter-regex", "a(b"}, "正規表現が正しくありません（3 文字目）: 閉じる ) がありません"},
    };
    for (const auto& r : refused) {
        err.str({});
        auto args = r.args;
        args.push_back(dir.Path());
        EXPECT_NE(Run(args), 0) << r.message;
        EXPECT_NE(err.str().find(r.message), std::string::npos) << err.str();
    }
}

// The dry run shows the numbers the batch then gives.
TEST_F(CliTest, ConflictsNumberedInTheDryRunAndTheBatch) {
    MakeFiles({"a.jpg", "x.jpg", "y.jpg"});
    const std::vector<std::string> args{"--regex", "^[xy]$", "a",    "--on-conflict",
                                        "number",  "--mask", "[xy]*"};
    auto dry = args;
    dry.insert(dry.begin(), "--dry-run");
    dry.push_back(dir.Path());
    EXPECT_EQ(Run(dry), 0);
    EXPECT_EQ(out.str(), "x.jpg\ta (2).jpg\ny.jpg\ta (3).jpg\n");
    auto real = args;
    real.push_back(dir.Path());
    EXPECT_EQ(Run(real), 0) << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"a.jpg", "a (2).jpg", "a (3).jpg"}));
    EXPECT_EQ(ReadFile(dir / "a (3).jpg"), "y.jpg");
}

TEST_F(CliTest, ASettingsFileCarriesTheConversions) {
    MakeFiles({"ｶﾅ über.txt"});
    TempDir settingsDir;
    const std::string ini = settingsDir / "yotsubane.ini";
    WriteFile(ini, "[Settings]\nSequence=0\nWidthConversion=1\nKanaConversion=1\nUpperLower=1\n"
                   "UpperLowerIndex=0\nUnicodeCase=1\n");
    EXPECT_EQ(Run({"--dry-run", "--settings", ini, dir.Path()}), 0);
    EXPECT_EQ(out.str(), "ｶﾅ über.txt\tかな　ÜＢＥＲ.TXT\n"); // the extension its written case only
    out.str({});
    WriteFile(ini, "[Settings]\nSequence=0\nWidthConversion=1\nKanaConversion=1\nUpperLower=1\n"
                   "UpperLowerIndex=0\nUnicodeCase=1\nConvertExtension=1\n");
    EXPECT_EQ(Run({"--dry-run", "--settings", ini, dir.Path()}), 0);
    EXPECT_EQ(out.str(), "ｶﾅ über.txt\tかな　ÜＢＥＲ.ＴＸＴ\n");
    out.str({});
    EXPECT_EQ(Run({"--dry-run", "--settings", ini, "--width", "half", "--kana", "katakana", dir.Path()}), 0);
    EXPECT_EQ(out.str(), "ｶﾅ über.txt\tｶﾅ ÜBER.TXT\n");
}

TEST_F(CliTest, UndoAndRecoverWorkOnTheFoldersJournal) {
    TempDir state;
    stateFolder = state.Path();
    MakeFiles({"a.txt", "b.txt"});
    EXPECT_EQ(Run({"--recover", dir.Path()}), 0);
    EXPECT_EQ(Run({"--undo", dir.Path()}), 1);
    EXPECT_EQ(Run({"--seq", "--digits", "1", dir.Path()}), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"a0.txt", "b1.txt"}));
    out.str({});
    EXPECT_EQ(Run({"--undo", dir.Path()}), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(out.str(), "元に戻したファイル 2 件\n");
    // A redo over a name taken meanwhile reports the file, and the status says so.
    WriteFile(dir / "a0.txt", "outside");
    EXPECT_EQ(Run({"--redo", dir.Path()}), 1);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "a0.txt", "b1.txt"}));
}

// An undo cut off after its last move, before its end: the history still has
// it pending. The other commands say that --recover finishes it, and it does.
TEST_F(CliTest, ACutOffUndoIsFinishedByRecover) {
    TempDir state;
    stateFolder = state.Path();
    MakeFiles({"a.txt", "b.txt"});
    ASSERT_EQ(Run({"--seq", "--digits", "1", dir.Path()}), 0);
    ASSERT_EQ(Run({"--undo", dir.Path()}), 0);
    CutOffLastUndo(state.Path(), dir.Path(), *fs);
    EXPECT_EQ(Run({"--redo", dir.Path()}), 1);
    EXPECT_NE(err.str().find("前回の元に戻す操作が中断されているため、何も変更しませんでした。"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find(cli::CliCommand("--recover", dir.Path()) + " で元に戻す操作を完了できます。"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(Run({"--recover", dir.Path()}), 0) << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt"}));
    // Taken in as an undo: the redo that follows does the batch again.
    EXPECT_EQ(Run({"--redo", dir.Path()}), 0) << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"a0.txt", "b1.txt"}));
}

// While another run holds the folder, its journal has no end yet: that is
// a run going on, not one cut off.
TEST_F(CliTest, UndoWhileAnotherRunHoldsTheFolderSaysSo) {
    TempDir state;
    stateFolder = state.Path();
    MakeFiles({"a.txt"});
    ASSERT_EQ(Run({"--seq", "--digits", "1", dir.Path()}), 0);
    // As a batch that is running leaves it: its journal without an end.
    auto native = MakeNativeFileSystem();
    const std::string journal = JournalPathFor(state.Path(), dir.Path(), *native);
    std::string text = ReadFile(journal);
    text.erase(text.rfind("E\t"));
    WriteFile(journal, text);
    auto held = TFileLock::TryLock(LockPathFor(journal));
    ASSERT_TRUE(held);
    for (const char* command : {"--undo", "--redo", "--recover"}) {
        err.str({});
        EXPECT_EQ(Run({command, dir.Path()}), 1) << command;
        EXPECT_NE(err.str().find("別のリネームが実行中です"), std::string::npos) << command << err.str();
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"a0.txt"}));
}

// A second name outside the batch is the same file, and stays through the
// batch and its undo.
TEST_F(CliTest, AnUndoKeepsASecondNameOutsideTheBatch) {
    TempDir state;
    stateFolder = state.Path();
    MakeFiles({"a.txt"});
    std::filesystem::create_hard_link(dir / "a.txt", dir / "b.dat");
    EXPECT_EQ(Run({"--base", "x", "--mask", "*.txt", dir.Path()}), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"b.dat", "x000000.txt"}));
    EXPECT_EQ(Run({"--undo", dir.Path()}), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.dat"}));
    EXPECT_TRUE(std::filesystem::equivalent(dir / "a.txt", dir / "b.dat"));
}

// "." names another folder wherever the command is given: its journal is
// that folder's, never the one of another folder also given as ".".
TEST_F(CliTest, TheJournalOfDotIsTheCurrentFolders) {
    TempDir state;
    TempDir other;
    stateFolder = state.Path();
    MakeFiles({"a.txt"});
    // A file of the same name as the renamed one: an undo that wrongly used the first folder's
    // journal would find it and rename it.
    WriteFile(other / "a0.txt", "other");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const int renamed = Run({"--seq", "--digits", "1", "."});
    std::filesystem::current_path(other.Path());
    const int undone = Run({"--undo", "."});
    std::filesystem::current_path(before);
    EXPECT_EQ(renamed, 0);
    EXPECT_EQ(undone, 1); // nothing to undo there
    EXPECT_EQ(ListNames(other.Path()), (std::set<std::string>{"a0.txt"}));
    EXPECT_EQ(Names(), (std::set<std::string>{"a0.txt"}));
    // Given by its full path, the folder finds the journal written when it was given as a dot.
    EXPECT_EQ(Run({"--undo", dir.Path()}), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt"}));
}

} // namespace
} // namespace yotsubane::test

namespace yotsubane::test {
namespace {

constexpr auto npos = std::string::npos;

#ifndef _WIN32

// Atomic, since a signal handler changes it.
std::atomic<int> gOwnHandlerCalls{0};
void OwnHandler(int) { ++gOwnHandlerCalls; }

TEST(StopSignalsTest, EachSignalAsksToStopAndTheFirstIsKept) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const cli::StopSignals signals;
        EXPECT_FALSE(signals.Flag()->load());
        EXPECT_EQ(signals.Signal(), 0);
        // raise returns after the handler has run in this thread, so the flag can be read at once.
        std::raise(signal);
        EXPECT_TRUE(signals.Flag()->load()) << signal;
        // A second signal of another kind must not replace the first: the exit status is built
        // from the one that began the stop.
        std::raise(signal == SIGINT ? SIGTERM : SIGINT);
        EXPECT_EQ(signals.Signal(), signal);
    }
}

// The handlers it found come back; a signal ignored from the start, as under
// nohup, stays ignored.
TEST(StopSignalsTest, LeavesTheHandlersAsItFoundThem) {
    struct sigaction own = {};
    own.sa_handler = OwnHandler;
    sigemptyset(&own.sa_mask);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The old actions are kept to be put back at the end, the others to compare before and after.
    struct sigaction oldTerm = {}, oldHup = {}, intBefore = {}, intAfter = {}, hupAfter = {};
    // Both actions have to be in place before StopSignals is made, for it looks at what it finds
    // then.
    ASSERT_EQ(sigaction(SIGTERM, &own, &oldTerm), 0);
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &oldHup), 0);
    sigaction(SIGINT, nullptr, &intBefore);
    {
        const cli::StopSignals signals;
        // Still ignored, so the flag stays down.
        std::raise(SIGHUP);
        EXPECT_FALSE(signals.Flag()->load());
        std::raise(SIGTERM);
        EXPECT_TRUE(signals.Flag()->load());
        // While StopSignals lives, SIGTERM goes to its handler and not to ours.
        EXPECT_EQ(gOwnHandlerCalls, 0);
    }
    // The scope has ended, so the same signal reaches our handler again.
    std::raise(SIGTERM);
    EXPECT_EQ(gOwnHandlerCalls, 1);
    sigaction(SIGHUP, nullptr, &hupAfter);
    sigaction(SIGINT, nullptr, &intAfter);
    EXPECT_EQ(hupAfter.sa_handler, SIG_IGN);
    EXPECT_EQ(intAfter.sa_handler, intBefore.sa_handler);
    // Later cases raise these signals too. With SIGHUP left ignored, a batch there would not be
    // stopped by it.
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
}

// The signal comes while the batch moves its first file.
TEST_F(CliTest, ASignalDuringTheBatchEndsWithItsNumberAndUndoTakesItBack) {
    // The status is 128 and the signal's number: 2 gives 130, 15 gives 143 and 1 gives 129, as
    // shells report it.
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    TempDir state;
    stateFolder = state.Path();
    for (const auto& c : cases) {
        MakeFiles({"a", "b", "c"});
        FaultyFileSystem faulty;
        bool raised = false;
        // Used as a hook: it fails no call, but raises the signal at the first move. The flag
        // raised keeps later moves from sending it again.
        faulty.FailWhen([&](const FsCall& call) {
            if (call.op == FsOp::MoveEntry && !raised) {
                raised = true;
                std::raise(c.signal);
            }
            return false;
        });
        err.str({});
        {
            // stop and stopSignal point into this object, so both are taken back right after the
            // block, before the undo runs.
            const cli::StopSignals signals;
            stop = signals.Flag();
            stopSignal = [&signals] { return signals.Signal(); };
            const std::vector<std::string> args = {"--seq", "--digits", "1", "--mask", "*", dir.Path()};
            EXPECT_EQ(Run(args, "", false, &faulty), c.status);
        }
        stop = nullptr;
        stopSignal = nullptr;
        // Without a move there would have been no signal, and the status would have had another
        // cause.
        EXPECT_TRUE(raised);
        EXPECT_NE(err.str().find("リネームを中断しました。済んだ分は --undo で元に戻せます。"), npos)
            << err.str();
        // Brings the files back to a, b and c, which the next round begins with again.
        EXPECT_EQ(Run({"--undo", dir.Path()}), 0) << err.str();
        EXPECT_EQ(Names(), (std::set<std::string>{"a", "b", "c"}));
    }
}

#endif

// Before the batch nothing is touched; without a journal there is no --undo
// to offer; once stopped, no question keeps the run waiting.
TEST_F(CliTest, WhatAStopSaysAndSkips) {
    std::atomic<bool> flag{false};
    stop = &flag;
    // Reports a signal without sending one; SIGTERM makes the expected status 143.
    stopSignal = [] { return SIGTERM; };
    TempDir state;
    stateFolder = state.Path();
    MakeFiles({"a", "a1", "b"});
    // Set before the run begins, so the stop is seen ahead of the first move.
    flag = true;
    EXPECT_EQ(Run({"--seq", "--digits", "1", "--mask", "*", dir.Path()}), 143);
    EXPECT_NE(err.str().find("中断しました。ファイルは変更していません。"), npos) << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"a", "a1", "b"}));

    flag = false;
    FaultyFileSystem faulty;
    // Fails nothing; it only raises the flag at the first move, as if the signal came at that
    // moment.
    faulty.FailWhen([&flag](const FsCall& call) {
        if (call.op == FsOp::MoveEntry) flag = true;
        return false;
    });
    err.str({});
    // A y is waiting, so a question asked in spite of the stop would overwrite a1, and the names
    // below would show it.
    answers = "y\n";
    const std::vector<std::string> args = {"--no-undo", "--seq",   "--digits", "1",       "--start",
                                           "1",         "--order", "-",        dir.Path()};
    EXPECT_EQ(Run(args, "a\nb\n", true, &faulty), 143);
    EXPECT_EQ(err.str().find("をリネームしようとしましたが"), npos) << err.str();
    EXPECT_EQ(err.str().find("--undo"), npos) << err.str();
    EXPECT_NE(err.str().find("リネームを中断しました。"), npos) << err.str();
    // The batch stops before the next file.
    EXPECT_EQ(Names(), (std::set<std::string>{"a", "a1", "b"}));
}

TEST_F(CliTest, AnOrderListThatIsAFolderOrNamesAFileTwiceIsRefused) {
    MakeFiles({"a", "b"});
    TempDir listDir;
    struct Case {
        std::string list; // on standard input; empty: the folder itself
        std::string message;
    };
    // The carriage return is dropped before names are compared, so "b\r" and the later "b" are the
    // same file. In the last row ../x comes before the second b and is the one told.
    const Case cases[] = {
        {"", "--order にはファイルを指定してください（フォルダです）: " + listDir.Path()},
        {"a\nb\na\n", "--order に同じファイルが二度あります: a"},
        {"b\r\na\nb\n", "--order に同じファイルが二度あります: b"},
        // The first problem in the list's order is told.
        {"a\nb\na\n../x\n", "--order に同じファイルが二度あります: a"},
        {"a\n../x\nb\nb\n", "--order の \"../x\" はフォルダの中のファイル名ではありません"},
    };
    for (const auto& c : cases) {
        err.str({});
        // An empty list stands for the row that gives the folder itself as the list file.
        const std::string order = c.list.empty() ? listDir.Path() : "-";
        EXPECT_EQ(Run({"--seq", "--order", order, dir.Path()}, c.list), cli::kExitUsage) << c.message;
        EXPECT_NE(err.str().find(c.message), npos) << err.str();
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"a", "b"}));
    // Names are literal: "a." is another file than "a", here a missing one,
    // which uses no number.
    err.str({});
    EXPECT_NE(Run({"--seq", "--digits", "1", "--order", "-", dir.Path()}, "a.\na\n"), cli::kExitUsage);
    EXPECT_EQ(err.str().find("二度"), npos) << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"a0", "b"}));
}

TEST(EchoedTest, AHugeTextIsToldByItsStart) {
    const auto times = [](const std::string& piece, std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += piece;
        return text;
    };
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"photo.jpg", "photo.jpg"},
        // As long as any file name may be: whole.
        {times("x", 255), times("x", 255)},
        {times("あ", 255), times("あ", 255)},
        {times("x", 256), times("x", 255) + "…（256 バイト）"},
        // Cut between characters, never inside one.
        {times("あ", 300), times("あ", 255) + "…（900 バイト）"},
        {"x" + times("あ", 300), "x" + times("あ", 254) + "…（901 バイト）"},
        // A byte that starts no character is a character of its own.
        {times("\xff", 300), times("\xff", 255) + "…（300 バイト）"},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::Echoed(c.text), c.shown) << c.text.size();
}

// A 1 MB line, a value or a folder is told by its start: the message stays
// a line a person can read.
TEST_F(CliTest, HugeInputIsEchoedCut) {
    MakeFiles({"a"});
    const std::string huge(1 << 20, 'z');
    const std::string cut = std::string(cli::kEchoedCharacters, 'z') + "…（1048576 バイト）";
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string message;
    } cases[] = {
        {{"--seq", "--order", "-", dir.Path()},
         "a\n" + huge + "\n",
         "--order の \"" + cut + "\" はフォルダの中のファイル名ではありません"},
        {{"--seq", "--order", huge, dir.Path()}, "", "--order のファイルを読めません: " + cut},
        {{"--sort", huge, "--seq", dir.Path()}, "", "のどれかを指定してください: " + cut},
        {{"--" + huge, dir.Path()},
         "",
         "不明なオプションです: --" + std::string(cli::kEchoedCharacters - 2, 'z') + "…（1048578 バイト）"},
        {{"--seq", huge}, "", "フォルダが見つかりません: " + cut},
    };
    for (const auto& c : cases) {
        err.str({});
        EXPECT_EQ(Run(c.args, c.input), cli::kExitUsage) << c.message.substr(0, 40);
        EXPECT_LT(err.str().size(), 1024U) << err.str().substr(0, 300);
        EXPECT_NE(err.str().find(c.message), npos) << err.str().substr(0, 300);
    }
    EXPECT_EQ(Names(), std::set<std::string>{"a"});
}

// People read the first failures and a count of the rest; --json, for
// programs, keeps every name.
TEST_F(CliTest, ManyMissingNamesAreListedUpToTwentyAndCounted) {
    MakeFiles({"a"});
    std::string list;
    for (int i = 1; i <= 25; ++i) list += "missing" + std::to_string(i) + "\n";
    list += "a\n";
    const auto count = [](const std::string& text, const std::string& piece) {
        std::size_t n = 0;
        for (auto at = text.find(piece); at != npos; at = text.find(piece, at + piece.size())) ++n;
        return n;
    };
    EXPECT_EQ(Run({"--json", "--prefix", "x", "--order", "-", dir.Path()}, list), cli::kExitFilesFailed);
    EXPECT_EQ(count(out.str(), "\"status\":\"missing\""), 25U) << out.str();
    EXPECT_NE(out.str().find("\"old\":\"missing25\""), npos);
    EXPECT_EQ(Run({"--prefix", "x", "--order", "-", dir.Path()}, list), cli::kExitFilesFailed);
    EXPECT_EQ(count(err.str(), "失敗: missing"), 20U) << err.str();
    EXPECT_NE(err.str().find("失敗: missing20: "), npos) << err.str();
    EXPECT_EQ(err.str().find("missing21"), npos) << err.str();
    EXPECT_NE(err.str().find("\n失敗: …ほか 5 件\n"), npos) << err.str();
    EXPECT_EQ(Names(), std::set<std::string>{"xa"});
}

// A volume that folds case takes "a" and "A" for one file; one that does not
// has two.
class FoldingFileSystem : public FaultyFileSystem {
public:
    // Only this answer differs; the files themselves are still looked up on the real volume.
    bool FoldsCase() const override { return true; }
};

TEST_F(CliTest, NamesDifferingInCaseAreOneFileWhereTheVolumeFoldsCase) {
    MakeFiles({"a"});
    FoldingFileSystem folding;
    EXPECT_EQ(Run({"--seq", "--order", "-", dir.Path()}, "a\nA\n", false, &folding), cli::kExitUsage);
    EXPECT_NE(err.str().find("--order に同じファイルが二度あります: A"), npos) << err.str();
    EXPECT_EQ(Names(), std::set<std::string>{"a"});
    // On a volume that folds case itself, a and A cannot both be made.
    if (fs->FoldsCase()) return;
    MakeFiles({"A"});
    EXPECT_EQ(Run({"--seq", "--digits", "1", "--order", "-", dir.Path()}, "a\nA\n"), 0) << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"A1", "a0"}));
}

#ifndef _WIN32
TEST_F(CliTest, AnUnreadableStandardInputIsNotAnEmptyList) {
    MakeFiles({"a"});
    std::ifstream folder(dir.Path()); // opens, but every read fails
    // Built by hand, since Run reads from a string stream, and that cannot fail in this way.
    CliIo io{folder, out, err, nullptr, false};
    EXPECT_EQ(cli::RunCli({"--seq", "--order", "-", dir.Path()}, io, *fs), cli::kExitUsage);
    EXPECT_NE(err.str().find("--order の標準入力を読めません"), npos) << err.str();
}
#endif

TEST(TerminalTextTest, EscapesControlCharactersOnlyForATerminal) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"写真 01.jpg", "写真 01.jpg"},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[2J\x7f\x01\x1f", "\\x1B[2J\\x7F\\x01\\x1F"},
#ifdef _WIN32
        {"C:\\a\\n", "C:\\a\\n"},
#else
        {"a\\n", "a\\\\n"},
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::TerminalText(c.text, true), c.shown);
        EXPECT_EQ(cli::TerminalText(c.text, false), c.text);
    }
}

#ifndef _WIN32
// Windows names hold no control characters.
TEST_F(CliTest, NamesOnATerminalShowTheirControlCharactersEscaped) {
    MakeFiles({"x\ny", "p\\q"});
    EXPECT_EQ(Run({"-0", "--dry-run", "--upper", "--mask", "*", dir.Path()}), 0);
    EXPECT_EQ(out.str(), std::string("p\\q\tP\\Q\0x\ny\tX\nY\0", 16)); // piped: byte for byte
    out.str({});
    outTerminal = true;
    EXPECT_EQ(Run({"--dry-run", "--upper", "--mask", "*", dir.Path()}), 0);
    EXPECT_EQ(out.str(), "p\\\\q\tP\\\\Q\nx\\ny\tX\\nY\n");

    MakeFiles({"x\ny1"});
    FaultyFileSystem faulty;
    faulty.FailWhen(OpTo(FsOp::MoveEntry, "p\\q2"));
    answers = "n\n";
    const std::vector<std::string> args = {"--seq",  "--digits", "1",         "--start", "1",
                                           "--desc", "--mask",   "[px]?[qy]", dir.Path()};
    EXPECT_EQ(Run(args, "", true, &faulty), cli::kExitFilesFailed);
    for (const char* shown : {" x\\ny をリネームしようとしましたが", "リネーム後のファイル名： x\\ny1",
                              "失敗: p\\\\q → p\\\\q2\n"}) {
        EXPECT_NE(err.str().find(shown), npos) << shown << '\n' << err.str();
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"p\\q", "x\ny", "x\ny1"}));
}
#endif

#ifndef _WIN32
// The end record written past the file size limit fails for real: the
// files are renamed and told, and the status and the message say that the
// end is missing, naming the state folder; --undo then refuses until
// --recover, which takes the whole batch back.
TEST_F(CliTest, AnEndRecordThatCannotBeWrittenExitsOne) {
    TempDir state;
    stateFolder = state.Path();
    MakeFiles({"a.txt", "b.txt"});
    std::optional<FileSizeLimit> limit;
    FaultyFileSystem faulty;
    faulty.FailWhen([&](const FsCall& call) {
        if (call.op != FsOp::MoveEntry || limit) return false;
        for (const auto& entry : std::filesystem::directory_iterator(state.Path()))
            if (entry.path().extension() == ".log") limit.emplace(entry.file_size());
        return false;
    });
    const int status = Run({"--seq", "--digits", "1", dir.Path()}, "", false, &faulty);
    limit.reset();
    EXPECT_EQ(status, cli::kExitFilesFailed);
    EXPECT_EQ(Names(), (std::set<std::string>{"a0.txt", "b1.txt"}));
    EXPECT_NE(
        err.str().find("その終わりを記録できませんでした。記録フォルダを確認してください: " + state.Path()),
        npos)
        << err.str();
    EXPECT_EQ(out.str(), "リネーム 2 件、上書きしなかった 0 件、失敗 0 件\n");
    err.str({});
    EXPECT_EQ(Run({"--undo", dir.Path()}), cli::kExitFilesFailed);
    EXPECT_NE(err.str().find("終わりの記録だけを書き込めなかったのかもしれません"), npos) << err.str();
    EXPECT_EQ(Run({"--recover", dir.Path()}), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt"}));
}
#endif

// A read-only volume takes names but not times: a fault stands in for it.
TEST_F(CliTest, TimesAndAttributesThatDoNotTakeAreCountedAndFail) {
    MakeFiles({"a", "b", "c"});
    FaultyFileSystem faulty;
    faulty.FailWhen(OpIs(FsOp::WriteModifiedTime));
    EXPECT_EQ(Run({"--time", "2024/01/02 03:04:05", "--mask", "*", dir.Path()}, "", false, &faulty),
              cli::kExitFilesFailed);
    EXPECT_EQ(out.str(), "リネーム 0 件、上書きしなかった 0 件、失敗 0 件、時刻・属性の変更に失敗 3 件\n");
    EXPECT_EQ(err.str(), "時刻・属性の変更に失敗: a\n時刻・属性の変更に失敗: b\n"
                         "時刻・属性の変更に失敗: c\n");

    out.str({});
    err.str({});
    FaultyFileSystem oneFails;
    oneFails.FailWhen(OpOn(FsOp::WriteModifiedTime, "b1"));
    EXPECT_EQ(Run({"--seq", "--digits", "1", "--shift-hours", "1", "--mask", "*", dir.Path()}, "", false,
                  &oneFails),
              cli::kExitFilesFailed);
    EXPECT_EQ(out.str(), "リネーム 3 件、上書きしなかった 0 件、失敗 0 件、時刻・属性の変更に失敗 1 件\n");
    EXPECT_EQ(err.str(), "時刻・属性の変更に失敗: b1\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a0", "b1", "c2"}));
}

TEST_F(CliTest, RefusedCombinationsTouchNothing) {
    TempDir state;
    stateFolder = state.Path();
    MakeFiles({"a"});
    // Leaves a batch that could be undone: were --undo carried out in spite of the refusal, a0
    // would turn back into a.
    ASSERT_EQ(Run({"--seq", "--digits", "1", "--mask", "*", dir.Path()}), 0);
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--no-undo", "--undo"}, "--no-undo は --undo / --recover と同時に指定できません"},
        {{"--no-trash", "--seq"}, "--no-trash は --overwrite yes と一緒に指定してください"},
        {{"--overwrite", "no", "--no-trash", "--seq"},
         "--no-trash は --overwrite yes と一緒に指定してください"},
    };
    // Taken by value, as the folder is added to the arguments.
    for (auto [args, message] : cases) {
        err.str({});
        args.push_back(dir.Path());
        EXPECT_EQ(Run(args), cli::kExitUsage) << message;
        EXPECT_NE(err.str().find(message), npos) << err.str();
    }
    EXPECT_EQ(Names(), std::set<std::string>{"a0"});
}

// A planned undo lists its moves and changes nothing; the undo then does them.
TEST_F(CliTest, AnUndoDryRunListsTheMoves) {
    TempDir state;
    stateFolder = state.Path();
    MakeFiles({"a", "b"});
    ASSERT_EQ(Run({"--seq", "--digits", "1", "--mask", "*", dir.Path()}), 0);
    out.str({});
    err.str({});
    EXPECT_EQ(Run({"--undo", "--dry-run", dir.Path()}), 0);
    // The list runs from the present name to the old one, the way the undo will move the files.
    EXPECT_EQ(out.str(), "a0\ta\nb1\tb\n");
    EXPECT_EQ(err.str(), "移動 2 件、元に戻せないファイル 0 件\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a0", "b1"}));
    EXPECT_EQ(Run({"--recover", "--dry-run", dir.Path()}), 0); // nothing cut off
    // Still possible after the dry run, which therefore has not used up the journal.
    EXPECT_EQ(Run({"--undo", dir.Path()}), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"a", "b"}));
}

// The history's lines with each time, the present one, as "yyyy/mm/dd
// hh:nn:ss" and only its shape kept.
std::string WithTimesShaped(const std::string& text) {
    std::string shaped = text;
    for (char& c : shaped)
        if (c >= '0' && c <= '9') c = '9';
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::size_t first = text.find('\t', at);
        const std::size_t second = first < end ? text.find('\t', first + 1) : std::string::npos;
        if (second < end)
            out.append(text, at, first + 1 - at)
                .append(shaped, first + 1, second - first - 1)
                .append(text, second, end - second);
        else
            out.append(text, at, end - at);
        if (end < text.size()) out += '\n';
        at = end + 1;
    }
    return out;
}

// --undo twice goes back two batches; --redo, --undo-to and --history walk
// and show the folder's history; each dry run moves nothing.
TEST_F(CliTest, TheHistoryIsWalkedOneStepAtATime) {
    TempDir state;
    stateFolder = state.Path();
    MakeFiles({"IMG_1.jpg", "IMG_2.jpg"});
    const std::set<std::string> camera = Names();
    ASSERT_EQ(Run({"--base", "trip_", "--digits", "3", dir.Path()}), 0);
    const std::set<std::string> trip = Names();
    ASSERT_EQ(Run({"--prefix", "done_", dir.Path()}), 0);
    const std::set<std::string> done = Names();
    // A batch that changes nothing adds nothing.
    ASSERT_EQ(Run({"--replace", "nowhere", "x", dir.Path()}), 0);
    ASSERT_EQ(Run({"--seq", "--mask", "*.png", dir.Path()}), 0);
    WriteFile(state / "empty.txt", "");
    WriteFile(state / "missing.txt", "gone.jpg\n");
    ASSERT_EQ(Run({"--seq", "--order", state / "empty.txt", dir.Path()}), 0);
    Run({"--seq", "--order", state / "missing.txt", dir.Path()});
    ASSERT_EQ(Names(), done);
    out.str({});
    EXPECT_EQ(Run({"--history", dir.Path()}), 0);
    // Newest first: number, time, files, summary.
    EXPECT_EQ(WithTimesShaped(out.str()),
              "2\t9999/99/99 99:99:99\t2\t接頭語 done_\n1\t9999/99/99 99:99:99\t2\t連番 trip_ 3 桁\n");

    struct Step {
        std::vector<std::string> args;
        int status;
        std::set<std::string> names;
    };
    const std::vector<Step> steps = {
        {{"--undo", "--dry-run"}, 0, done},
        {{"--undo"}, 0, trip},
        {{"--undo"}, 0, camera},
        {{"--undo"}, 1, camera},
        {{"--redo", "-n"}, 0, camera},
        {{"--redo"}, 0, trip},
        {{"--redo"}, 0, done},
        {{"--redo"}, 1, done},
        {{"--undo-to", "1", "-n"}, 0, done},
        {{"--undo-to", "1"}, 0, camera},
        {{"--undo-to", "1"}, 0, camera},
        {{"--undo-to", "7"}, 2, camera},
        {{"--redo"}, 0, trip},
    };
    for (const auto& step : steps) {
        std::vector<std::string> args = step.args;
        args.push_back(dir.Path());
        err.str({});
        EXPECT_EQ(Run(args), step.status) << args.front() << " " << err.str();
        EXPECT_EQ(Names(), step.names) << args.front();
    }
    out.str({});
    EXPECT_EQ(Run({"--history", "--json", dir.Path()}), 0);
    std::istringstream lines(out.str());
    std::vector<JsonValue> entries;
    for (std::string line; std::getline(lines, line);) entries.push_back(*JsonReader::Parse(line));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["id"].Number(), 2);
    EXPECT_TRUE(entries[0]["undone"].Bool());
    EXPECT_EQ(entries[1]["summary"].Text(), "連番 trip_ 3 桁");
    EXPECT_EQ(entries[1]["files"].Number(), 2);
    EXPECT_EQ(entries[1]["folder"].Text(), dir.Path());
    EXPECT_FALSE(entries[1]["undone"].Bool());
    // A new batch after undos: what could be redone is gone.
    ASSERT_EQ(Run({"--suffix", "_x", dir.Path()}), 0);
    EXPECT_EQ(Run({"--redo", dir.Path()}), 1);
    EXPECT_NE(err.str().find("やり直せるリネームがありません"), npos) << err.str();
    out.str({});
    EXPECT_EQ(Run({"--history", dir.Path()}), 0);
    const std::string after = out.str();
    EXPECT_EQ(after.substr(0, 2), "3\t") << after;
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2) << after;
}

TEST_F(CliTest, NoUndoKeepsNoJournal) {
    TempDir state;
    stateFolder = state.Path();
    MakeFiles({"a"});
    EXPECT_EQ(Run({"--no-undo", "--seq", "--digits", "1", "--mask", "*", dir.Path()}), 0);
    EXPECT_EQ(Names(), std::set<std::string>{"a0"});
    // Journals end in .log; other files in the state folder do not matter here.
    for (const auto& name : ListNames(state.Path())) EXPECT_FALSE(name.ends_with(".log")) << name;
    EXPECT_EQ(Run({"--undo", dir.Path()}), cli::kExitFilesFailed);
    EXPECT_NE(err.str().find("元に戻せるリネームがありません"), npos) << err.str();
    EXPECT_EQ(Names(), std::set<std::string>{"a0"});
}

// A file whose new name is its own never moves: a.txt, which wants b.txt's
// name, meets b.txt as a file in its way, whatever the order, the answer or
// the times and attributes asked for; the dry run says so, and an undo
// brings every file back.
TEST_F(CliTest, AFileThatKeepsItsNameIsNeverPushedOut) {
#ifdef _WIN32
    GTEST_SKIP() << "checks the freedesktop trash's folders; the Recycle Bin has tests of its own";
#endif
    TempDir home;
    TempDir state;
    stateFolder = state.Path();
    const std::string trashFolder = home / "Trash";
    const auto native = MakeNativeTrash(trashFolder);
    trash = native.get();
    const std::map<std::string, std::string> kept{{"a.txt", "a.txt"}, {"b.txt", "b.txt"}};
    const std::map<std::string, std::string> taken{{"b.txt", "a.txt"}};
    const struct {
        const char* label;
        std::vector<std::string> args;
        std::string order; // empty: the folder's order, a.txt first
        std::string typed; // answers at a terminal; none: no terminal
        int status;
        std::map<std::string, std::string> after;
    } cases[] = {
        {"no", {"--overwrite", "no"}, "", "", cli::kExitFilesFailed, kept},
        {"no, b.txt first", {"--overwrite", "no"}, "b.txt\na.txt\n", "", cli::kExitFilesFailed, kept},
        {"yes", {"--overwrite", "yes"}, "", "", cli::kExitDone, taken},
        {"yes, b.txt first", {"--overwrite", "yes"}, "b.txt\na.txt\n", "", cli::kExitDone, taken},
        {"asked, y", {"--overwrite", "ask"}, "", "y\n", cli::kExitDone, taken},
        {"asked, n", {"--overwrite", "ask"}, "", "n\n", cli::kExitFilesFailed, kept},
        {"asked, no terminal", {"--overwrite", "ask"}, "", "", cli::kExitFilesFailed, kept},
        {"no, with a new time",
         {"--overwrite", "no", "--time", "2001/02/03 04:05:06"},
         "",
         "",
         cli::kExitFilesFailed,
         kept},
        {"yes, with attributes",
         {"--overwrite", "yes", "--attr", "R"},
         "b.txt\na.txt\n",
         "",
         cli::kExitDone,
         taken},
    };
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        RemoveTree(trashFolder);
        RemoveTree(state.Path());
        MakeDir(state.Path());
        MakeFiles({"a.txt", "b.txt"});
        const auto bTime = fs->ReadModifiedTime(dir / "b.txt");
        std::vector<std::string> args = c.args;
        for (const char* arg : {"--replace", "a", "b"}) args.push_back(arg);
        if (!c.order.empty()) args.insert(args.end(), {"--order", "-"});
        args.push_back(dir.Path());
        answers = c.typed;
        out.str({});
        err.str({});
        FaultyFileSystem faulty;
        // A terminal's answers come on standard input unless the order does.
        EXPECT_EQ(Run(args, c.order.empty() ? c.typed : c.order, !c.typed.empty(), &faulty), c.status)
            << c.label << "\n"
            << err.str();
        std::map<std::string, std::string> after;
        for (const auto& name : Names()) after[name] = ReadFile(dir / name);
        EXPECT_EQ(after, c.after) << c.label;
        for (const auto& call : faulty.Calls())
            EXPECT_FALSE(call.op == FsOp::MoveEntry && call.path == dir / "b.txt") << c.label;
        EXPECT_EQ(err.str().find("上書きしてもよろしいですか？") != npos, !c.typed.empty()) << c.label;
        const std::string files = trashFolder + "/files";
        const bool trashed = std::filesystem::exists(files) && !ListNames(files).empty();
        EXPECT_EQ(trashed, c.after == taken) << c.label;
        // Whatever changed, times included, the undo takes back; a batch
        // that changed nothing left nothing to undo.
        const bool stamped = std::find(c.args.begin(), c.args.end(), "--time") != c.args.end();
        const bool changed = c.after == taken || stamped;
        EXPECT_EQ(Run({"--undo", dir.Path()}), changed ? cli::kExitDone : cli::kExitFilesFailed)
            << c.label << "\n"
            << err.str();
        after.clear();
        for (const auto& name : Names()) after[name] = ReadFile(dir / name);
        EXPECT_EQ(after, kept) << c.label << " undone";
        EXPECT_EQ(fs->ReadModifiedTime(dir / "b.txt"), bTime) << c.label;
    }
    // The dry run shows the same: the question, and no clash on the file that stays.
    answers.clear();
    out.str({});
    EXPECT_EQ(Run({"--dry-run", "--replace", "a", "b", dir.Path()}), cli::kExitFilesFailed);
    EXPECT_EQ(out.str(), "a.txt\tb.txt\texists\nb.txt\tb.txt\n");
    out.str({});
    EXPECT_EQ(Run({"--dry-run", "--replace", "a", "b", "--order", "-", dir.Path()}, "b.txt\na.txt\n"),
              cli::kExitFilesFailed);
    EXPECT_EQ(out.str(), "b.txt\tb.txt\na.txt\tb.txt\texists\n");
}

// A change of case only is no name kept, on a volume that folds case too:
// the file still takes its new name, by way of the temporary folder.
TEST_F(CliTest, ACaseOnlyChangeIsNoNameKept) {
    MakeFiles({"a.txt", "B.txt"});
    CaseFoldingFileSystem folding(*fs);
    EXPECT_EQ(Run({"--lower", dir.Path()}, "", false, &folding), cli::kExitDone) << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(ReadFile(dir / "b.txt"), "B.txt");
}

// On a volume that folds case, a change of case comes back to the name it
// leaves: another file that wants that name fails, whichever comes first,
// and nothing is left in the temporary folder.
TEST_F(CliTest, AChangeOfCaseKeepsItsNameFromOthers) {
    for (const std::string order : {"", "b.txt\na.txt\n"}) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        MakeFiles({"a.txt", "b.txt"});
        CaseFoldingFileSystem folding(*fs);
        std::vector<std::string> args = {"--replace", "a", "b", "--upper"};
        if (!order.empty()) args.insert(args.end(), {"--order", "-"});
        args.push_back(dir.Path());
        out.str({});
        err.str({});
        EXPECT_EQ(Run(args, order, false, &folding), cli::kExitFilesFailed) << order;
        const std::set<std::string> names = Names();
        ASSERT_EQ(names.size(), 2u) << order << err.str();
        EXPECT_EQ(names.count("a.txt"), 1u) << order;
        const std::string changed = *names.begin() == "a.txt" ? *names.rbegin() : *names.begin();
        EXPECT_TRUE(EqualFolded(changed, "B.TXT")) << changed;
        EXPECT_EQ(ReadFile(dir / changed), "b.txt") << order;
        EXPECT_TRUE(err.str().starts_with("失敗: a.txt → ")) << err.str();
        EXPECT_TRUE(err.str().ends_with(": リストのほかのファイルがこの名前を使っています\n")) << err.str();
    }
}

TEST_F(CliTest, NoTrashDeletesWhatIsOverwritten) {
#ifdef _WIN32
    GTEST_SKIP() << "checks the freedesktop trash's folders; the Recycle Bin has tests of its own";
#endif
    TempDir home;
    const std::string trashFolder = home / "Trash";
    const auto native = MakeNativeTrash(trashFolder);
    // The fixture keeps a plain pointer; native lives to the end of the case and owns the trash.
    trash = native.get();
    const struct {
        bool noTrash;
        std::set<std::string> trashed;
    } cases[] = {{false, {"a1"}}, {true, {}}};
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        // Emptied as well, or the second row would find the a1 of the first.
        RemoveTree(trashFolder);
        MakeFiles({"a", "a1"});
        std::vector<std::string> args = {"--overwrite", "yes", "--seq",   "--digits", "1",
                                         "--start",     "1",   "--order", "-",        dir.Path()};
        if (c.noTrash) args.insert(args.begin(), "--no-trash");
        EXPECT_EQ(Run(args, "a\n"), 0) << err.str();
        // One file is left and it holds "a": a has taken the name a1, and the old a1 is gone from
        // the folder either way.
        EXPECT_EQ(ContentsOf(dir.Path()), std::multiset<std::string>{"a"});
        const std::string files = trashFolder + "/files";
        // The trash keeps its files in a folder named files, which need not exist when nothing was
        // thrown away.
        EXPECT_EQ(std::filesystem::exists(files) ? ListNames(files) : std::set<std::string>{}, c.trashed);
    }
}

// A redo that would send a file changed since the undo back to the trash
// asks first, as the batch does; without a terminal to answer, the file
// stays, named with the reason, and the status says files were left.
TEST_F(CliTest, RedoOverAFileChangedSinceTheUndoAsks) {
#ifdef _WIN32
    GTEST_SKIP() << "checks the freedesktop trash's folders; the Recycle Bin has tests of its own";
#endif
    TempDir home;
    TempDir state;
    stateFolder = state.Path();
    const auto native = MakeNativeTrash(home / "Trash");
    trash = native.get();
    const struct {
        bool terminal;
        std::string typed;
        int status;
        std::string a1; // what the folder's a1 holds after the redo
    } cases[] = {
        {false, "", cli::kExitFilesFailed, "edited"},
        {true, "n\n", cli::kExitFilesFailed, "edited"},
        {true, "y\n", cli::kExitDone, "a"},
    };
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        RemoveTree(state.Path());
        MakeDir(state.Path());
        MakeFiles({"a", "a1"});
        const std::vector<std::string> args = {"--overwrite", "yes", "--seq",   "--digits", "1",
                                               "--start",     "1",   "--order", "-",        dir.Path()};
        ASSERT_EQ(Run(args, "a\n"), 0) << err.str();
        ASSERT_EQ(Run({"--undo", dir.Path()}), 0) << err.str();
        WriteFile(dir / "a1", "edited");
        err.str({});
        EXPECT_EQ(Run({"--redo", dir.Path()}, c.typed, c.terminal), c.status) << c.typed;
        EXPECT_EQ(ReadFile(dir / "a1"), c.a1) << c.typed;
        // Asked as what it is: a file changed since the undo, not a clash of the batch.
        EXPECT_EQ(err.str().find("a1 は元に戻した後に変更されています。") != npos, c.terminal) << err.str();
        if (c.status == cli::kExitDone) continue;
        EXPECT_EQ(Names(), (std::set<std::string>{"a", "a1"}));
        EXPECT_NE(err.str().find("a1: 元に戻した後に変更されたファイルです"), npos) << err.str();
    }
}

// The forms editors on Windows save text in; each must read as the plain
// UTF-8 file does.
struct SavedForm {
    const char* name;
    Saved as;
    bool crlf;
    // Line ends are changed while the text is still UTF-8; the encoding comes after, so that in
    // UTF-16 the added character gets its two bytes too.
    std::string Of(const std::string& text) const { return SavedAs(as, crlf ? WithCrLf(text) : text); }
};

// The order counts: the order-list test takes entry 5, UTF-16 LE with CRLF, for its real run.
const SavedForm kSavedForms[] = {
    {"UTF-8", Saved::Utf8, false},        {"UTF-8 BOM", Saved::Utf8Mark, false},
    {"UTF-16 LE", Saved::Utf16Le, false}, {"UTF-16 BE", Saved::Utf16Be, false},
    {"UTF-8 CRLF", Saved::Utf8, true},    {"UTF-16 LE CRLF, as Notepad", Saved::Utf16Le, true},
};

TEST_F(CliTest, ASettingsFileReadsAlikeInEverySavedForm) {
    MakeFiles({"b.txt", "a.txt"});
    TempDir settingsDir;
    const std::string ini = settingsDir / "yotsubane.ini";
    // 𠮷 lies beyond the first 65536 characters and takes a surrogate pair in UTF-16, so reading
    // unit by unit would break it.
    const std::string text = "[Placement]\nShowCmd=1\n[Settings]\nSequence=1\nNumberLength=2\n"
                             "StartNumber=1\nPrefix=1\nPrefix_Value=写真𠮷_\n";
    for (const auto& form : kSavedForms) {
        WriteFile(ini, form.Of(text));
        out.str({});
        EXPECT_EQ(Run({"--dry-run", "--settings", ini, dir.Path()}), 0) << form.name << err.str();
        EXPECT_EQ(out.str(), "a.txt\t写真𠮷_a01.txt\nb.txt\t写真𠮷_b02.txt\n") << form.name;
    }
}

TEST_F(CliTest, AnOrderListReadsAlikeInEverySavedForm) {
    MakeFiles({"a", "b", "名前𠮷"});
    TempDir listDir;
    const std::string list = listDir / "order.txt";
    const std::string text = "名前𠮷\nb\n\na\n";
    for (const auto& form : kSavedForms) {
        WriteFile(list, form.Of(text));
        // The same bytes once from the file and once from standard input; both ways have to decode
        // them alike.
        for (const std::string& source : {list, std::string("-")}) {
            out.str({});
            EXPECT_EQ(
                Run({"--dry-run", "--seq", "--digits", "1", "--order", source, dir.Path()}, form.Of(text)), 0)
                << form.name << " " << source << err.str();
            EXPECT_EQ(out.str(), "名前𠮷\t名前𠮷0\nb\tb1\na\ta2\n") << form.name << " " << source;
        }
    }
    // The runs above were dry; this one shows that the decoded names also find the files on disk.
    WriteFile(list, kSavedForms[5].Of(text));
    EXPECT_EQ(Run({"--seq", "--digits", "1", "--order", list, dir.Path()}), 0) << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"a2", "b1", "名前𠮷0"}));
}

// Nothing would be taken from such a file: the run would rename with options
// the user never gave.
TEST_F(CliTest, ASettingsFileWithoutItsSectionIsRefused) {
    MakeFiles({"a"});
    TempDir settingsDir;
    const std::string ini = settingsDir / "yotsubane.ini";
    // Empty, another section only, a key outside a section, a header without its closing bracket,
    // and another section in UTF-16. The last shows that the text is decoded before the section is
    // looked for.
    const std::string contents[] = {
        "",
        "[Placement]\nPosition=1,2,3,4\n",
        "Sequence=1\n",
        "[Settings\nSequence=1\n",
        SavedAs(Saved::Utf16Le, "[Placement]\r\nShowCmd=1\r\n"),
    };
    for (const auto& content : contents) {
        WriteFile(ini, content);
        err.str({});
        EXPECT_EQ(Run({"--settings", ini, dir.Path()}), cli::kExitUsage) << content;
        EXPECT_NE(err.str().find("設定ファイルに [Settings] セクションがありません: " + ini), npos)
            << err.str();
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"a"}));
}

TEST_F(CliTest, BrokenUtf16IsRefusedAndTouchesNothing) {
    MakeFiles({"a"});
    TempDir listDir;
    const std::string file = listDir / "saved.txt";
    const struct {
        std::string bytes;
        std::string why;
    } cases[] = {
        {SavedAs(Saved::Utf16Le, "[Settings]\nSequence=1\na\n") + "x", "UTF-16 のバイト数が奇数です"},
        {SavedAs(Saved::Utf16Be, "a\n") + std::string("\xDC\x00", 2) +
             SavedAs(Saved::Utf16Be, "[Settings]").substr(2),
         "UTF-16 の 7 バイト目に対になっていないサロゲートがあります"},
    };
    for (const auto& c : cases) ExpectEveryReaderRefuses(file, c.bytes, c.why);
    EXPECT_EQ(Names(), (std::set<std::string>{"a"}));
}

// Notepad's "ANSI" on a Japanese Windows: a settings file and an order list
// in Shift-JIS, with CR LF, read as the UTF-8 ones are.
TEST_F(CliTest, ShiftJisFilesReadAsWritten) {
    if (AnsiCodePageName() != "Shift-JIS (CP932)")
        GTEST_SKIP() << "the ANSI code page is " << AnsiCodePageName();
    MakeFiles({"名前", "ｶﾞ", "①～", "髙"});
    TempDir saved;
    const std::string ini = saved / "yotsubane.ini";
    WriteFile(ini, "[Settings]\r\nSequence=1\r\nNumberLength=1\r\nPrefix=1\r\n"
                   "Prefix_Value=\x8E\xCA\x90\x5E_\r\n"); // 写真_
    EXPECT_EQ(Run({"--dry-run", "--mask", "名前", "--settings", ini, dir.Path()}), 0) << err.str();
    EXPECT_EQ(out.str(), "名前\t写真_名前0\n");

    const std::string list = saved / "order.txt";
    const std::string names = "\x87\x40\x81\x60\r\n\xEE\xE0\r\n\xB6\xDE\r\n\x96\xBC\x91\x4F\r\n";
    WriteFile(list, names);
    for (const std::string& source : {list, std::string("-")}) {
        out.str({});
        EXPECT_EQ(Run({"--dry-run", "--seq", "--digits", "1", "--order", source, dir.Path()}, names), 0)
            << source << err.str();
        EXPECT_EQ(out.str(), "①～\t①～0\n髙\t髙1\nｶﾞ\tｶﾞ2\n名前\t名前3\n") << source;
    }
}

// Refused with where each reading fails, before anything is touched: a lost
// trail byte, and Latin-1 (é before the line end).
TEST_F(CliTest, FilesThatAreNeitherUtf8NorShiftJisAreRefusedWithTheByte) {
    if (AnsiCodePageName() != "Shift-JIS (CP932)")
        GTEST_SKIP() << "the ANSI code page is " << AnsiCodePageName();
    MakeFiles({"a", "caf"});
    TempDir listDir;
    const std::string file = listDir / "saved.txt";
    const struct {
        std::string bytes;
        std::string why;
    } cases[] = {
        {"[Settings]\nSequence=1\n\x8E\xCA\x83\na\n", "UTF-8 でも Shift-JIS (CP932) でもありません: UTF-8 "
                                                      "としては 23 バイト目、Shift-JIS (CP932) としては 25 "
                                                      "バイト目が読めません"},
        {"[Settings]\nSequence=1\ncaf\xE9\n", "UTF-8 でも Shift-JIS (CP932) でもありません: UTF-8 としては "
                                              "26 バイト目、Shift-JIS (CP932) としては 26 "
                                              "バイト目が読めません"},
    };
    for (const auto& c : cases) ExpectEveryReaderRefuses(file, c.bytes, c.why);
    EXPECT_EQ(Names(), (std::set<std::string>{"a", "caf"}));
}

#ifndef _WIN32
// find's NUL-separated names are the file system's bytes, never Shift-JIS:
// "\x82\xA0" names that file, not "あ".
TEST_F(CliTest, ANulSeparatedListKeepsNamesThatAreNoUtf8) {
    using namespace std::string_literals;
    MakeFiles({"caf\xE9", "\x82\xA0", "あ"});
    EXPECT_EQ(Run({"-0", "--dry-run", "--suffix", "_", "--order", "-", dir.Path()}, "caf\xE9\0\x82\xA0\0"s),
              0)
        << err.str();
    EXPECT_EQ(out.str(), "caf\xE9\tcaf\xE9_\0\x82\xA0\t\x82\xA0_\0"s);
}
#endif

} // namespace
} // namespace yotsubane::test

namespace yotsubane::test {
namespace {

// Adds files with a known local modification time. The zone is fixed for the length of each case,
// so the conversions between local time and file time give the same result on any machine.
class CliDateTest : public CliTest {
protected:
    void MakeFileAt(const std::string& name, LocalDateTime local) {
        WriteFile(dir / name, name);
        // ASSERT leaves just this helper, not the test that called it; the failure is recorded all
        // the same.
        ASSERT_TRUE(fs->WriteModifiedTime(dir / name, FromLocal(local).value_or(FileTime{})));
    }
    LocalDateTime LocalTimeOf(const std::string& name) const {
        // A time that cannot be read or converted comes back as an empty LocalDateTime, which then
        // fails the comparison in the case.
        return ToLocal(fs->ReadModifiedTime(dir / name).value_or(FileTime{})).value_or(LocalDateTime{});
    }

private:
    ZoneScope zone_{kTokyoZone};
};

TEST_F(CliDateTest, NamesFromTheModificationTime) {
    MakeFileAt("a.jpg", {2010, 1, 1, 12, 0, 0});
    MakeFileAt("b.jpg", {2010, 1, 1, 12, 0, 0});
    MakeFileAt("c.JPG", {2011, 2, 3, 4, 5, 6});
    // mm is the month and nn the minute: noon on 1 January 2010 gives 20100101_120000.
    const std::string dateName = "yyyymmdd_hhnnss";
    EXPECT_EQ(Run({"--dry-run", "--date-name", dateName, "--date-source", "modified", dir.Path()}),
              cli::kExitFilesFailed);
    // a.jpg and b.jpg have the same time and so the same new name; the second is marked. The
    // extension keeps its capitals here.
    EXPECT_EQ(out.str(), "a.jpg\t20100101_120000.jpg\n"
                         "b.jpg\t20100101_120000.jpg\tduplicate\n"
                         "c.JPG\t20110203_040506.JPG\n");
    out.str({});
    // The number after the date tells the two apart, so the batch can run, and --lower turns JPG
    // into jpg.
    EXPECT_EQ(Run({"--date-name", dateName + "_", "--date-source", "modified", "--seq", "--digits", "1",
                   "--lower", dir.Path()}),
              0);
    EXPECT_EQ(Names(), (std::set<std::string>{"20100101_120000_0.jpg", "20100101_120000_1.jpg",
                                              "20110203_040506_2.jpg"}));
    // The content shows that b.jpg got number 1, so equal times are numbered in the order of the
    // listing.
    EXPECT_EQ(ReadFile(dir / "20100101_120000_1.jpg"), "b.jpg");
}

// Files without a date taken (none here has one) are named by their
// modification time, and the dry run says so in a field after the problem.
TEST_F(CliDateTest, TheDryRunMarksFilesWithoutADateTaken) {
    MakeFileAt("a.jpg", {2010, 1, 1, 12, 0, 0});
    MakeFileAt("b.jpg", {2010, 1, 1, 12, 0, 0});
    EXPECT_EQ(Run({"--dry-run", "--date-name", "\"IMG\"_yymmdd", "--sort", "taken", dir.Path()}),
              cli::kExitFilesFailed);
    EXPECT_EQ(out.str(), "a.jpg\tIMG_100101.jpg\t\t(modified)\n"
                         "b.jpg\tIMG_100101.jpg\tduplicate\t(modified)\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.jpg", "b.jpg"}));
}

// A phone's folder: pictures by their EXIF, movies by their own creation
// date, whatever their extension; the names and the order come from them.
TEST_F(CliDateTest, PhoneMediaAreNamedAndSortedByTheirOwnDates) {
    test::TMovieFields phone;
    phone.creationDate = "2024-05-06T07:08:09+0900";
    phone.created = test::kMovieEpochShift + 1; // the header is passed over
    WriteFile(dir / "IMG_0002.MOV", test::SampleMovie(test::MovieKind::QuickTime, phone));
    test::TMovieFields camera;
    const FileTime utc = *FromUtc({2024, 5, 6, 8, 0, 0}); // between the two in any zone near
    camera.created = test::kMovieEpochShift + static_cast<std::uint64_t>(utc.seconds);
    WriteFile(dir / "clip.mp4", test::SampleMovie(test::MovieKind::Mp4, camera));
    const std::string cameraName = FormatLocal(*ToLocal(utc)).substr(0, 10);
    MakeFileAt("note.txt", {2001, 2, 3, 4, 5, 6});
    std::string expected = "note.txt\t2001-02-03.txt\t\t(modified)\n";
#ifndef _WIN32 // the property system reads HEIF only with Windows' own extension
    test::TExifFields exif;
    exif.dateTimeOriginal = "2024:05:06 23:00:00";
    WriteFile(dir / "IMG_0003.HEIC", test::SamplePhoto(test::SampleFormat::Heif, exif));
#endif
    expected += "IMG_0002.MOV\t2024-05-06.MOV\n";
    expected += "clip.mp4\t" + std::string(cameraName).replace(4, 1, "-").replace(7, 1, "-") + ".mp4\n";
#ifndef _WIN32
    expected += "IMG_0003.HEIC\t2024-05-06.HEIC\n";
#endif
    EXPECT_EQ(Run({"--dry-run", "--date-name", "yyyy-mm-dd", "--sort", "taken", "--mask", "*", dir.Path()}),
              0);
    EXPECT_EQ(out.str(), expected);
}

#ifdef YOTSUBANE_TEST_SONGS
// Songs tagged by TagLib: named by their tags; one without a field keeps its
// name, is named with the field in the dry run and after the batch, and
// makes the exit status 1.
TEST_F(CliTest, NamesFromTagsPassOverFilesWithoutAField) {
    TSongTags tags;
    tags.artist = "Band";
    tags.title = "One";
    tags.track = 1;
    ASSERT_TRUE(WriteSong(dir / "a.mp3", SongKind::Mp3, tags));
    tags.title = "Two/Three";
    tags.track = 2;
    ASSERT_TRUE(WriteSong(dir / "b.flac", SongKind::Flac, tags));
    TSongTags untracked;
    untracked.title = "Intro";
    ASSERT_TRUE(WriteSong(dir / "c.m4a", SongKind::M4a, untracked));
    const std::string format = "{track:02} {artist} - {title}";
    EXPECT_EQ(Run({"--dry-run", "--name-from", format, dir.Path()}), cli::kExitFilesFailed);
    EXPECT_EQ(out.str(), "a.mp3\t01 Band - One.mp3\n"
                         "b.flac\t02 Band - Two_Three.flac\n"
                         "c.m4a\tc.m4a\tno-tag\ttrack\n");
    out.str({});
    EXPECT_EQ(Run({"--json", "--name-from", format, dir.Path()}), cli::kExitFilesFailed);
    EXPECT_NE(
        out.str().find(R"({"old":"c.m4a","new":"c.m4a","status":"no-tag","fallback":false,"field":"track",)"
                       R"("reason":{"token":"no_tag","text":"タグに track がありません"}})"),
        std::string::npos)
        << out.str();
    out.str({});
    err.str({});
    EXPECT_EQ(Run({"--name-from", format, dir.Path()}), cli::kExitFilesFailed);
    EXPECT_EQ(Names(), (std::set<std::string>{"01 Band - One.mp3", "02 Band - Two_Three.flac", "c.m4a"}));
    EXPECT_NE(err.str().find("c.m4a"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("タグに track がありません"), std::string::npos) << err.str();
}
#endif

#ifndef _WIN32 // the Windows build reads no photo fields
TEST_F(CliTest, NamesFromAPhotosCamera) {
    TExifFields exif;
    exif.model = "X100V";
    exif.iso = 400;
    WriteFile(dir / "DSC1.jpg", SamplePhoto(SampleFormat::Jpeg, exif));
    EXPECT_EQ(Run({"--dry-run", "--name-from", "{camera} ISO{iso} {width}x{height}", dir.Path()}), 0);
    EXPECT_EQ(out.str(), "DSC1.jpg\tX100V ISO400 1x1.jpg\n");
}
#endif

TEST_F(CliTest, ABadTagFormatOrTwoNameSourcesAreRefused) {
    MakeFiles({"a.mp3"});
    struct Case {
        std::vector<std::string> args;
        const char* told;
    };
    std::vector<Case> cases;
    if (!MediaFieldsAvailable()) {
        cases.push_back({{"--name-from", "{title}"}, "この版ではタグから名前を作れません"});
    } else {
        cases.push_back({{"--name-from", "{composer}"}, "書式の {composer} は使えない項目です"});
        cases.push_back({{"--name-from", "{title"}, "書式の { が閉じていません"});
        cases.push_back({{"--name-from", "{title}", "--date-name", "yyyy"},
                         "--name-from と --date-name は同時に指定できません"});
    }
    if (MediaFieldsAvailable() && !FieldKindAvailable(TFieldKind::Photo))
        cases.push_back({{"--name-from", "{camera}"}, "この版では {camera} を読めません"});
    for (const auto& c : cases) {
        err.str({});
        std::vector<std::string> args = c.args;
        args.push_back(dir.Path());
        EXPECT_EQ(Run(args), cli::kExitUsage) << c.told;
        EXPECT_NE(err.str().find(c.told), std::string::npos) << err.str();
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"a.mp3"}));
}

TEST_F(CliDateTest, TimesFromTheDateTakenKeepOrShiftFilesWithoutOne) {
    MakeFileAt("a", {2020, 6, 1, 10, 0, 0});
    // There is no date taken to copy, so the file keeps the time it has.
    EXPECT_EQ(Run({"--time-from-taken", "--mask", "*", dir.Path()}), 0);
    EXPECT_EQ(LocalTimeOf("a"), (LocalDateTime{2020, 6, 1, 10, 0, 0}));
    // The shifts add up on either side of --time-from-taken: 60 minutes less 30 moves 10:00 to
    // 10:30.
    EXPECT_EQ(
        Run({"--shift-hours", "1", "--time-from-taken", "--shift-minutes", "-30", "--mask", "*", dir.Path()}),
        0);
    EXPECT_EQ(LocalTimeOf("a"), (LocalDateTime{2020, 6, 1, 10, 30, 0}));
    EXPECT_EQ(Names(), (std::set<std::string>{"a"}));
}

TEST_F(CliDateTest, ABadDateSourceIsRefusedInJapanese) {
    MakeFileAt("a.jpg", {2010, 1, 1, 12, 0, 0});
    EXPECT_EQ(Run({"--date-name", "yyyy", "--date-source", "exif", dir.Path()}), cli::kExitUsage);
    // The message names both words that are allowed and the one that was given.
    EXPECT_NE(err.str().find("--date-source には taken か modified を指定してください: exif"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"a.jpg"}));
}

} // namespace
} // namespace yotsubane::test

namespace yotsubane::test {
namespace {

using namespace std::string_literals;

// The records of JSON Lines, each parsed back; a line that is no JSON fails.
std::vector<JsonValue> JsonLines(const std::string& text) {
    std::vector<JsonValue> records;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        auto value = JsonReader::Parse(line);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. A bad
        // line is reported and skipped, so the result can be shorter than the text.
        EXPECT_TRUE(value) << line;
        if (value) records.push_back(std::move(*value));
    }
    return records;
}

TEST_F(CliTest, TellsItsVersion) {
    for (const char* option : {"--version", "-V"}) {
        out.str({});
        EXPECT_EQ(Run({option}), 0);
        const std::string shown = out.str();
        ASSERT_TRUE(shown.starts_with("yotsubane-cli ") && shown.ends_with("\n")) << shown;
        // The name and its space are 14 characters; with the newline 15 are taken off, which
        // leaves the number alone.
        const std::string version = shown.substr(14, shown.size() - 15);
        EXPECT_FALSE(version.empty());
        EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
    }
    out.str({});
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("-V, --version"), npos);
}

TEST_F(CliTest, OptionsTakeTheirValueAfterAnEqualsSign) {
    MakeFiles({"b10.txt", "b9.txt", "c.doc"});
    struct Case {
        std::vector<std::string> joined;
        std::vector<std::string> apart;
    };
    // The joined form splits at the first equals sign, so --suffix=a=b gives a=b, and --ext= gives
    // an empty value and not a missing one. Short options may share a dash: -nyq is -n -y -q.
    const Case cases[] = {
        {{"--mask=*.txt", "--prefix=p"}, {"--mask", "*.txt", "--prefix", "p"}},
        {{"--sort=natural", "--base=x", "--digits=1"}, {"--sort", "natural", "--base", "x", "--digits", "1"}},
        {{"--date-name=yyyy", "--date-source=modified", "--seq"},
         {"--date-name", "yyyy", "--date-source", "modified", "--seq"}},
        {{"--suffix=a=b", "--ext="}, {"--suffix", "a=b", "--ext", ""}},
        {{"--order=-", "--start=-0", "--seq"}, {"--order", "-", "--start", "-0", "--seq"}},
        {{"-n", "-y", "-q", "--seq"}, {"--dry-run", "--yes", "--quiet", "--seq"}},
        {{"-nyq", "--seq"}, {"--dry-run", "--yes", "--quiet", "--seq"}},
    };
    for (const auto& c : cases) {
        std::string shown[2];
        for (int form = 0; form < 2; ++form) {
            std::vector<std::string> args = form == 0 ? c.joined : c.apart;
            // Makes each row a dry run, so the two forms meet the same files. The row's own first
            // option is args[1] from here on.
            args.insert(args.begin(), "--dry-run");
            args.push_back(dir.Path());
            out.str({});
            err.str({});
            // The input matters to the row with --order=-; the others do not read it.
            EXPECT_EQ(Run(args, "c.doc\nb9.txt\n"), 0) << args[1] << err.str();
            shown[form] = out.str();
        }
        // Two empty outputs would be equal as well.
        EXPECT_FALSE(shown[0].empty()) << c.joined.front();
        EXPECT_EQ(shown[0], shown[1]) << c.joined.front();
    }
    // Options without a value take none after an equals sign, and those that need two values
    // cannot take the first one that way. In -nx the n is known but the x is not, and the whole is
    // refused.
    const std::vector<std::vector<std::string>> refused = {
        {"--seq=1"},
        {"--dry-run=yes", "--seq"},
        {"--replace=a", "b"},
        {"--regex=a", "b"},
        {"--help=x"},
        {"-nx", "--seq"},
        {"-V=1"},
        {"--mask=", "--seq", "--bogus=1"},
    };
    for (auto args : refused) {
        args.push_back(dir.Path());
        err.str({});
        EXPECT_EQ(Run(args), cli::kExitUsage) << args.front();
        EXPECT_FALSE(err.str().empty()) << args.front();
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"b10.txt", "b9.txt", "c.doc"}));
}

TEST_F(CliTest, TheDryRunExitsOneWhenAFileWouldMeetAProblem) {
    MakeFiles({"a.txt", "b.doc", "b.txt"});
    // The mask leaves a.txt alone, and a.x is free.
    EXPECT_EQ(Run({"--dry-run", "--ext", "x", "--mask", "a.*", dir.Path()}), 0);
    EXPECT_EQ(Run({"--dry-run", "--ext", "txt", "--mask", "*.txt", dir.Path()}), 0)
        << "unchanged names are fine";
    EXPECT_EQ(Run({"--dry-run", "--ext", "x", dir.Path()}), cli::kExitFilesFailed) << "b.x twice";
    // The JSON form of the same plan has to end with the same status.
    EXPECT_EQ(Run({"--json", "--ext", "x", dir.Path()}), cli::kExitFilesFailed);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.doc", "b.txt"}));
}

TEST_F(CliTest, TheJsonDryRunTellsEveryStatus) {
    MakeFiles({"q1", "u", "e1", "e", "d1", "d11", "1", "C1", "c"});
    // C1 would become C, which is another file than c on a volume that tells case apart; the
    // status case needs one that does not.
    FoldingFileSystem folding;
    EXPECT_EQ(Run({"--json", "--replace", "1", "", "--order", "-", dir.Path()},
                  "q1\nu\ne1\nd1\nd11\n1\nC1\ngone1\n", false, &folding),
              cli::kExitFilesFailed);
    struct Want {
        std::string old, now, status;
    };
    // Taking the 1 out of each name: e is there already; d11 comes to d after d1 has taken it; the
    // name 1 becomes empty, which is no file name; gone1 is not in the folder.
    const Want wants[] = {
        {"q1", "q", "renamed"},    {"u", "u", "unchanged"}, {"e1", "e", "exists"}, {"d1", "d", "renamed"},
        {"d11", "d", "duplicate"}, {"1", "", "invalid"},    {"C1", "C", "case"},   {"gone1", "", "missing"},
    };
    const auto records = JsonLines(out.str());
    // One record for each listed name and the summary as the last. e and c are in the folder but
    // not in the list, so they have none.
    ASSERT_EQ(records.size(), std::size(wants) + 1) << out.str();
    for (std::size_t i = 0; i < std::size(wants); ++i) {
        EXPECT_EQ(records[i]["old"].Text(), wants[i].old);
        EXPECT_EQ(records[i]["new"].Text(), wants[i].now) << wants[i].old;
        EXPECT_EQ(records[i]["status"].Text(), wants[i].status) << wants[i].old;
        EXPECT_FALSE(records[i]["fallback"].Bool());
    }
    const JsonValue& summary = records.back()["summary"];
    EXPECT_EQ(summary["renamed"].Number(), 2);
    EXPECT_EQ(summary["unchanged"].Number(), 1);
    // exists, duplicate, invalid, case and missing, one of each.
    EXPECT_EQ(summary["problems"].Number(), 5);
    EXPECT_EQ(Names().size(), 9u);
}

TEST_F(CliTest, JsonStringsReadBackAsTheNames) {
    const std::string names[] = {"plain",  "q\"uo\\te",        "tab\tnew\nline\x01\x1f\x7f",
                                 "ガ.txt", "\xf0\x9f\x8d\x80", ""};
    for (const auto& name : names) {
        std::ostringstream written;
        cli::WriteJsonString(written, name);
        const auto read = JsonReader::Parse(written.str());
        ASSERT_TRUE(read) << written.str();
        EXPECT_EQ(read->Text(), name);
    }
    // Bytes that are no UTF-8 become U+FFFD, each.
    std::ostringstream written;
    // Three bad bytes: \xff, and the first two bytes of a three-byte character whose third is not
    // there. Each is replaced by itself, so z follows three marks.
    cli::WriteJsonString(written, "a\xff\xe3\x81z");
    EXPECT_EQ(JsonReader::Parse(written.str())->Text(), "a\uFFFD\uFFFD\uFFFDz");
}

#ifndef _WIN32
// Windows names hold no control characters, quotes or stray bytes.
TEST_F(CliTest, TheJsonDryRunCarriesAnyName) {
    const std::string odd = "say \"hi\"\\\t\n\x01";
    const std::string broken = "bad\xff";
    MakeFiles({odd, broken});
    EXPECT_EQ(Run({"--json", "--prefix", "p", "--mask", "*", dir.Path()}), 0) << err.str();
    const auto records = JsonLines(out.str());
    // Two names and the summary.
    ASSERT_EQ(records.size(), 3u) << out.str();
    EXPECT_EQ(records[0]["old"].Text(), "bad\uFFFD");
    // The name's bytes in hexadecimal, 62 61 64 ff, since the replaced character no longer tells
    // which byte it was. The new name has 70, the p, in front.
    EXPECT_EQ(records[0]["old_raw"].Text(), "626164ff");
    EXPECT_EQ(records[0]["new_raw"].Text(), "70626164ff");
    EXPECT_EQ(records[1]["old"].Text(), odd);
    EXPECT_EQ(records[1]["new"].Text(), "p" + odd);
    // A name that is UTF-8 reads back exactly from its text, so it needs no raw form.
    EXPECT_FALSE(records[1].Has("old_raw"));
}

TEST_F(CliTest, NulSeparatedNamesMayHoldNewlinesAndTabs) {
    MakeFiles({"a\nb", "c\td", "e"});
    // The s after the text makes a std::string of its full length; a plain literal would end at
    // the first zero byte. Between zero bytes the newline and the tab belong to the names.
    EXPECT_EQ(Run({"-0", "--order", "-", "--prefix", "p", dir.Path()}, "a\nb\0c\td\0"s), 0) << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"pa\nb", "pc\td", "e"}));
    out.str({});
    EXPECT_EQ(Run({"--null", "-n", "--order", "-", "--suffix", "_", dir.Path()}, "pa\nb\0e"s), 0);
    // Each record ends in a zero byte, and the newline within a name is written as it is.
    EXPECT_EQ(out.str(), "pa\nb\tpa\nb_\0e\te_\0"s);

    // Fields are still split by tabs, and lines by newlines: such names are
    // refused there, pointing to the forms that carry them.
    struct Case {
        std::vector<std::string> args;
        std::string pointer;
    };
    const Case cases[] = {
        {{"-0", "--order", "-"}, "--json"},
        {{"--mask", "pa*"}, "-0"},
        {{"--mask", "pc*"}, "-0"},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"-n", "--suffix", "_", dir.Path()});
        out.str({});
        err.str({});
        EXPECT_EQ(Run(args, "pc\td\0"s), cli::kExitUsage) << c.args[1];
        // Refused before the first record, so a script does not get half a plan.
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(c.pointer), npos) << err.str();
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"pa\nb", "pc\td", "e"}));
}

// A NUL-separated list takes each name as it is: a final CR, an inner LF
// and a tab stay theirs, beside files named without them, through the
// batch, the dry run's records and its JSON.
TEST_F(CliTest, NulSeparatedNamesKeepAFinalCrAnInnerLfAndATab) {
    const std::string list = "cr\r\0in\nner\0ta\tb\0"s;
    const std::set<std::string> start = {"cr\r", "cr", "in\nner", "in", "ner", "ta\tb", "ta"};
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        // A tab cannot be a field of -0's records: the dry run refuses it.
        {{"-n", "--order", "-", "--prefix", "p"}, cli::kExitUsage},
        {{"-n", "--json", "--order", "-", "--prefix", "p"}, cli::kExitDone},
        {{"--order", "-", "--prefix", "p"}, cli::kExitDone},
    };
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        MakeFiles({start.begin(), start.end()});
        out.str({});
        err.str({});
        auto args = c.args;
        args.insert(args.begin(), "-0");
        args.push_back(dir.Path());
        EXPECT_EQ(Run(args, list), c.status) << c.args[1] << err.str();
        if (c.args[1] == "--json") {
            const auto records = JsonLines(out.str());
            ASSERT_EQ(records.size(), 4u) << out.str();
            const char* names[] = {"cr\r", "in\nner", "ta\tb"};
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(records[k]["old"].Text(), names[k]);
                EXPECT_EQ(records[k]["new"].Text(), "p" + std::string(names[k]));
                EXPECT_EQ(records[k]["status"].Text(), "renamed");
            }
            EXPECT_NE(out.str().find(R"("old":"cr\r")"), npos) << out.str();
        }
        if (c.args[0] == "--order")
            EXPECT_EQ(Names(),
                      (std::set<std::string>{"pcr\r", "cr", "pin\nner", "in", "ner", "pta\tb", "ta"}));
        else
            EXPECT_EQ(Names(), start) << c.args[1];
    }
    // Without the tab, -0's records carry the rest as they are.
    RemoveTree(dir.Path());
    MakeDir(dir.Path());
    MakeFiles({start.begin(), start.end()});
    out.str({});
    EXPECT_EQ(Run({"-0", "-n", "--order", "-", "--prefix", "p", dir.Path()}, "cr\r\0in\nner\0"s),
              cli::kExitDone);
    EXPECT_EQ(out.str(), "cr\r\tpcr\r\0in\nner\tpin\nner\0"s);
}

TEST_F(CliTest, ProblemWordsAreRedOnlyWhenColourIsAllowed) {
    MakeFiles({"a.txt", "a.doc"});
    for (const bool colour : {false, true}) {
        out.str({});
        outTerminal = true;
        outColour = colour;
        EXPECT_EQ(Run({"-n", "--ext", "x", dir.Path()}), cli::kExitFilesFailed);
        EXPECT_EQ(out.str(), colour ? "a.doc\ta.x\na.txt\ta.x\t\x1b[31mduplicate\x1b[0m\n"
                                    : "a.doc\ta.x\na.txt\ta.x\tduplicate\n");
    }
}
#endif

#ifndef _WIN32
// --recursive: the files of the folders under it, by their relative paths,
// each renamed in its own folder, the whole tree one batch. The cases spell
// their paths the POSIX way.
class CliTreeTest : public CliTest {
protected:
    CliTreeTest() {
        stateFolder = state.Path();
        for (const char* folder : {"x", "x/y z"}) std::filesystem::create_directory(dir / folder);
        MakeFiles({"b.txt", "a.txt", "x/c.txt", "x/y z/d.txt", "x/y z/e.txt"});
    }
    std::set<std::string> TreeNames() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
            if (e.is_regular_file()) names.insert(std::filesystem::relative(e.path(), dir.Path()).string());
        return names;
    }
    const std::set<std::string> start_ = {"a.txt", "b.txt", "x/c.txt", "x/y z/d.txt", "x/y z/e.txt"};
    TempDir state;
};

TEST_F(CliTreeTest, TheDryRunCarriesRelativePathsInEveryForm) {
    EXPECT_EQ(Run({"-n", "-r", "--base", "p", "--digits", "1", dir.Path()}), 0);
    EXPECT_EQ(out.str(), "a.txt\tp0.txt\nb.txt\tp1.txt\nx/c.txt\tx/p2.txt\nx/y z/d.txt\tx/y z/p3.txt\n"
                         "x/y z/e.txt\tx/y z/p4.txt\n");
    out.str({});
    EXPECT_EQ(Run({"-n", "-r", "-0", "--number-per-folder", "--base", "p", "--digits", "1", dir.Path()}), 0);
    constexpr char kRecords[] = "a.txt\tp0.txt\0b.txt\tp1.txt\0x/c.txt\tx/p0.txt\0x/y z/d.txt\tx/y z/p0.txt\0"
                                "x/y z/e.txt\tx/y z/p1.txt\0";
    EXPECT_EQ(out.str(), std::string(kRecords, sizeof kRecords - 1));
    out.str({});
    EXPECT_EQ(Run({"--json", "--depth", "1", "--prefix", "q", dir.Path()}), 0);
    std::istringstream lines(out.str());
    std::string line;
    std::vector<std::string> folders;
    while (std::getline(lines, line))
        if (line.find("\"folder\"") != std::string::npos) folders.push_back(line);
    ASSERT_EQ(folders.size(), 3u) << out.str(); // x/y z is deeper than 1
    EXPECT_EQ(folders[2],
              R"({"folder":"x","old":"x/c.txt","new":"x/qc.txt","status":"renamed","fallback":false})");
    EXPECT_EQ(TreeNames(), start_);
}

TEST_F(CliTreeTest, ATreeIsOneBatchAndOneUndo) {
    EXPECT_EQ(Run({"-r", "--suffix", "_s", dir.Path()}), 0);
    EXPECT_EQ(TreeNames(),
              (std::set<std::string>{"a_s.txt", "b_s.txt", "x/c_s.txt", "x/y z/d_s.txt", "x/y z/e_s.txt"}));
    out.str({});
    EXPECT_EQ(Run({"--history", dir.Path()}), 0);
    const std::string history = out.str();
    EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 1) << history;
    // A folder of the tree is held by the tree's journal no longer: its own
    // history is empty, and the tree's undo is the opened folder's.
    EXPECT_EQ(Run({"--undo", (dir / "x")}), 1);
    EXPECT_EQ(Run({"--undo", dir.Path()}), 0);
    EXPECT_EQ(TreeNames(), start_);
    EXPECT_EQ(Run({"--redo", dir.Path()}), 0);
    EXPECT_EQ(TreeNames().count("x/y z/e_s.txt"), 1u);
}

TEST_F(CliTreeTest, TheOrderTakesRelativePathsAndNothingOutside) {
    EXPECT_EQ(Run({"-r", "--base", "n", "--digits", "1", "--order", "-", dir.Path()},
                  "x/y z/e.txt\nb.txt\nx/y z/d.txt\n"),
              0);
    // A folder's files are taken together, where its first file stands.
    EXPECT_EQ(TreeNames(),
              (std::set<std::string>{"a.txt", "n2.txt", "x/c.txt", "x/y z/n0.txt", "x/y z/n1.txt"}));
    for (const char* outside : {"../a.txt", "x/../b.txt", "/etc/passwd", "x//c.txt"}) {
        err.str({});
        EXPECT_EQ(Run({"-r", "--seq", "--order", "-", dir.Path()}, std::string(outside) + "\n"),
                  cli::kExitUsage)
            << outside;
        EXPECT_NE(err.str().find(outside), std::string::npos) << err.str();
    }
}

// Several folders: one list (each file with its folder as given), one batch,
// one entry in the first folder's history, one undo.
TEST_F(CliTreeTest, SeveralFoldersAreOneBatchAndOneUndo) {
    TempDir other;
    WriteFile(other / "z.txt", "z");
    // An older batch of the second folder: the joint batch makes it stale.
    EXPECT_EQ(Run({"--prefix", "o", other.Path()}), 0);
    const std::string a = dir / "x";
    out.str({});
    EXPECT_EQ(Run({"-n", "--base", "p", "--digits", "1", a, other.Path() + "/"}), 0);
    EXPECT_EQ(out.str(),
              a + "/c.txt\t" + a + "/p0.txt\n" + other.Path() + "/oz.txt\t" + other.Path() + "/p1.txt\n");
    EXPECT_EQ(Run({"--base", "p", "--digits", "1", a, other.Path()}), 0);
    EXPECT_EQ(ListNames(a), (std::set<std::string>{"p0.txt", "y z"}));
    EXPECT_EQ(ListNames(other.Path()), (std::set<std::string>{"p1.txt"}));
    EXPECT_EQ(Run({"--undo", other.Path()}), 1); // its own history is gone
    EXPECT_EQ(Run({"--undo", a}), 0);
    EXPECT_EQ(ListNames(a), (std::set<std::string>{"c.txt", "y z"}));
    EXPECT_EQ(ListNames(other.Path()), (std::set<std::string>{"oz.txt"}));
    // One folder twice, or a step of the history over several, is refused.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--seq", a, a + "/"},
                                                 {"--seq", "-r", dir.Path(), a},
                                                 {"--undo", a, other.Path()},
                                                 {"--seq", "--order", "-", a, other.Path()}})
        EXPECT_EQ(Run(args), cli::kExitUsage) << args[1];
    EXPECT_EQ(TreeNames(), start_);
}

// Folders as items: a folder's whole name is its name, and it is renamed
// after everything in it, so that no path of the batch goes stale.
TEST_F(CliTreeTest, FoldersAreRenamedDeepestFirstAndUndoneExactly) {
    std::filesystem::rename(dir / "x", dir / "x.2024");
    const std::set<std::string> start = {"a.txt", "b.txt", "x.2024/c.txt", "x.2024/y z/d.txt",
                                         "x.2024/y z/e.txt"};
    EXPECT_EQ(Run({"-n", "-r", "--folders", "--base", "n", "--digits", "1", "--ext", "jpg", dir.Path()}), 0);
    // Folders before the files of their folder; no extension of a folder
    // is kept or given.
    EXPECT_EQ(out.str(), "x.2024\tn0\na.txt\tn1.jpg\nb.txt\tn2.jpg\nx.2024/y z\tx.2024/n3\n"
                         "x.2024/c.txt\tx.2024/n4.jpg\nx.2024/y z/d.txt\tx.2024/y z/n5.jpg\n"
                         "x.2024/y z/e.txt\tx.2024/y z/n6.jpg\n");
    EXPECT_EQ(Run({"-r", "--folders", "--base", "n", "--digits", "1", dir.Path()}), 0);
    EXPECT_EQ(TreeNames(),
              (std::set<std::string>{"n1.txt", "n2.txt", "n0/n4.txt", "n0/n3/n5.txt", "n0/n3/n6.txt"}));
    EXPECT_EQ(Run({"--undo", dir.Path()}), 0);
    EXPECT_EQ(TreeNames(), start);
    EXPECT_EQ(Run({"--redo", dir.Path()}), 0);
    EXPECT_EQ(Run({"--undo", dir.Path()}), 0);
    EXPECT_EQ(TreeNames(), start);
    // Only the folders, one level.
    out.str({});
    EXPECT_EQ(Run({"-n", "--only-folders", "--prefix", "p", dir.Path()}), 0);
    EXPECT_EQ(out.str(), "x.2024\tpx.2024\n");
}

// A folder and a file of one folder are one name space: a name one takes is
// the other's no more, and neither takes the other's place.
TEST_F(CliTreeTest, AFolderAndAFileOfOneFolderShareTheirNames) {
    std::filesystem::create_directory(dir / "a");
    out.str({});
    EXPECT_EQ(Run({"-n", "--folders", "--ext", "", dir.Path()}), cli::kExitFilesFailed);
    // The folder keeps its name, so it holds it as a file outside the batch would.
    EXPECT_EQ(out.str(), "a\ta\nx\tx\na.txt\ta\texists\nb.txt\tb\n");
    EXPECT_EQ(Run({"--folders", "--ext", "", "--overwrite", "yes", dir.Path()}), cli::kExitFilesFailed);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a"));
    EXPECT_EQ(ReadFile(dir / "a.txt"), "a.txt");
    // A folder never takes a file's name, asked or not.
    EXPECT_EQ(Run({"--folders", "--mask", "none", "--replace", "a", "b", "--overwrite", "yes", dir.Path()}),
              cli::kExitFilesFailed);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a"));
    EXPECT_EQ(ReadFile(dir / "b"), "b.txt");
    for (const char* refused : {"--time", "--attr"}) {
        const std::vector<std::string> args{
            "--folders", refused, refused == std::string("--time") ? "2001/01/01 00:00:00" : "R", dir.Path()};
        EXPECT_EQ(Run(args), cli::kExitUsage) << refused;
    }
}

// Where files get new numbers when renamed (sshfs, FAT through FUSE), a
// renamed folder could not be followed by its journal: its folders are told
// and left out, its files renamed.
TEST_F(CliTreeTest, FoldersOfAVolumeWithoutIdentitiesAreLeftOut) {
    RenumberingFileSystem renumbering(*fs);
    EXPECT_EQ(Run({"--folders", "--prefix", "p", dir.Path()}, {}, false, &renumbering),
              cli::kExitFilesFailed);
    EXPECT_NE(err.str().find("フォルダは飛ばします: ."), std::string::npos) << err.str();
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"pa.txt", "pb.txt", "x"}));
}

// Root reads every folder, so the reading fails by injection.
TEST_F(CliTreeTest, AnUnreadableSubfolderIsToldAndSkipped) {
    FaultyFileSystem faulty;
    faulty.FailWhen([](const FsCall& c) { return c.op == FsOp::ListFolder && c.path.ends_with("y z"); },
                    TFailure::Denied);
    EXPECT_EQ(Run({"-r", "--prefix", "p", dir.Path()}, {}, false, &faulty), cli::kExitFilesFailed);
    EXPECT_NE(err.str().find("サブフォルダーを読めないので飛ばします: x/y z"), std::string::npos)
        << err.str();
    EXPECT_EQ(TreeNames(),
              (std::set<std::string>{"pa.txt", "pb.txt", "x/pc.txt", "x/y z/d.txt", "x/y z/e.txt"}));
}
#endif

} // namespace
} // namespace yotsubane::test
