// SPDX-License-Identifier: MIT
// The file list control over real temporary folders: what each setting reads
// and rebuilds, the display order, the current item, the view styles.

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "platform/DotFiles.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

namespace yotsubane::test {
using ListAction = std::function<void(TFileListBoxEx&)>;
}
// The macro specialises a Qt template and must stand in the global namespace, before the first
// addColumn with the type. That is why the namespace is closed here and opened again below.
Q_DECLARE_METATYPE(yotsubane::test::ListAction)
Q_DECLARE_METATYPE(yotsubane::TSortDirection)

namespace yotsubane::test {

// The platform has no system bit, so a layer over it gives one to every
// entry whose name begins with "sys".
class SystemBitFileSystem : public FaultyFileSystem {
public:
    // The base class does the reading, so its call counts and FailWhen hooks still work; this
    // layer just adds the bit to an entry's other attributes before passing it on. It covers files
    // and folders alike, such as sys.txt and sysdir.
    bool ListFolder(const std::string& folder, const std::function<void(DirEntry&&)>& onEntry) override {
        return FaultyFileSystem::ListFolder(folder, [&](DirEntry&& e) {
            if (e.name.starts_with("sys")) e.attributes |= faSysFile;
            onEntry(std::move(e));
        });
    }
};

class FileListBoxExTest : public QObject {
    Q_OBJECT

private:
    static QString Text(const std::string& bytes) { return QString::fromStdString(bytes); }
    QStringList Names(const TFileListBoxEx& box) const {
        QStringList names;
        for (const auto& n : box.ItemNames()) names << QString::fromStdString(n);
        return names;
    }
    void Files(const QStringList& names) const {
        for (const auto& n : names) WriteFile(*dir_ / n.toStdString(), "");
    }
    void Folders(const QStringList& names) const {
        for (const auto& n : names) MakeDir(*dir_ / n.toStdString());
    }
    // `count` empty files f0.txt ... numbered with `digits` digits.
    void NumberedFiles(int count, int digits) const {
        // Padding with zeros makes the order by name equal the order by number: 200 files with 3
        // digits run from f000.txt to f199.txt.
        for (int i = 0; i < count; ++i)
            Files({QStringLiteral("f%1.txt").arg(i, digits, 10, QLatin1Char('0'))});
    }
    static void AddAction(const char* name, const ListAction& action) { QTest::newRow(name) << action; }
    // Counts the folder readings since init, including the one a box makes in its constructor, so
    // tests compare it with an earlier value or expect that first one.
    std::size_t Scans() const { return fs_->CountOf(FsOp::ListFolder); }

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<SystemBitFileSystem> fs_;

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<TempDir>();
        fs_ = std::make_unique<SystemBitFileSystem>();
    }
    void cleanup() {
        fs_.reset();
        dir_.reset();
    }

    void constructorReadsTheCurrentFolderButShowsNothing() {
        TFileListBoxEx box(*fs_);
        // The constructor reads the folder once but adds no rows, so tests that need items call
        // SetDirectory first.
        QCOMPARE(Scans(), std::size_t{1});
        QCOMPARE(Text(box.Directory()), Text(std::filesystem::current_path().string()));
        QCOMPARE(box.Count(), 0);
        QCOMPARE(box.ViewStyle(), TFileListViewStyle::vsReport);
        // The terms are the icon's 18 pixels, then name, size, time and attributes: 378 in all.
        QCOMPARE(box.TotalWidth(), 18 + 100 + 80 + 150 + 30);
    }

    void settingTheFolderReadsItAgain_data() {
        QTest::addColumn<ListAction>("reread");
        // Giving the folder that is already set must not be skipped as no change.
        AddAction("SetDirectory", [](TFileListBoxEx& b) { b.SetDirectory(b.Directory()); });
        AddAction("Rescan", [](TFileListBoxEx& b) { b.Rescan(); });
    }
    void settingTheFolderReadsItAgain() {
        QFETCH(ListAction, reread);
        Files({"a.txt"});
        TFileListBoxEx box(*fs_);
        box.SetDirectory(dir_->Path());
        // Created after the first reading, so b.txt can appear only if the action reads the folder
        // again.
        Files({"b.txt"});
        QSignalSpy changed(&box, &TFileListBoxEx::Changed);
        reread(box);
        QCOMPARE(Names(box), QStringList({"a.txt", "b.txt"}));
        QCOMPARE(changed.count(), 1);
    }

