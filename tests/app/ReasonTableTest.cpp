// SPDX-License-Identifier: MIT
// The reason of a failed file reads the same in the window's error list, on
// the command line and in the dry run's JSON: one text for each failure, the
// system's own words where it has no name for it.
#include <QTest>

#include <sstream>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "cli/CliRun.h"
#include "cli/JsonReader.h"
#include "engine/FailureText.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

Q_DECLARE_METATYPE(yotsubane::TFailure)

namespace yotsubane {

using test::TempDir;
using test::WriteFile;

class ReasonTableTest : public QObject {
    Q_OBJECT

    TempDir settingsDir_;

    // The second file's move to its new name fails for `why`.
    static void FailSecond(test::FaultyFileSystem& fs, TFailure why, const std::string& said) {
        fs.FailWhen(
            [](const test::FsCall& c) {
                return c.op == test::FsOp::MoveEntry && c.to.ends_with(test::NativePath("/new000001.txt"));
            },
            why, said);
    }
    static void TwoFiles(const TempDir& dir) {
        WriteFile(dir / "a.txt", "a");
        WriteFile(dir / "b.txt", "b");
    }

    // The error list after the batch "new" and a number in the window.
    QStringList WindowErrors(TFailure why, const std::string& said) {
        const TempDir dir;
        TwoFiles(dir);
        test::FaultyFileSystem fs;
        FailSecond(fs, why, said);
        QStringList errors;
        TStartup startup;
        startup.args = {dir.Path()};
        startup.settingsPath = settingsDir_ / "none.ini";
        startup.messenger = std::make_unique<RecordingMessenger>(errors);
        const auto w = StartWindow(fs, std::move(startup));
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = true;
        s.AppendSeq = false;
        s.BaseFileName = "new";
        s.NumberLength = 6;
        s.StartNumber = 0;
        w->Options().Apply(s);
        w->mnuExecuteClick();
        return errors;
    }

    // Standard error of the same batch on the command line.
    static std::string CommandLineErrors(TFailure why, const std::string& said) {
        const TempDir dir;
        TwoFiles(dir);
        test::FaultyFileSystem fs;
        FailSecond(fs, why, said);
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        cli::CliIo io{in, out, err, nullptr, false, false};
        const int status = cli::RunCli({"--seq", "--base", "new", dir.Path()}, io, fs);
        if (status != cli::kExitFilesFailed) return "exit " + std::to_string(status);
        return err.str();
    }

    // The JSON line of the file listed as `oldName`.
    static std::optional<test::JsonValue> RowOf(const std::string& lines, const std::string& oldName) {
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) {
            auto value = test::JsonReader::Parse(line);
            if (value && value->Has("old") && (*value)["old"].Text() == oldName) return value;
        }
        return std::nullopt;
    }

private Q_SLOTS:
    void eachReasonReadsAlikeInTheWindowAndOnTheCommandLine_data() {
        QTest::addColumn<TFailure>("why");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("reason");
        QTest::newRow("permission") << TFailure::Denied << QString() << QStringLiteral("許可がありません");
        QTest::newRow("read-only") << TFailure::ReadOnly << QString() << QStringLiteral("読み取り専用です");
        QTest::newRow("no space") << TFailure::DiskFull << QString()
                                  << QStringLiteral("ディスクがいっぱいです");
        QTest::newRow("name too long")
            << TFailure::NameTooLong << QString() << QStringLiteral("名前が長すぎます");
        QTest::newRow("not found") << TFailure::NotFound << QString()
                                   << QStringLiteral("見つかりません（取り外されたかもしれません）");
        QTest::newRow("busy") << TFailure::Busy << QString()
                              << QStringLiteral("ほかのプログラムが使用中です");
        // No name of ours: the system's own words, as it said them.
        QTest::newRow("the system's words")
            << TFailure::Other << QStringLiteral("Too many links") << QStringLiteral("Too many links");
        QTest::newRow("no words") << TFailure::Other << QString() << QString();
    }
    void eachReasonReadsAlikeInTheWindowAndOnTheCommandLine() {
        QFETCH(TFailure, why);
        QFETCH(QString, said);
        QFETCH(QString, reason);
        const std::string saidText = said.toStdString();
        QCOMPARE(QString::fromStdString(FailureText(why, {}, saidText)), reason);
        const QString line = QStringLiteral("b.txt → new000001.txt") +
                             (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);

        const QStringList window = WindowErrors(why, saidText);
        QCOMPARE(window.size(), 1);
        QCOMPARE(window.front(), QStringLiteral("次のファイルはリネームできませんでした。\n") + line);

        QCOMPARE(QString::fromStdString(CommandLineErrors(why, saidText)),
                 QStringLiteral("失敗: ") + line + "\n");
    }

