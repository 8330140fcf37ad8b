// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/AskOverwrite.h"
#include "app/ErrorReport.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "engine/BatchMessages.h"
#include "listing/widgets/FileListBoxEx.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::ListNames;
using test::TempDir;
using test::WriteFile;
using A = TOverwriteAnswer;
using Names = std::set<std::string>;

class ExecuteTest : public QObject {
    Q_OBJECT

    test::FaultyFileSystem fs_;
    // Filled by the messenger that Start creates. Start empties it, and a test that expects one
    // error per attempt clears it again between attempts.
    QStringList errors_;
    // Does not own the messenger: Start keeps this pointer and then gives the object away with the
    // startup data. It is null before the first Start, and a second Start in the same test points
    // it at the new window's messenger.
    RecordingMessenger* messenger_ = nullptr;
    TempDir settingsDir_;

    // The window on a folder, with the options of a first start.
    std::unique_ptr<TfrmMain> Start(const TempDir& dir) {
        errors_.clear();
        TStartup startup;
        startup.args = {dir.Path()};
        startup.settingsPath = settingsDir_ / "none.ini";
        auto messenger = std::make_unique<RecordingMessenger>(errors_);
        messenger_ = messenger.get();
        startup.messenger = std::move(messenger);
        return StartWindow(fs_, std::move(startup));
    }
    // Each file holds its own name as its content.
    static void Files(const TempDir& dir, const std::vector<std::string>& names) {
        for (const auto& name : names) WriteFile(dir / name, name);
    }
    // The filter "?" as a person would apply it.
    static void ShowOnlySingleLetters(TfrmMain& w) {
        auto* filter = w.findChild<QLineEdit*>(QStringLiteral("edtFilter"));
        filter->setText(QStringLiteral("?"));
        // QLineEdit::setText resets the modified flag, which typing would have set, so it is set
        // by hand before the filter is applied.
        filter->setModified(true);
        w.btnApplyFilterClick();
    }
    // Begins from the cleared settings so that numbering is the only change to the names. The step
    // is left as the cleared settings have it; a test that needs another one sets it on the
    // result.
    static TRenameSettings Numbering(int digits, int start) {
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = true;
        s.NumberLength = digits;
        s.StartNumber = start;
        return s;
    }

private Q_SLOTS:
    // The filter takes "re:" and a pattern as the command line's
    // --filter-regex does; a pattern that does not compile is reported in
    // Japanese and lists nothing, and numbered conflicts land as previewed.
    void theFilterTakesARegularExpression() {
        TempDir dir;
        Files(dir, {"IMG_001.jpg", "IMG_002.JPG", "a;b.txt", "notes.txt", "IMG.jpg"});
        auto w = Start(dir);
        auto* filter = w->findChild<QLineEdit*>(QStringLiteral("edtFilter"));
        filter->setText(QStringLiteral("re:^IMG_\\d+\\.(?i:jpg)$"));
        filter->setModified(true);
        w->btnApplyFilterClick();
        QCOMPARE(w->FileList().ItemNames(), (std::vector<std::string>{"IMG_001.jpg", "IMG_002.JPG"}));
        TRenameSettings s = ClearedRenameSettings();
        s.Replace = s.Replace_Regex = true;
        s.Replace_Before = "_\\d+";
        s.Replace_After = "";
        s.NumberConflicts = true;
        w->Options().Apply(s);
        w->findChild<QAction*>(QStringLiteral("mnuExecute"))->trigger();
        QCOMPARE(ListNames(dir.Path()), (Names{"IMG (2).jpg", "IMG.JPG", "IMG.jpg", "a;b.txt", "notes.txt"}));
        filter->setText(QStringLiteral("re:;"));
        filter->setModified(true);
        w->btnApplyFilterClick();
        QCOMPARE(w->FileList().ItemNames(), (std::vector<std::string>{"a;b.txt"}));
        QVERIFY(errors_.isEmpty());
        filter->setText(QStringLiteral("re:IMG_(\\d"));
        filter->setModified(true);
        w->btnApplyFilterClick();
        QCOMPARE(errors_.size(), 1);
        QCOMPARE(errors_.front(),
                 QStringLiteral("正規表現が正しくありません（7 文字目）: 閉じる ) がありません."));
    }

