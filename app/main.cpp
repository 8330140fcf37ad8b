// ヨツバネ: renames many files of one folder in one operation.

#include <QApplication>
#include <QFile>

#include "Main.h"
#include "ProgramFont.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"
#include "platform/Trash.h"
#include "settings/Settings.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("yotsubane"));
    QApplication::setFont(yotsubane::ProgramFont());
    const auto fs = yotsubane::MakeNativeFileSystem();
    yotsubane::TStartup startup;
    // Arguments stay the bytes they were given, so paths reach the file
    // system unchanged.
    startup.args.assign(argv + 1, argv + argc);
    startup.settingsPath = yotsubane::SettingsPath(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    startup.stateFolder = yotsubane::DefaultStateFolder();
    startup.trash = yotsubane::MakeNativeTrash();
    yotsubane::TfrmMain frmMain(*fs, std::move(startup));
    frmMain.show();
    return QApplication::exec();
}
