// SPDX-License-Identifier: MIT
#include <QAction>
#include <QMenu>
#include <QTest>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "engine/ExecuteRename.h"
#include "engine/JournalWriter.h"
#include "engine/Undo.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::ListNames;
using test::TempDir;
using test::WriteFile;
using Names = std::set<std::string>;

class UndoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;
    RecordingMessenger* messenger_ = nullptr;
    TempDir settingsDir_;
    TempDir state_;
    TempDir home_;

    std::unique_ptr<TfrmMain> Start(const TempDir& dir, std::deque<bool> answers = {}) {
        errors_.clear();
        TStartup startup;
        startup.args = {dir.Path()};
        startup.settingsPath = settingsDir_ / "none.ini";
        startup.stateFolder = state_.Path();
        startup.trash = MakeNativeTrash(home_ / "Trash");
        auto messenger = std::make_unique<RecordingMessenger>(errors_);
        messenger->yesNo = std::move(answers);
        messenger_ = messenger.get();
        startup.messenger = std::move(messenger);
        auto w = StartWindow(*fs_, std::move(startup));
        QCoreApplication::processEvents(); // the recovery question waits for the loop
        return w;
    }
    static QAction* UndoItem(TfrmMain& w) { return w.findChild<QAction*>(QStringLiteral("mnuUndo")); }
    static TRenameSettings Numbering() {
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = true;
        s.NumberLength = 1;
        s.StartNumber = 1;
        return s;
    }

    // A batch cut off after its files went into the temporary folder.
    void LeaveInterrupted(const TempDir& dir, const std::vector<std::string>& names) {
        const std::string temp = *MakeTempFolder(dir.Path(), *fs_);
        TJournalWriter journal(JournalPathFor(state_.Path(), dir.Path(), *fs_), *fs_, false);
        QVERIFY(journal.BatchStarted(dir.Path(), temp, names));
        for (std::size_t i = 0; i < names.size(); ++i)
            fs_->MoveEntry(dir / names[i], fs_->JoinPath(temp, names[i]));
    }

