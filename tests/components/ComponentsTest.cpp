// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWidget>

#include "components/BrowseFolderDlg.h"
#include "components/ElidedLabel.h"
#include "components/FileDrop.h"
#include "components/ShellEx.h"
#include "components/UrlLabel.h"
#include "support/TempDir.h"

namespace yotsubane {

// Sends a drop of `paths` onto `target` as the desktop's file manager would.
bool DropOn(QWidget& target, const QStringList& paths, QPoint at = {5, 7}) {
    // The data sits on this stack frame because the events keep only a pointer to it; it has to
    // outlive both of them.
    QMimeData data;
    QList<QUrl> urls;
    // fromLocalFile takes the path literally, so spaces and non-ASCII names survive the trip into
    // a URL and back.
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    // File managers offer the paths as text as well, which line edits take.
    data.setText(paths.join(QLatin1Char('\n')));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    // A refused enter ends the drag, as it does on a real desktop: the target gets no drop event
    // and the caller sees false. sendEvent returns only after the filters and handlers have run,
    // so the answer can be read at once.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

class ComponentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dropReportsEveryPathInOrder() {
        QWidget window;
        TFileDrop drop(&window);
        QSignalSpy spy(&drop, &TFileDrop::FileDrop);
        const QStringList paths = {QStringLiteral("/a/写真"), QStringLiteral("/b"), QStringLiteral("/c d")};
        QVERIFY(DropOn(window, paths));
        // Three paths in one drop make one signal, whose arguments are the number of paths, the
        // paths, then x and y. The point is DropOn's default of (5, 7).
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toInt(), 3);
        QCOMPARE(spy[0][1].toStringList(), paths);
        QCOMPARE(spy[0][2].toInt(), 5);
        QCOMPARE(spy[0][3].toInt(), 7);
        // A long path arrives whole.
        const QString longPath = QStringLiteral("/") + QString(400, QLatin1Char('x'));
        // The path has 401 characters. The spy was not cleared, so this second drop is read at
        // index 1.
        QVERIFY(DropOn(window, {longPath}));
        QCOMPARE(spy[1][1].toStringList(), QStringList{longPath});
    }

    void acceptSwitchesDropsOffAndOn() {
        QWidget window;
        TFileDrop drop(&window);
        QSignalSpy spy(&drop, &TFileDrop::FileDrop);
        drop.SetAccept(false);
        QVERIFY(!window.acceptDrops());
        QVERIFY(!DropOn(window, {QStringLiteral("/a")}));
        drop.SetAccept(true);
        QVERIFY(DropOn(window, {QStringLiteral("/a")}));
        // Two drops were tried, and only the one made while drops were accepted is counted.
        QCOMPARE(spy.count(), 1);
    }

    void aDestroyedControlLeavesNothingHooked() {
        QWidget window;
        TFileDrop drop(&window);
        auto* control = new QWidget(&window);
        // The target moves from the window to a child that dies first, while the TFileDrop lives
        // on. It must notice this and forget the pointer.
        drop.SetControl(control);
        QCOMPARE(drop.Target(), control);
        delete control;
        QVERIFY(!drop.Accept());
        QCOMPARE(drop.Target(), nullptr);
        QSignalSpy spy(&drop, &TFileDrop::FileDrop);
        // Losing the control does not hand the job back to the window: a drop there is refused as
        // well.
        QVERIFY(!DropOn(window, {QStringLiteral("/a")}));
        QCOMPARE(spy.count(), 0);
    }

