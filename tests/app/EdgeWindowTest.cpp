// SPDX-License-Identifier: MIT
// The window on folders that change under it: removed while listed, or
// without the right to write; and drops that land on its child edits.

#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include "RecordingMessenger.h"
#include "StartWindow.h"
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
    // Filled through the current window's messenger and emptied by Start, so it holds the messages
    // of one window.
    QStringList errors_;
    TempDir settingsDir_;

    std::unique_ptr<TfrmMain> Start(const std::string& folder) {
        errors_.clear();
        TStartup startup;
        startup.args = {folder};
        // The settings path lies in the fixture's own temporary folder, where these tests put no
        // such file.
        startup.settingsPath = settingsDir_ / "none.ini";
        startup.messenger = std::make_unique<RecordingMessenger>(errors_);
        auto w = StartWindow(*fs_, std::move(startup));
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = true;
        w->Options().Apply(s);
        return w;
    }
    // A QVERIFY that fails in here returns from this helper alone: the failure is recorded, but
    // the calling test goes on.
    static void ExpectUsable(const TfrmMain& w) {
        QVERIFY(!w.Busy());
        QVERIFY(w.findChild<QWidget*>(QStringLiteral("zzBaseLeft"))->isEnabled());
        QVERIFY(w.findChild<QWidget*>(QStringLiteral("zzBaseRight"))->isEnabled());
    }

    // A drop as the file manager makes it, sent where the window would send it.
    static bool DropOn(QWidget& target, const QMimeData& data) {
        QDragEnterEvent enter({2, 2}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &enter);
        // A widget that refuses the entry would get no drop from Qt either, so the drop is not
        // sent.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &drop);
        return drop.isAccepted();
    }

private Q_SLOTS:
    // A folder dropped on the filter or on an option's edit opens it, and
    // neither edit takes the folder's address as its text.
    void aFolderDroppedOnAnEditOpensIt_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("filter") << "edtFilter";
        QTest::newRow("prefix") << "edtPrefix";
        QTest::newRow("replace") << "edtBeforeStr";
    }
    void aFolderDroppedOnAnEditOpensIt() {
        QFETCH(QString, edit);
        TempDir first, dropped;
        test::WriteFile(dropped / "x.txt", "x");
        auto w = Start(first.Path());
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = true;
        // Prefix and Replace are switched on for the sake of their edits, which must be enabled to
        // be dropped on.
        s.Prefix = true;
        s.Replace = true;
        w->Options().Apply(s);
        auto* target = w->findChild<QLineEdit*>(edit);
        QVERIFY(target && target->isEnabled());
        const QString before = target->text();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped.Path()))});
        // The path goes along as text too, which a line edit would gladly insert; the last
        // comparison shows that it did not.
        data.setText(QString::fromStdString(dropped.Path()));
        QVERIFY(DropOn(*target, data));
        QCOMPARE(w->FileList().Directory(), dropped.Path());
        QCOMPARE(w->FileList().Count(), 1);
        QCOMPARE(target->text(), before);
    }

    // The list takes drags of its own rows; a folder dropped on it opens.
    void aFolderDroppedOnTheListOpensIt() {
        TempDir first, dropped;
        test::WriteFile(first / "a.txt", "a");
        test::WriteFile(dropped / "x.txt", "x");
        test::WriteFile(dropped / "y.txt", "y");
        auto w = Start(first.Path());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped.Path()))});
        // Mouse and drag events of a scrolling view arrive at its viewport, so the drop is sent
        // there and not to the list itself.
        QVERIFY(DropOn(*w->FileList().viewport(), data));
        QCOMPARE(w->FileList().Directory(), dropped.Path());
        QCOMPARE(w->FileList().Count(), 2);
    }

    // Text that is no file is still the edit's to take.
    void textDroppedOnTheFilterIsTyped() {
        TempDir dir;
        auto w = Start(dir.Path());
        auto* filter = w->findChild<QLineEdit*>(QStringLiteral("edtFilter"));
        // Dropped text is inserted into what the edit holds, so it starts empty to compare equal
        // to the pattern alone.
        filter->clear();
        QMimeData data;
        data.setText(QStringLiteral("*.jpg"));
        QVERIFY(DropOn(*filter, data));
        QCOMPARE(filter->text(), QStringLiteral("*.jpg"));
        QCOMPARE(w->FileList().Directory(), dir.Path());
    }

    // The batch runs twice: first over a stale list that still names two files, then over the
    // empty list after a refresh. The parent must stay empty both times, which shows that the
    // removed folder was not made anew and nothing was left beside it.
    void aFolderRemovedWhileListed() {
        TempDir parent;
        const std::string folder = parent / "listed";
        test::MakeDir(folder);
        test::WriteFile(folder + test::kSeparator + "a.txt", "a");
        test::WriteFile(folder + test::kSeparator + "b.txt", "b");
        auto w = Start(folder);
        QCOMPARE(w->FileList().Count(), 2);
        test::RemoveTree(folder);
        w->mnuExecuteClick(); // no temporary folder can be made there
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
        // One error list names both files and their new names (the reason
        // after each is what the file system said).
        QCOMPARE(errors_.size(), 1);
        const QStringList lines = errors_.front().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("次のファイルはリネームできませんでした。"));
        QVERIFY2(lines[1].startsWith(QStringLiteral("a.txt → a000000.txt")), qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(QStringLiteral("b.txt → b000001.txt")), qPrintable(lines[2]));
        QCOMPARE(w->FileList().Count(), 2);
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::EdgeWindowTest)
#include "EdgeWindowTest.moc"
