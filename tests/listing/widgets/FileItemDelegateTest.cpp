// SPDX-License-Identifier: MIT
// How one item is drawn: the texts and places of its columns, their
// shortening, and the colours and icon that a real paint puts on screen.

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "listing/FFileUtil.h"
#include "listing/widgets/FileItemDelegate.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// Built from local time parts, which columnTexts expects back digit for digit as 2003/04/05
// 06:07:08.
FileTime April5th2003() { return *FromLocal({2003, 4, 5, 6, 7, 8}); }

// The extension starts at the last dot and keeps it: archive.tar.gz gives .gz. A folder gets none,
// so sub.d stays a plain name. A name without a dot must be caught before substr, which throws
// when the start lies past the end.
TFileInfo Entry(bool folder, const QString& name, std::int64_t size, std::uint32_t attr) {
    const std::string bytes = name.toStdString();
    const std::size_t dot = bytes.rfind('.');
    const std::string ext = folder || dot == std::string::npos ? std::string() : bytes.substr(dot);
    return {folder, bytes, ext, size, April5th2003(), attr, {}};
}

QStringList TextsOf(const std::vector<TColumnText>& columns) {
    QStringList texts;
    for (const auto& c : columns) texts << c.text;
    return texts;
}

// The limit is the pixel width handed to AbbreviateText, which is smaller than the column and not
// the same as the width of its rectangle.
QList<int> LimitsOf(const std::vector<TColumnText>& columns) {
    QList<int> limits;
    for (const auto& c : columns) limits << c.limit;
    return limits;
}

// A high surrogate at the end means that its low half was cut off. The empty test must come first,
// because back() needs a character to return.
bool EndsInsideAPair(const QString& text) { return !text.isEmpty() && text.back().isHighSurrogate(); }

} // namespace

