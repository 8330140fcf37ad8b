// SPDX-License-Identifier: MIT
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/ErrorReport.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/PresetMenu.h"
#include "app/Preview.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "platform/FileSystem.h"
#include "settings/Presets.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::TempDir;

class PresetMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;
    // Not owned: Start gives the messenger away with the startup data, so this is good only while
    // that window lives.
    RecordingMessenger* messenger_ = nullptr;
    std::deque<QString> typed_;  // the names typed in, in turn; then cancel
    std::deque<QString> chosen_; // the presets chosen for deletion
    QStringList shownLists_;     // what the deletion offered, joined
    std::optional<TempDir> config_;
    std::optional<std::string> oldConfig_;

    // Clears the options after the window is up, so a test begins from known settings whatever the
    // window started with. The prompts capture this and read the queues when they are asked, not
    // here, so a test may fill them after Start.
    std::unique_ptr<TfrmMain> Start(const TempDir& dir) {
        for (const char* name : {"a.txt", "b.txt"}) test::WriteFile(dir / name, name);
        TStartup startup;
        startup.args = {dir.Path()};
        auto messenger = std::make_unique<RecordingMessenger>(errors_);
        messenger_ = messenger.get();
        startup.messenger = std::move(messenger);
        auto w = StartWindow(*fs_, std::move(startup));
        w->Options().Apply(ClearedRenameSettings());
        w->findChild<TPresetMenu*>()->SetDialogs(
            {[this](const QString&, const QString&) { return Next(typed_); },
             [this](const QString&, const QStringList& names) {
                 shownLists_ << names.join(QLatin1Char(','));
                 return Next(chosen_);
             }});
        return w;
    }

    // Takes the answer out of the queue, so a prompt that asks again gets the next one, and one
    // that runs out is cancelled instead of asking forever.
    static std::optional<QString> Next(std::deque<QString>& answers) {
        if (answers.empty()) return std::nullopt;
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }

    static QMenu& Menu(TfrmMain& w) {
        auto* menu = w.findChild<QMenu*>(QStringLiteral("mnuPreset"));
        Q_EMIT menu->aboutToShow(); // the list is read as the menu opens
        return *menu;
    }

    // Only preset items carry data; commands such as mnuPresetSave are told apart by having none
    // and are left out.
    static QStringList Listed(TfrmMain& w) {
        QStringList names;
        for (const QAction* item : Menu(w).actions())
            if (item->data().isValid()) names << item->data().toString();
        return names;
    }

    // Commands are found by object name, presets by their data. It returns at the first match, and
    // QFAIL leaves only this helper, not the test that called it.
    static void Trigger(TfrmMain& w, const QString& nameOrObject) {
        for (QAction* item : Menu(w).actions())
            if (item->objectName() == nameOrObject || item->data().toString() == nameOrObject)
                return item->trigger();
        QFAIL("no such menu item");
    }

    // The wait runs the event loop until the preview is idle; the extra pass then delivers what
    // was still queued, so the model can be read.
    static void Settle(TfrmMain& w) {
        QTRY_VERIFY(!w.Preview().Busy());
        QCoreApplication::processEvents();
    }
    static QString NewName(TfrmMain& w, int row) {
        return w.FileList().model()->index(row, 0).data(TFileListModel::PreviewRole).toString();
    }

    static TPresetStore Store() { return TPresetStore(DefaultPresetsFolder()); }

    // Sets many fields away from their cleared values, so that one lost on the way to the file or
    // back shows. For a.txt, [ab] becomes x, the prefix gives p_x and the number 03 follows:
    // p_x03.txt. The second file gets 3 + 2, so b.txt becomes p_x05.txt.
    static TRenameSettings Prefixed() {
        TRenameSettings s = ClearedRenameSettings();
        s.Prefix = true;
        s.Prefix_Value = "p_";
        s.Sequence = s.AppendSeq = true;
        s.NumberLength = 2;
        s.StartNumber = 3;
        s.NumberStep = 2;
        s.Replace = s.Replace_Regex = s.Replace_First = true;
        s.Replace_Before = "[ab]";
        s.Replace_After = "x";
        s.KanaConversion = 1;
        s.Datetime = "2024/01/02 03:04:05";
        return s;
    }

    // The options as a preset file holds them, for comparing every field.
    static std::string Saved(const TRenameSettings& settings) {
        // Borrows a preset name for a moment and removes it again, so the list a test checks later
        // isn't changed; no test may use this name itself.
        Store().Save("比較", settings);
        auto text = test::ReadFile(Store().Folder() + test::kSeparator + "比較.ini");
        Store().Remove("比較");
        return text;
    }

    static void RemoveAll() {
        for (const auto& name : Store().List()) Store().Remove(name);
    }

