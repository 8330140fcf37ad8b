// SPDX-License-Identifier: MIT
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "listing/FFileUtil.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "platform/DotFiles.h"
#include "platform/FileSystem.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::TempDir;

class PreviewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;

    // The file list may be empty when the folder was filled by an earlier window. Options are
    // cleared last, so settings read from ini don't reach the names a test expects.
    std::unique_ptr<TfrmMain> Start(const TempDir& dir, const std::vector<std::string>& files,
                                    std::string ini = {}) {
        for (const auto& name : files) test::WriteFile(dir / name, name);
        TStartup startup;
        startup.args = {dir.Path()};
        startup.settingsPath = std::move(ini);
        startup.messenger = std::make_unique<RecordingMessenger>(errors_);
        auto w = StartWindow(*fs_, std::move(startup));
        w->Options().Apply(ClearedRenameSettings());
        return w;
    }
    static void Settle(TfrmMain& w) {
        QTRY_VERIFY(!w.Preview().Busy());
        QCoreApplication::processEvents();
    }
    // Rows are those on show, so the same row can mean another file after a move or a filter. When
    // no name can be made, this role holds the error message instead.
    static QString NewName(TfrmMain& w, int row) {
        return w.FileList().model()->index(row, 0).data(TFileListModel::PreviewRole).toString();
    }
    // The model hands the status over as an int in a QVariant, so it is cast back to the enum
    // here.
    static TPlanStatus Status(TfrmMain& w, int row) {
        return static_cast<TPlanStatus>(
            w.FileList().model()->index(row, 0).data(TFileListModel::PreviewStatusRole).toInt());
    }

