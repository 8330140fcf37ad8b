// The window on folders that change under it: removed while listed, or
// without the right to write.

#include <QTest>
#include <QWidget>

#include "RecordingMessenger.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::ListNames;
using test::TempDir;
using Names = std::set<std::string>;

class EdgeWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;
    TempDir settingsDir_;

    std::unique_ptr<TfrmMain> Start(const std::string& folder) {
        errors_.clear();
        TStartup startup;
        startup.args = {folder};
        startup.settingsPath = settingsDir_ / "none.ini";
        startup.messenger = std::make_unique<RecordingMessenger>(errors_);
        auto w = std::make_unique<TfrmMain>(*fs_, std::move(startup));
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = true;
        w->Options().Apply(s);
        return w;
    }
    static void ExpectUsable(const TfrmMain& w) {
        QVERIFY(!w.Busy());
        QVERIFY(w.findChild<QWidget*>(QStringLiteral("zzBaseLeft"))->isEnabled());
        QVERIFY(w.findChild<QWidget*>(QStringLiteral("zzBaseRight"))->isEnabled());
    }

private Q_SLOTS:
    void aFolderRemovedWhileListed() {
        TempDir parent;
        const std::string folder = parent / "listed";
        test::MakeDir(folder);
        test::WriteFile(folder + test::kSeparator + "a.txt", "a");
        test::WriteFile(folder + test::kSeparator + "b.txt", "b");
        auto w = Start(folder);
        QCOMPARE(w->FileList().Count(), 2);
        test::RemoveTree(folder);
        w->mnuExecuteClick();  // no temporary folder can be made there
        ExpectUsable(*w);
        QCOMPARE(ListNames(parent.Path()), Names{});
        w->mnuRefreshClick();
        QCOMPARE(w->FileList().Count(), 0);
        w->mnuExecuteClick();
        ExpectUsable(*w);
        QCOMPARE(ListNames(parent.Path()), Names{});
    }

    void anUnwritableFolderIsLeftAsItWas() {
        TempDir dir;
        test::WriteFile(dir / "a.txt", "a");
        test::WriteFile(dir / "b.txt", "b");
        auto w = Start(dir.Path());
        const test::UnwritableScope locked(dir.Path());
        if (!locked.Active()) QSKIP("this file system cannot make a folder unwritable");
        w->mnuExecuteClick();
        ExpectUsable(*w);
        QCOMPARE(ListNames(dir.Path()), (Names{"a.txt", "b.txt"}));
        QVERIFY(errors_.isEmpty());
        QCOMPARE(w->FileList().Count(), 2);
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::EdgeWindowTest)
#include "EdgeWindowTest.moc"