    // The folder is read on another thread: the window's timers run while
    // it is read (this reading waits for one, and would never end if they
    // did not), the count so far is told, and the list is whole on return.
    void aFolderIsReadWhileTheWindowAnswers() {
        NumberedFiles(3, 1);
        TFileListBoxEx box(*fs_);
        // Written by the timer on the window's thread and polled by the reading thread, hence
        // atomic.
        std::atomic<bool> released{false};
        // The fault hook serves as a gate here: it holds up the reading of this one folder and
        // then returns false, so no call fails.
        fs_->FailWhen([&](const FsCall& c) {
            if (c.op == FsOp::ListFolder && c.path == dir_->Path())
                while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        });
        QSignalSpy reading(&box, &TFileListBoxEx::Reading);
        // The timer can fire only if events are handled inside SetDirectory, so finding released
        // true afterwards proves that they were.
        QTimer::singleShot(250, [&] { released = true; });
        box.SetDirectory(dir_->Path());
        QVERIFY(released);
        QCOMPARE(box.Count(), 3);
        // How often the count is told depends on timing, so only a lower bound can be checked.
        QVERIFY(reading.count() >= 1);
    }

    // The dates taken for an order by them are read on another thread too:
    // the reading of a file's date waits for a timer of the window's.
    void theDatesTakenAreReadWhileTheWindowAnswers() {
        NumberedFiles(3, 1);
        TFileListBoxEx box(*fs_);
        box.SetDirectory(dir_->Path());
        std::atomic<bool> released{false};
        // Returning no date stands for a file without one; the order then has to rely on the
        // modified time.
        box.ReadTakenWith([&](const std::string&) -> std::optional<TPhotoDate> {
            while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::nullopt;
        });
        QTimer::singleShot(250, [&] { released = true; });
        // Taken before the sort, so that a later difference would mean the order had gone back to
        // the disk for times already listed.
        const std::size_t timesRead = fs_->CountOf(FsOp::ReadModifiedTime);
        box.SetSortOrder(TSortOrder::soTaken);
        QVERIFY(released);
        QCOMPARE(fs_->CountOf(FsOp::ReadModifiedTime), timesRead); // the listing's times serve
        QCOMPARE(box.SortOrder(), TSortOrder::soTaken);
        QCOMPARE(box.Count(), 3);
    }

