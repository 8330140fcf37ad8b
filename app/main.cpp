// ヨツバネ: renames many files of one folder in one operation.

#include <QApplication>

#include "Main.h"
#include "ProgramFont.h"
#include "platform/FileSystem.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("yotsubane"));
    QApplication::setFont(yotsubane::ProgramFont());
    // Arguments stay the bytes they were given, so paths reach the file
    // system unchanged.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto fs = yotsubane::MakeNativeFileSystem();
    yotsubane::TfrmMain frmMain(*fs, args);
    frmMain.show();
    return QApplication::exec();
}
