// SPDX-License-Identifier: MIT
// Leaving the window other than by its close button: Ctrl+Q, and SIGTERM or
// SIGHUP raised in this very process, each saving the settings and none
// cutting a batch short.
#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <csignal>
#include <cstdio>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/CloseSignals.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::ListNames;
using test::TempDir;
using test::WriteFile;

class QuitWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;
    RecordingMessenger* messenger_ = nullptr;
    TempDir settingsDir_;
    const std::string ini_ = settingsDir_ / "yotsubane.ini";

    // Shown and active, as a window the user presses keys in.
    std::unique_ptr<TfrmMain> Start(const TempDir& folder) {
        errors_.clear();
        std::remove(ini_.c_str());
        TStartup startup;
        startup.args = {folder.Path()};
        startup.settingsPath = ini_;
        auto messenger = std::make_unique<RecordingMessenger>(errors_);
        messenger_ = messenger.get();
        startup.messenger = std::move(messenger);
        auto w = StartWindow(*fs_, std::move(startup));
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
        return w;
    }
    // An option the settings file does not have until the window saves it.
    static TRenameSettings Prefixed(const std::string& prefix) {
        TRenameSettings s = ClearedRenameSettings();
        s.Prefix = true;
        s.Prefix_Value = prefix;
        return s;
    }
    bool Saved(const std::string& prefix) const {
        return test::ReadFile(ini_).find("Prefix_Value=" + prefix + "\n") != std::string::npos;
    }
    static void PressQuit(TfrmMain& w) { QTest::keyClick(w.windowHandle(), Qt::Key_Q, Qt::ControlModifier); }
    // Qt Test has handlers of its own, which must come back.
    using THandler = void (*)(int);
    static THandler Handler(int signal) {
        struct sigaction now = {};
        sigaction(signal, nullptr, &now);
        return now.sa_handler;
    }

private Q_SLOTS:
    void ctrlQQuitsAndSavesTheSettings() {
        TempDir folder;
        auto w = Start(folder);
        QVERIFY(w);
        QVERIFY(w->findChild<QAction*>(QStringLiteral("mnuClose"))
                    ->shortcuts()
                    .contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
        w->Options().Apply(Prefixed("q_"));
        PressQuit(*w);
        QVERIFY(!w->isVisible());
        QVERIFY(Saved("q_"));
        QVERIFY(errors_.isEmpty());
    }

    void aSignalClosesTheWindowAsACloseWould_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void aSignalClosesTheWindowAsACloseWould() {
        QFETCH(int, signal);
        TempDir folder;
        auto w = Start(folder);
        QVERIFY(w);
        w->Options().Apply(Prefixed("s_"));
        const THandler before = Handler(signal);
        {
            const TCloseSignals signals;
            connect(&signals, &TCloseSignals::Received, w.get(), &TfrmMain::CloseWhenIdle);
            QVERIFY(Handler(signal) != before);
            std::raise(signal); // Qt Test's handler would fail the run
            QVERIFY(w->isVisible());
            QTRY_VERIFY(!w->isVisible());
        }
        QVERIFY(Saved("s_"));
        QVERIFY(Handler(signal) == before);
    }

    // nohup's SIGHUP stays ignored; the handler goes with the watcher.
    void anIgnoredSignalStaysIgnored() {
        const THandler hangUp = std::signal(SIGHUP, SIG_IGN);
        const THandler term = Handler(SIGTERM);
        {
            const TCloseSignals signals;
            QVERIFY(Handler(SIGHUP) == SIG_IGN);
            QVERIFY(Handler(SIGTERM) != term);
        }
        QVERIFY(Handler(SIGHUP) == SIG_IGN);
        QVERIFY(Handler(SIGTERM) == term);
        std::signal(SIGHUP, hangUp);
    }

    // SIGTERM while the batch waits on a question: the window stays, every
    // file is renamed, and then it closes with its settings saved. Ctrl+Q is
    // refused meanwhile, as the menu's exit is.
    void aSignalDuringABatchWaitsForItsEnd() {
        TempDir folder;
        for (const char* name : {"a", "b", "a1"}) WriteFile(folder / name, name);
        auto w = Start(folder);
        QVERIFY(w);
        auto* filter = w->findChild<QLineEdit*>(QStringLiteral("edtFilter"));
        filter->setText(QStringLiteral("?"));
        filter->setModified(true);
        w->btnApplyFilterClick();
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = true;
        s.NumberLength = 1;
        s.StartNumber = 1;
        s.Prefix_Value = "b_"; // off, but saved
        w->Options().Apply(s);
        const TCloseSignals signals;
        connect(&signals, &TCloseSignals::Received, w.get(), &TfrmMain::CloseWhenIdle);
        bool openWhileAsked = false;
        messenger_->overwrite = {TOverwriteAnswer::oaYes};
        messenger_->whileAsking = [&] {
            std::raise(SIGTERM);
            PressQuit(*w);
            QTest::qWait(50); // the signal's byte is read, the close queued
            openWhileAsked = w->isVisible() && w->Busy();
        };
        w->mnuExecuteClick();
        QVERIFY(openWhileAsked);
        QCOMPARE(messenger_->questions.size(), 1);
        QCOMPARE(ListNames(folder.Path()), (std::set<std::string>{"a1", "b2"}));
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(Saved("b_"));
        QVERIFY(errors_.isEmpty());
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::QuitWindowTest)
#include "QuitWindowTest.moc"
