// SPDX-License-Identifier: MIT
#include <QCheckBox>
#include <QTest>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::TempDir;

// Starts the main window again and again on an ini file and checks what a closed window leaves for
// the next one. Start puts a RecordingMessenger in the window, so messages land in errors_ where a
// dialog would otherwise wait for a person, and Unusual supplies a set of options to store and
// compare. A typical case has two rounds: one window is changed and closed, which writes the file,
// then another is started on the same path and looked at. Other cases write the ini by hand, or
// look at the file itself through TIniFile and ReadFile.
class SettingsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    // Qt Test runs the slots on one object, so this list carries over from case to case; Start
    // does not empty it. A case that compares it with an exact list clears it first.
    QStringList errors_;

    // The window owns the messenger, which holds a reference to errors_, so the messages can still
    // be read after the window is gone.
    std::unique_ptr<TfrmMain> Start(const std::string& ini, std::vector<std::string> args = {}) {
        TStartup startup;
        startup.args = std::move(args);
        startup.settingsPath = ini;
        startup.messenger = std::make_unique<RecordingMessenger>(errors_);
        return StartWindow(*fs_, std::move(startup));
    }

    // AttrReadOnly is left alone here, so that the round trip can also show a flag that must stay
    // off.
    static TRenameSettings Unusual() {
        TRenameSettings s;
        s.Sequence = false;
        s.AppendSeq = false;
        s.BaseFileName = "写真";
        s.NumberLength = 3;
        s.StartNumber = 41;
        s.AutoUpDigit = true;
        s.Prefix = true;
        s.Prefix_Value = "p_";
        s.Suffix = true;
        s.Suffix_Value = "_s";
        s.Replace = true;
        s.Replace_Before = "a";
        s.Replace_After = "b";
        s.UpperLower = true;
        s.UpperLowerIndex = 1;
        s.Extension = true;
        s.Extention_Value = "jpeg";
        s.Timestamp = true;
        s.TimestampType = 1;
        s.Datetime = "2024/01/02 03:04:05";
        // Negative and more than a day: a field that dropped the sign or held the value within 0
        // to 23 would fail the comparison.
        s.TimestampHour = -30;
        s.TimestampMin = 45;
        s.Attribute = true;
        s.AttrHidden = true;
        s.AttrArchive = true;
        s.NumberStep = -2;
        s.NumberFirst = true;
        return s;
    }