    void defaultOptionsOnThreeFiles() {
        TempDir dir;
        Files(dir, {"b.txt", "a.txt", "c.txt"});
        auto w = Start(dir);
        // The descending order decides who gets which number: c comes first and becomes c000000, b
        // gets 000001 and a gets 000002.
        w->findChild<QAction*>(QStringLiteral("mnuSortOfDescending"))->trigger();
        // Attached after the sort, so that only signals sent from here on are recorded.
        QSignalSpy status(w.get(), &TfrmMain::StatusChanged);
        w->findChild<QAction*>(QStringLiteral("mnuExecute"))->trigger();
        QStringList progress;
        // The signal carries a panel index and a text. Only panel 1 holds the progress; texts for
        // other panels are passed over.
        for (const auto& call : status)
            if (call[0].toInt() == 1) progress << call[1].toString();
        // One report per file, with the percentage cut and not rounded: 2 of 3 is 66.67 and shows
        // as 66. The empty text at the end clears the panel.
        QCOMPARE(progress, (QStringList{QStringLiteral("33 ％完了"), QStringLiteral("66 ％完了"),
                                        QStringLiteral("100 ％完了"), QString()}));
        // Renamed in the list's order, then read again in the sort order.
        QCOMPARE(ListNames(dir.Path()), (Names{"a000002.txt", "b000001.txt", "c000000.txt"}));
        QCOMPARE(w->FileList().ItemNames(),
                 (std::vector<std::string>{"c000000.txt", "b000001.txt", "a000002.txt"}));
        // Once the command returns, the window must be usable again: panel empty, not busy,
        // controls enabled.
        QCOMPARE(w->StatusText(1), QString());
        QVERIFY(!w->Busy());
        QVERIFY(w->findChild<QWidget*>(QStringLiteral("zzBaseLeft"))->isEnabled());
        QVERIFY(errors_.isEmpty());
    }

    void theDigitsQuestion() {
        TempDir dir;
        for (int i = 0; i < 12; ++i) WriteFile(dir / ("f" + std::to_string(10 + i) + ".x"), "");
        auto w = Start(dir);
        w->Options().Apply(Numbering(1, 0));
        w->mnuExecuteClick(); // answered No
        QCOMPARE(messenger_->questions,
                 QStringList{QStringLiteral("連番の桁数が小さすぎます。最低でも 2桁は必要です。\n\n 2 "
                                            "桁に変更して続行しますか？")});
        QCOMPARE(ListNames(dir.Path()).count("f10.x"), 1u);
        QCOMPARE(w->StatusText(1), QStringLiteral("何もリネームしていません。"));
        QCOMPARE(w->Options().Gather().NumberLength, 1);
        messenger_->yesNo = {true};
        w->mnuExecuteClick();
        QCOMPARE(w->Options().Gather().NumberLength, 2);
        QCOMPARE(ListNames(dir.Path()).count("f1000.x"), 1u);
        QCOMPARE(ListNames(dir.Path()).count("f2111.x"), 1u);
    }

