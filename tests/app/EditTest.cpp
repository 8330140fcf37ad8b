// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QDragMoveEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/About.h"
#include "app/Main.h"
#include "components/ShellEx.h"
#include "components/UrlLabel.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::ListNames;
using test::TempDir;
using Names = std::vector<std::string>;

class EditTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;

    std::unique_ptr<TfrmMain> Start(const TempDir& dir, const std::string& letters) {
        // One empty file for each letter: "AB" makes A.txt and B.txt. Tests that bring their own
        // files pass an empty string.
        for (const char c : letters) test::WriteFile(dir / (std::string(1, c) + ".txt"), "");
        errors_.clear();
        TStartup startup;
        startup.args = {dir.Path()};
        startup.messenger = std::make_unique<RecordingMessenger>(errors_);
        auto w = StartWindow(*fs_, std::move(startup));
        // A fixed size, so that row positions and scrolling do not hang on a remembered or default
        // one.
        w->resize(733, 590);
        return w;
    }
    // The list's letters, a selected one in brackets.
    static std::string Shown(const TFileListBoxEx& list) {
        std::string s;
        const auto selected = list.SelectionFlags();
        for (int row = 0; row < list.Count(); ++row) {
            const char c = list.Item(row).Name[0];
            // Only the first letter of a name is shown, so rows A, B, C with B selected read
            // "A[B]C".
            s += selected[static_cast<std::size_t>(row)] ? std::string{'[', c, ']'} : std::string{c};
        }
        return s;
    }
    static void Select(TFileListBoxEx& list, const std::string& letters) {
        // The new selection replaces the old one instead of adding to it; empty letters therefore
        // just clear it.
        list.clearSelection();
        for (int row = 0; row < list.Count(); ++row)
            if (letters.find(list.Item(row).Name[0]) != std::string::npos)
                list.selectionModel()->select(list.model()->index(row, 0), QItemSelectionModel::Select);
    }
    // Sends the entry and one move, and with `drop` the drop as well; without it the drag is left
    // hovering, so that the mark can be looked at. The row drag itself is begun and ended by the
    // test around these calls, since no real drag runs here.
    static void DragTo(TFileListBoxEx& list, QPoint at, bool drop) {
        QMimeData data;
        data.setData(TFileListBoxEx::kRowsMimeType, QByteArrayLiteral("rows"));
        // Qt hands moves and drops to the widget that took the drag's entry.
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &move);
        if (!drop) return;
        QDropEvent dropped(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &dropped);
    }
    // Answers the next modal dialog: `act` sees it once it is shown.
    static void WhenModal(std::function<void(QWidget&)> act) {
        // The timer fires inside the event loop that the dialog runs while its caller waits. If no
        // dialog is up yet, it arms itself again and goes on asking, so it should only be set when
        // a dialog is sure to follow. `act` is copied, but what it captures by reference must live
        // until it has run.
        QTimer::singleShot(0, [act] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return WhenModal(act);
            act(*dialog);
        });
    }