private Q_SLOTS:
    // On Windows the presets live beside the test program and are removed.
    void init() {
        config_.emplace();
#ifndef _WIN32
        // Copied into a string because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old;
        setenv("XDG_CONFIG_HOME", config_->Path().c_str(), 1);
#endif
        RemoveAll();
        errors_.clear();
        typed_.clear();
        chosen_.clear();
        shownLists_.clear();
    }
    void cleanup() {
        // Has to come before the variable is put back, while Store still finds the folder the test
        // used.
        RemoveAll();
#ifndef _WIN32
        if (oldConfig_)
            setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // init assigns this only when the variable is set, so a value left here would be restored
        // by mistake after a later test.
        oldConfig_.reset();
#endif
        config_.reset();
    }

    void standsBetweenSortAndView() {
        TempDir dir;
        auto w = Start(dir);
        QStringList titles;
        for (const QAction* title : w->menuBar()->actions()) titles << title->text();
        QCOMPARE(titles, (QStringList{"ファイル(&F)", "編集(&E)", "ソート(&S)", "プリセット(&P)", "表示(&V)",
                                      "ヘルプ(&H)"}));
    }

    void savesUnderATypedNameAndAppliesIt() {
        TempDir dir;
        auto w = Start(dir);
        w->Options().Apply(Prefixed());
        // Taken from Gather, not from Prefixed, so both sides of the later comparison have been
        // through the panel.
        const std::string before = Saved(w->Options().Gather());
        // The first two names are refused with one error each and the prompt comes back, so a
        // single Trigger uses up all three.
        typed_ = {QStringLiteral("a/b"), QStringLiteral("CON"), QStringLiteral("写真")};
        Trigger(*w, QStringLiteral("mnuPresetSave"));
        QCOMPARE(errors_, (QStringList{QString::fromStdString(PresetNameProblem("a/b")),
                                       QString::fromStdString(PresetNameProblem("CON"))}));
        QVERIFY(typed_.empty());
        QCOMPARE(Listed(*w), QStringList{QStringLiteral("写真")});

        // Without clearing first, the names below would come out right even if choosing the preset
        // did nothing.
        w->Options().Apply(ClearedRenameSettings());
        Settle(*w);
        QCOMPARE(NewName(*w, 0), QStringLiteral("a.txt"));
        Trigger(*w, QStringLiteral("写真"));
        Settle(*w);
        QCOMPARE(Saved(w->Options().Gather()), before);
        QCOMPARE(NewName(*w, 0), QStringLiteral("p_x03.txt"));
        QCOMPARE(NewName(*w, 1), QStringLiteral("p_x05.txt"));
        // Still the two refused names: applying the preset reported nothing new.
        QCOMPARE(errors_.size(), 2);
    }

    void asksBeforeReplacingAPreset() {
        TempDir dir;
        auto w = Start(dir);
        // Differs from what the panel holds, so the final comparison passes only if the file was
        // really replaced.
        Store().Save("p", ClearedRenameSettings());
        w->Options().Apply(Prefixed());
        // The no leads back to the name prompt, where p is typed again and answered with yes;
        // hence two questions from one Trigger.
        messenger_->yesNo = {false, true};
        typed_ = {QStringLiteral("p"), QStringLiteral("p")};
        Trigger(*w, QStringLiteral("mnuPresetSave"));
        QCOMPARE(messenger_->questions.size(), 2);
        QVERIFY(messenger_->questions.front().contains(QStringLiteral("「p」を上書き")));
        QCOMPARE(Saved(*Store().Load("p", "")), Saved(w->Options().Gather()));
    }

    void listsPresetsSavedElsewhereAndDeletesOnYes() {
        TempDir dir;
        auto w = Start(dir);
        QVERIFY(Listed(*w).isEmpty());
        QVERIFY(!w->findChild<QAction*>(QStringLiteral("mnuPresetDelete"))->isEnabled());
        Store().Save("b", Prefixed());
        Store().Save("a & b", Prefixed());
        QCOMPARE(Listed(*w), (QStringList{"a & b", "b"}));

        chosen_ = {QStringLiteral("b"), QStringLiteral("b")};
        messenger_->yesNo = {false, true};
        Trigger(*w, QStringLiteral("mnuPresetDelete"));
        QCOMPARE(Listed(*w), (QStringList{"a & b", "b"}));
        Trigger(*w, QStringLiteral("mnuPresetDelete"));
        QCOMPARE(Listed(*w), QStringList{"a & b"});
        QCOMPARE(shownLists_, (QStringList{"a & b,b", "a & b,b"}));
        QCOMPARE(messenger_->questions,
                 (QStringList{"プリセット「b」を削除しますか？", "プリセット「b」を削除しますか？"}));
        // A preset deleted is gone: Enter must not delete it.
        QCOMPARE(messenger_->askedNoFirst, messenger_->questions);

        // One gone since the menu was read is said so.
        QMenu& menu = Menu(*w);
        Store().Remove("a & b");
        for (QAction* item : menu.actions())
            if (item->data().isValid()) item->trigger();
        QCOMPARE(errors_, QStringList{"プリセット「a & b」がありません"});
    }

    // Enter takes the box's default: Yes for the questions that lose
    // nothing, No for the deletion of a preset.
    void enterTakesTheQuestionsDefault_data() {
        QTest::addColumn<bool>("noFirst");
        QTest::newRow("Yes the default") << false;
        QTest::newRow("No the default") << true;
    }
    void enterTakesTheQuestionsDefault() {
        QFETCH(bool, noFirst);
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TMessageBoxMessenger messenger(&owner);
        QString defaultButton;
        std::function<void()> answer = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return QTimer::singleShot(0, answer);
            if (!QTest::qWaitForWindowActive(box)) return box->done(QMessageBox::Cancel);
            const QPushButton* chosen = box->defaultButton();
            defaultButton = chosen == box->button(QMessageBox::No)    ? QStringLiteral("No")
                            : chosen == box->button(QMessageBox::Yes) ? QStringLiteral("Yes")
                                                                      : QStringLiteral("another");
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            if (box->isVisible()) box->done(QMessageBox::Cancel);
        };
        QTimer::singleShot(0, answer);
        const QString question = QStringLiteral("プリセット「p」を削除しますか？");
        const bool yes = noFirst ? messenger.AskYesNoDefaultNo(question) : messenger.AskYesNo(question);
        QCOMPARE(defaultButton, noFirst ? QStringLiteral("No") : QStringLiteral("Yes"));
        QCOMPARE(yes, !noFirst);
    }
};

} // namespace yotsubane

// QTEST_MAIN supplies main and runs the private slots; the moc file is included because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(yotsubane::PresetMenuTest)
#include "PresetMenuTest.moc"