    // Counting down from too small a start is refused before anything moves;
    // counting in tens asks for the digits the step needs.
    void theStepIsCheckedBeforeTheBatch() {
        TempDir dir;
        Files(dir, {"a.x", "b.x", "c.x"});
        auto w = Start(dir);
        TRenameSettings s = Numbering(1, 1);
        // Three files from 1 by -1 would get 1, 0 and -1, and the last is below zero.
        s.NumberStep = -1;
        w->Options().Apply(s);
        w->mnuExecuteClick();
        QCOMPARE(errors_.size(), 1);
        QVERIFY(errors_.front().startsWith(QStringLiteral("増分 -1 では、開始番号 1 から 3 個")));
        QCOMPARE(ListNames(dir.Path()), (Names{"a.x", "b.x", "c.x"}));
        // From 1 by 5 the numbers are 1, 6 and 11. There are only three files, yet the last number
        // needs two digits, so the check has to look at the numbers and not at the file count.
        s.NumberStep = 5;
        s.NumberFirst = true;
        w->Options().Apply(s);
        messenger_->yesNo = {true};
        w->mnuExecuteClick();
        // The messenger is the same for both attempts, so one question in all also shows that the
        // refused attempt asked nothing.
        QCOMPARE(messenger_->questions.size(), 1);
        QVERIFY(messenger_->questions.front().contains(QStringLiteral("最低でも 2桁")));
        QCOMPARE(ListNames(dir.Path()), (Names{"01a.x", "06b.x", "11c.x"}));
    }

    // F5 with a pattern that cannot make every name says why and moves
    // nothing; a good one renames with its groups.
    void aRegularExpressionIsCheckedBeforeTheBatch() {
        TempDir dir;
        Files(dir, {"IMG_1.jpg", "IMG_22.jpg", std::string(200, 'a') + "b.jpg"});
        const Names before = ListNames(dir.Path());
        auto w = Start(dir);
        TRenameSettings s = ClearedRenameSettings();
        s.Replace = s.Replace_Regex = true;
        s.Replace_After = "x";
        for (const char* bad : {"IMG_(", "(a+)+$"}) {
            errors_.clear();
            s.Replace_Before = bad;
            w->Options().Apply(s);
            w->mnuExecuteClick();
            QCOMPARE(errors_.size(), 1);
            QVERIFY2(errors_.front().startsWith(QStringLiteral("正規表現")), qPrintable(errors_.front()));
            QCOMPARE(ListNames(dir.Path()), before);
        }
        QCOMPARE(errors_.front(), QStringLiteral("正規表現の照合が限度を超えました: 照合の手数の上限"));
        errors_.clear();
        s.Replace_Before = "^IMG_(\\d+)$";
        s.Replace_After = "photo$1";
        w->Options().Apply(s);
        w->mnuExecuteClick();
        QVERIFY(errors_.isEmpty());
        QCOMPARE(ListNames(dir.Path()),
                 (Names{"photo1.jpg", "photo22.jpg", std::string(200, 'a') + "b.jpg"}));
    }

    void overwriteAnswersAcrossCollisions() {
        struct Case {
            std::deque<A> answers;
            Names after;
            int questions;
        };
        // The filter leaves a, b, c and d, numbered from 1. Their targets a1, b2 and c3 exist and
        // d4 is free, so d is renamed in every case. In the second case a is kept by No, then Yes
        // to all covers both b and c, which makes two questions.
        const Case cases[] = {
            {{A::oaYes, A::oaNo, A::oaNo}, {"a1", "b", "b2", "c", "c3", "d4"}, 3},
            {{A::oaNo, A::oaYesToAll}, {"a", "a1", "b2", "c3", "d4"}, 2},
            {{A::oaNoToAll}, {"a", "a1", "b", "b2", "c", "c3", "d4"}, 1},
        };
        for (const auto& c : cases) {
            TempDir dir;
            Files(dir, {"a", "b", "c", "d", "a1", "b2", "c3"});
            auto w = Start(dir);
            ShowOnlySingleLetters(*w);
            QCOMPARE(w->FileList().Count(), 4);
            w->Options().Apply(Numbering(1, 1));
            // Set after Start, which has just replaced the messenger.
            messenger_->overwrite = c.answers;
            w->mnuExecuteClick();
            QCOMPARE(ListNames(dir.Path()), c.after);
            QCOMPARE(messenger_->questions.size(), c.questions);
        }
    }

