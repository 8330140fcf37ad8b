// SPDX-License-Identifier: MIT
// The window at its first-start size on a desktop of 1024 x 768 in the
// stand-in Japanese font: the option panel, the columns and the file count
// show whole without scrolling, the window system places the window, and a
// picture of it shows nothing cut.

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "RecordingMessenger.h"
#include "SmallDesktop.h"
#include "StartWindow.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "listing/widgets/FileItemDelegate.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::TempDir;

namespace {

constexpr std::uintmax_t kTenDigits = 1234567890;

// Names like a camera's and a few others, one of a size of ten digits (a
// sparse file, so it takes no room).
void Fill(const TempDir& dir, int photos) {
    for (int i = 1; i <= photos; ++i)
        test::WriteFile(dir / ("IMG_" + std::to_string(1000 + i) + ".JPG"), "jpeg");
    test::WriteFile(dir / "夏休み 海.jpg", "jpeg");
    test::WriteFile(dir / "動画.mp4", "");
    std::filesystem::resize_file(dir / "動画.mp4", kTenDigits);
}

// Some pixel clearly darker than the background: text or a box is drawn
// there (also the grey of a disabled control).
bool HasInk(const QImage& image, const QRect& area, const QColor& background) {
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < background.lightness() - 32) return true;
    return false;
}

QRect InWindow(const QWidget& widget) {
    return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

} // namespace

class FitWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;

    std::unique_ptr<TfrmMain> Start(const std::string& folder, const std::string& ini = {}) {
        errors_.clear();
        TStartup startup;
        startup.args = {folder};
        startup.settingsPath = ini;
        startup.messenger = std::make_unique<RecordingMessenger>(errors_);
        return StartWindow(*fs_, std::move(startup));
    }
    static bool Show(TfrmMain& w) {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) return false;
        if (!QTest::qWaitFor([&] { return !w.Preview().Busy(); })) return false;
        QCoreApplication::processEvents();
        return true;
    }
    static QScrollArea& OptionsBox(const TfrmMain& w) {
        return *w.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    }
    static QHeaderView& Header(const TfrmMain& w) {
        return *w.findChild<QHeaderView*>(QStringLiteral("HeaderControl1"));
    }

    // Every control of the option panel inside the visible part of its box.
    static void ExpectWholeOptionPanel(const TfrmMain& w) {
        const QScrollArea& box = OptionsBox(w);
        QVERIFY(!box.verticalScrollBar()->isVisible());
        QVERIFY(!box.horizontalScrollBar()->isVisible());
        const QWidget* viewport = box.viewport();
        for (const QWidget* control : w.Options().findChildren<QWidget*>()) {
            const QRect place(control->mapTo(viewport, QPoint(0, 0)), control->size());
            QVERIFY2(viewport->rect().contains(place), qPrintable(control->objectName()));
        }
    }
    // The columns up to the new names inside the list, which has nothing to scroll sideways.
    static void ExpectColumnsInView(const TfrmMain& w) {
        const TFileListBoxEx& list = w.FileList();
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
        const QHeaderView& header = Header(w);
        QVERIFY(!header.isSectionHidden(4));
        QVERIFY(header.sectionViewportPosition(4) + header.sectionSize(4) <= list.viewport()->width());
    }

