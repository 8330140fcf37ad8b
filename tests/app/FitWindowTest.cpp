// SPDX-License-Identifier: MIT
// The window at its first-start size on a desktop of 1024 x 768 in the
// stand-in Japanese font: the option panel, the columns and the file count
// show whole without scrolling, the window system places the window, and a
// picture of it shows nothing cut. In both languages and in the Fusion and
// the Windows style, the panel's texts, numbers and menu arrows are drawn
// whole and apart, and the About box fits its texts.

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <climits>
#include <filesystem>

#include "RecordingMessenger.h"
#include "SmallDesktop.h"
#include "StartWindow.h"
#include "app/About.h"
#include "app/LanguageChoice.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "app/Startup.h"
#include "components/ShellEx.h"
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

// The smallest rectangle holding every pixel in which two pictures of one
// size differ: what one drawing has that the other has not.
QRect Difference(const QImage& a, const QImage& b) {
    QRect found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) found |= QRect(x, y, 1, 1);
    return found;
}

// A label's or a button's text shown whole: as wide as it needs, and for a
// label, its text, as aligned, starting and ending inside it.
QString Cut(const QWidget& control) {
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    const auto* label = qobject_cast<const QLabel*>(&control);
    const QString text = button ? button->text() : label ? label->text() : QString();
    if (text.isEmpty()) return {};
    const QString what = control.objectName() + QLatin1Char(' ') + text;
    if (control.sizeHint().width() > control.width()) return what;
    if (label) {
        // A label with a buddy shows its access key underlined, without the '&'.
        const QString shown = label->buddy() ? QString(text).remove(QLatin1Char('&')) : text;
        const QFontMetrics metrics = label->fontMetrics();
        const QRect line = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                               QSize(metrics.horizontalAdvance(shown), metrics.height()),
                                               label->contentsRect());
        const QRect ink = metrics.boundingRect(shown).translated(line.left(), 0);
        if (ink.left() < 0 || ink.right() >= label->width()) return what;
    }
    return {};
}

// The window's frames and group boxes whose top line crosses a check box of
// the panel, with the row of that line in the picture.
struct TCrossing {
    const QCheckBox* box;
    int lineY;
    QRgb line;
};
std::vector<TCrossing> FrameLinesUnderTitles(const TOptionPanel& panel, const QImage& shot) {
    std::vector<TCrossing> found;
    const QColor background = panel.palette().color(QPalette::Window);
    for (const QCheckBox* box : panel.findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly)) {
        const QRect title = InWindow(*box);
        for (const QFrame* frame : panel.findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<const QLabel*>(frame) || frame->frameShape() == QFrame::NoFrame) continue;
            const QRect place = InWindow(*frame);
            if (place.top() <= title.top() || place.top() > title.bottom() || place.right() < title.left() ||
                place.left() > title.right())
                continue;
            // The line where no title covers it: at the frame's right end.
            for (int y = place.top(); y < place.top() + 4; ++y) {
                const QRgb ink = shot.pixel(place.right() - 3, y);
                if (QColor(ink).lightness() >= background.lightness() - 16) continue;
                found.push_back({box, y, ink});
                break;
            }
        }
    }
    return found;
}

// Of the title's columns, the share in which the line is drawn through.
double StruckShare(const QImage& shot, const QCheckBox& box, const TCrossing& crossing) {
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    QRect text = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
    text.translate(InWindow(box).topLeft());
    int struck = 0;
    for (int x = text.left(); x <= text.right(); ++x)
        if (shot.pixel(x, crossing.lineY) == crossing.line) ++struck;
    return text.width() > 0 ? double(struck) / text.width() : 1.0;
}

} // namespace

class FitWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;
    QString startStyle_;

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

    static void Languages_Styles() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("style");
        for (const char* language : {"ja", "en"})
            for (const char* style : {"Fusion", "Windows"})
                QTest::addRow("%s %s", language, style) << QByteArray(language) << QString::fromLatin1(style);
    }
    // The program's language and a style, for the test that fetched them.
    static std::unique_ptr<QTranslator> UseLanguageAndStyle() {
        QFETCH(QByteArray, language);
        QFETCH(QString, style);
        QApplication::setStyle(QStyleFactory::create(style));
        qputenv("YOTSUBANE_LANG", language);
        return InstallTranslation(ProgramLanguage());
    }