private Q_SLOTS:
    void followsTheOptionsAsTheyAreTyped() {
        TempDir dir;
        auto w = Start(dir, {"a.txt", "b.txt", "pa.txt"});
        Settle(*w);
        QCOMPARE(NewName(*w, 0), QStringLiteral("a.txt"));
        QCOMPARE(Status(*w, 0), TPlanStatus::Unchanged);
        w->findChild<QCheckBox*>(QStringLiteral("chkPrefix"))->click();
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("edtPrefix")), QStringLiteral("p"));
        Settle(*w);
        QCOMPARE(NewName(*w, 0), QStringLiteral("pa.txt"));
        QCOMPARE(Status(*w, 0), TPlanStatus::Renamed); // pa.txt is in the batch: away then
        QCOMPARE(NewName(*w, 2), QStringLiteral("ppa.txt"));
        QCOMPARE(w->StatusText(1), QString());
        // Renaming only two of them: the third keeps its name and is in the way.
        w->FileList().selectionModel()->select(w->FileList().model()->index(2, 0),
                                               QItemSelectionModel::Select);
        w->mnuDeleteClick();
        Settle(*w);
        QCOMPARE(Status(*w, 0), TPlanStatus::Exists);
        QCOMPARE(w->StatusText(1), QStringLiteral("衝突 1 件"));
        QVERIFY(w->FileList()
                    .model()
                    ->index(0, 0)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("上書き")));
    }

    // Every name shows why a pattern makes none of them; fixed, the names come back.
    void marksEveryNameForABadPattern() {
        TempDir dir;
        auto w = Start(dir, {"a1.txt", "b2.txt"});
        TRenameSettings s = ClearedRenameSettings();
        s.Replace = s.Replace_Regex = true;
        s.Replace_Before = "(\\d";
        s.Replace_After = "<$1>";
        w->Options().Apply(s);
        Settle(*w);
        const QString message =
            QStringLiteral("正規表現が正しくありません（3 文字目）: 閉じる ) がありません");
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(NewName(*w, row), message);
            QVERIFY(IsProblem(Status(*w, row)));
        }
        QCOMPARE(w->StatusText(1), QStringLiteral("衝突 2 件"));
        QTest::keyClick(w->findChild<QLineEdit*>(QStringLiteral("edtBeforeStr")), Qt::Key_End);
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("edtBeforeStr")), QStringLiteral(")"));
        Settle(*w);
        QCOMPARE(NewName(*w, 0), QStringLiteral("a<1>.txt"));
        QCOMPARE(NewName(*w, 1), QStringLiteral("b<2>.txt"));
        QCOMPARE(w->StatusText(1), QString());
    }

    void followsTheOrderTheFolderAndTheFilter() {
        TempDir dir, other;
        auto w = Start(dir, {"a.txt", "b.txt", "c.jpg"});
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = true;
        s.NumberLength = 1;
        w->Options().Apply(s);
        Settle(*w);
        // Numbers start at 0 and follow the row, so b.txt in row 1 gets 1; moved up to row 0 it
        // gets 0.
        QCOMPARE(NewName(*w, 1), QStringLiteral("b1.txt"));
        w->FileList().selectionModel()->select(w->FileList().model()->index(1, 0),
                                               QItemSelectionModel::Select);
        w->mnuGoUpClick();
        Settle(*w);
        QCOMPARE(NewName(*w, 0), QStringLiteral("b0.txt"));
        auto* filter = w->findChild<QLineEdit*>(QStringLiteral("edtFilter"));
        filter->setText(QStringLiteral("*.jpg"));
        // setText resets the modified flag, so it is set by hand to make the text look typed
        // before the filter is applied.
        filter->setModified(true);
        w->btnApplyFilterClick();
        Settle(*w);
        // c.jpg is the only row left, so numbering starts over at 0 for it.
        QCOMPARE(NewName(*w, 0), QStringLiteral("c0.jpg"));
        test::WriteFile(other / "z.txt", "");
        // The *.jpg mask would hide z.txt in the new folder.
        w->FileList().SetMask("*.*");
        w->FileList().SetDirectory(other.Path());
        Settle(*w);
        QCOMPARE(NewName(*w, 0), QStringLiteral("z0.txt"));
    }

    void aFileHiddenByTheFilterStillCounts() {
        TempDir dir;
        auto w = Start(dir, {"a.txt", "a.jpg"});
        auto* filter = w->findChild<QLineEdit*>(QStringLiteral("edtFilter"));
        filter->setText(QStringLiteral("*.txt"));
        filter->setModified(true);
        w->btnApplyFilterClick();
        TRenameSettings s = ClearedRenameSettings();
        s.Extension = true;
        s.Extention_Value = "jpg";
        w->Options().Apply(s);
        Settle(*w);
        // a.txt would become a.jpg, which is not on the list but is in the folder, so the check
        // has to look beyond the rows shown.
        QCOMPARE(Status(*w, 0), TPlanStatus::Exists);
    }

    // Outside Windows a dot-file is left out of the list, and so out of the
    // batch, but a new name still meets it; the menu shows it, and the
    // choice is kept after the written keys. Windows lists every name.
    void dotFilesAreLeftOutUntilTheMenuShowsThem() {
        TempDir dir, settings;
        const std::string ini = settings / "yotsubane.ini";
        const std::vector<std::string> all = {".a.txt", ".directory", "a.txt", "b.txt"};
        {
            auto w = Start(dir, all, ini);
            auto* show = w->findChild<QAction*>(QStringLiteral("mnuShowDotFiles"));
            if (kPlatformDotRule == TDotRule::Windows) {
                QVERIFY(!show);
                QCOMPARE(w->FileList().ItemNames(), all);
                return;
            }
            QVERIFY(show && show->isCheckable() && !show->isChecked());
            QCOMPARE(w->FileList().ItemNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
            TRenameSettings s = ClearedRenameSettings();
            s.Prefix = true;
            s.Prefix_Value = ".";
            w->Options().Apply(s);
            Settle(*w);
            QCOMPARE(Status(*w, 0), TPlanStatus::Exists);
            s.Prefix_Value = "x";
            w->Options().Apply(s);
            w->mnuExecuteClick();
            QCOMPARE(test::ListNames(dir.Path()),
                     (std::set<std::string>{".a.txt", ".directory", "xa.txt", "xb.txt"}));
            // A running batch keeps its rows.
            w->SetBusy(true);
            show->trigger();
            QVERIFY(!show->isChecked());
            QCOMPARE(w->FileList().Count(), 2);
            w->SetBusy(false);
            show->trigger();
            QCOMPARE(w->FileList().ItemNames(),
                     (std::vector<std::string>{".a.txt", ".directory", "xa.txt", "xb.txt"}));
            w->close();
        }
        const std::string saved = test::ReadFile(ini);
        QVERIFY(saved.find("HistoryLimit=") < saved.find("ShowDotFiles=1"));
        auto w = Start(dir, {}, ini);
        QVERIFY(w->findChild<QAction*>(QStringLiteral("mnuShowDotFiles"))->isChecked());
        QCOMPARE(w->FileList().Count(), 4);
    }

    // Assistive technology hears every column of a row, not the name alone:
    // the size, the time, the attributes and, while its column shows, the
    // new name, with the problem in the way as the row's description.
    void aScreenReaderHearsEveryColumnOfARow() {
        TempDir dir;
        auto w = Start(dir, {"a.txt", "pa.txt"});
        w->findChild<QCheckBox*>(QStringLiteral("chkPrefix"))->click();
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("edtPrefix")), QStringLiteral("p"));
        w->FileList().selectionModel()->select(w->FileList().model()->index(1, 0),
                                               QItemSelectionModel::Select);
        w->mnuDeleteClick(); // pa.txt stays, in the way of a.txt's new name
        Settle(*w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&w->FileList());
        QVERIFY(list && list->tableInterface());
        const auto heard = [&](int row, QAccessible::Text what) {
            QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
            return cell ? cell->text(what) : QStringLiteral("<no cell>");
        };
        QCOMPARE(list->tableInterface()->rowCount(), w->FileList().Count());
        const auto details = w->FileList().GetFileInfo(0);
        const QString time = QString::fromStdString(FileTimeToStr(details.time));
        const QString attributes = QString::fromStdString(FileAttrToStr(details.attr));
        QCOMPARE(
            heard(0, QAccessible::Name),
            QStringLiteral("a.txt、サイズ 5、更新日付 %1、属性 %2、新しい名前 pa.txt").arg(time, attributes));
        QVERIFY(heard(0, QAccessible::Description).contains(QStringLiteral("上書き")));
        w->findChild<QAction*>(QStringLiteral("mnuShowPreview"))->trigger();
        QCOMPARE(heard(0, QAccessible::Name),
                 QStringLiteral("a.txt、サイズ 5、更新日付 %1、属性 %2").arg(time, attributes));
    }

    void theColumnShowsAndHidesAndTheChoiceIsKept() {
        TempDir dir, settings;
        const std::string ini = settings / "yotsubane.ini";
        {
            auto w = Start(dir, {"a.txt"}, ini);
            QVERIFY(w->FileList().ShowPreview());
            w->findChild<QAction*>(QStringLiteral("mnuShowPreview"))->trigger();
            QVERIFY(!w->FileList().ShowPreview());
            QVERIFY(w->findChild<QHeaderView*>(QStringLiteral("HeaderControl1"))->isSectionHidden(4));
            // Closed, and destroyed at the end of the block, before the settings file is read
            // back.
            w->close();
        }
        // The empty default differs from "0", so a key that was never written fails the test too.
        QCOMPARE(TIniFile(ini).ReadString("Settings", "ShowPreview", ""), std::string("0"));
        // a.txt is still there from the first window; only the settings file carries the choice
        // over.
        auto w = Start(dir, {}, ini);
        QVERIFY(!w->FileList().ShowPreview());
        // The header's fifth section leaves the sort alone.
        w->FileList().selectionModel()->select(w->FileList().model()->index(0, 0),
                                               QItemSelectionModel::Select);
        w->HeaderControl1SectionClick(4);
        QVERIFY(w->FileList().AnySelected());
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::PreviewTest)
#include "PreviewTest.moc"
