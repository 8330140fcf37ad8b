// SPDX-License-Identifier: MIT
// The window's side of names and times from a date: the sort by the date
// taken, the dates read for the preview off the window's thread with their
// progress, kept while only options change, and the batch waiting for them.

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/DateLoader.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "platform/FileSystem.h"
#include "support/SampleSongs.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::TempDir;

class DatesWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;

    std::unique_ptr<TfrmMain> Start(const TempDir& dir, int files) {
        // A minute apart, so that names made from the times do not meet.
        const auto now = std::filesystem::file_time_type::clock::now();
        for (int i = 0; i < files; ++i) {
            const std::string path = dir / ("f" + std::to_string(i) + ".txt");
            test::WriteFile(path, "x");
            std::filesystem::last_write_time(path, now - std::chrono::minutes(i));
        }
        errors_.clear();
        TStartup startup;
        startup.args = {dir.Path()};
        startup.messenger = std::make_unique<RecordingMessenger>(errors_);
        auto w = StartWindow(*fs_, std::move(startup));
        w->Options().Apply(ClearedRenameSettings());
        w->mnuShowPreviewClick();
        return w;
    }
    static void Settle(TfrmMain& w) {
        // Patient: other work may share the machine.
        QTRY_VERIFY_WITH_TIMEOUT(!w.Preview().Busy() && !w.Dates().Reading(), 60000);
        QCoreApplication::processEvents();
    }
    static bool Noted(TfrmMain& w, int row) {
        return w.FileList().model()->index(row, 0).data(TFileListModel::DateNoteRole).toBool();
    }
    static TRenameSettings DateNames(int source) {
        TRenameSettings s = ClearedRenameSettings();
        s.DateName = true;
        s.DateName_Source = source;
        return s;
    }