private Q_SLOTS:
    void theUndoItemIsFirstAndFollowsTheLastBatch() {
        TempDir dir;
        WriteFile(dir / "a.txt", "a");
        WriteFile(dir / "b.txt", "b");
        auto w = Start(dir);
        QAction* undo = UndoItem(*w);
        QCOMPARE(w->findChild<QMenu*>(QStringLiteral("mnuEdit"))->actions().first(), undo);
        QCOMPARE(undo->text(), QStringLiteral("元に戻す(&Z)"));
        QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QVERIFY(!undo->isEnabled());

        w->Options().Apply(Numbering());
        w->mnuExecuteClick();
        QCOMPARE(ListNames(dir.Path()), (Names{"a1.txt", "b2.txt"}));
        QVERIFY(undo->isEnabled());

        w->SetBusy(true);
        undo->trigger(); // refused while busy
        QVERIFY(messenger_->questions.isEmpty());
        w->SetBusy(false);

        undo->trigger(); // answered No
        QCOMPARE(messenger_->questions,
                 QStringList{QStringLiteral("直前のリネーム（2個のファイル）を元に戻しますか？")});
        QCOMPARE(ListNames(dir.Path()), (Names{"a1.txt", "b2.txt"}));
        messenger_->yesNo = {true};
        undo->trigger();
        QCOMPARE(ListNames(dir.Path()), (Names{"a.txt", "b.txt"}));
        QCOMPARE(w->FileList().ItemNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
        QVERIFY(errors_.isEmpty());
        QVERIFY(undo->isEnabled()); // the undo can be undone in turn
    }

    void filesChangedSinceAreListedInOneMessage() {
        TempDir dir;
        WriteFile(dir / "a.txt", "a");
        WriteFile(dir / "b.txt", "b");
        auto w = Start(dir);
        w->Options().Apply(Numbering());
        w->mnuExecuteClick();
        WriteFile(dir / "a.txt", "outside");
        messenger_->yesNo = {true};
        UndoItem(*w)->trigger();
        QCOMPARE(ListNames(dir.Path()), (Names{"a.txt", "a1.txt", "b.txt"}));
        QCOMPARE(errors_, QStringList{QStringLiteral(
                              "次のファイルは元に戻せませんでした。\na1.txt: 同じ名前のファイルがあります")});
    }

    void anInterruptedBatchIsOfferedBackAtOpening() {
        TempDir dir;
        WriteFile(dir / "a.txt", "a");
        WriteFile(dir / "b.txt", "b");
        LeaveInterrupted(dir, {"a.txt", "b.txt"});
        const QString question = QStringLiteral("前回のリネームが完了していません。一時フォルダ ") +
                                 QString::fromStdString(dir / "tmp0000") +
                                 QStringLiteral(" のファイルを元の名前に戻しますか？");
        {
            auto w = Start(dir); // answered No: everything stays
            QCOMPARE(messenger_->questions, QStringList{question});
            QCOMPARE(ListNames(dir / "tmp0000"), (Names{"a.txt", "b.txt"}));
        }
        auto w = Start(dir, {true});
        QCOMPARE(messenger_->questions, QStringList{question});
        QCOMPARE(ListNames(dir.Path()), (Names{"a.txt", "b.txt"}));
        QCOMPARE(w->FileList().ItemNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
        QVERIFY(errors_.isEmpty());
        QVERIFY(!UndoItem(*w)->isEnabled());
    }

    // The folder shown first, after a start, is looked at like any other.
    void undoIsReadyAfterARestart() {
        TempDir dir;
        WriteFile(dir / "a.txt", "a");
        {
            auto w = Start(dir);
            w->Options().Apply(Numbering());
            w->mnuExecuteClick();
            QVERIFY(UndoItem(*w)->isEnabled());
        }
        auto w = Start(dir);
        QVERIFY(UndoItem(*w)->isEnabled());
    }

    // F5 over a cut-off batch whose recovery is declined says why nothing
    // happens.
    void aDeclinedRecoveryBeforeABatchSaysWhy() {
        TempDir dir;
        WriteFile(dir / "a.txt", "a");
        WriteFile(dir / "b.txt", "b");
        LeaveInterrupted(dir, {"a.txt", "b.txt"});
        WriteFile(dir / "c.txt", "c");
        auto w = Start(dir); // answered No
        w->Options().Apply(Numbering());
        w->mnuExecuteClick(); // asked again, answered No
        QCOMPARE(messenger_->questions.size(), 2);
        QCOMPARE(errors_.size(), 1);
        QVERIFY(errors_.first().startsWith(QStringLiteral("前回のリネームが完了していません")));
        QCOMPARE(ListNames(dir.Path()), (Names{"c.txt", "tmp0000"}));
    }

    // No new batch over a cut-off one: F5 asks the recovery question first.
    // While another process holds the folder, its batch is running, not cut
    // off: nothing is asked.
    void aCutOffBatchIsAskedAboutBeforeANewOneAndNotWhileHeld() {
        TempDir dir;
        WriteFile(dir / "a.txt", "a");
        WriteFile(dir / "b.txt", "b");
        LeaveInterrupted(dir, {"a.txt", "b.txt"});
        WriteFile(dir / "c.txt", "c"); // something to list while the others are away
        {
            auto held = TFileLock::TryLock(LockPathFor(JournalPathFor(state_.Path(), dir.Path(), *fs_)));
            QVERIFY(held);
            auto w = Start(dir);
            QVERIFY(messenger_->questions.isEmpty());
            w->Options().Apply(Numbering());
            w->mnuExecuteClick(); // refused, nothing touched
            QVERIFY(messenger_->questions.isEmpty());
            QCOMPARE(errors_.size(), 1);
            QVERIFY(errors_.first().startsWith(QStringLiteral("このフォルダでは別のリネームが実行中です")));
            QCOMPARE(ListNames(dir / "tmp0000"), (Names{"a.txt", "b.txt"}));
        }
        auto w = Start(dir); // answered No
        QCOMPARE(messenger_->questions.size(), 1);
        w->Options().Apply(Numbering());
        messenger_->yesNo = {true};
        w->mnuExecuteClick(); // the question again, answered Yes: recovered, no batch
        QCOMPARE(messenger_->questions.size(), 2);
        QCOMPARE(ListNames(dir.Path()), (Names{"a.txt", "b.txt", "c.txt"}));
        w->mnuExecuteClick();
        QCOMPARE(ListNames(dir.Path()), (Names{"a1.txt", "b2.txt", "c3.txt"}));
        QVERIFY(errors_.isEmpty());
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::UndoTest)
#include "UndoTest.moc"
