// SPDX-License-Identifier: MIT
// ヨツバネ: renames many files of one folder in one operation.

#include <QApplication>

#include "CloseSignals.h"
#include "Main.h"
#include "ProgramFont.h"
#include "Startup.h"
#include "listing/widgets/NameText.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"
#include "platform/Trash.h"
#include "settings/Settings.h"

int main(int argc, char** argv) {
    const auto fs = yotsubane::MakeNativeFileSystem();
    // A folder named like one of Qt's options must reach the window, not Qt.
    yotsubane::TProgramArguments arguments = yotsubane::SplitArguments(argc, argv, *fs);
    int qtArgc = arguments.QtArgc();
    QApplication app(qtArgc, arguments.forQt.data());
    QApplication::setApplicationName(QStringLiteral("yotsubane"));
    QApplication::setFont(yotsubane::ProgramFont());
    // One choice for the window and the core's texts alike.
    const auto texts = yotsubane::InstallTranslation(yotsubane::ProgramLanguage());
    yotsubane::TStartup startup;
    // Arguments stay the bytes they were given, so paths reach the file
    // system unchanged.
    if (arguments.folder)
        startup.args = {*arguments.folder};
    else
        startup.args.assign(arguments.forQt.begin() + 1, arguments.forQt.begin() + qtArgc);
    startup.settingsPath =
        yotsubane::SettingsPath(yotsubane::ToBytes(QCoreApplication::applicationFilePath()));
    startup.stateFolder = yotsubane::DefaultStateFolder();
    startup.trash = yotsubane::MakeNativeTrash();
    yotsubane::TfrmMain frmMain(*fs, std::move(startup));
    // The session's end closes the window as its close button would.
    const yotsubane::TCloseSignals closeSignals;
    QObject::connect(&closeSignals, &yotsubane::TCloseSignals::Received, &frmMain,
                     &yotsubane::TfrmMain::CloseWhenIdle);
    frmMain.show();
    frmMain.OpenStartFolder();
    return QApplication::exec();
}