    // The file in the way is not listed: only such a file can be overwritten.
    void theOverwriteQuestionNamesBothFiles() {
        TempDir dir;
        Files(dir, {"a", "a.x"});
        auto w = Start(dir);
        ShowOnlySingleLetters(*w);
        TRenameSettings s = ClearedRenameSettings();
        s.Extension = true;
        s.Extention_Value = "x";
        w->Options().Apply(s);
        w->mnuExecuteClick();
        QCOMPARE(messenger_->questions, QStringList{QString::fromStdString(OverwriteMessage(
                                            "a", "a.x", {TOverwriteFate::Kind::Deleted, {}}))});
    }

    void onlyTimeAndAttributes() {
        TempDir dir;
        Files(dir, {"a.txt", "b.txt"});
        auto w = Start(dir);
        TRenameSettings s = ClearedRenameSettings();
        s.Attribute = true;
        s.AttrReadOnly = true;
        w->Options().Apply(s);
        // Counted after the window has started, so that only folders made by the batch would show.
        // With no name to change, no temporary folder may be made.
        const std::size_t before = fs_.CountOf(test::FsOp::MakeFolder);
        w->mnuExecuteClick();
        QCOMPARE(fs_.CountOf(test::FsOp::MakeFolder), before);
        QCOMPARE(ListNames(dir.Path()), (Names{"a.txt", "b.txt"}));
        QCOMPARE(*fs_.ReadAttributes(dir / "a.txt") & faReadOnly, faReadOnly);
        QCOMPARE(w->FileList().Count(), 2);
    }

    void nothingToDoDoesNothing() {
        TempDir dir, empty;
        Files(dir, {"a.txt"});
        auto w = Start(dir);
        w->Options().Apply(ClearedRenameSettings());
        // The preview's own report of the new options comes first.
        QTRY_VERIFY(!w->Preview().Busy());
        // Delivers signals still queued, so that the spy created next does not count them.
        QCoreApplication::processEvents();
        QSignalSpy status(w.get(), &TfrmMain::StatusChanged);
        w->mnuExecuteClick();
        QCOMPARE(ListNames(dir.Path()), Names{"a.txt"});
        // The second way of having nothing to do: the options of a first start on a folder without
        // files.
        auto none = Start(empty);
        QTRY_VERIFY(!none->Preview().Busy());
        QCoreApplication::processEvents();
        QSignalSpy noStatus(none.get(), &TfrmMain::StatusChanged);
        none->mnuExecuteClick();
        // Neither count can be negative, so a sum of zero means that both windows stayed silent.
        QCOMPARE(status.count() + noStatus.count(), 0);
        QVERIFY(messenger_->questions.isEmpty());
    }

    // While the batch waits for an answer, the window is busy and F5 does nothing.
    void aSecondExecuteDuringABatchDoesNothing() {
        TempDir dir;
        Files(dir, {"a", "b", "a1"});
        auto w = Start(dir);
        ShowOnlySingleLetters(*w);
        w->Options().Apply(Numbering(1, 1));
        bool sawBusy = false;
        // Runs inside the first batch, while a waits for an answer about a1. Both ways in are
        // tried, the key and the direct call. A second batch would ask again or renumber the
        // files, which the question count and the names below would show.
        messenger_->whileAsking = [&] {
            sawBusy = w->Busy() && !w->findChild<QWidget*>(QStringLiteral("zzBaseRight"))->isEnabled();
            QTest::keyClick(w.get(), Qt::Key_F5);
            w->mnuExecuteClick();
        };
        w->mnuExecuteClick();
        QVERIFY(sawBusy);
        QCOMPARE(messenger_->questions.size(), 1);
        QCOMPARE(ListNames(dir.Path()), (Names{"a", "a1", "b2"}));
    }