private Q_SLOTS:
    void theFirstStartShowsEverythingWhole_data() {
        QTest::addColumn<int>("photos");
        QTest::newRow("a few files") << 3;
        QTest::newRow("a folder that scrolls") << 60;
    }
    void theFirstStartShowsEverythingWhole() {
        QFETCH(int, photos);
        TempDir dir;
        Fill(dir, photos);
        auto w = Start(dir.Path());
        TRenameSettings numbered = ClearedRenameSettings();
        numbered.Sequence = true;
        w->Options().Apply(numbered);
        QVERIFY(Show(*w));
        QVERIFY(errors_.isEmpty());

        const QRect area = w->screen()->availableGeometry();
        QVERIFY(area.contains(w->frameGeometry()));
        QVERIFY(w->width() >= 733 && w->height() >= 590);
        QCOMPARE(w->FileList().verticalScrollBar()->isVisible(), photos > 20);
        ExpectWholeOptionPanel(*w);
        ExpectColumnsInView(*w);

        // Each text of each row as the list paints it: none shortened.
        const TFileListBoxEx& list = w->FileList();
        const auto* delegate = list.findChild<TFileItemDelegate*>();
        const QFontMetrics metrics = list.fontMetrics();
        bool sawTenDigits = false;
        for (int row = 0; row < list.Count(); ++row) {
            const QRect item = list.visualRect(list.model()->index(row, 0));
            const auto texts =
                LayOutColumns(list.Item(row), delegate->Columns(), item, list.Model().Preview(row));
            QCOMPARE(texts.size(), std::size_t{5});
            for (const TColumnText& text : texts)
                QCOMPARE(TFileListBoxEx::AbbreviateText(metrics, text.text, text.limit), text.text);
            sawTenDigits = sawTenDigits || texts[1].text == QString::number(kTenDigits);
        }
        QVERIFY(sawTenDigits);

        // The count of a large folder fits its panel.
        auto* count = w->findChild<QLabel*>(QStringLiteral("Bar1Panel0"));
        QCOMPARE(count->text(), QStringLiteral("%1個のファイル").arg(photos + 2));
        count->setText(QStringLiteral("1000000個のファイル"));
        QVERIFY(count->sizeHint().width() <= count->width());
    }

    // Only a stored position moves the window; the first start leaves its
    // place to the window system. A stored placement is kept as it was.
    void theWindowSystemPlacesTheFirstStart_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QRect>("stored");
        QTest::newRow("no settings file") << QString() << QRect();
        QTest::newRow("no placement stored")
            << QStringLiteral("[Settings]\nPrefix=1\nPrefix_Value=p_\n") << QRect();
        QTest::newRow("only the window's state") << QStringLiteral("[Placement]\nShowCmd=1\n") << QRect();
        QTest::newRow("a stored placement")
            << QStringLiteral("[Placement]\nPosition=40,50,640,530\nShowCmd=1\n") << QRect(40, 50, 600, 480);
    }
    void theWindowSystemPlacesTheFirstStart() {
        QFETCH(QString, ini);
        QFETCH(QRect, stored);
        TempDir dir, settings;
        const std::string path = ini.isNull() ? std::string() : settings / "yotsubane.ini";
        if (!path.empty()) test::WriteFile(path, ini.toStdString());
        const QSize firstStart = Start(dir.Path())->size();
        auto w = Start(dir.Path(), path);
        QVERIFY(errors_.isEmpty());
        QCOMPARE(w->testAttribute(Qt::WA_Moved), stored.isValid());
        QVERIFY(Show(*w));
        if (stored.isValid())
            QCOMPARE(w->geometry(), stored);
        else
            QCOMPARE(w->size(), firstStart);
    }

    // The picture the README shows, made the same way: a folder of photos
    // numbered after a base name, so that the column of new names is filled.
    void aPictureOfTheFirstStartShowsNothingCut() {
        TempDir dir;
        Fill(dir, 5);
        auto w = Start(dir.Path());
        TRenameSettings renamed = ClearedRenameSettings();
        renamed.Sequence = true;
        renamed.AppendSeq = false;
        renamed.BaseFileName = "旅行_";
        renamed.NumberLength = 3;
        renamed.StartNumber = 1;
        w->Options().Apply(renamed);
        QVERIFY(Show(*w));
        const QImage shot = w->grab().toImage();
        QCOMPARE(shot.size(), w->size());
        ExpectWholeOptionPanel(*w);
        ExpectColumnsInView(*w);

        // Every new name is drawn in its cell, within the picture.
        const TFileListBoxEx& list = w->FileList();
        const QHeaderView& header = Header(*w);
        const QPoint listAt = list.viewport()->mapTo(w.get(), QPoint(0, 0));
        for (int row = 0; row < list.Count(); ++row) {
            QVERIFY(list.model()
                        ->index(row, 0)
                        .data(TFileListModel::PreviewRole)
                        .toString()
                        .startsWith(QStringLiteral("旅行_")));
            const QRect item = list.visualRect(list.model()->index(row, 0));
            const QRect cell(listAt.x() + header.sectionViewportPosition(4), listAt.y() + item.top(),
                             header.sectionSize(4), item.height());
            QVERIFY(shot.rect().contains(cell));
            QVERIFY2(HasInk(shot, cell, list.palette().color(QPalette::Base)),
                     qPrintable(QString::number(row)));
        }
        // The last options of the panel are drawn too.
        for (const char* name : {"chkAttrArchive", "chkAttrHidden"}) {
            const QRect place = InWindow(*w->findChild<QCheckBox*>(QString::fromLatin1(name)));
            QVERIFY(shot.rect().contains(place));
            QVERIFY(HasInk(shot, place, w->palette().color(QPalette::Window)));
        }
    }
};

} // namespace yotsubane

int main(int argc, char** argv) {
    return yotsubane::test::RunOnSmallDesktop<yotsubane::FitWindowTest>(argc, argv);
}

#include "FitWindowTest.moc"