private Q_SLOTS:
    void moveUpDownAndRemove() {
        TempDir dir;
        auto w = Start(dir, "ABCD");
        auto& list = w->FileList();
        Select(list, "BD");
        w->mnuGoUpClick();
        QCOMPARE(Shown(list), std::string("[B]A[D]C"));
        Select(list, "BD");
        w->mnuGoDownClick();
        QCOMPARE(Shown(list), std::string("A[B]C[D]"));
        Select(list, "AC");
        w->findChild<QAction*>(QStringLiteral("mnuGoDown"))->trigger();
        QCOMPARE(Shown(list), std::string("B[A]D[C]"));

        w->mnuDeleteClick();
        QCOMPARE(Shown(list), std::string("BD"));
        QCOMPARE(w->StatusText(0), QStringLiteral("2 個のファイル"));
        QCOMPARE(ListNames(dir.Path()).size(), 4u); // nothing on disk changed
        w->mnuRefreshClick();
        QCOMPARE(Shown(list), std::string("ABCD"));
        w->mnuSelectAllClick();
        w->mnuDeleteClick();
        QCOMPARE(w->StatusText(0), QStringLiteral("0 個のファイル"));
        w->mnuSelectAllClick();
        w->L1Click();
        QCOMPARE(list.Count(), 0);
    }

    void theBusyWindowRefusesEdits() {
        TempDir dir;
        auto w = Start(dir, "ABC");
        Select(w->FileList(), "B");
        w->SetBusy(true);
        w->mnuGoUpClick();
        w->mnuDeleteClick();
        w->mnuSelectAllClick();
        // B has kept its place, is still listed and is still the only one selected, so none of the
        // three commands took effect.
        QCOMPARE(Shown(w->FileList()), std::string("A[B]C"));
        w->L1Click(); // inverting does not ask
        QCOMPARE(Shown(w->FileList()), std::string("[A]B[C]"));
    }

    // Enough rows to scroll, with the selected row 3 far above the visible part, so a window that
    // scrolled to the selection while inverting would be noticed. Numbers from 1000 to 1299 have
    // the same length, so text order and number order agree.
    void invertingTwiceKeepsTheScrollPosition() {
        TempDir dir;
        for (int i = 0; i < 300; ++i) test::WriteFile(dir / ("f" + std::to_string(1000 + i) + ".x"), "");
        auto w = Start(dir, "");
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto& list = w->FileList();
        list.SetTopIndex(150);
        // Read back rather than taken to be 150, so the test compares with the position the list
        // really took.
        const int top = list.TopIndex();
        Select(list, "");
        // Selected through the selection model without making the row current, as a change of the
        // current row can scroll the view.
        list.selectionModel()->select(list.model()->index(3, 0), QItemSelectionModel::Select);
        w->L1Click();
        w->L1Click();
        QCOMPARE(list.TopIndex(), top);
        QCOMPARE(list.SelectionFlags()[3], true);
        QCOMPARE(list.SelectedRows().size(), std::size_t{1});
    }

    void dragAndDropWithTheMark() {
        TempDir dir;
        auto w = Start(dir, "ABCDEF");
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto& list = w->FileList();
        Select(list, "BE");
        list.BeginRowDrag();
        const QRect d = list.RowRect(3);
        int overs = 0;
        connect(&list, &TFileListBoxEx::DragOverAt, [&] { ++overs; });
        DragTo(list, d.center(), false);
        QCOMPARE(overs, 2);
        QVERIFY(w->DropMarkShown());
        QCOMPARE(list.DropMark()->y1(), d.top());
        QCOMPARE(w->DropIndex(), 3);
        DragTo(list, d.center(), true);
        list.EndRowDrag(d.center());
        QVERIFY(!w->DropMarkShown());
        QVERIFY(!list.DropMark());
        QCOMPARE(Shown(list), std::string("ACBEDF"));

        // Below the last row, and after leaving the list: the end.
        Select(list, "AC");
        list.BeginRowDrag();
        DragTo(list, list.RowRect(1).center(), false);
        QCOMPARE(w->DropIndex(), 1);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(list.viewport(), &leave);
        QCOMPARE(w->DropIndex(), 6);
        DragTo(list, list.RowRect(6).center() + QPoint(0, 40), true);
        list.EndRowDrag({});
        QCOMPARE(Shown(list), std::string("BEDFAC"));
        QCOMPARE(w->StatusText(0), QStringLiteral("6 個のファイル"));
    }

    void aDropWithoutADragOfTheListMovesNothingWhileBusy() {
        TempDir dir;
        auto w = Start(dir, "ABC");
        Select(w->FileList(), "A");
        w->SetBusy(true);
        w->FileList().BeginRowDrag();
        // Row 3 is the place after the last of three rows, so a drop that was obeyed would have
        // given "BCA".
        DragTo(w->FileList(), w->FileList().RowRect(3).center(), true);
        w->FileList().EndRowDrag({});
        QCOMPARE(Shown(w->FileList()), std::string("[A]BC"));
    }

    void aDoubleClickOpensTheCurrentFile() {
        TempDir dir;
        auto w = Start(dir, "AB");
        QList<QUrl> opened;
        // The opener only records the address, so no other program is started by the test.
        w->Shell().SetOpener([&](const QUrl& url) { opened << url; });
        w->FileList().setCurrentIndex(w->FileList().model()->index(1, 0));
        w->FileListBoxEx1DblClick();
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(dir / "B.txt"))});
        w->SetBusy(true);
        w->FileListBoxEx1DblClick();
        // The second double click came while the window was busy, so the count has not grown.
        QCOMPARE(opened.size(), 1);
    }

    void renamingSingleFilesByHand() {
        TempDir dir;
        auto w = Start(dir, "ABCD");
        test::MakeDir(dir / "sub");
        Select(w->FileList(), "ABCD");
        // In list order: a case change, a taken name, an empty name, then a
        // name with a separator, each failure shown once.
        QStringList offered;
        // A std::function with a name, because the answer to one dialog has to queue the answer to
        // the next by calling `next` again.
        std::function<void()> next;
        const QStringList answers = {QStringLiteral("a.txt"), QStringLiteral("C.txt"), QString(),
                                     QStringLiteral("sub/D.txt")};
        int turn = 0;
        next = [&] {
            WhenModal([&](QWidget& d) {
                auto* edit = d.findChild<QLineEdit*>(QStringLiteral("Edit1"));
                offered << edit->text();
                edit->setText(answers[turn].isNull() ? QString() : answers[turn]);
                ++turn;
                // Queued before the click, so the next answer is already waiting when this dialog
                // closes and S1Click opens the following one.
                if (turn < answers.size()) next();
                d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            });
        };
        next();
        w->S1Click();
        // Each dialog offers the file's present name, and a failure does not keep the later files
        // from being asked about.
        QCOMPARE(offered, (QStringList{QStringLiteral("A.txt"), QStringLiteral("B.txt"),
                                       QStringLiteral("C.txt"), QStringLiteral("D.txt")}));
        // Only A has a new name. The other three answers were refused and account for the three
        // messages.
        QCOMPARE(ListNames(dir.Path()), (std::set<std::string>{"B.txt", "C.txt", "D.txt", "a.txt", "sub"}));
        QCOMPARE(errors_.size(), 3);
        QCOMPARE(errors_.front(), QStringLiteral("ファイル名の変更: ファイル名の変更に失敗しました。"));
        // The folder "sub" exists, so "sub/D.txt" could have worked as a path; its being empty
        // shows that a rename never moves a file elsewhere.
        QVERIFY(ListNames(dir / "sub").empty());
        QCOMPARE(w->FileList().Count(), 4); // read again
    }

    void cancelEndsTheRenamesAndTheListIsReadAgain() {
        TempDir dir;
        auto w = Start(dir, "AB");
        Select(w->FileList(), "AB");
        int shown = 0;
        WhenModal([&](QWidget& d) {
            ++shown;
            d.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        });
        // Written after the window has read the folder, so a count of three can only come from
        // reading it again.
        test::WriteFile(dir / "C.txt", "");
        w->S1Click();
        // Two files were selected, but cancelling the first dialog kept the second from opening.
        QCOMPARE(shown, 1);
        QCOMPARE(w->FileList().Count(), 3);
        // OK on an unchanged name moves nothing and says nothing.
        Select(w->FileList(), "A");
        WhenModal([](QWidget& d) { d.findChild<QPushButton*>(QStringLiteral("Button1"))->click(); });
        w->S1Click();
        QVERIFY(errors_.isEmpty());
        QCOMPARE(ListNames(dir.Path()).count("A.txt"), 1u);
    }

    void theRenameDialogOpensInTheMiddleOfTheScreen() {
        TempDir dir;
        auto w = Start(dir, "AB");
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        Select(w->FileList(), "AB");
        QList<QPoint> offsets;
        const QRect area = w->screen()->availableGeometry();
        // Runs once for each of the two files and queues itself for the second only. Pressing OK
        // on the unchanged name leads on to the next dialog, so its position is checked too and
        // not just that of the first.
        const std::function<void(QWidget&)> answer = [&](QWidget& d) {
            offsets << d.frameGeometry().center() - area.center();
            QVERIFY(area.contains(d.frameGeometry()));
            if (offsets.size() < 2) WhenModal(answer);
            d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        };
        WhenModal(answer);
        w->S1Click();
        QCOMPARE(offsets.size(), 2);
        // A small allowance, since the centre of a rectangle is rounded to whole pixels.
        for (const QPoint& offset : offsets) QVERIFY(offset.manhattanLength() <= 2);
    }

    // The item that keys would act on is marked as soon as a click makes it
    // current, not only after the focus was moved by a key.
    void aClickMarksTheCurrentItem() {
        TempDir dir;
        auto w = Start(dir, "ABC");
        w->show();
        w->activateWindow();
        // Focus needs an active window: a window that is merely shown would not make hasFocus
        // true.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        TFileListBoxEx& list = w->FileList();
        const QRect row = list.RowRect(1);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(list.hasFocus());
        QCOMPARE(list.currentIndex().row(), 1);
        QCOMPARE(Shown(list), "A[B]C");
        // The same row is pictured twice with the same selection, once with the focus in the list
        // and once with it in the filter, so a difference between the pictures comes from the
        // focus.
        const QImage focused = list.viewport()->grab(row).toImage();
        w->findChild<QLineEdit*>(QStringLiteral("edtFilter"))->setFocus();
        QVERIFY(!list.hasFocus());
        QCOMPARE(Shown(list), "A[B]C");
        const QImage unfocused = list.viewport()->grab(row).toImage();
        QVERIFY(focused != unfocused);
    }

    void theLinkLabelsColours() {
        TShellEx shell;
        QList<QUrl> opened;
        shell.SetOpener([&](const QUrl& url) { opened << url; });
        QWidget host;
        TUrlLabel label(shell, &host);
        label.setText(QStringLiteral("https://example.org/ヨツバネ"));
        label.resize(100, 14);
        // Dark green is the resting colour, which must come back when the pointer leaves.
        label.SetFontColor(Qt::darkGreen);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&label, &enter);
        QCOMPARE(label.FontColor(), QColor(Qt::blue));
        QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(label.FontColor(), QColor(Qt::red));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&label, &leave);
        QCOMPARE(label.FontColor(), QColor(Qt::darkGreen));
        QCoreApplication::sendEvent(&label, &enter);
        QCOMPARE(label.FontColor(), QColor(Qt::red)); // back on with the button held
        QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(label.FontColor(), QColor(Qt::blue));
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/ヨツバネ"))});

        QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(5, 5));
        // The label is 100 pixels wide, so x = 500 lies outside: the press is dropped, the resting
        // colour returns and nothing opens.
        QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(500, 5)); // released outside
        QCOMPARE(label.FontColor(), QColor(Qt::darkGreen));
        QTest::mouseRelease(&label, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(label.FontColor(), QColor(Qt::darkGreen));
        QCOMPARE(opened.size(), 1);

        // Once URL is set it is opened in place of the label's text, which served as the address
        // until now.
        label.URL = QStringLiteral("https://example.org/other");
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(opened.last(), QUrl(QStringLiteral("https://example.org/other")));
        label.DisableOpen = true;
        int clicks = 0;
        connect(&label, &TUrlLabel::Clicked, [&] { ++clicks; });
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
        // Still the two earlier addresses: with DisableOpen set, a click is reported through
        // Clicked but opens nothing.
        QCOMPARE(opened.size(), 2);
        QCOMPARE(clicks, 1);
    }

    void theAboutBoxIsFreshEachTime() {
        TempDir dir;
        auto w = Start(dir, "");
        QList<QObject*> boxes;
        for (int i = 0; i < 2; ++i) {
            WhenModal([&](QWidget& box) {
                boxes << &box;
                QCOMPARE(box.objectName(), QStringLiteral("AboutBox"));
                QVERIFY(box.findChild<QLabel*>(QStringLiteral("ProductName"))
                            ->text()
                            .startsWith(QStringLiteral("ヨツバネ VERSION ")));
                QTest::keyClick(&box, Qt::Key_Escape); // does not close it
                QVERIFY(box.isVisible());
                box.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
            });
            w->mnuAboutClick();
            // Deferred deletions wait for an event loop, and the test does not return to one
            // between rounds, so they are carried out here. Otherwise a closed box could still be
            // found as the window's child below.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Only the number of boxes is compared. The pointers are not followed, and they may even
        // be equal, as the second box can be given the memory of the first.
        QCOMPARE(boxes.size(), 2);
        QVERIFY(!w->findChild<TAboutBox*>());
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::EditTest)
#include "EditTest.moc"