    // After the batch, one error list: each file that kept its name, with
    // its new name and the reason, and each that missed its time; a long
    // list shows its first lines and counts the rest.
    void failedFilesAreListedWithTheirReasons() {
        TempDir dir;
        std::vector<std::string> names = {"reason_a.txt", "reason_b.txt"};
        for (int i = 0; i < 22; ++i) names.push_back("reason_many" + std::to_string(100 + i) + ".txt");
        Files(dir, names);
        const auto endsWith = [](std::string name) {
            return [name = std::move(name)](const test::FsCall& c) {
                return c.op == test::FsOp::MoveEntry && c.to.ends_with("/" + name);
            };
        };
        fs_.FailWhen(endsWith("x_reason_a.txt"), TFailure::DiskFull);
        fs_.FailWhen(
            [](const test::FsCall& c) {
                return c.op == test::FsOp::WriteModifiedTime && c.path.ends_with("/x_reason_b.txt");
            },
            TFailure::ReadOnly);
        fs_.FailWhen(
            [](const test::FsCall& c) {
                return c.op == test::FsOp::MoveEntry && c.to.find("/x_reason_many") != std::string::npos;
            },
            TFailure::Busy);
        auto w = Start(dir);
        TRenameSettings s = ClearedRenameSettings();
        s.Prefix = true;
        s.Prefix_Value = "x_";
        s.Timestamp = true;
        s.Datetime = "2024/01/02 03:04:05";
        w->Options().Apply(s);
        w->mnuExecuteClick();
        QCOMPARE(errors_.size(), 1);
        const QStringList lines = errors_.front().split(QLatin1Char('\n'));
        QCOMPARE(lines.mid(0, 3),
                 (QStringList{QStringLiteral("次のファイルはリネームできませんでした。"),
                              QStringLiteral("reason_a.txt → x_reason_a.txt: ディスクがいっぱいです"),
                              QStringLiteral("reason_many100.txt → x_reason_many100.txt: "
                                             "ほかのプログラムが使用中です")}));
        QCOMPARE(lines.mid(21),
                 (QStringList{QStringLiteral("ほか 3 件"), QString(),
                              QStringLiteral("次のファイルは時刻・属性を変更できませんでした。"),
                              QStringLiteral("x_reason_b.txt: 読み取り専用です")}));
        QVERIFY(ListNames(dir.Path()).count("x_reason_b.txt") == 1);
        QVERIFY(!w->Busy());
    }

    void filesLeftAreReportedOnce() {
        TempDir dir;
        Files(dir, {"a.txt", "b.txt", "c.txt"});
        fs_.FailWhen([](const test::FsCall& c) {
            return c.op == test::FsOp::MoveEntry && c.path.find("/tmp0000/") != std::string::npos &&
                   c.path.find("/tmp0000/c") == std::string::npos;
        });
        auto w = Start(dir);
        // A change of case alone passes through the temporary folder.
        TRenameSettings upper = ClearedRenameSettings();
        upper.UpperLower = true;
        w->Options().Apply(upper);
        w->mnuExecuteClick();
        // What happened, then the menu item that brings the files back.
        QCOMPARE(errors_.size(), 1);
        QVERIFY(errors_.front().startsWith(QString::fromStdString(FilesLeftMessage(dir / "tmp0000"))));
        QVERIFY(errors_.front().endsWith(QStringLiteral(
            "「編集」メニューの「元に戻す」で、このリネーム全体を元に戻せます（残ったファイルも元の"
            "名前に戻ります）。ファイルを使っているプログラムがあれば、先に閉じてください。")));
        QCOMPARE(ListNames(dir / "tmp0000"), (Names{"a.txt", "b.txt"}));
        QCOMPARE(w->FileList().ItemNames(), std::vector<std::string>{"C.TXT"});
        QVERIFY(!w->Busy());
    }

