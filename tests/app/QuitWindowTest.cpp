// SPDX-License-Identifier: MIT
// Leaving the window other than by its close button: Ctrl+Q, saving the
// settings.
#include <QAction>
#include <QTest>
#include <cstdio>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::TempDir;

class QuitWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;
    TempDir settingsDir_;
    const std::string ini_ = settingsDir_ / "yotsubane.ini";

    // Shown and active, as a window the user presses keys in.
    std::unique_ptr<TfrmMain> Start(const TempDir& folder) {
        errors_.clear();
        std::remove(ini_.c_str());
        TStartup startup;
        startup.args = {folder.Path()};
        startup.settingsPath = ini_;
        startup.messenger = std::make_unique<RecordingMessenger>(errors_);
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
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::QuitWindowTest)
#include "QuitWindowTest.moc"
