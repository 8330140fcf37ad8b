// SPDX-License-Identifier: MIT
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "engine/ExecuteRename.h"
#include "engine/FolderRuns.h"
#include "engine/JournalWriter.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"
#include "platform/Trash.h"
#include "support/CutOffUndo.h"
#include "support/RecordingHost.h"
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
    // Points into the messenger owned by the window started last; it must not be used once that
    // window is gone.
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
    static QAction* RedoItem(TfrmMain& w) { return w.findChild<QAction*>(QStringLiteral("mnuRedo")); }
    static QAction* HistoryItem(TfrmMain& w) { return w.findChild<QAction*>(QStringLiteral("mnuHistory")); }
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
        // The start is recorded with the temporary folder and the names; no end follows. That is
        // what makes the batch look cut off when a window next opens the folder.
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
                 QStringList{QStringLiteral("直前のリネーム（2 個のファイル）を元に戻しますか？")});
        QCOMPARE(ListNames(dir.Path()), (Names{"a1.txt", "b2.txt"}));
        messenger_->yesNo = {true};
        undo->trigger();
        QCOMPARE(ListNames(dir.Path()), (Names{"a.txt", "b.txt"}));
        QCOMPARE(w->FileList().ItemNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
        QVERIFY(errors_.isEmpty());
        QVERIFY(!undo->isEnabled()); // nothing before it; the undo is redone by やり直し
        QVERIFY(RedoItem(*w)->isEnabled());
    }

    // A file whose new name is its own stays where it is: the preview shows
    // the other file meeting it, F5 asks, and the undo of an overwrite
    // brings both back.
    void aFileThatKeepsItsNameMeetsTheQuestion() {
        for (const TOverwriteAnswer answer : {TOverwriteAnswer::oaNo, TOverwriteAnswer::oaYes}) {
            TempDir dir;
            WriteFile(dir / "a.txt", "a");
            WriteFile(dir / "b.txt", "b");
            auto w = Start(dir);
            TRenameSettings replace = ClearedRenameSettings();
            replace.Replace = true;
            replace.Replace_Before = "a";
            replace.Replace_After = "b";
            w->Options().Apply(replace);
            QTRY_VERIFY(!w->Preview().Busy());
            QCoreApplication::processEvents();
            const auto status = [&](int row) {
                return static_cast<TPlanStatus>(
                    w->FileList().model()->index(row, 0).data(TFileListModel::PreviewStatusRole).toInt());
            };
            QCOMPARE(status(0), TPlanStatus::Exists);
            QCOMPARE(status(1), TPlanStatus::Unchanged);
            messenger_->overwrite = {answer};
            w->mnuExecuteClick();
            QCOMPARE(messenger_->questions.size(), 1);
            QVERIFY(errors_.isEmpty());
            if (answer == TOverwriteAnswer::oaNo) {
                QCOMPARE(ListNames(dir.Path()), (Names{"a.txt", "b.txt"}));
                QCOMPARE(test::ReadFile(dir / "b.txt"), std::string("b"));
                continue;
            }
            QCOMPARE(ListNames(dir.Path()), Names{"b.txt"});
            QCOMPARE(test::ReadFile(dir / "b.txt"), std::string("a"));
            messenger_->yesNo = {true};
            UndoItem(*w)->trigger();
            QCOMPARE(ListNames(dir.Path()), (Names{"a.txt", "b.txt"}));
            QCOMPARE(test::ReadFile(dir / "a.txt"), std::string("a"));
            QCOMPARE(test::ReadFile(dir / "b.txt"), std::string("b"));
        }
    }

    // Three batches, then undo and redo in turn: after each step the items
    // name what they would take back or do again, and a restart of the
    // window finds them the same.
    void theItemsFollowEachStepAndARestart() {
        TempDir dir;
        WriteFile(dir / "a.txt", "a");
        WriteFile(dir / "b.txt", "b");
        auto w = Start(dir);
        QAction* redo = RedoItem(*w);
        QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
        QVERIFY(!HistoryItem(*w)->isEnabled());
        TRenameSettings prefix = ClearedRenameSettings();
        prefix.Prefix = true;
        prefix.Prefix_Value = "p_";
        TRenameSettings upper = ClearedRenameSettings();
        upper.UpperLower = true;
        for (const auto& settings : {Numbering(), prefix, upper}) {
            w->Options().Apply(settings);
            w->mnuExecuteClick();
        }
        const QString numbered = QStringLiteral("連番 1 桁 2 件");
        const QString prefixed = QStringLiteral("接頭語 p_ 2 件");
        const QString uppered = QStringLiteral("大文字 2 件");
        struct Step {
            char action; // u undo, r redo, s restart
            Names names;
            QString undo; // empty: disabled
            QString redo;
        };
        const Names upperNames{"P_A1.TXT", "P_B2.TXT"};
        const Names prefixNames{"p_a1.txt", "p_b2.txt"};
        const Names numberNames{"a1.txt", "b2.txt"};
        const Names camera{"a.txt", "b.txt"};
        const std::vector<Step> steps = {
            {'s', upperNames, uppered, {}},
            {'u', prefixNames, prefixed, uppered},
            {'u', numberNames, numbered, prefixed},
            {'s', numberNames, numbered, prefixed},
            {'r', prefixNames, prefixed, uppered},
            {'u', numberNames, numbered, prefixed},
            {'u', camera, {}, numbered},
            {'u', camera, {}, numbered},
            {'s', camera, {}, numbered},
            {'r', numberNames, numbered, prefixed},
            {'r', prefixNames, prefixed, uppered},
            {'r', upperNames, uppered, {}},
            {'r', upperNames, uppered, {}},
        };
        int k = 0;
        for (const auto& step : steps) {
            const QByteArray at = QByteArray::number(k++) + " " + step.action;
            messenger_->yesNo = {true};
            if (step.action == 's') w = Start(dir);
            if (step.action == 'u') UndoItem(*w)->trigger();
            if (step.action == 'r') RedoItem(*w)->trigger();
            QVERIFY2(ListNames(dir.Path()) == step.names, at.constData());
            QVERIFY2(UndoItem(*w)->isEnabled() == !step.undo.isEmpty(), at.constData());
            QVERIFY2(RedoItem(*w)->isEnabled() == !step.redo.isEmpty(), at.constData());
            const QString undoText = step.undo.isEmpty() ? QStringLiteral("元に戻す(&Z)")
                                                         : QStringLiteral("元に戻す(&Z): ") + step.undo;
            const QString redoText = step.redo.isEmpty() ? QStringLiteral("やり直し(&Y)")
                                                         : QStringLiteral("やり直し(&Y): ") + step.redo;
            QCOMPARE(UndoItem(*w)->text(), undoText);
            QCOMPARE(RedoItem(*w)->text(), redoText);
            QVERIFY2(HistoryItem(*w)->isEnabled(), at.constData());
        }
        QVERIFY(errors_.isEmpty());
    }

    // 履歴...: the entry chosen is gone back to, after one question.
    void theHistoryGoesBackToBeforeTheEntryChosen() {
        TempDir dir;
        WriteFile(dir / "a.txt", "a");
        auto w = Start(dir);
        TRenameSettings prefix = ClearedRenameSettings();
        prefix.Prefix = true;
        prefix.Prefix_Value = "p_";
        for (const auto& settings : {Numbering(), prefix, prefix}) {
            w->Options().Apply(settings);
            w->mnuExecuteClick();
        }
        QCOMPARE(ListNames(dir.Path()), Names{"p_p_a1.txt"});
        int listed = 0;
        QTimer::singleShot(0, w.get(), [&] {
            auto* dialog = w->findChild<QDialog*>(QStringLiteral("HistoryDialog"));
            QVERIFY(dialog);
            auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("HistoryList"));
            listed = list->topLevelItemCount();
            QCOMPARE(list->topLevelItem(2)->text(3), QStringLiteral("連番 1 桁"));
            list->setCurrentItem(list->topLevelItem(1)); // entry 2, the first prefix
            dialog->findChild<QPushButton*>(QStringLiteral("HistoryBack"))->click();
        });
        messenger_->yesNo = {true};
        HistoryItem(*w)->trigger();
        QCOMPARE(listed, 3);
        QCOMPARE(messenger_->questions.last(),
                 QStringLiteral("2 番より後の 2 件のリネームを、新しいものから順に元に戻しますか？"));
        QCOMPARE(ListNames(dir.Path()), Names{"a1.txt"});
        QCOMPARE(RedoItem(*w)->text(), QStringLiteral("やり直し(&Y): 接頭語 p_ 1 件"));
        QVERIFY(errors_.isEmpty());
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
        const QString question =
            QStringLiteral("前回のリネームが中断されています。一時フォルダ ") +
            QString::fromStdString(dir / "tmp0000") +
            QStringLiteral(" のファイルを元の名前に戻しますか？\n"
                           "前回のリネームは最後まで済み、終わりの記録だけを書き込めなかった"
                           "のかもしれません。その場合も、元に戻すとそのリネームの前の名前に"
                           "すべて戻ります。");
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

    // An undo cut off is offered to be finished, not taken back; finished,
    // the history has it undone, and やり直し does the batch again.
    void aCutOffUndoIsOfferedToBeFinished() {
        TempDir dir;
        WriteFile(dir / "a.txt", "a");
        WriteFile(dir / "b.txt", "b");
        {
            auto w = Start(dir);
            w->Options().Apply(Numbering());
            w->mnuExecuteClick();
            messenger_->yesNo = {true};
            UndoItem(*w)->trigger();
        }
        test::CutOffLastUndo(state_.Path(), dir.Path(), *fs_);
        auto w = Start(dir, {true});
        QCOMPARE(messenger_->questions,
                 QStringList{QStringLiteral(
                     "前回の元に戻す操作が中断されています。残りのファイルを元の名前に戻しますか？")});
        QCOMPARE(ListNames(dir.Path()), (Names{"a.txt", "b.txt"}));
        QVERIFY(!UndoItem(*w)->isEnabled());
        QVERIFY(RedoItem(*w)->isEnabled());
        messenger_->yesNo = {true};
        RedoItem(*w)->trigger();
        QCOMPARE(ListNames(dir.Path()), (Names{"a1.txt", "b2.txt"}));
        QVERIFY(errors_.isEmpty());
    }

    // F5 over a cut-off batch whose recovery is declined says why nothing
    // happens.
    // The file a batch overwrote, brought back by the undo and edited since:
    // the redo asks with the overwrite question; No keeps it and says why,
    // Yes replaces it.
    void redoAsksBeforeReplacingAFileChangedSinceTheUndo() {
        TempDir dir;
        WriteFile(dir / "a", "a");
        WriteFile(dir / "a1", "a1");
        {
            const auto trash = MakeNativeTrash(home_ / "Trash");
            test::RecordingHost host;
            host.answers = {TOverwriteAnswer::oaYes};
            const std::vector<std::string> names = {"a"};
            const TRenameSettings settings = Numbering();
            const TJournalPlace place{state_.Path(), trash.get()};
            QCOMPARE(RunBatch({.folder = dir.Path(),
                               .fs = *fs_,
                               .place = place,
                               .host = &host,
                               .names = &names,
                               .settings = &settings}),
                     TBatchStatus::Done);
            QVERIFY(UndoBatch({.folder = dir.Path(), .fs = *fs_, .place = place}).leftAlone.empty());
        }
        WriteFile(dir / "a1", "a1, edited since");
        auto w = Start(dir);
        messenger_->yesNo = {true};
        messenger_->overwrite = {TOverwriteAnswer::oaNo};
        RedoItem(*w)->trigger();
        QCOMPARE(messenger_->questions.size(), 2); // the redo's, then the overwrite
        QCOMPARE(test::ReadFile(dir / "a1"), std::string("a1, edited since"));
        QCOMPARE(ListNames(dir.Path()), (Names{"a", "a1"}));
        QCOMPARE(errors_.size(), 1);
        QVERIFY(errors_.first().contains(QStringLiteral("a1: 元に戻した後に変更されたファイルです")));

        messenger_->yesNo = {true};
        messenger_->overwrite = {TOverwriteAnswer::oaYes};
        RedoItem(*w)->trigger();
        QCOMPARE(messenger_->questions.size(), 4);
        QCOMPARE(ListNames(dir.Path()), (Names{"a1"}));
        QCOMPARE(test::ReadFile(dir / "a1"), std::string("a"));
        QCOMPARE(test::ReadFile(home_ / "Trash/files/a1"), std::string("a1, edited since"));
    }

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
        // What is so and that nothing changed, then the way on.
        QVERIFY(errors_.first().startsWith(
            QStringLiteral("前回のリネームが中断されているため、何も変更しませんでした")));
        QVERIFY(errors_.first().endsWith(QStringLiteral("実行（F5）し直すと、同じ確認がもう一度出ます。")));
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
            // The lock belongs to the journal, whose path comes from the state folder and this
            // folder. Held here, it plays the part of another process until the block ends.
            auto held = TFileLock::TryLock(LockPathFor(JournalPathFor(state_.Path(), dir.Path(), *fs_)));
            QVERIFY(held);
            auto w = Start(dir);
            QVERIFY(messenger_->questions.isEmpty());
            w->Options().Apply(Numbering());
            w->mnuExecuteClick(); // refused, nothing touched
            QVERIFY(messenger_->questions.isEmpty());
            // Start emptied errors_, so this single message comes from the refused batch.
            QCOMPARE(errors_.size(), 1);
            QVERIFY(errors_.first().startsWith(QStringLiteral("このフォルダでは別のリネームが実行中です")));
            QCOMPARE(ListNames(dir / "tmp0000"), (Names{"a.txt", "b.txt"}));
        }
        // The lock is free now, so the same leftovers are asked about.
        auto w = Start(dir); // answered No
        QCOMPARE(messenger_->questions.size(), 1);
        w->Options().Apply(Numbering());
        // Set after Start, which replaces the messenger and with it the answers.
        messenger_->yesNo = {true};
        w->mnuExecuteClick(); // the question again, answered Yes: recovered, no batch
        QCOMPARE(messenger_->questions.size(), 2);
        QCOMPARE(ListNames(dir.Path()), (Names{"a.txt", "b.txt", "c.txt"}));
        // With nothing left to recover, the batch runs, over the recovered files too: a, b and c
        // get 1, 2 and 3.
        w->mnuExecuteClick();
        QCOMPARE(ListNames(dir.Path()), (Names{"a1.txt", "b2.txt", "c3.txt"}));
        QVERIFY(errors_.isEmpty());
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::UndoTest)
#include "UndoTest.moc"