    // The overwrite question shows its whole text, long names shortened in
    // their middle only when the screen is too narrow for them, and stays on
    // the screen; a short question keeps the dialog's own size.
    // The question opens in the middle of the screen; Esc, with no cancel
    // button to stand for, answers No, whichever button has the focus.
    void escapeAnswersTheOverwriteQuestionWithNo_data() {
        QTest::addColumn<QString>("focused");
        QTest::newRow("はい") << "Button1";
        QTest::newRow("いいえ") << "Button2";
        QTest::newRow("全てはい") << "Button3";
        QTest::newRow("全ていいえ") << "Button4";
    }
    void escapeAnswersTheOverwriteQuestionWithNo() {
        QFETCH(QString, focused);
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TMessageBoxMessenger messenger(&owner);
        QRect frame;
        bool stillShown = false;
        // A dialog that Esc leaves open is answered Yes, so that it fails.
        std::function<void()> answer = [&] {
            auto* dialog = qobject_cast<TfrmAskOverwrite*>(QApplication::activeModalWidget());
            if (!dialog) return QTimer::singleShot(0, answer);
            frame = dialog->frameGeometry();
            if (!QTest::qWaitForWindowActive(dialog)) return dialog->done(TfrmAskOverwrite::mrYes);
            dialog->findChild<QPushButton*>(focused)->setFocus();
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
            stillShown = dialog->isVisible();
            if (stillShown) dialog->done(TfrmAskOverwrite::mrYes);
        };
        QTimer::singleShot(0, answer);
        const QString message = QString::fromStdString(OverwriteMessage("a.txt", "b.txt", {}));
        QCOMPARE(messenger.AskOverwrite(message), A::oaNo);
        QVERIFY(!stillShown);
        const QRect area = owner.screen()->availableGeometry();
        QVERIFY(area.contains(frame));
        QVERIFY((frame.center() - area.center()).manhattanLength() <= 2);
    }

    void theOverwriteQuestionFitsItsText_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("short") << 5;
        QTest::newRow("78 characters") << 78;
        QTest::newRow("300 characters") << 300;
        QTest::newRow("4000 characters") << 4000;
    }
    void theOverwriteQuestionFitsItsText() {
        QFETCH(int, length);
        QString name;
        for (int i = 0; name.size() < length; ++i) name += QString::number(i % 10);
        name = name.left(length - 4) + QStringLiteral(".txt");
        const QString renamed = QStringLiteral("新") + name;
        QWidget owner;
        TfrmAskOverwrite dialog(&owner);
        const QString message =
            QString::fromStdString(OverwriteMessage(name.toStdString(), renamed.toStdString(), {}));
        dialog.SetMessage(message);
        QCOMPARE(dialog.Message(), message);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        const QRect area = dialog.screen()->availableGeometry();
        QVERIFY(area.contains(dialog.frameGeometry()));
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
        const QString shown = label->text();
        const QRect needed =
            label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1 << 20), Qt::TextWordWrap, shown);
        QVERIFY(needed.width() <= label->width());
        QVERIFY(needed.height() <= label->height());
        for (const char* buttonName : {"Button1", "Button4"}) {
            const auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(buttonName));
            QVERIFY(dialog.rect().contains(button->geometry()));
            QVERIFY(!button->geometry().intersects(label->geometry()));
        }
        // Both sentences whole, both names by their start and end.
        for (const char* sentence : {"をリネームしようとしましたが、このフォルダには",
                                     "\n\nリネーム後のファイル名： ", "上書きしてもよろしいですか？"})
            QVERIFY(shown.contains(QString::fromUtf8(sentence)));
        for (const QString& n : {name, renamed})
            QVERIFY(shown.contains(n.left(3)) && shown.contains(n.right(6)));
        if (length <= 78) QCOMPARE(shown, message);
        if (length == 5) QCOMPARE(dialog.size(), QSize(347, 160));
        if (length == 4000) QVERIFY(shown.size() < message.size());
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::ExecuteTest)
#include "ExecuteTest.moc"