private Q_SLOTS:
    void theSortMenuSortsByTheDateTaken() {
        TempDir dir;
        auto w = Start(dir, 2);
        QAction* item = w->findChild<QAction*>(QStringLiteral("mnuSortByTaken"));
        QVERIFY(item && item->text() == QStringLiteral("撮影日時(&T)"));
        item->trigger();
        QVERIFY(item->isChecked());
        QCOMPARE(w->FileList().SortOrder(), TSortOrder::soTaken);
        w->findChild<QAction*>(QStringLiteral("mnuSortByNatural"))->trigger();
        QCOMPARE(w->FileList().SortOrder(), TSortOrder::soNatural);
    }

    // Only the options that make something from a date read the dates; what
    // reached the plan shows as the note on the rows that fell back to
    // their modification time (files without a date taken here).
    void theDatesAreReadWhenAnOptionNeedsThem() {
        TRenameSettings stamped = ClearedRenameSettings();
        stamped.Timestamp = true;
        stamped.TimestampFromTaken = true;
        stamped.TimestampType = 1;
        TRenameSettings absolute = ClearedRenameSettings();
        absolute.Timestamp = true;
        absolute.Prefix = true;
        absolute.Prefix_Value = "p";
        struct Case {
            const char* name;
            TRenameSettings settings;
            bool read;
            bool noted;
            QString progress;
        };
        const QString taken = QStringLiteral("撮影日時を読み込んでいます… 5 / 5");
        const Case cases[] = {{"no date option", absolute, false, false, taken},
                              {"names from the date taken", DateNames(kDateFromTaken), true, true, taken},
                              {"names from the modification time", DateNames(kDateFromModified), true, false,
                               QStringLiteral("更新日時を読み込んでいます… 5 / 5")},
                              {"times from the date taken", stamped, true, true, taken}};
        constexpr int kFiles = 5;
        for (const Case& c : cases) {
            TempDir dir;
            auto w = Start(dir, kFiles);
            Settle(*w);
            QSignalSpy status(w.get(), &TfrmMain::StatusChanged);
            w->Options().Apply(c.settings);
            Settle(*w);
            QCOMPARE(w->Dates().FilesRead(), c.read ? std::size_t{kFiles} : 0u);
            bool shown = false;
            for (const QList<QVariant>& change : status) shown |= change.at(1).toString() == c.progress;
            QVERIFY2(shown == c.read, c.name);
            QCOMPARE(w->StatusText(1), QString());
            for (int row = 0; row < kFiles; ++row) QVERIFY2(Noted(*w, row) == c.noted, c.name);
            if (c.noted)
                QVERIFY(w->FileList()
                            .model()
                            ->index(0, 0)
                            .data(Qt::ToolTipRole)
                            .toString()
                            .contains(QStringLiteral("更新日時")));
        }
    }

    // Options changed keep the dates of the folder's reading; a new
    // reading drops them, also while they are being read.
    void theDatesAreKeptForTheFoldersReading() {
        TempDir dir;
        auto w = Start(dir, 4);
        w->Options().Apply(DateNames(kDateFromTaken));
        Settle(*w);
        QCOMPARE(w->Dates().FilesRead(), std::size_t{4});
        TRenameSettings more = DateNames(kDateFromModified);
        more.Prefix = true;
        more.Prefix_Value = "x";
        w->Options().Apply(more);
        Settle(*w);
        QCOMPARE(w->Dates().FilesRead(), std::size_t{4});
        test::WriteFile(dir / "new.txt", "x");
        w->mnuRefreshClick();
        Settle(*w);
        QCOMPARE(w->Dates().FilesRead(), std::size_t{9});
        QVERIFY(w->Dates().Dates(dir.Path(), w->FileList().ItemNames(), false));
        // A reading cut off by a new one: the dates are those of the new one.
        w->Options().Apply(DateNames(kDateFromTaken));
        QVERIFY(w->Dates().Reading());
        w->mnuRefreshClick();
        Settle(*w);
        const auto dates = w->Dates().Dates(dir.Path(), w->FileList().ItemNames(), true);
        QVERIFY(dates && dates->size() == 5);
        for (int row = 0; row < 5; ++row) QVERIFY(Noted(*w, row));
    }

    // The batch renames by the dates the preview showed: while they are
    // read it refuses, with a word why; once read it runs.
    void theBatchWaitsForTheDates() {
        TempDir dir;
        auto w = Start(dir, 2);
        Settle(*w);
        TRenameSettings s = DateNames(kDateFromModified);
        s.Prefix = true;
        s.Prefix_Value = "p";
        w->Options().Apply(s);
        w->mnuExecuteClick();
        QCOMPARE(errors_.size(), 1);
        QVERIFY(errors_.front().contains(QStringLiteral("読み込み")));
        QVERIFY(std::filesystem::exists(dir / "f0.txt"));
        Settle(*w);
        w->mnuExecuteClick();
        QCOMPARE(errors_.size(), 1);
        QVERIFY(!std::filesystem::exists(dir / "f0.txt"));
    }

    // Names from the modification time, in the preview and by the batch; a
    // file without a date taken falls back to it, noted.
    void theNamesComeFromTheDates() {
        for (const int source : {kDateFromModified, kDateFromTaken}) {
            TempDir dir;
            test::WriteFile(dir / "a.txt", "x");
            QFile file(QString::fromStdString(dir / "a.txt"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime(QDate(2024, 1, 1), QTime(12, 0)),
                                     QFileDevice::FileModificationTime));
            file.close();
            auto w = Start(dir, 0);
            Settle(*w);
            w->Options().Apply(DateNames(source));
            Settle(*w);
            QCOMPARE(w->FileList().model()->index(0, 0).data(TFileListModel::PreviewRole).toString(),
                     QStringLiteral("20240101_120000.txt"));
            QCOMPARE(Noted(*w, 0), source == kDateFromTaken);
            w->mnuExecuteClick();
            QVERIFY(errors_.isEmpty());
            QVERIFY(std::filesystem::exists(dir / "20240101_120000.txt"));
        }
    }

    // Names from tags in the preview and by the batch; a song without a
    // field of the format shows red with the field and keeps its name.
    void theNamesComeFromTheTags() {
#ifndef YOTSUBANE_TEST_SONGS
        QSKIP("this build reads no tags");
#else
        TempDir dir;
        test::TSongTags tags;
        tags.artist = "Band";
        tags.title = "One";
        tags.track = 1;
        QVERIFY(test::WriteSong(dir / "a.mp3", test::SongKind::Mp3, tags));
        tags.artist.clear();
        QVERIFY(test::WriteSong(dir / "b.flac", test::SongKind::Flac, tags));
        auto w = Start(dir, 0);
        Settle(*w);
        TRenameSettings s = ClearedRenameSettings();
        s.TagName = true;
        QSignalSpy status(w.get(), &TfrmMain::StatusChanged);
        w->Options().Apply(s);
        Settle(*w);
        bool shown = false;
        for (const QList<QVariant>& change : status)
            shown |= change.at(1).toString() == QStringLiteral("タグを読み込んでいます… 2 / 2");
        QVERIFY(shown);
        const auto row = [&](const char* name) {
            for (int i = 0; i < w->FileList().Count(); ++i)
                if (w->FileList().ItemNames()[static_cast<std::size_t>(i)] == name)
                    return w->FileList().model()->index(i, 0);
            qFatal("no row");
        };
        QCOMPARE(row("a.mp3").data(TFileListModel::PreviewRole).toString(),
                 QStringLiteral("01 Band - One.mp3"));
        const auto planned = row("b.flac").data(TFileListModel::PlannedRole).value<TPlannedName>();
        QCOMPARE(planned.status, TPlanStatus::Invalid);
        QVERIFY2(
            row("b.flac").data(TFileListModel::PreviewRole).toString().contains(QStringLiteral("artist")),
            qPrintable(row("b.flac").data(TFileListModel::PreviewRole).toString()));
        const QString tip = row("b.flac").data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(QStringLiteral("artist")) && tip.contains(QStringLiteral("名前を変えません")),
                 qPrintable(tip));
        w->mnuExecuteClick();
        QVERIFY(errors_.isEmpty());
        QVERIFY(std::filesystem::exists(dir / "01 Band - One.mp3"));
        QVERIFY(std::filesystem::exists(dir / "b.flac"));
#endif
    }

    // A window closed while the dates are read cuts the reading off.
    void closingCutsTheReadingOff() {
        TempDir dir;
        auto w = Start(dir, 200);
        Settle(*w);
        w->Options().Apply(DateNames(kDateFromTaken));
        QVERIFY(w->Dates().Reading());
        w->close();
        w.reset();
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::DatesWindowTest)
#include "DatesWindowTest.moc"
