// SPDX-License-Identifier: MIT
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <unistd.h>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Startup.h"
#include "components/BrowseFolderDlg.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::TempDir;
using test::WriteFile;

using Names = std::vector<std::string>;

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    // Shared by the tests and passed to the RecordingMessenger of each window. It is a member, not
    // a local, so it outlives the windows that the tests create.
    QStringList errors_;

    // Replaces the message boxes with a recording, so a refused input cannot stop the run by
    // waiting for a person. With no arguments the window starts without a folder, which several
    // tests need before they drop or choose one.
    std::unique_ptr<TfrmMain> Start(std::vector<std::string> args = {}) {
        errors_.clear();
        TStartup startup;
        startup.args = std::move(args);
        startup.messenger = std::make_unique<RecordingMessenger>(errors_);
        return StartWindow(*fs_, std::move(startup));
    }
    // Gives null when no action has that name; the callers dereference the result at once, so the
    // name must match the window's.
    static QAction* Item(TfrmMain& w, const char* name) {
        return w.findChild<QAction*>(QString::fromLatin1(name));
    }
    static QLineEdit* Filter(TfrmMain& w) { return w.findChild<QLineEdit*>(QStringLiteral("edtFilter")); }
    // The expected title for an open folder. Without one the title is the bare program name, which
    // the tests compare directly.
    static QString Title(const std::string& folder) {
        return QStringLiteral("ヨツバネ - ") + QString::fromStdString(folder);
    }
    // Sends the enter event before the drop, in the order a real drag brings them. Both events
    // just point at `data`, which is on the stack; sendEvent handles them before it returns, so
    // the data lives long enough.
    static void Drop(TfrmMain& w, const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        QDragEnterEvent enter({10, 10}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &drop);
    }
    // Types `text` into the filter edit as a person would, replacing its text.
    static void TypeFilter(TfrmMain& w, const QString& text) {
        // Key events are used because QLineEdit::setText would clear the modified flag, and
        // filterRules checks that flag. Nothing is applied here: the caller presses Return, clicks
        // the button, leaves the edit or opens a folder.
        QLineEdit* edit = Filter(w);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Sizes 30, 10, 20 and names in another order: each key gives its own order.
    static void Fill(const TempDir& dir) {
        // By name the order is a, b, c; by size it is a (10), c (20), b (30). README has no dot,
        // so the starting mask does not list it, and sub.d is a folder, so it does not count as a
        // file: hence three files in the tests that use this set.
        WriteFile(dir / "b.txt", std::string(30, 'b'));
        WriteFile(dir / "a.txt", std::string(10, 'a'));
        WriteFile(dir / "c.jpg", std::string(20, 'c'));
        WriteFile(dir / "README", "");
        test::MakeDir(dir / "sub.d");
    }

private Q_SLOTS:
    void startsWithAFolderArgument() {
        TempDir dir;
        Fill(dir);
        auto w = Start({dir.Path(), "ignored"});
        QCOMPARE(w->windowTitle(), Title(dir.Path()));
        QCOMPARE(w->StatusText(0), QStringLiteral("3 個のファイル"));
        QCOMPARE(w->StatusText(1), QString());
        QCOMPARE(w->FileList().ItemNames(), (Names{"a.txt", "b.txt", "c.jpg"}));
        QVERIFY(w->FolderOpened());
        // The offscreen screen is narrower than the columns want: the window
        // takes its whole width, frame included, and no more.
        const QRect area = w->screen()->availableGeometry();
        QCOMPARE(w->frameGeometry().width(), area.width());
        QVERIFY(w->height() >= 590);
        QCOMPARE(w->minimumSize(), QSize(300, 460));
        QCOMPARE(Item(*w, "mnuGoUp")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Up));
        QCOMPARE(Item(*w, "mnuClose")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    }

    // A big folder takes seconds to read: the window is on the screen first.
    void theWindowShowsBeforeItsStartFolderIsRead() {
        TempDir dir;
        Fill(dir);
        TStartup startup;
        startup.args = {dir.Path()};
        startup.messenger = std::make_unique<RecordingMessenger>(errors_);
        TfrmMain w(*fs_, std::move(startup));
        QCOMPARE(w.FileList().Count(), 0);
        QCOMPARE(w.windowTitle(), QStringLiteral("ヨツバネ"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Nothing of the current folder shows on the way, not even its count.
        TempDir current;
        WriteFile(current / "elsewhere.txt", "");
        const test::CurrentDirScope inCurrent(current.Path());
        bool visibleWhenListed = false;
        QStringList counts;
        connect(&w.FileList(), &TFileListBoxEx::Changed, this, [&] {
            visibleWhenListed = w.isVisible();
            counts << w.StatusText(0);
        });
        w.OpenStartFolder();
        QVERIFY(visibleWhenListed);
        QVERIFY(!counts.isEmpty());
        for (const QString& count : counts)
            QVERIFY(count.isEmpty() || count == QStringLiteral("3 個のファイル"));
        QCOMPARE(w.windowTitle(), Title(dir.Path()));
        QCOMPARE(w.FileList().ItemNames(), (Names{"a.txt", "b.txt", "c.jpg"}));
        // Only once: later reads are the user's commands.
        WriteFile(dir / "d.txt", "");
        w.OpenStartFolder();
        QCOMPARE(w.FileList().Count(), 3);
    }

    void aRelativePathStandsInTheTitleAsTyped() {
        TempDir parent;
        test::MakeDir(parent / "写真");
        WriteFile(parent / "写真/x.jpg", "");
        std::unique_ptr<TfrmMain> w;
        {
            const test::CurrentDirScope inParent(parent.Path());
            w = Start({"写真"});
        }
        QCOMPARE(w->windowTitle(), QStringLiteral("ヨツバネ - 写真"));
        QCOMPARE(w->StatusText(0), QStringLiteral("1 個のファイル"));
    }

    void aFileOrMissingArgumentIsIgnored() {
        TempDir dir;
        WriteFile(dir / "f.txt", "");
        // One argument exists but is a file, the other does not exist at all; both must leave a
        // window without a folder, and without a message.
        for (const std::string& arg : {dir / "f.txt", dir / "missing"}) {
            auto w = Start({arg});
            QCOMPARE(w->windowTitle(), QStringLiteral("ヨツバネ"));
            QCOMPARE(w->StatusText(0), QString());
            QCOMPARE(w->FileList().Count(), 0);
            QVERIFY(!w->FolderOpened());
            // With no folder open, a refresh does nothing and Return in the filter is reported as
            // not handled (false). Neither may change the title or raise a message.
            w->mnuRefreshClick();
            QVERIFY(!w->edtFilterKeyDown(Qt::Key_Return));
            QCOMPARE(w->windowTitle(), QStringLiteral("ヨツバネ"));
            QVERIFY(errors_.isEmpty());
        }
    }

    void headerClicksSortAndReverse() {
        TempDir dir;
        Fill(dir);
        auto w = Start({dir.Path()});
        const auto click = [&](int section) { w->HeaderControl1SectionClick(section); };
        // The first click on a new section sorts upwards: 10, 20, 30 gives a, c, b. A second click
        // on the same section reverses it to b, c, a, and a third turns it back.
        click(1);
        QCOMPARE(w->FileList().ItemNames(), (Names{"a.txt", "c.jpg", "b.txt"}));
        click(1);
        QCOMPARE(w->FileList().ItemNames(), (Names{"b.txt", "c.jpg", "a.txt"}));
        QVERIFY(Item(*w, "mnuSortOfDescending")->isChecked());
        click(1);
        QCOMPARE(w->FileList().ItemNames(), (Names{"a.txt", "c.jpg", "b.txt"}));
        // Leaves the size order descending, so that the next click shows that a new key does not
        // inherit the direction.
        click(1);
        click(0); // a new key while descending: ascending again
        QCOMPARE(w->FileList().ItemNames(), (Names{"a.txt", "b.txt", "c.jpg"}));
        QVERIFY(Item(*w, "mnuSortByName")->isChecked());
        QVERIFY(Item(*w, "mnuSortOfAscending")->isChecked());
        // A real click on the header's second section does the same.
        auto* header = w->findChild<QHeaderView*>(QStringLiteral("HeaderControl1"));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Aims 5 pixels inside section 1, measured in the header's viewport, which is the widget
        // that receives the mouse. The key was the name before, so this click starts the size
        // order upwards again.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, 8));
        QVERIFY(Item(*w, "mnuSortBySize")->isChecked());
        QCOMPARE(w->FileList().ItemNames(), (Names{"a.txt", "c.jpg", "b.txt"}));
    }

    void sortMenuAndSectionWidths() {
        TempDir dir;
        Fill(dir);
        auto w = Start({dir.Path()});
        // The window starts sorted by name, so turning the direction alone gives c, b, a.
        Item(*w, "mnuSortOfDescending")->trigger();
        QCOMPARE(w->FileList().ItemNames(), (Names{"c.jpg", "b.txt", "a.txt"}));
        // Choosing a key from the menu keeps the descending direction, unlike a click on another
        // header section, which goes back to ascending.
        Item(*w, "mnuSortByTimestamp")->trigger();
        QVERIFY(!Item(*w, "mnuSortByName")->isChecked());
        QVERIFY(Item(*w, "mnuSortOfDescending")->isChecked());
        WriteFile(dir / "a10.txt", "");
        WriteFile(dir / "a9.txt", "");
        // The two new files exist on disk but sorting works on the names already read, so the list
        // still has three entries until the refresh.
        Item(*w, "mnuSortByNatural")->trigger();
        Item(*w, "mnuSortOfAscending")->trigger();
        QCOMPARE(w->FileList().ItemNames(), (Names{"a.txt", "b.txt", "c.jpg"}));
        w->mnuRefreshClick();
        // Natural order compares the digits as numbers: 9 comes before 10.
        QCOMPARE(w->FileList().ItemNames(), (Names{"a.txt", "a9.txt", "a10.txt", "b.txt", "c.jpg"}));
        // The name column keeps its byte order.
        auto* header = w->findChild<QHeaderView*>(QStringLiteral("HeaderControl1"));
        // Emits the header's signal itself, which covers the connection to the window without
        // needing a shown header. By bytes '1' precedes '9', so a10.txt now comes before a9.txt.
        header->sectionClicked(0);
        QCOMPARE(w->FileList().ItemNames(), (Names{"a.txt", "a10.txt", "a9.txt", "b.txt", "c.jpg"}));
        QVERIFY(Item(*w, "mnuSortByName")->isChecked());
        QCOMPARE(header->sectionSize(0), 160);
        QCOMPARE(header->sectionSize(3), 70);
        // Dragging a section has to widen the matching column of the list: the attribute column
        // follows to 90 while the extension column stays at 50.
        header->resizeSection(3, 90);
        QCOMPARE(w->FileList().AttrWidth(), 90);
        QCOMPARE(w->FileList().ExtWidth(), 50);
    }

    // The header's arrow stands on the column of the sort key, pointing the
    // way of the order, whether the menu or a click on the header chose it;
    // the date taken, which has no column, shows none.
    void theHeaderMarksTheSortKey() {
        TempDir dir;
        Fill(dir);
        auto w = Start({dir.Path()});
        auto* header = w->findChild<QHeaderView*>(QStringLiteral("HeaderControl1"));
        const auto marked = [header] {
            return header->isSortIndicatorShown()
                       ? QStringLiteral("%1%2")
                             .arg(header->sortIndicatorSection())
                             .arg(header->sortIndicatorOrder() == Qt::AscendingOrder ? '+' : '-')
                       : QStringLiteral("none");
        };
        QCOMPARE(marked(), QStringLiteral("0+"));
        const std::pair<const char*, const char*> steps[] = {
            {"mnuSortBySize", "1+"},      {"mnuSortOfDescending", "1-"}, {"mnuSortByTimestamp", "2-"},
            {"mnuSortByAttribute", "3-"}, {"mnuSortByTaken", "none"},    {"mnuSortByNatural", "0-"},
            {"mnuSortOfAscending", "0+"}};
        for (const auto& [item, expected] : steps) {
            Item(*w, item)->trigger();
            QCOMPARE(marked(), QString::fromLatin1(expected));
        }
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const auto clickAt = [&](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + 5, 8));
        };
        clickAt(1);
        QCOMPARE(marked(), QStringLiteral("1+"));
        clickAt(1);
        QCOMPARE(marked(), QStringLiteral("1-"));
        clickAt(4); // the new names sort nothing
        QCOMPARE(marked(), QStringLiteral("1-"));
        QVERIFY(Item(*w, "mnuSortBySize")->isChecked());
    }

    void aSortChosenBeforeAnyFolderWaitsForTheFirstOne() {
        TempDir dir;
        Fill(dir);
        auto w = Start();
        // There is nothing to sort yet. The mark must be set at once and the key remembered, so
        // that the folder dropped next appears as a, c, b.
        Item(*w, "mnuSortBySize")->trigger();
        QVERIFY(Item(*w, "mnuSortBySize")->isChecked());
        QCOMPARE(w->FileList().Count(), 0);
        Drop(*w, {QString::fromStdString(dir.Path())});
        QCOMPARE(w->FileList().ItemNames(), (Names{"a.txt", "c.jpg", "b.txt"}));
        QCOMPARE(w->windowTitle(), Title(dir.Path()));
    }

    void dropsOpenOnlyAFirstFolder() {
        TempDir one, two;
        Fill(one);
        WriteFile(two / "z.txt", "");
        auto w = Start();
        // The first path is a file, so the drop is refused even though a folder follows it.
        Drop(*w, {QString::fromStdString(one / "a.txt"), QString::fromStdString(two.Path())});
        QVERIFY(!w->FolderOpened());
        // Of two folders the first is opened and the second is ignored, which the single name
        // z.txt confirms.
        Drop(*w, {QString::fromStdString(two.Path()), QString::fromStdString(one.Path())});
        QCOMPARE(w->windowTitle(), Title(two.Path()));
        QCOMPARE(w->FileList().ItemNames(), Names{"z.txt"});
    }

    void openFolderThroughTheDialog() {
        TempDir dir;
        Fill(dir);
        auto w = Start();
        QString offered;
        // Captured by reference: empty stands for a cancelled dialog, and the test fills it in
        // later to let the same chooser accept.
        std::optional<QString> answer;
        w->BrowseDialog().SetChooser([&](const TBrowseFolderDlg& d) {
            offered = d.Directory;
            return answer;
        });
        w->mnuOpenFolderClick();
        // The dialog must be offered the list's current directory even while no folder has been
        // opened by the user.
        QCOMPARE(offered, QString::fromStdString(w->FileList().Directory()));
        QVERIFY(!w->FolderOpened());
        answer = QString::fromStdString(dir.Path());
        TypeFilter(*w, QStringLiteral("*.jpg")); // typed before any folder: used by the first
        Item(*w, "mnuOpenFolder")->trigger();
        QCOMPARE(w->FileList().ItemNames(), Names{"c.jpg"});
        QCOMPARE(w->BrowseDialog().TextLine1, QStringLiteral("リネームするフォルダの選択"));
    }

    void filterRules() {
        TempDir dir;
        Fill(dir);
        WriteFile(dir / " lead.txt", "");
        auto w = Start({dir.Path()});
        auto* apply = w->findChild<QToolButton*>(QStringLiteral("btnApplyFilter"));
        QVERIFY(!apply->isEnabled());

        TypeFilter(*w, QStringLiteral("*.jpg;READ*"));
        QVERIFY(apply->isEnabled());
        QTest::keyClick(Filter(*w), Qt::Key_Return);
        QCOMPARE(w->FileList().ItemNames(), (Names{"c.jpg", "README"}));
        QVERIFY(!apply->isEnabled());
        QVERIFY(!Filter(*w)->isModified());

        TypeFilter(*w, QStringLiteral("   "));
        QTest::keyClick(Filter(*w), Qt::Key_Return);
        QCOMPARE(Filter(*w)->text(), QStringLiteral("*.*"));
        QCOMPARE(w->FileList().Count(), 4);

        TypeFilter(*w, QStringLiteral(" *")); // the blank is part of the mask
        w->btnApplyFilterClick();
        QCOMPARE(w->FileList().ItemNames(), Names{" lead.txt"});

        TypeFilter(*w, QStringLiteral("*.[txt"));
        QTest::keyClick(Filter(*w), Qt::Key_Return);
        QCOMPARE(errors_, QStringList{QStringLiteral("3 番目の文字（'*.[txt'）は正しくないマスク文字です.")});
        QVERIFY(apply->isEnabled());
        QVERIFY(Filter(*w)->isModified());
        QCOMPARE(w->FileList().Count(), 0);
        QCOMPARE(w->StatusText(0), QStringLiteral("0 個のファイル"));

        TypeFilter(*w, QStringLiteral("*.txt"));
        w->edtFilterExit();
        QCOMPARE(w->FileList().ItemNames(), (Names{" lead.txt", "a.txt", "b.txt"}));
        QCOMPARE(w->StatusText(0), QStringLiteral("3 個のファイル"));
    }

    void aFilterTypedLaterWaitsUntilApplied() {
        TempDir one, two;
        Fill(one);
        Fill(two);
        auto w = Start({one.Path()});
        TypeFilter(*w, QStringLiteral("*.jpg"));
        // Opening another folder must not pick up text that has not been applied. This differs
        // from openFolderThroughTheDialog, where no mask has been used yet and the first folder
        // takes the typed one.
        Drop(*w, {QString::fromStdString(two.Path())});
        QCOMPARE(w->FileList().Count(), 3); // the previous mask holds
        QTest::keyClick(Filter(*w), Qt::Key_Return);
        QCOMPARE(w->FileList().ItemNames(), Names{"c.jpg"});
    }

    void refreshShowsFilesThatCameAndWent() {
        TempDir dir;
        Fill(dir);
        auto w = Start({dir.Path()});
        WriteFile(dir / "new.txt", "");
        unlink((dir / "a.txt").c_str());
        Item(*w, "mnuRefresh")->trigger();
        QCOMPARE(w->FileList().ItemNames(), (Names{"b.txt", "c.jpg", "new.txt"}));
        QCOMPARE(w->StatusText(0), QStringLiteral("3 個のファイル"));
    }

    void commandsAreRefusedWhileBusy() {
        TempDir dir, other;
        Fill(dir);
        WriteFile(other / "o.txt", "");
        auto w = Start({dir.Path()});
        // From here each command has to be refused without effect: the dialog, the drop, the
        // refresh, Return in the filter and closing. The unchanged count and title below cover the
        // drop and the refresh together.
        w->SetBusy(true);
        bool asked = false;
        w->BrowseDialog().SetChooser([&](const TBrowseFolderDlg&) {
            asked = true;
            return std::optional(QString::fromStdString(other.Path()));
        });
        w->mnuOpenFolderClick();
        QVERIFY(!asked);
        Drop(*w, {QString::fromStdString(other.Path())});
        WriteFile(dir / "new.txt", "");
        w->mnuRefreshClick();
        QVERIFY(!w->edtFilterKeyDown(Qt::Key_Return));
        // The window has to be visible first, or the check that closing was refused would fail for
        // want of a window on screen.
        w->show();
        w->mnuCloseClick();
        QVERIFY(w->isVisible());
        QCOMPARE(w->FileList().Count(), 3);
        QCOMPARE(w->windowTitle(), Title(dir.Path()));
        w->SetBusy(false);
        w->mnuCloseClick();
        QVERIFY(!w->isVisible());
    }

    // Qt's options must not swallow a folder named like one of them.
    void theFolderArgumentIsTakenBeforeQtSeesIt() {
        // -reverse and -style are also Qt options. Here the first is a folder and the second a
        // plain file, so the table can show that just an existing folder is taken.
        TempDir dir;
        test::MakeDir(dir / "-reverse");
        test::MakeDir(dir / "写真");
        WriteFile(dir / "-style", "");
        using Args = std::vector<std::string>;
        // The argument right after the program name is the one considered. In {-platform,
        // -reverse} the folder's name comes second, so both go to Qt untouched; in {写真, -reverse}
        // the first is taken and the rest passed on.
        const struct {
            Args given;
            std::optional<std::string> folder;
            Args forQt;
        } cases[] = {
            {{"yotsubane", "-reverse"}, "-reverse", {"yotsubane"}},
            {{"yotsubane", "-reverse", "-style", "fusion"}, "-reverse", {"yotsubane", "-style", "fusion"}},
            {{"yotsubane", "写真", "-reverse"}, "写真", {"yotsubane", "-reverse"}},
            {{"yotsubane", "-style", "fusion"}, std::nullopt, {"yotsubane", "-style", "fusion"}},
            {{"yotsubane", "-missing"}, std::nullopt, {"yotsubane", "-missing"}},
            {{"yotsubane", "-platform", "-reverse"}, std::nullopt, {"yotsubane", "-platform", "-reverse"}},
            {{"yotsubane"}, std::nullopt, {"yotsubane"}},
        };
        // The names in the table are relative, so they exist just while this folder is the current
        // one.
        const test::CurrentDirScope inDir(dir.Path());
        for (const auto& c : cases) {
            // argv needs writable char pointers, so the strings are copied from the const table.
            // `given` must not be changed or destroyed while argv or the split result points into
            // it.
            Args given = c.given;
            std::vector<char*> argv;
            for (std::string& arg : given) argv.push_back(arg.data());
            const TProgramArguments split = SplitArguments(static_cast<int>(argv.size()), argv.data(), *fs_);
            const QByteArray label = QByteArray::fromStdString(c.given.back());
            QVERIFY2(split.folder == c.folder, label.constData());
            QCOMPARE(split.QtArgc(), static_cast<int>(c.forQt.size()));
            // The list for Qt ends in a null pointer, as argv does. QtArgc leaves that entry out,
            // and so does the range compared next.
            QCOMPARE(split.forQt.back(), nullptr);
            QCOMPARE(Args(split.forQt.begin(), split.forQt.end() - 1), c.forQt);
        }
    }

    void standardButtonsReadInJapanese() {
        // Builds a new box at each call, since the buttons take their texts when they are created.
        const auto texts = [] {
            QMessageBox box(QMessageBox::Question, QStringLiteral("ヨツバネ"), QStringLiteral("?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
            QStringList shown;
            for (const auto button :
                 {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
                shown << box.button(button)->text();
            return shown;
        };
        const QStringList english = texts();
        {
            // The translation is in force as long as this object lives. The end of the block
            // destroys it, and the last comparison checks that the English texts return.
            const auto translator = InstallQtTranslation();
            QVERIFY(translator);
            // Qt's Japanese catalogue gives Yes and No their accelerators.
            QCOMPARE(texts(), (QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"),
                                           QStringLiteral("キャンセル"), QStringLiteral("OK")}));
        }
        QCOMPARE(texts(), english);
    }

    // An access key that an option shares with a menu title is the menu's,
    // at every press and wherever the focus is, as on Windows; the option
    // keeps its text and turns only by Tab and Space or the mouse. The menu
    // also opens by Alt or F10 and then the key.
    void accessKeysBelongToTheMenus_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("menu");
        QTest::newRow("E") << int(Qt::Key_E) << "chkExtension"
                           << "拡張子変換(&E)"
                           << "mnuEdit";
        QTest::newRow("S") << int(Qt::Key_S) << "chkSeq"
                           << "連番(&S)"
                           << "mnuSort";
    }
    void accessKeysBelongToTheMenus() {
        QFETCH(int, key);
        QFETCH(QString, option);
        QFETCH(QString, text);
        QFETCH(QString, menu);
        TempDir dir;
        Fill(dir);
        auto w = Start({dir.Path()});
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWindow* window = w->windowHandle();
        auto* box = w->findChild<QCheckBox*>(option);
        QCOMPARE(box->text(), text);
        const auto opened = [&](const std::function<void()>& press) {
            press();
            QWidget* popup = QApplication::activePopupWidget();
            const QString name = popup ? popup->objectName() : QString();
            if (popup) popup->close();
            QTest::keyClick(window, Qt::Key_Escape); // leaves the menu bar
            return name;
        };
        const bool checked = box->isChecked();
        for (QWidget* focus : {static_cast<QWidget*>(Filter(*w)), static_cast<QWidget*>(box)}) {
            // Qt's turns between owners of one key would let every other press through.
            for (int press = 0; press < 3; ++press) {
                focus->setFocus();
                QCOMPARE(opened([&] { QTest::keyClick(window, Qt::Key(key), Qt::AltModifier); }), menu);
                QCOMPARE(box->isChecked(), checked);
            }
        }
        QCOMPARE(opened([&] {
                     QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
                     QTest::keyRelease(window, Qt::Key_Alt);
                     QTest::keyClick(window, Qt::Key(key));
                 }),
                 menu);
        QCOMPARE(opened([&] {
                     QTest::keyClick(window, Qt::Key_F10);
                     QTest::keyClick(window, Qt::Key(key));
                 }),
                 menu);
        QCOMPARE(box->isChecked(), checked);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(box->isChecked(), !checked);
    }

    void theFilterEditReachesTheApplyButton() {
        TempDir dir;
        auto w = Start({dir.Path()});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        for (const int width : {733, 500}) {
            w->resize(width, 590);
            // Lets the layout work set off by the resize finish before the positions are read.
            QCoreApplication::processEvents();
            auto* panel3 = w->findChild<QFrame*>(QStringLiteral("Panel3"));
            // QRect::right() is x + width - 1, so 1 is added to get the first pixel after the
            // edit, where the button's panel must begin without a gap or overlap.
            QCOMPARE(Filter(*w)->geometry().right() + 1, panel3->x());
            QCOMPARE(panel3->x() + panel3->width(), panel3->parentWidget()->width());
        }
        QCOMPARE(w->findChild<QFrame*>(QStringLiteral("zzBaseSeparator"))->width(), 231);
    }
};

} // namespace yotsubane

// The macro supplies main() with a QApplication and runs the test slots. The moc include that
// follows is needed because a Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(yotsubane::MainWindowTest)
#include "MainWindowTest.moc"