    // A folder that cannot be listed when the batch begins refuses it in the
    // window too, naming the folder and the reason; nothing moves.
    void aFolderThatCannotBeListedRefusesTheWindowsBatch() {
        const TempDir dir;
        TwoFiles(dir);
        test::FaultyFileSystem fs;
        QStringList errors;
        TStartup startup;
        startup.args = {dir.Path()};
        startup.settingsPath = settingsDir_ / "none.ini";
        startup.messenger = std::make_unique<RecordingMessenger>(errors);
        const auto w = StartWindow(fs, std::move(startup));
        QCOMPARE(w->FileList().ItemNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
        // Listed once by the window; from now on the folder refuses it.
        fs.FailWhen(test::OpIs(test::FsOp::ListFolder), TFailure::Denied);
        TRenameSettings s = ClearedRenameSettings();
        s.Prefix = true;
        s.Prefix_Value = "x_";
        w->Options().Apply(s);
        w->mnuExecuteClick();
        QCOMPARE(
            errors,
            QStringList{QStringLiteral(
                            "フォルダの中を一覧できないため、何も変更しませんでした（許可がありません）: ") +
                        QString::fromStdString(dir.Path())});
        QCOMPARE(test::ListNames(dir.Path()), (std::set<std::string>{"a.txt", "b.txt"}));
    }

    // The same for the window's undo: refused with the folder and the reason,
    // the batch kept for the undo once the folder can be listed.
    void aFolderThatCannotBeListedRefusesTheWindowsUndo() {
        const TempDir dir;
        const TempDir state;
        TwoFiles(dir);
        test::FaultyFileSystem fs;
        QStringList errors;
        TStartup startup;
        startup.args = {dir.Path()};
        startup.settingsPath = settingsDir_ / "none.ini";
        startup.stateFolder = state.Path();
        auto messenger = std::make_unique<RecordingMessenger>(errors);
        messenger->yesNo = {true, true};
        startup.messenger = std::move(messenger);
        const auto w = StartWindow(fs, std::move(startup));
        TRenameSettings s = ClearedRenameSettings();
        s.Prefix = true;
        s.Prefix_Value = "x_";
        w->Options().Apply(s);
        w->mnuExecuteClick();
        QCOMPARE(errors, QStringList());
        const auto undo = [&] { w->findChild<QAction*>(QStringLiteral("mnuUndo"))->trigger(); };
        bool closed = true;
        fs.FailWhen([&closed](const test::FsCall& c) { return closed && c.op == test::FsOp::ListFolder; },
                    TFailure::Denied);
        undo();
        QCOMPARE(
            errors,
            QStringList{QStringLiteral(
                            "フォルダの中を一覧できないため、何も変更しませんでした（許可がありません）: ") +
                        QString::fromStdString(dir.Path())});
        QCOMPARE(test::ListNames(dir.Path()), (std::set<std::string>{"x_a.txt", "x_b.txt"}));
        closed = false;
        errors.clear();
        undo();
        QCOMPARE(errors, QStringList());
        QCOMPARE(test::ListNames(dir.Path()), (std::set<std::string>{"a.txt", "b.txt"}));
    }

    // The problems a dry run can foresee carry the same reason in JSON, with a
    // word that programs can rely on.
    void theJsonOfADryRunGivesEachProblemItsReason() {
        const TempDir dir;
        TwoFiles(dir);
        WriteFile(dir / "x_a.txt", "taken");
        WriteFile(dir / "c.jpg", "c");
        WriteFile(dir / "c.png", "c");
        WriteFile(dir / "order", "a.txt\nb.txt\ngone.txt\n");
        const std::string longPrefix(300, 'l');
        const struct {
            std::vector<std::string> args;
            std::string oldName;
            TFailure why;
            std::string token;
        } cases[] = {
            {{"--prefix", "x_", "--mask", "a.txt"}, "a.txt", TFailure::Exists, "exists"},
            {{"--order", dir / "order", "--prefix", "x_"}, "gone.txt", TFailure::NotFound, "not_found"},
            {{"--prefix", longPrefix, "--mask", "a.txt"}, "a.txt", TFailure::NameTooLong, "name_too_long"},
            {{"--ext", "txt", "--mask", "c.*"}, "c.png", TFailure::TakenInBatch, "taken_in_batch"},
        };
        for (const auto& c : cases) {
            std::istringstream in;
            std::ostringstream out;
            std::ostringstream err;
            cli::CliIo io{in, out, err, nullptr, false, false};
            auto args = c.args;
            args.insert(args.begin(), "--json");
            args.push_back(dir.Path());
            const auto fs = MakeNativeFileSystem();
            QCOMPARE(cli::RunCli(args, io, *fs), cli::kExitFilesFailed);
            const auto row = RowOf(out.str(), c.oldName);
            QVERIFY2(row && row->Has("reason"), out.str().c_str());
            QCOMPARE(QString::fromStdString((*row)["reason"]["token"].Text()),
                     QString::fromStdString(c.token));
            QCOMPARE(QString::fromStdString((*row)["reason"]["text"].Text()),
                     QString::fromStdString(FailureText(c.why)));
        }
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::ReasonTableTest)
#include "ReasonTableTest.moc"