private Q_SLOTS:
    void initTestCase() { startStyle_ = QApplication::style()->name(); }
    void cleanup() {
        QApplication::setStyle(QStyleFactory::create(startStyle_));
        qputenv("YOTSUBANE_LANG", "ja");
    }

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
        QCOMPARE(count->text(), QStringLiteral("%1 個のファイル").arg(photos + 2));
        count->setText(QStringLiteral("1000000 個のファイル"));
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

    // Every text of the panel whole, the numbered fields wide enough for
    // their largest number, and the panel whole in its box.
    void thePanelShowsItsTextsAndNumbersWhole_data() { Languages_Styles(); }
    void thePanelShowsItsTextsAndNumbersWhole() {
        const auto translation = UseLanguageAndStyle();
        TempDir dir;
        Fill(dir, 3);
        auto w = Start(dir.Path());
        QVERIFY(Show(*w));
        ExpectWholeOptionPanel(*w);
        QStringList cut;
        for (const QWidget* control : w->Options().findChildren<QWidget*>()) {
            if (const QString what = Cut(*control); !what.isEmpty()) cut << what;
            // Inside the frame of its group.
            const auto* group = qobject_cast<const QFrame*>(control->parentWidget());
            if (group && !group->contentsRect().contains(control->geometry())) cut << control->objectName();
        }
        // The fields with a limit show it whole; the shift in hours and
        // minutes has none to show.
        int limited = 0;
        for (QSpinBox* spin : w->Options().findChildren<QSpinBox*>()) {
            if (spin->maximum() == INT_MAX) continue;
            ++limited;
            spin->setValue(spin->maximum());
            if (spin->sizeHint().width() > spin->width())
                cut << spin->objectName() + QLatin1Char(' ') + spin->text();
        }
        QCOMPARE(limited, 3);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(", "))));
    }

    // The check boxes that head the group frames hide the frames' lines
    // behind their texts instead of being struck through.
    void theFrameLinesStopAtTheirTitles_data() { Languages_Styles(); }
    void theFrameLinesStopAtTheirTitles() {
        const auto translation = UseLanguageAndStyle();
        TempDir dir;
        Fill(dir, 3);
        auto w = Start(dir.Path());
        QVERIFY(Show(*w));
        const QImage shot = w->grab().toImage();
        const auto crossings = FrameLinesUnderTitles(w->Options(), shot);
        QStringList titles, struck;
        for (const TCrossing& crossing : crossings) {
            titles << crossing.box->objectName();
            if (StruckShare(shot, *crossing.box, crossing) > 0.5) struck << crossing.box->text();
        }
        for (const char* name : {"chkSeq", "chkReplace", "chkRegex", "chkAttribute"})
            QVERIFY2(titles.contains(QString::fromLatin1(name)), name);
        QVERIFY2(struck.isEmpty(), qPrintable(struck.join(QLatin1String(", "))));
    }

    // The arrow that marks a menu button is drawn apart from its text.
    void theMenuArrowsKeepOffTheirTexts_data() { Languages_Styles(); }
    void theMenuArrowsKeepOffTheirTexts() {
        const auto translation = UseLanguageAndStyle();
        TempDir dir;
        auto w = Start(dir.Path());
        QVERIFY(Show(*w));
        int buttons = 0;
        for (QToolButton* button : w->Options().findChildren<QToolButton*>()) {
            QMenu* menu = button->menu();
            if (!menu) continue;
            ++buttons;
            const QString text = button->text();
            const QImage whole = button->grab().toImage();
            button->setText(QString());
            const QImage withoutText = button->grab().toImage();
            button->setMenu(nullptr);
            const QImage bare = button->grab().toImage();
            button->setMenu(menu);
            button->setText(text);
            const QRect arrow = Difference(withoutText, bare);
            const QRect letters = Difference(whole, withoutText);
            QVERIFY2(!arrow.isEmpty() && !letters.isEmpty(), qPrintable(text));
            QVERIFY2(!arrow.intersects(letters), qPrintable(text));
            QVERIFY2(button->rect().contains(letters), qPrintable(text));
        }
        QCOMPARE(buttons, 2);
    }

    // The About box as wide as its texts need.
    void theAboutBoxFitsItsTexts_data() { Languages_Styles(); }
    void theAboutBoxFitsItsTexts() {
        const auto translation = UseLanguageAndStyle();
        TempDir dir;
        auto w = Start(dir.Path());
        const TShellEx shell;
        TAboutBox about(shell, w.get());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QStringList cut;
        for (const QLabel* label : about.findChildren<QLabel*>()) {
            if (const QString what = Cut(*label); !what.isEmpty()) cut << what;
            if (!about.rect().contains(label->geometry())) cut << label->objectName();
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(", "))));
    }
};

} // namespace yotsubane

int main(int argc, char** argv) {
    return yotsubane::test::RunOnSmallDesktop<yotsubane::FitWindowTest>(argc, argv);
}

#include "FitWindowTest.moc"