class FileItemDelegateTest : public QObject {
    Q_OBJECT

private:
    // Expected widths are measured with the application's font at run time, so the shortening
    // tests don't depend on which font is installed.
    QFontMetrics Metrics() const { return QFontMetrics(QApplication::font()); }
    int Width(const QString& text) const { return Metrics().horizontalAdvance(text); }

private Q_SLOTS:
    void columnTexts_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<uint>("attr");
        QTest::addColumn<bool>("separateExt");
        QTest::addColumn<bool>("report");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("limits");
        const QString time = QStringLiteral("2003/04/05 06:07:08");
        // The file's 67 is a 100 pixel name column less 33. The attribute bits 0x21 give the
        // letters RA.
        QTest::newRow("empty file") << false << "a.txt" << qint64(0) << 0x21u << false << true
                                    << QStringList({"a.txt", "0", time, "RA"})
                                    << QList<int>({67, 78, 129, 13});
        // Bit 0x10 adds no letter. The name's limit of 150 is the same with and without a separate
        // extension column, as the next row shows.
        QTest::newRow("folder") << true << "sub.d" << qint64(0) << 0x10u << false << true
                                << QStringList({"sub.d", "<DIR>", time, ""})
                                << QList<int>({150, 78, 129, 13});
        // A folder keeps its dotted name whole and leaves the extension column empty, but the
        // column still takes its place in the list.
        QTest::newRow("folder, separate ext")
            << true << "sub.d" << qint64(0) << 0x12u << true << true
            << QStringList({"sub.d", "", "<DIR>", time, "H"}) << QList<int>({150, 33, 78, 129, 13});
        // Just the last extension is split off. The size is 5 times 2^30, more than 32 bits can
        // hold, so a narrowing on the way to the text would show.
        QTest::newRow("separate ext") << false << "archive.tar.gz" << qint64(5368709120) << 0x80u << true
                                      << true << QStringList({"archive.tar", ".gz", "5368709120", time, ""})
                                      << QList<int>({67, 33, 78, 129, 13});
        // Without the report, size, time and attributes are left out; the extension still gets its
        // column when it is separate, as in the row after this one.
        QTest::newRow("list style") << false << "写真.jpeg" << qint64(7) << 0x01u << false << false
                                    << QStringList({"写真.jpeg"}) << QList<int>({67});
        QTest::newRow("list style, separate ext")
            << false << "写真.jpeg" << qint64(7) << 0x01u << true << false << QStringList({"写真", ".jpeg"})
            << QList<int>({67, 33});
    }
    void columnTexts() {
        QFETCH(bool, folder);
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(uint, attr);
        QFETCH(bool, separateExt);
        QFETCH(bool, report);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, limits);
        TFileColumns columns;
        columns.separateExt = separateExt;
        columns.report = report;
        const auto laid = LayOutColumns(Entry(folder, name, size, attr), columns, QRect(0, 0, 500, 18));
        QCOMPARE(TextsOf(laid), texts);
        QCOMPARE(LimitsOf(laid), limits);
    }

    // Each drawn column moves on by its width; the name reaches the right edge.
    void columnPlaces() {
        // With the item at x = 10 the name starts 18 further on, at 28, and its 582 pixels end at
        // 610, the item's edge. The extension starts at 112, the size 50 later at 162, and the
        // attributes at 392, which is 162 + 80 + 150. The time begins at 246, four pixels inside
        // its column, which starts at 242.
        TFileColumns columns;
        columns.separateExt = true;
        const QRect item(10, 36, 600, 18);
        const auto laid = LayOutColumns(Entry(false, "a.txt", 1, 0), columns, item);
        QList<QRect> rects;
        for (const auto& c : laid) rects << c.rect;
        QCOMPARE(rects, QList<QRect>({QRect(28, 36, 582, 18), QRect(112, 36, 48, 18), QRect(162, 36, 78, 18),
                                      QRect(246, 36, 144, 18), QRect(392, 36, 28, 18)}));
        // With a separate extension, index 2 is the size, whose digits line up on the right.
        QCOMPARE(laid[2].alignment, Qt::Alignment(Qt::AlignRight));
        QCOMPARE(laid[0].alignment, Qt::Alignment(Qt::AlignLeft));
    }

    void abbreviate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        const QString jp = QStringLiteral("日本語ファイル.txt");
        const QString wide = QStringLiteral("𠮷野家𠮷𠮷.txt");
        // A width equal to the limit still counts as fitting.
        QTest::newRow("fits exactly") << "abcdef" << Width("abcdef") << "abcdef";
        // "abc.." is exactly as wide as the limit and so not wider than it; the cut goes one
        // letter further, to "abcd..", and the result overshoots the limit.
        QTest::newRow("cut") << "abcdef" << Width("abc..") << "abcd..";
        // Even at zero one character stays in front of the dots; a negative limit is what gives an
        // empty text.
        QTest::newRow("zero") << "abcdef" << 0 << "a..";
        QTest::newRow("negative") << "abcdef" << -1 << "";
        QTest::newRow("empty, negative") << "" << -1 << "";
        QTest::newRow("japanese") << jp << Width("日本..") << "日本語..";
        // 𠮷 takes two UTF-16 units, so a cut counted in units could land in its middle.
        QTest::newRow("outside the basic plane") << wide << Width("𠮷野..") << "𠮷野家..";
        QTest::newRow("outside the basic plane, zero") << wide << 0 << "𠮷..";
    }
    void abbreviate() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(TFileListBoxEx::AbbreviateText(Metrics(), text, limit), expected);
    }

    // For every limit: the whole text when it fits, else the first cut that
    // is wider than the limit, never between the halves of a character.
    void abbreviateNeverSplitsACharacter() {
        const QString text = QStringLiteral("𠮷a日本😀語😀😀b.txt");
        // The limits run pixel by pixel from -1, where nothing is shown, to one past the full
        // width, where the text is whole, so both ends and the cuts between them are covered.
        for (int limit = -1; limit <= Width(text) + 1; ++limit) {
            const QString shown = TFileListBoxEx::AbbreviateText(Metrics(), text, limit);
            if (Width(text) <= limit) {
                QCOMPARE(shown, text);
                continue;
            }
            if (limit < 0) {
                QCOMPARE(shown, QString());
                continue;
            }
            QVERIFY2(shown.endsWith(QStringLiteral("..")), qPrintable(shown));
            // Without the two dots the rest must be a true beginning of the text, which shows that
            // nothing but the tail was dropped.
            const QString kept = shown.chopped(2);
            QVERIFY(text.startsWith(kept));
            QVERIFY(!EndsInsideAPair(kept));
            QVERIFY(Width(shown) > limit);
        }
    }

    // A file's name has 33 pixels less than its column; a folder may use the
    // extension's column too.
    void narrowNameColumn_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("nameWidth");
        QTest::addColumn<QString>("shown");
        // 32 - 33 gives a limit of -1 and so an empty text, while 33 - 33 gives 0 and so one
        // letter with dots. The folder at 32 still has room for its three letters.
        QTest::newRow("file at 32") << false << 32 << "";
        QTest::newRow("file at 33") << false << 33 << "a..";
        QTest::newRow("folder at 32") << true << 32 << "abc";
    }
    void narrowNameColumn() {
        QFETCH(bool, folder);
        QFETCH(int, nameWidth);
        QFETCH(QString, shown);
        TFileColumns columns;
        columns.nameWidth = nameWidth;
        const auto name =
            LayOutColumns(Entry(folder, folder ? "abc" : "abc.txt", 0, 0), columns, QRect(0, 0, 400, 18))
                .front();
        QCOMPARE(TFileListBoxEx::AbbreviateText(Metrics(), name.text, name.limit), shown);
    }

    // The new name's column: its text and tone; an empty name still shows
    // something, in the colour of a problem.
    void previewColumn_data() {
        // Status and tone travel through the data table as int, which QtTest can store without
        // registering the enums, and are cast back in previewColumn.
        QTest::addColumn<QString>("newName");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("tone");
        using S = TPlanStatus;
        using T = TColumnText::Tone;
        QTest::newRow("renamed") << "b.txt" << int(S::Renamed) << "b.txt" << int(T::Normal);
        QTest::newRow("unchanged") << "a.txt" << int(S::Unchanged) << "a.txt" << int(T::Muted);
        QTest::newRow("exists") << "c.txt" << int(S::Exists) << "c.txt" << int(T::Problem);
        // Both this row and the next have an empty new name; the status alone decides which
        // placeholder appears.
        QTest::newRow("empty") << "" << int(S::Invalid) << "（空）" << int(T::Problem);
        QTest::newRow("missing") << "" << int(S::Missing) << "（なし）" << int(T::Problem);
    }
    void previewColumn() {
        QFETCH(QString, newName);
        QFETCH(int, status);
        QFETCH(QString, shown);
        QFETCH(int, tone);
        TFileColumns columns;
        columns.preview = true;
        const std::string bytes = newName.toStdString();
        const auto laid = LayOutColumns(Entry(false, "a.txt", 0, 0), columns, QRect(0, 0, 600, 18),
                                        TPlannedName{bytes, TPlanStatus(status)});
        // The new name's column comes last, after the report's own columns, so back() finds it
        // however many stand before it.
        QCOMPARE(laid.back().text, shown);
        QCOMPARE(int(laid.back().tone), tone);
    }

    // What a screen reader hears of a row: the columns the row shows, each
    // after its title; a folder is said as one, an empty new name as drawn.
    void spokenRow_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("report");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("fromModified");
        QTest::addColumn<QString>("heard");
        const QString details = QStringLiteral("、サイズ 12、更新日付 2003/04/05 06:07:08、属性 ");
        const QString attr = QString::fromStdString(FileAttrToStr(0x20));
        QTest::newRow("file") << false << true << false << "" << false << "a.txt" + details + attr;
        QTest::newRow("new name") << false << true << true << "b.txt" << false
                                  << "a.txt" + details + attr + "、新しい名前 b.txt";
        QTest::newRow("date fallback")
            << false << true << true << "b.txt" << true
            << "a.txt" + details + attr + "、新しい名前 b.txt" + FromModifiedNote();
        QTest::newRow("empty new name")
            << false << true << true << "" << false << "a.txt" + details + attr + "、新しい名前 （空）";
        QTest::newRow("folder") << true << true << false << "" << false
                                << "a.txt、フォルダ、更新日付 2003/04/05 06:07:08、属性 " + attr;
        QTest::newRow("list style") << false << false << true << "b.txt" << false << "a.txt";
    }
    void spokenRow() {
        QFETCH(bool, folder);
        QFETCH(bool, report);
        QFETCH(bool, preview);
        QFETCH(QString, newName);
        QFETCH(bool, fromModified);
        QFETCH(QString, heard);
        TFileColumns columns;
        columns.report = report;
        columns.preview = preview;
        const std::string bytes = newName.toStdString();
        const TPlannedName planned{bytes, newName.isEmpty() ? TPlanStatus::Invalid : TPlanStatus::Renamed};
        QCOMPARE(SpokenRow(Entry(folder, "a.txt", 12, 0x20), columns, planned, fromModified), heard);
    }

    // A name from the modification time is marked by a clock drawn in the
    // room kept for it, whatever the name's length, where " (更新日時)" only
    // showed after names short enough to leave room for it.
    void aFallenBackDateIsMarkedWithinItsRoom() {
        TFileColumns columns;
        columns.report = columns.preview = true;
        const std::string name(60, 'n');
        const TPlannedName planned{name, TPlanStatus::Renamed};
        const auto laid =
            LayOutColumns(Entry(false, "a.txt", 1, 0x20), columns, QRect(0, 0, 800, 18), planned, true);
        QVERIFY(laid.back().noted);
        QVERIFY(!LayOutColumns(Entry(false, "a.txt", 1, 0x20), columns, QRect(0, 0, 800, 18), planned)
                     .back()
                     .noted);
        QImage image(40, 18, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setPen(Qt::black);
            DrawClock(painter, QPoint(2, 4));
        }
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    ++(x < 2 + kFromModifiedMarkWidth ? inside : outside);
        QVERIFY(inside > 20);
        QCOMPARE(outside, 0);
    }

    // On screen the placeholder of an empty name is drawn in red.
    void emptyNewNameIsPaintedRed() {
        // Locals go in reverse order, so the box is destroyed before the file system it reads
        // through, and the folder is removed last.
        TempDir dir;
        WriteFile(dir / "a.txt", "");
        const auto fs = MakeNativeFileSystem();
        TFileListBoxEx box(*fs);
        box.SetDirectory(dir.Path());
        box.SetShowPreview(true);
        TNameList names;
        names.Append("");
        // The spy starts after the folder is read and the preview column is on, so the single
        // change it counts comes from SetPreview.
        QSignalSpy changed(&box.Model(), &QAbstractItemModel::dataChanged);
        box.Model().SetPreview(TPlan(std::move(names), {TPlanStatus::Invalid}));
        // The delegate draws from the roles: the change names each of them.
        QCOMPARE(changed.count(), 1);
        // The third argument of dataChanged is the list of roles.
        const auto roles = changed.at(0).at(2).value<QList<int>>();
        for (const int role : {int(TFileListModel::PreviewRole), int(TFileListModel::PreviewStatusRole),
                               int(TFileListModel::PlannedRole), int(Qt::ToolTipRole)})
            QVERIFY(roles.contains(role));
        box.resize(900, 60);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QImage image = box.viewport()->grab().toImage();
        const auto* delegate = qobject_cast<const TFileItemDelegate*>(box.itemDelegate());
        QVERIFY(delegate);
        // The cell is worked out with the delegate's own columns and the row's place in the
        // viewport, so it is where the paint put the placeholder. Cutting it to the image keeps
        // pixelColor within bounds when the column reaches past the edge.
        const QRect cell = LayOutColumns(box.Model().Entry(0), delegate->Columns(),
                                         box.visualRect(box.Model().index(0)), box.Model().Preview(0))
                               .back()
                               .rect.intersected(image.rect());
        QVERIFY(!cell.isEmpty());
        bool red = false;
        for (int y = cell.top(); y <= cell.bottom() && !red; ++y)
            for (int x = cell.left(); x <= cell.right() && !red; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Wide thresholds rather than one exact colour, because smoothed glyph edges blend
                // the red with the background. One such pixel is enough.
                red = c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        QVERIFY(red);
    }

    // The selected row is filled with the highlight, the others with the
    // base colour, and every row starts with an icon.
    void paintsFillAndIcon() {
        TempDir dir;
        WriteFile(dir / "a.txt", "");
        WriteFile(dir / "b.txt", "");
        const auto fs = MakeNativeFileSystem();
        TFileListBoxEx box(*fs);
        box.SetDirectory(dir.Path());
        box.resize(300, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.selectionModel()->select(box.Model().index(0), QItemSelectionModel::Select);
        // No current row, whose focus mark would tint its fill.
        box.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        const QImage image = box.viewport()->grab().toImage();
        // A platform may not activate the window, and the highlight can differ between the two
        // groups, so the expected colours follow the actual state.
        const auto group = box.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
        const QRect selected = box.visualRect(box.Model().index(0));
        const QRect plain = box.visualRect(box.Model().index(1));
        // Between the short name and the size column nothing but the fill.
        const QPoint blank(90, 1);
        QCOMPARE(image.pixelColor(selected.topLeft() + blank),
                 box.palette().color(group, QPalette::Highlight));
        QCOMPARE(image.pixelColor(plain.topLeft() + blank), box.palette().color(group, QPalette::Base));
        // The icon is looked for in the first 16 by 16 pixels, compared with the row's own fill.
        // The name starts at 18, so its letters can't pass for an icon.
        for (const QRect& row : {selected, plain}) {
            const QColor fill = image.pixelColor(row.topLeft() + blank);
            bool drawn = false;
            for (int y = 0; y < 16 && !drawn; ++y)
                for (int x = 0; x < 16 && !drawn; ++x)
                    drawn = image.pixelColor(row.topLeft() + QPoint(x, y)) != fill;
            QVERIFY(drawn);
        }
    }
};

} // namespace yotsubane::test

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same unit.
QTEST_MAIN(yotsubane::test::FileItemDelegateTest)
#include "FileItemDelegateTest.moc"
