// SPDX-License-Identifier: MIT
// The window over a tree: 表示 → サブフォルダーも含める lists the files of the
// folders under the opened one by their relative paths; the preview, the
// batch and its undo take each file in its own folder.
#include <QAction>
#include <QCheckBox>
#include <QTest>
#include <filesystem>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::TempDir;
using Tree = std::map<std::string, std::string>;

class TreeWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;
    TempDir settingsDir_;
    TempDir state_;
    TempDir home_;

    std::unique_ptr<TfrmMain> Start(const TempDir& dir, const std::vector<std::string>& paths,
                                    std::deque<bool> answers = {}) {
        for (const auto& path : paths) {
            std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
            test::WriteFile(dir / path, path);
        }
        TStartup startup;
        startup.args = {dir.Path()};
        startup.settingsPath = settingsDir_ / "yotsubane.ini";
        startup.stateFolder = state_.Path();
        startup.trash = MakeNativeTrash(home_ / "Trash");
        auto messenger = std::make_unique<RecordingMessenger>(errors_);
        messenger->yesNo = std::move(answers);
        startup.messenger = std::move(messenger);
        auto w = StartWindow(*fs_, std::move(startup));
        w->Options().Apply(ClearedRenameSettings());
        return w;
    }
    static void Settle(TfrmMain& w) {
        QTRY_VERIFY(!w.Preview().Busy());
        QCoreApplication::processEvents();
    }
    static QStringList Column(TfrmMain& w, int role) {
        QStringList texts;
        for (int row = 0; row < w.FileList().Count(); ++row)
            texts << w.FileList().model()->index(row, 0).data(role).toString();
        return texts;
    }
    static QAction* Item(TfrmMain& w, const char* name) {
        return w.findChild<QAction*>(QString::fromLatin1(name));
    }
    static Tree FilesOf(const std::string& root) {
        Tree files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root))
            if (e.is_regular_file())
                files[std::filesystem::relative(e.path(), root).string()] = test::ReadFile(e.path().string());
        return files;
    }