    // Each of these rebuilds the items from the last scan: a file created in
    // between stays out, and the change is announced once.
    void rebuildsWithoutReading_data() {
        QTest::addColumn<ListAction>("action");
        AddAction("same mask", [](TFileListBoxEx& b) { b.SetMask(b.Mask()); });
        AddAction("sort order", [](TFileListBoxEx& b) { b.SetSortOrder(TSortOrder::soSize); });
        AddAction("same sort order", [](TFileListBoxEx& b) { b.SetSortOrder(b.SortOrder()); });
        AddAction("direction", [](TFileListBoxEx& b) { b.SetSortDirection(b.SortDirection()); });
        AddAction("hidden", [](TFileListBoxEx& b) { b.SetShowHiddenSysFile(true); });
        AddAction("folders", [](TFileListBoxEx& b) { b.SetShowDirectory(false); });
        AddAction("view style", [](TFileListBoxEx& b) { b.SetViewStyle(b.ViewStyle()); });
        AddAction("separate ext", [](TFileListBoxEx& b) { b.SetSeparateExt(true); });
        AddAction("dot-files", [](TFileListBoxEx& b) { b.SetShowDotFiles(false); });
    }
    void rebuildsWithoutReading() {
        QFETCH(ListAction, action);
        Files({"a.txt"});
        TFileListBoxEx box(*fs_);
        box.SetDirectory(dir_->Path());
        Files({"b.txt"});
        const std::size_t scans = Scans();
        QSignalSpy changed(&box, &TFileListBoxEx::Changed);
        action(box);
        QCOMPARE(Scans(), scans);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Names(box), QStringList({"a.txt"}));
    }

    // Left out by its name, a dot-file is still one of the folder's names;
    // the same choice again rebuilds nothing.
    void dotFilesAreLeftOutButStayInTheFolder() {
        Files({".directory", ".h.txt", "a.txt"});
        TFileListBoxEx box(*fs_);
        box.SetShowHiddenSysFile(true);
        box.SetShowDotFiles(false);
        box.SetDirectory(dir_->Path());
        QSignalSpy changed(&box, &TFileListBoxEx::Changed);
        box.SetShowDotFiles(false);
        QCOMPARE(changed.count(), 0);
        const QStringList every({".directory", ".h.txt", "a.txt"});
        QCOMPARE(Names(box), kPlatformDotRule == TDotRule::Windows ? every : QStringList({"a.txt"}));
        QCOMPARE(box.FolderEntries().size(), std::size_t{3});
        box.SetShowDotFiles(true);
        QCOMPARE(Names(box), every);
    }

    void displayOrder_data() {
        QTest::addColumn<TSortDirection>("direction");
        QTest::addColumn<bool>("showDirectory");
        QTest::addColumn<bool>("showHidden");
        QTest::addColumn<QStringList>("expected");
        const auto up = TSortDirection::sdUpword;
        const auto down = TSortDirection::sdDownword;
        // Folders come before files in both directions; the direction turns the order round inside
        // each group, so down gives b, a and then b.txt, a.txt.
        QTest::newRow("up") << up << true << false << QStringList({"a", "b", "a.txt", "b.txt"});
        QTest::newRow("down") << down << true << false << QStringList({"b", "a", "b.txt", "a.txt"});
        QTest::newRow("files only") << down << false << false << QStringList({"b.txt", "a.txt"});
        // One switch governs both kinds: names with a leading dot and entries with the system bit
        // appear together or not at all.
        QTest::newRow("hidden and system")
            << up << true << true
            << QStringList({".h", "a", "b", "sysdir", ".h.txt", "a.txt", "b.txt", "sys.txt"});
        QTest::newRow("hidden down, files only")
            << down << false << true << QStringList({"sys.txt", "b.txt", "a.txt", ".h.txt"});
    }
    void displayOrder() {
        QFETCH(TSortDirection, direction);
        QFETCH(bool, showDirectory);
        QFETCH(bool, showHidden);
        QFETCH(QStringList, expected);
        // The files are made out of order, so a sorted list can't be just the order of creation.
        Files({"b.txt", ".h.txt", "sys.txt", "a.txt"});
        Folders({"b", ".h", "sysdir", "a"});
        TFileListBoxEx box(*fs_);
        box.SetDirectory(dir_->Path());
        box.SetSortDirection(direction);
        box.SetShowDirectory(showDirectory);
        box.SetShowHiddenSysFile(showHidden);
        QCOMPARE(Names(box), expected);
    }

    void nothingToShowIsAnnouncedOnce_data() {
        QTest::addColumn<QString>("folder");
        // An empty string stands for the test's own folder, where a.doc doesn't match the mask.
        QTest::newRow("no file matches") << QString();
        QTest::newRow("missing folder") << QStringLiteral("missing");
    }
    void nothingToShowIsAnnouncedOnce() {
        QFETCH(QString, folder);
        Files({"a.doc"});
        TFileListBoxEx box(*fs_);
        // Folders and mask are set before the spy starts, since each setter announces a change of
        // its own. A missing folder raises no error here: the list is empty and is announced once.
        box.SetShowDirectory(false);
        box.SetMask("*.txt");
        QSignalSpy changed(&box, &TFileListBoxEx::Changed);
        box.SetDirectory(folder.isEmpty() ? dir_->Path() : *dir_ / folder.toStdString());
        QCOMPARE(box.Count(), 0);
        QCOMPARE(changed.count(), 1);
    }

    void currentItemByName() {
        Files({"Alpha.TXT", "beta.txt", "日本.txt"});
        TFileListBoxEx box(*fs_);
        box.SetDirectory(dir_->Path());
        QCOMPARE(Text(box.FileName()), QString());
        // The folder part is ignored and ASCII case doesn't matter, but FileName gives back the
        // name as the disk spells it, under the list's own folder.
        box.SetFileName("/elsewhere/ALPHA.txt");
        QCOMPARE(Text(box.FileName()), Text(*dir_ / "Alpha.TXT"));
        box.SetFileName("日本.TXT");
        QCOMPARE(box.currentIndex().row(), 2);
        // An unknown name leaves the current item where it was instead of clearing it.
        box.SetFileName("nothing.txt");
        QCOMPARE(box.currentIndex().row(), 2);
        QCOMPARE(Text(box.FilePath(1)), Text(*dir_ / "beta.txt"));
        QCOMPARE(Text(box.GetFileInfo(1).path), Text(*dir_ / "beta.txt"));
    }

    void clickPutsThePathIntoTheEdit() {
        Files({"a.txt", "写真.txt"});
        TFileListBoxEx box(*fs_);
        QLineEdit edit;
        box.SetFileEdit(&edit);
        box.SetDirectory(dir_->Path());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Row 1 is 写真.txt, after a.txt. The window is exposed first so that the row has its final
        // place when the click is aimed at it.
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.visualRect(box.Model().index(1)).center());
        QCOMPARE(edit.text(), Text(*dir_ / "写真.txt"));
    }

    void rebuildDropsSelectionAndScrollsToTop() {
        NumberedFiles(200, 3);
        TFileListBoxEx box(*fs_);
        // In single selection mode selectAll would select nothing, and the check for 200 rows
        // would fail.
        box.setSelectionMode(QAbstractItemView::ExtendedSelection);
        box.SetDirectory(dir_->Path());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.selectAll();
        box.scrollToBottom();
        // Makes sure the list really was scrolled; otherwise the zero expected after the rebuild
        // would prove nothing.
        QVERIFY(box.verticalScrollBar()->value() > 0);
        QCOMPARE(box.SelectedRows().size(), 200u);
        box.SetSortDirection(TSortDirection::sdDownword);
        // Lets the view's delayed layout run before the scroll bar is read.
        QCoreApplication::processEvents();
        QCOMPARE(box.SelectedRows().size(), 0u);
        QCOMPARE(box.verticalScrollBar()->value(), 0);
        QCOMPARE(Text(box.Item(0).Name), QStringLiteral("f199.txt"));
    }

    // The interrupted scan released what the rows pointed at: the list shows
    // nothing, announces nothing and passes the error on.
    void rejectedMaskEmptiesTheListAndPassesTheError_data() {
        QTest::addColumn<ListAction>("action");
        // The first part of the mask is valid; the second opens a set and never closes it, which
        // is what raises TMaskError.
        AddAction("SetMask", [](TFileListBoxEx& b) { b.SetMask("*.txt;[x"); });
        // The first error is swallowed, and SetDirectory must then throw again: a rejected mask
        // stays in force until another one replaces it.
        AddAction("SetDirectory", [](TFileListBoxEx& b) {
            try {
                b.SetMask("*.txt;[x");
            } catch (const TMaskError&) {}
            b.SetDirectory(b.Directory());
        });
    }
    void rejectedMaskEmptiesTheListAndPassesTheError() {
        QFETCH(ListAction, action);
        Files({"a.txt", "b.doc"});
        TFileListBoxEx box(*fs_);
        box.SetDirectory(dir_->Path());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy changed(&box, &TFileListBoxEx::Changed);
        QVERIFY_THROWS_EXCEPTION(TMaskError, action(box));
        QCOMPARE(box.Count(), 0);
        QCOMPARE(changed.count(), 0);
        // The error must not leave an update open, or the viewport would stay frozen.
        QVERIFY(box.viewport()->updatesEnabled());
        // Painting after the error checks that no row is left that points at released entries.
        box.grab();
        // A valid mask is enough to recover; the list fills again without a new box.
        box.SetMask("*");
        QCOMPARE(Names(box), QStringList({"a.txt", "b.doc"}));
    }

    void updatesNest() {
        TFileListBoxEx box(*fs_);
        box.BeginUpdate();
        box.BeginUpdate();
        // The calls are counted: after two begins, one end leaves painting off, and the second
        // turns it on again.
        box.EndUpdate();
        QVERIFY(!box.viewport()->updatesEnabled());
        box.EndUpdate();
        QVERIFY(box.viewport()->updatesEnabled());
    }

    void modelStaysConsistentThroughRebuilds() {
        Files({"a.txt", "b.txt", ".c.txt"});
        Folders({"d"});
        TFileListBoxEx box(*fs_);
        // Attached before the first fill, so the tester follows the model's signals through the
        // later rebuilds and reports a broken one as a test failure.
        QAbstractItemModelTester tester(&box.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        box.SetDirectory(dir_->Path());
        box.SetShowHiddenSysFile(true);
        // AddItems appends without clearing: the three files and one folder, already shown, come a
        // second time and make 8.
        box.AddItems();
        QCOMPARE(box.Count(), 8);
        box.SetSortOrder(TSortOrder::soExt);
        // The mask applies to files and not to folders, so d stays and comes first.
        box.SetMask("*.txt");
        QCOMPARE(box.Model().data(box.Model().index(0)).toString(), QStringLiteral("d"));
    }

    // The report scrolls sideways over the total width only when asked to.
    void horizontalExtent_data() {
        QTest::addColumn<bool>("scroll");
        QTest::addColumn<bool>("separateExt");
        QTest::addColumn<int>("contentWidth");
        QTest::newRow("off") << false << false << 0;
        QTest::newRow("on") << true << false << 18 + 100 + 80 + 150 + 30;
        // The separate extension adds 50, which makes 428 instead of 378.
        QTest::newRow("on, with the extension") << true << true << 18 + 100 + 50 + 80 + 150 + 30;
    }
    void horizontalExtent() {
        QFETCH(bool, scroll);
        QFETCH(bool, separateExt);
        QFETCH(int, contentWidth);
        Files({"a.txt"});
        TFileListBoxEx box(*fs_);
        box.SetDirectory(dir_->Path());
        box.resize(200, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.SetSeparateExt(separateExt);
        box.SetHorzScroll(scroll);
        QCoreApplication::processEvents();
        // Read at run time, since a frame or scroll bar may take some of the 200 pixels. With a
        // full 200 and a content of 378 the scroll bar would end at 178.
        const int viewport = box.viewport()->width();
        QCOMPARE(box.horizontalScrollBar()->maximum(), std::max(0, contentWidth - viewport));
        // A row is never narrower than the viewport, so its fill reaches the right edge even when
        // scrolling is off and the content width is 0.
        QCOMPARE(box.visualRect(box.Model().index(0)).width(), std::max(contentWidth, viewport));
    }

    void listStyleFillsColumnsAndStopsSidewaysScrolling() {
        NumberedFiles(30, 2);
        TFileListBoxEx box(*fs_);
        box.SetDirectory(dir_->Path());
        // Ten rows of 18 pixels, fewer than the 30 files, so the list has to go on in further
        // columns.
        box.resize(400, 18 * 10);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.SetHorzScroll(true);
        // Choosing the list style must switch the sideways scrolling off again, which is why it
        // was turned on just before.
        box.SetViewStyle(TFileListViewStyle::vsList);
        QCoreApplication::processEvents();
        QVERIFY(!box.HorzScroll());
        // 400 / (100 + 28) gives three columns of 133 pixels.
        const QRect first = box.visualRect(box.Model().index(0));
        QCOMPARE(first.width(), 133);
        // Rows fill a column from top to bottom before the next begins, so the distinct left edges
        // are collected in order from left to right, one for each column.
        QList<int> lefts;
        for (int row = 0; row < box.Count(); ++row) {
            const int left = box.visualRect(box.Model().index(row)).left();
            if (!lefts.contains(left)) lefts << left;
        }
        QVERIFY(lefts.size() > 1);
        // Just the first three are compared, because a lower viewport makes further columns that
        // lie beyond its right edge.
        QCOMPARE(lefts.mid(0, 3), QList<int>({0, 133, 266}));
    }
};

} // namespace yotsubane::test

QTEST_MAIN(yotsubane::test::FileListBoxExTest)
#include "FileListBoxExTest.moc"
