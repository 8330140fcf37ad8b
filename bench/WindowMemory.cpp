// SPDX-License-Identifier: MIT
// The window's memory with a big folder listed: the list alone, or with the
// new names of every file shown (a prefix set, the preview's plan made).
//
//   window_memory [FILES] [list|preview]   (defaults: 100000, preview)
// Parent of the folder: $YOTSUBANE_BENCH_SHM (default /dev/shm). Prints the
// peak resident size in MiB; run once per mode, the peak never goes down.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

#include "BenchFolder.h"
#include "BenchSupport.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"

namespace yotsubane::bench {
namespace {

long PeakMebibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

int Measure(int files, bool preview) {
    BenchFolder folder(ShmParent(), files);
    const auto fs = MakeNativeFileSystem();
    TStartup startup;
    startup.args = {folder.Path()};
    TfrmMain window(*fs, std::move(startup));
    window.show();
    window.OpenStartFolder();
    QCoreApplication::processEvents();
    if (preview) {
        TRenameSettings s = ClearedRenameSettings();
        s.Prefix = true;
        s.Prefix_Value = "写真_";
        window.Options().Apply(s);
    }
    QCoreApplication::processEvents();
    while (window.Preview().Busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    std::printf("%d files listed%s: peak %ld MiB\n", window.FileList().Count(),
                preview ? ", new names shown" : "", PeakMebibytes());
    return 0;
}

} // namespace
} // namespace yotsubane::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100'000;
    const bool preview = !(argc > 2 && std::string(argv[2]) == "list");
    return yotsubane::bench::Measure(files, preview);
}