private Q_SLOTS:
    void aTreeIsShownRenamedAndUndone() {
        TempDir dir;
        const std::vector<std::string> paths = {"b.txt", "a.txt", "2024/c.txt", "2024/08 京都/d.txt"};
        auto w = Start(dir, paths, {true});
        QAction* include = Item(*w, "mnuIncludeSubfolders");
        QVERIFY(include && include->isCheckable() && !include->isChecked());
        QCOMPARE(include->text(), QStringLiteral("サブフォルダーも含める(&U)"));
        QCOMPARE(w->FileList().ItemNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
        include->trigger();
        // The opened folder's files first, then each folder's, by path.
        QCOMPARE(w->FileList().ItemNames(),
                 (std::vector<std::string>{"a.txt", "b.txt", "2024/c.txt", "2024/08 京都/d.txt"}));

        TRenameSettings numbering = ClearedRenameSettings();
        numbering.Sequence = true;
        numbering.NumberLength = 1;
        numbering.StartNumber = 1;
        w->Options().Apply(numbering);
        Settle(*w);
        QCOMPARE(Column(*w, TFileListModel::PreviewRole),
                 (QStringList{"a1.txt", "b2.txt", "2024/c3.txt", "2024/08 京都/d4.txt"}));
        w->mnuExecuteClick();
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
        QCOMPARE(FilesOf(dir.Path()), (Tree{{"a1.txt", "a.txt"},
                                            {"b2.txt", "b.txt"},
                                            {"2024/c3.txt", "2024/c.txt"},
                                            {"2024/08 京都/d4.txt", "2024/08 京都/d.txt"}}));
        QCOMPARE(w->FileList().ItemNames(),
                 (std::vector<std::string>{"a1.txt", "b2.txt", "2024/c3.txt", "2024/08 京都/d4.txt"}));

        Item(*w, "mnuUndo")->trigger(); // answered Yes
        QTRY_COMPARE(FilesOf(dir.Path()), (Tree{{"a.txt", "a.txt"},
                                                {"b.txt", "b.txt"},
                                                {"2024/c.txt", "2024/c.txt"},
                                                {"2024/08 京都/d.txt", "2024/08 京都/d.txt"}}));
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));

        // Kept for the next start, after the keys written before it.
        w->close();
        const std::string saved = test::ReadFile(settingsDir_ / "yotsubane.ini");
        QVERIFY(saved.find("HistoryLimit=") < saved.find("IncludeSubfolders=1"));
        auto again = Start(dir, {});
        QVERIFY(Item(*again, "mnuIncludeSubfolders")->isChecked());
        QCOMPARE(again->FileList().Count(), 4);
    }

    // The numbers run over the list, or begin again in each folder.
    void theNumbersBeginAgainInEachFolderWhenAsked() {
        TempDir dir;
        auto w = Start(dir, {"a.txt", "b.txt", "x/c.txt", "x/d.txt"});
        if (!Item(*w, "mnuIncludeSubfolders")->isChecked()) Item(*w, "mnuIncludeSubfolders")->trigger();
        TRenameSettings numbering = ClearedRenameSettings();
        numbering.Sequence = true;
        numbering.AppendSeq = false;
        numbering.NumberLength = 1;
        numbering.StartNumber = 1;
        w->Options().Apply(numbering);
        Settle(*w);
        QCOMPARE(Column(*w, TFileListModel::PreviewRole),
                 (QStringList{"1.txt", "2.txt", "x/3.txt", "x/4.txt"}));
        QAction* perFolder = Item(*w, "mnuNumberPerFolder");
        QVERIFY(perFolder && perFolder->isEnabled());
        QCOMPARE(perFolder->text(), QStringLiteral("フォルダごとに数え直す(&W)"));
        perFolder->setChecked(true);
        Settle(*w);
        QCOMPARE(Column(*w, TFileListModel::PreviewRole),
                 (QStringList{"1.txt", "2.txt", "x/1.txt", "x/2.txt"}));
        w->mnuExecuteClick();
        QCOMPARE(
            FilesOf(dir.Path()),
            (Tree{{"1.txt", "a.txt"}, {"2.txt", "b.txt"}, {"x/1.txt", "x/c.txt"}, {"x/2.txt", "x/d.txt"}}));
        perFolder->setChecked(false); // the next tests count over the list
    }

    // 表示 → フォルダも一覧に入れる: folders are items, each renamed as a
    // whole name after what is in it, and undone with the rest.
    void foldersAreItemsRenamedAfterWhatIsInThem() {
        TempDir dir;
        auto w = Start(dir, {"a.txt", "x.2024/b.txt", "x.2024/y/c.txt"}, {true});
        if (!Item(*w, "mnuIncludeSubfolders")->isChecked()) Item(*w, "mnuIncludeSubfolders")->trigger();
        QAction* folders = Item(*w, "mnuIncludeFolders");
        QVERIFY(folders && folders->isCheckable());
        folders->trigger();
        // Each folder's folders, then its files: the order its batch numbers.
        QCOMPARE(w->FileList().ItemNames(),
                 (std::vector<std::string>{"x.2024", "a.txt", "x.2024/y", "x.2024/b.txt", "x.2024/y/c.txt"}));
        TRenameSettings numbering = ClearedRenameSettings();
        numbering.Sequence = true;
        numbering.AppendSeq = false;
        numbering.NumberLength = 1;
        numbering.StartNumber = 1;
        numbering.Extension = true;
        numbering.Extention_Value = "jpg";
        w->Options().Apply(numbering);
        Settle(*w);
        // A folder has no extension, and takes none.
        QCOMPARE(Column(*w, TFileListModel::PreviewRole),
                 (QStringList{"1", "2.jpg", "x.2024/3", "x.2024/4.jpg", "x.2024/y/5.jpg"}));
        w->mnuExecuteClick();
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
        QCOMPARE(FilesOf(dir.Path()),
                 (Tree{{"2.jpg", "a.txt"}, {"1/4.jpg", "x.2024/b.txt"}, {"1/3/5.jpg", "x.2024/y/c.txt"}}));
        // Times and attributes are not for folders.
        TRenameSettings stamp = ClearedRenameSettings();
        stamp.Attribute = true;
        w->Options().Apply(stamp);
        w->mnuExecuteClick();
        QCOMPARE(errors_.size(), 1);
        errors_.clear();
        Item(*w, "mnuUndo")->trigger(); // answered Yes
        QTRY_COMPARE(FilesOf(dir.Path()), (Tree{{"a.txt", "a.txt"},
                                                {"x.2024/b.txt", "x.2024/b.txt"},
                                                {"x.2024/y/c.txt", "x.2024/y/c.txt"}}));
        folders->trigger(); // the next tests list files alone
    }

    // A name another file of its own folder holds is a conflict; one that
    // only a file of another folder holds is not.
    void conflictsAreJudgedInEachFolder() {
        TempDir dir;
        auto w = Start(dir, {"a.txt", "x/a.txt", "x/b.txt"});
        // The last test left it on for the next start.
        if (!Item(*w, "mnuIncludeSubfolders")->isChecked()) Item(*w, "mnuIncludeSubfolders")->trigger();
        TRenameSettings s = ClearedRenameSettings();
        s.Replace = true;
        s.Replace_Before = "b";
        s.Replace_After = "a";
        w->Options().Apply(s);
        Settle(*w);
        QCOMPARE(Column(*w, TFileListModel::PreviewRole), (QStringList{"a.txt", "x/a.txt", "x/a.txt"}));
        const QStringList statuses = Column(*w, TFileListModel::PreviewStatusRole);
        QCOMPARE(statuses[0].toInt(), static_cast<int>(TPlanStatus::Unchanged));
        QVERIFY(IsProblem(static_cast<TPlanStatus>(statuses[2].toInt())));
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::TreeWindowTest)
#include "TreeWindowTest.moc"