private Q_SLOTS:
    // Two windows share nothing but the ini path and fs_, so what the second one gathers has been
    // through the file.
    void everyOptionAndThePlacementComeBack() {
        TempDir dir, folder;
        const std::string ini = dir / "yotsubane.ini";
        {
            auto w = Start(ini, {folder.Path()});
            w->Options().Apply(Unusual());
            w->setGeometry(40, 50, 700, 560);
            // Closing is what writes the file; the window is destroyed before the next one starts.
            w->close();
        }
        auto w = Start(ini);
        const TRenameSettings back = w->Options().Gather();
        const TRenameSettings want = Unusual();
        QCOMPARE(back.BaseFileName, want.BaseFileName);
        QCOMPARE(back.StartNumber, 41);
        QCOMPARE(back.TimestampHour, -30);
        QCOMPARE(back.TimestampMin, 45);
        QCOMPARE(back.UpperLowerIndex, 1);
        QCOMPARE(back.TimestampType, 1);
        QCOMPARE(back.Datetime, want.Datetime);
        QVERIFY(!back.Sequence && back.Prefix && back.AttrHidden && !back.AttrReadOnly);
        QCOMPARE(back.NumberStep, -2);
        QVERIFY(back.NumberFirst);
        // The added keys come after every written one.
        const std::string saved = test::ReadFile(ini);
        // For an absent key find gives npos, the largest value, so a file without ShowPreview=
        // fails here and one without NumberStep= fails on the next line.
        QVERIFY(saved.find("ShowPreview=") < saved.find("NumberStep=-2"));
        QVERIFY(saved.find("NumberStep=") < saved.find("NumberFirst=1"));
        QCOMPARE(w->geometry(), QRect(40, 50, 700, 560));
        // The folder of the command line was stored and opens again.
        QCOMPARE(w->FileList().Directory(), folder.Path());
        QVERIFY(w->FolderOpened());
        QVERIFY(errors_.isEmpty());
    }

    void theLastFolderYieldsToTheCommandLine() {
        TempDir dir, last, given;
        const std::string ini = dir / "yotsubane.ini";
        { Start(ini, {last.Path()})->close(); }
        {
            auto w = Start(ini, {given.Path()});
            QCOMPARE(w->FileList().Directory(), given.Path());
            w->close();
        }
        // A new TIniFile reads what is on disk now, not what a window still holds.
        QCOMPARE(TIniFile(ini).ReadString("Settings", "LastOpenDir", ""), given.Path());
        // Closing without a folder keeps the stored one.
        { Start(dir / "missing-folder.ini")->close(); }
        { Start(ini, {dir / "no-such"})->close(); }
        // The folder no-such does not exist, so the last window had no folder to store; an empty
        // value written here would lose the path.
        QCOMPARE(TIniFile(ini).ReadString("Settings", "LastOpenDir", ""), given.Path());
    }

    // A folder given relative to the working directory is stored whole and
    // opens again from anywhere.
    void aRelativeFolderIsStoredAsAFullPath_data() {
        // QByteArray and not QString: the last row is no UTF-8 and would not survive the
        // conversion.
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QByteArray>("stored"); // in the working directory
        QTest::newRow("a name") << QByteArray("写真") << QByteArray("写真");
        QTest::newRow("with dots and a final separator") << QByteArray("./写真/./") << QByteArray("写真");
        QTest::newRow("a sub-folder") << QByteArray("写真/2024") << QByteArray("写真/2024");
        QTest::newRow("bytes that are no UTF-8") << QByteArray("\xff\xfe") << QByteArray("\xff\xfe");
    }
    void aRelativeFolderIsStoredAsAFullPath() {
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, stored);
        TempDir dir, parent, elsewhere;
        test::MakeDir(parent / "写真");
        test::MakeDir(parent / "写真/2024");
        test::MakeDir(parent / "\xff\xfe");
        const std::string ini = dir / "yotsubane.ini";
        // For the row "a sub-folder" this is the path of parent followed by 写真/2024; the row with
        // dots must end in plain 写真.
        const std::string full = parent / stored.toStdString();
        {
            const test::CurrentDirScope inParent(parent.Path());
            Start(ini, {given.toStdString()})->close();
        }
        QCOMPARE(TIniFile(ini).ReadString("Settings", "LastOpenDir", ""), full);
        // There is no 写真 in this working directory, so a path stored as it was given would not
        // open.
        const test::CurrentDirScope away(elsewhere.Path());
        auto w = Start(ini);
        QVERIFY(w->FolderOpened());
        QCOMPARE(w->FileList().Directory(), full);
        QVERIFY(errors_.isEmpty());
    }

    void aMaximizedWindowComesBackMaximized() {
        TempDir dir;
        const std::string ini = dir / "yotsubane.ini";
        {
            auto w = Start(ini);
            w->setGeometry(10, 20, 600, 500);
            w->showMaximized();
            // Lets the change of state reach the window before it is closed.
            QCoreApplication::processEvents();
            w->close();
        }
        TIniFile file(ini);
        // 3 is the stored form of a maximized window.
        QCOMPARE(file.ReadInteger("Placement", "ShowCmd", 0), 3);
        auto w = Start(ini);
        QVERIFY(w->windowState() & Qt::WindowMaximized);
    }

    // The third part, x3, is no number. Placement is read before the options, so Prefix=1 further
    // down is not reached.
    void aMalformedPositionStopsTheLoad() {
        TempDir dir;
        const std::string ini = dir / "yotsubane.ini";
        test::WriteFile(ini, "[Placement]\nPosition=1,2,x3,4\n[Settings]\nPrefix=1\n");
        errors_.clear();
        auto w = Start(ini);
        QCOMPARE(errors_, QStringList{QStringLiteral("'x3' は整数ではありません.")});
        QVERIFY(!w->Options().Gather().Prefix); // later values were not applied
        // The window stays usable: the broken load must not leave the option fields disabled.
        QVERIFY(w->findChild<QWidget*>(QStringLiteral("edtBaseFileName"))->isEnabled());

        // Three numbers in place of four: none of them is used, and the geometry is the fixed one
        // below.
        test::WriteFile(ini, "[Placement]\nPosition=10,20,30\n");
        auto small = Start(ini);
        QCOMPARE(small->geometry(), QRect(0, 0, 640, 480));
    }

    void anUnwritableFileIsReportedAndTheWindowStillCloses() {
        TempDir dir;
        // Leaves a complete file behind, so that there is something to compare with after the
        // failed write.
        const std::string ini = dir / "yotsubane.ini";
        { Start(ini)->close(); }
        const std::string before = test::ReadFile(ini);
        auto w = Start(ini);
        w->show();
        w->Options().Apply(Unusual());
        errors_.clear();
        {
            const test::UnwritableScope locked(dir.Path());
            // Where the lock does not take, the write would succeed and the checks below would
            // mean nothing.
            if (!locked.Active()) QSKIP("this file system cannot make a folder unwritable");
            w->close();
        }
        // Exactly one message, with the full path of the file in front.
        QCOMPARE(errors_, QStringList{QString::fromStdString(ini) + QStringLiteral(" に書き込めません.")});
        QVERIFY(!w->isVisible());
        // The old content is still there byte for byte: a failed save must not cut the file short.
        QCOMPARE(test::ReadFile(ini), before);
    }
};

} // namespace yotsubane

// The cases make widgets, which need a QApplication; the guiless main would not do.
QTEST_MAIN(yotsubane::SettingsWindowTest)
#include "SettingsWindowTest.moc"
