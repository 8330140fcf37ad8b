// SPDX-License-Identifier: MIT
// New names typed in the list's column, pasted onto a selection and copied.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "listing/widgets/FileItemDelegate.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::TempDir;
using Contents = std::map<std::string, std::string>;

class TypedNamesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;
    TempDir settingsDir_;
    TempDir state_;
    TempDir home_;

    // The window on `files`, every option off, with a journal to undo.
    std::unique_ptr<TfrmMain> Start(const TempDir& dir, const std::vector<std::string>& files,
                                    std::deque<bool> answers = {}) {
        for (const auto& name : files) test::WriteFile(dir / name, name);
        errors_.clear();
        TStartup startup;
        startup.args = {dir.Path()};
        startup.settingsPath = settingsDir_ / "none.ini";
        startup.stateFolder = state_.Path();
        startup.trash = MakeNativeTrash(home_ / "Trash");
        auto messenger = std::make_unique<RecordingMessenger>(errors_);
        messenger->yesNo = std::move(answers);
        startup.messenger = std::move(messenger);
        auto w = StartWindow(*fs_, std::move(startup));
        w->Options().Apply(ClearedRenameSettings());
        w->resize(900, 500);
        w->show();
        (void)QTest::qWaitForWindowExposed(w.get());
        Settle(*w);
        return w;
    }
    static void Settle(TfrmMain& w) {
        QTRY_VERIFY(!w.Preview().Busy());
        QCoreApplication::processEvents();
    }
    static QModelIndex Row(TfrmMain& w, int row) { return w.FileList().model()->index(row, 0); }
    static QString NewName(TfrmMain& w, int row) {
        return Row(w, row).data(TFileListModel::PreviewRole).toString();
    }
    static bool Typed(TfrmMain& w, int row) { return Row(w, row).data(TFileListModel::TypedRole).toBool(); }
    static void Select(TfrmMain& w, const std::vector<int>& rows) {
        w.FileList().clearSelection();
        for (const int row : rows)
            w.FileList().selectionModel()->select(Row(w, row), QItemSelectionModel::Select);
    }
    static QAction* Item(TfrmMain& w, const char* name) { return w.findChild<QAction*>(QLatin1String(name)); }
    static Contents Files(const TempDir& dir) {
        Contents files;
        for (const auto& name : test::ListNames(dir.Path())) files[name] = test::ReadFile(dir / name);
        return files;
    }
    // The line over the new name of `row`, opened by F2 on the list.
    static QLineEdit* OpenByF2(TfrmMain& w, int row) {
        w.FileList().setFocus();
        w.FileList().selectionModel()->setCurrentIndex(Row(w, row), QItemSelectionModel::NoUpdate);
        QTest::keyClick(&w.FileList(), Qt::Key_F2);
        return w.FileList().findChild<QLineEdit*>(QStringLiteral("edtNewName"));
    }
    static void Type(QLineEdit* line, const QString& text, Qt::Key end) {
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, end);
        // The closed line goes, so that the next one is the only one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // Two names typed swap two files; F5 renames them through the journal,
    // the list is read again without them, and undo takes the batch back.
    void typedNamesAreRenamedAndUndone() {
        TempDir dir;
        auto w = Start(dir, {"a.txt", "b.txt", "c.txt"}, {true});
        QLineEdit* line = OpenByF2(*w, 0);
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("a.txt"));
        Type(line, QStringLiteral("b.txt"), Qt::Key_Return);
        QVERIFY(Typed(*w, 0));
        Type(OpenByF2(*w, 1), QStringLiteral("a.txt"), Qt::Key_Enter);
        Settle(*w);
        QCOMPARE(NewName(*w, 0), QStringLiteral("b.txt"));
        QCOMPARE(NewName(*w, 1), QStringLiteral("a.txt"));
        QCOMPARE(static_cast<TPlanStatus>(Row(*w, 1).data(TFileListModel::PreviewStatusRole).toInt()),
                 TPlanStatus::Renamed);
        QVERIFY(!Typed(*w, 2));
        // Said as typed, and shown in italics.
        QVERIFY(Row(*w, 0).data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("（手入力）")));
        QVERIFY(!Row(*w, 2).data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("（手入力）")));
        TFileColumns columns;
        columns.preview = true;
        const auto texts = LayOutColumns(w->FileList().Item(0), columns, QRect(0, 0, 900, 18),
                                         TPlannedName{"b.txt", TPlanStatus::Renamed}, false, true);
        QVERIFY(texts.back().italic);

        Item(*w, "mnuExecute")->trigger();
        QCOMPARE(Files(dir), (Contents{{"a.txt", "b.txt"}, {"b.txt", "a.txt"}, {"c.txt", "c.txt"}}));
        QVERIFY(errors_.isEmpty());
        QVERIFY(!w->FileList().Model().AnyTyped());
        Item(*w, "mnuUndo")->trigger();
        QCOMPARE(Files(dir), (Contents{{"a.txt", "a.txt"}, {"b.txt", "b.txt"}, {"c.txt", "c.txt"}}));
    }

    // Esc drops what was typed; a double-click on the column of new names
    // opens the line too; the menu and a new reading clear typed names.
    void escapeDoubleClickAndClearing() {
        TempDir dir;
        auto w = Start(dir, {"a.txt", "b.txt"});
        Type(OpenByF2(*w, 0), QStringLiteral("x.txt"), Qt::Key_Escape);
        QVERIFY(!Typed(*w, 0));
        TFileListBoxEx& list = w->FileList();
        const QRect column = PreviewColumnRect(
            TFileColumns{list.NameWidth(), list.ExtWidth(), list.SizeWidth(), list.TimeWidth(),
                         list.AttrWidth(), list.SeparateExt(), true, true, list.PreviewWidth()},
            list.visualRect(Row(*w, 1)));
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, column.center());
        auto* line = list.findChild<QLineEdit*>(QStringLiteral("edtNewName"));
        QVERIFY(line && line->isVisible());
        Type(line, QStringLiteral("y.txt"), Qt::Key_Return);
        QVERIFY(Typed(*w, 1));
        Item(*w, "mnuClearTyped")->trigger();
        QVERIFY(!Typed(*w, 1));
        Settle(*w);
        QCOMPARE(NewName(*w, 1), QStringLiteral("b.txt"));
        Type(OpenByF2(*w, 1), QStringLiteral("y.txt"), Qt::Key_Return);
        QVERIFY(Typed(*w, 1));
        Item(*w, "mnuRefresh")->trigger();
        QVERIFY(!w->FileList().Model().AnyTyped());
    }

    // The clipboard's lines go onto the selected rows in list order, and
    // follow their files when the rows move; a count that differs applies nothing.
    void pasteOntoTheSelection() {
        TempDir dir;
        auto w = Start(dir, {"a.txt", "b.txt", "c.txt"});
        Select(*w, {0, 2});
        QGuiApplication::clipboard()->setText(QStringLiteral("one.txt\r\ntwo.txt\r\n"));
        Item(*w, "mnuPasteNames")->trigger();
        QVERIFY(errors_.isEmpty());
        Settle(*w);
        QCOMPARE(NewName(*w, 0), QStringLiteral("one.txt"));
        QCOMPARE(NewName(*w, 1), QStringLiteral("b.txt"));
        QCOMPARE(NewName(*w, 2), QStringLiteral("two.txt"));
        // Moved up, c.txt keeps its typed name.
        Select(*w, {2});
        Item(*w, "mnuGoUp")->trigger();
        Settle(*w);
        QCOMPARE(w->FileList().Item(1).Name, std::string("c.txt"));
        QCOMPARE(NewName(*w, 1), QStringLiteral("two.txt"));

        Item(*w, "mnuClearTyped")->trigger();
        Select(*w, {0, 1});
        QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\nthree"));
        Item(*w, "mnuPasteNames")->trigger();
        QCOMPARE(errors_.size(), 1);
        QVERIFY(errors_.front().contains(QStringLiteral("（3）")));
        QVERIFY(!w->FileList().Model().AnyTyped());
    }

    // The listed names, or the new ones, typed ones included, one a line.
    void copyNames() {
        TempDir dir;
        auto w = Start(dir, {"a.txt", "b.txt", "c.txt"});
        w->FileList().clearSelection();
        Item(*w, "mnuCopyOldNames")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a.txt\nb.txt\nc.txt"));
        Type(OpenByF2(*w, 1), QStringLiteral("typed.txt"), Qt::Key_Return);
        Settle(*w);
        Select(*w, {1, 2});
        Item(*w, "mnuCopyNewNames")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("typed.txt\nc.txt"));
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::TypedNamesTest)
#include "TypedNamesTest.moc"