    // A line edit takes drops itself; files dropped there are the window's,
    // at the point in the window's coordinates, and leave the edit's text.
    void filesDroppedOnALineEditAreTheWindows() {
        QWidget window;
        auto* before = new QLineEdit(QStringLiteral("*.*"), &window);
        auto* disabled = new QLineEdit(QStringLiteral("x"), &window);
        disabled->move(20, 30);
        // Qt passes over a disabled widget and offers the drag to its parent, so this edit reaches
        // the window by another way than the enabled one.
        disabled->setEnabled(false);
        TFileDrop drop(&window);
        QSignalSpy spy(&drop, &TFileDrop::FileDrop);
        for (QLineEdit* edit : {before, disabled}) {
            QVERIFY(DropOn(*edit, {QStringLiteral("/写真")}));
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy[0][1].toStringList(), QStringList{QStringLiteral("/写真")});
            // The point is mapped from the edit to the window: the edit at (20, 30) hit at (5, 7)
            // must report (25, 37), while the first edit, left at (0, 0), reports (5, 7).
            QCOMPARE(QPoint(spy[0][2].toInt(), spy[0][3].toInt()), edit->pos() + QPoint(5, 7));
            // DropOn also offers the path as text, so an edit that had handled the drop itself
            // would now contain it.
            QVERIFY(!edit->text().contains(QStringLiteral("写真")));
            // Without this, the second round would find two signals and read the first edit's at
            // index 0.
            spy.clear();
        }
        drop.SetAccept(false);
        QVERIFY(DropOn(*before, {QStringLiteral("/a")})); // the edit's own drop again
        QCOMPARE(spy.count(), 0);
        QVERIFY(before->text().contains(QStringLiteral("/a")));
    }

    void textDroppedOnALineEditIsTheEdits() {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        TFileDrop drop(&window);
        QSignalSpy spy(&drop, &TFileDrop::FileDrop);
        QMimeData text;
        // Text alone, with no URLs: this is what tells the drop apart from files and leaves it to
        // the edit.
        text.setText(QStringLiteral("*.jpg"));
        QDragEnterEvent enter({1, 1}, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &dropped);
        QCOMPARE(edit->text(), QStringLiteral("*.jpg"));
        QCOMPARE(spy.count(), 0);
    }

    void aDropWithoutFilesIsNotTaken() {
        QWidget window;
        TFileDrop drop(&window);
        QMimeData text;
        text.setText(QStringLiteral("hello"));
        QDragEnterEvent enter({1, 1}, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        // The window refuses already at the enter, so no drop would follow.
        QVERIFY(!enter.isAccepted());
    }

    // However long the folder's path, the dialog opens on the screen and in
    // its middle, the status line shortened to fit and keeping the whole
    // path, also for a folder that is gone.
    void browseDialogFitsTheScreen_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("elided");
        // A length of 0 leaves the path as it is; 220 is the size in bytes that the path is padded
        // to.
        QTest::newRow("short") << true << 0 << false;
        QTest::newRow("long") << true << 220 << true;
        QTest::newRow("long, gone") << false << 220 << true;
    }
    void browseDialogFitsTheScreen() {
        QFETCH(bool, exists);
        QFETCH(int, length);
        QFETCH(bool, elided);
        test::TempDir dir;
        std::string folder = dir / "フォルダ";
        // For a path of 50 bytes the long rows add 170 and the short row adds none, as 0 - 50 is
        // raised to 0. The size is cast to int first, since an unsigned subtraction would wrap
        // round to a huge count.
        const int more = std::max(0, length - static_cast<int>(folder.size()));
        folder += std::string(static_cast<std::size_t>(more), 'f');
        if (exists) test::MakeDir(folder);
        const QString given = QDir::toNativeSeparators(QString::fromStdString(folder));
        QWidget owner;
        TBrowseFolderDlg browse(&owner);
        browse.Directory = given;
        // These are filled in while the dialog is open and checked after Execute has returned,
        // when it can no longer be measured.
        QRect frame, buttons;
        QString full, shown;
        bool shownFits = false;
        // Execute blocks until the dialog closes, so the measuring is queued beforehand and runs
        // from the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            frame = dialog->frameGeometry();
            const auto* box = dialog->findChild<QDialogButtonBox*>();
            // The box's position is relative to its parent; it is mapped to global coordinates to
            // be comparable with the screen's area.
            buttons = QRect(box->mapToGlobal(QPoint(0, 0)), box->size());
            const auto* status = dialog->findChild<TElidedLabel*>(QStringLiteral("StatusLine"));
            if (status) {
                full = status->FullText();
                shown = status->text();
                shownFits = status->fontMetrics().horizontalAdvance(shown) <= status->contentsRect().width();
            }
            // Rejecting ends the blocked Execute, which must then return false and leave Directory
            // as it was given.
            dialog->reject();
        });
        QVERIFY(!browse.Execute());
        QCOMPARE(browse.Directory, given);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1 wide").arg(frame.width())));
        QVERIFY(area.contains(buttons));
        // Centres are whole pixels, so odd and even sizes can differ by one on each axis, two in
        // all.
        QVERIFY((frame.center() - area.center()).manhattanLength() <= 2);
        QCOMPARE(full, given);
        QVERIFY(shownFits);
        QCOMPARE(shown != given, elided);
        // The text is split at the ellipsis: "/tmp/a…ff" gives "/tmp/a", which must begin the
        // path, and "ff", which must end it. Without an ellipsis both sections are the whole text,
        // so the checks hold for the short row too.
        QVERIFY(given.startsWith(shown.section(QChar(0x2026), 0, 0)));
        QVERIFY(given.endsWith(shown.section(QChar(0x2026), -1)));
    }

    // The tree opens scrolled to the folder it starts on, also when that
    // is far down among many and the folders above it are still being read.
    void browseDialogShowsTheStartFolder() {
        test::TempDir dir;
        for (int k = 0; k < 120; ++k)
            test::MakeDir(dir / QStringLiteral("d%1").arg(k, 3, 10, QLatin1Char('0')).toStdString());
        const QString given = QString::fromStdString(dir / "d110");
        QWidget owner;
        TBrowseFolderDlg browse(&owner);
        browse.Directory = given;
        QString current;
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            const auto* tree = dialog->findChild<QTreeView*>();
            const auto inView = [tree] {
                return tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex()));
            };
            // The folders above are read on another thread; the tree must stay on it.
            QTest::qWait(500);
            shown = QTest::qWaitFor(inView, 5000);
            current = tree->currentIndex().data(QFileSystemModel::FilePathRole).toString();
            dialog->reject();
        });
        QVERIFY(!browse.Execute());
        QCOMPARE(current, given);
        QVERIFY(shown);
    }

    // Events as the window system delivers them: with the button held the
    // label keeps the pointer, so it hears of no leaving, only of moves.
    void theLinkGivesItsColourBackWhenLeftWithTheButtonHeld() {
        TShellEx shell;
        QList<QUrl> opened;
        // The opener only records the URL, so the test can count the openings.
        shell.SetOpener([&](const QUrl& url) { opened << url; });
        QWidget host;
        host.resize(300, 100);
        // The label is a child of host but lives on the stack. Declared after host, it is
        // destroyed first and detaches itself; in the other order host would delete it.
        TUrlLabel label(shell, &host);
        label.setText(QStringLiteral("https://example.org/ヨツバネ"));
        label.setGeometry(10, 10, 200, 20);
        label.SetFontColor(Qt::darkGreen);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The native window exists only once the host has been shown, and the mouse events are
        // sent through it so that Qt itself works out which widget gets them.
        QWindow* window = host.windowHandle();
        const QPoint over(20, 20);
        // The label covers x 10 to 209 and y 10 to 29, so this point is off the label but still
        // inside the host.
        const QPoint outside(250, 70);
        // Starting outside makes the next move a real entry into the label.
        QTest::mouseMove(window, outside);
        QTest::mouseMove(window, over);
        QCOMPARE(label.FontColor(), QColor(Qt::blue));
        QTest::mousePress(window, Qt::LeftButton, {}, over);
        QCOMPARE(label.FontColor(), QColor(Qt::red));
        QTest::mouseMove(window, outside);
        QCOMPARE(label.FontColor(), QColor(Qt::darkGreen));
        QTest::mouseMove(window, over);
        // Coming back with the button still down shows the pressed colour, not the hover blue.
        QCOMPARE(label.FontColor(), QColor(Qt::red));
        QTest::mouseMove(window, outside);
        QTest::mouseRelease(window, Qt::LeftButton, {}, outside);
        QCOMPARE(label.FontColor(), QColor(Qt::darkGreen));
        // The press began on the link but was released outside it, which must not count as a
        // click.
        QVERIFY(opened.isEmpty());
        // A click that stays on the link still opens it.
        QTest::mouseMove(window, over);
        QTest::mouseClick(window, Qt::LeftButton, {}, over);
        // After the release the pointer is still over the link, hence the hover colour and not the
        // label's own.
        QCOMPARE(label.FontColor(), QColor(Qt::blue));
        QCOMPARE(opened.size(), 1);
    }

    void browseDialogInstructionAndResult() {
        QWidget owner;
        TBrowseFolderDlg dialog(&owner);
        QCOMPARE(dialog.Caption, QStringLiteral("フォルダの参照"));
        dialog.TextLine1 = QStringLiteral("一行目");
        // With the second line empty there is no trailing newline.
        QCOMPARE(dialog.InstructionText(), QStringLiteral("一行目"));
        dialog.TextLine2 = QStringLiteral("二行目");
        QCOMPARE(dialog.InstructionText(), QStringLiteral("一行目\n二行目"));

        dialog.Directory = QStringLiteral("/start");
        QString seen;
        // The chooser stands in for the dialog on screen. It sees the start folder in Directory,
        // and an empty result means cancelled: Execute returns false and Directory stays.
        dialog.SetChooser([&seen](const TBrowseFolderDlg& d) -> std::optional<QString> {
            seen = d.Directory;
            return std::nullopt;
        });
        QVERIFY(!dialog.Execute());
        QCOMPARE(seen, QStringLiteral("/start"));
        QCOMPARE(dialog.Directory, QStringLiteral("/start"));
        dialog.SetChooser([](const TBrowseFolderDlg&) { return std::optional(QStringLiteral("/x")); });
        QVERIFY(dialog.Execute());
        QCOMPARE(dialog.Directory, QStringLiteral("/x"));
    }
};

} // namespace yotsubane

// The macro creates the application object before any widget is made. The Q_OBJECT class is
// defined in this source file, so moc's output is included after it, where the class is complete.
QTEST_MAIN(yotsubane::ComponentsTest)
#include "ComponentsTest.moc"
