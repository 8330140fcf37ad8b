// A batch run through the window, with the progress shown and events
// processed for every file, against the same batch with a silent host.
//
//   build/bench/bench_window_batch
// Parent of the work folder: $YOTSUBANE_BENCH_SHM (default /dev/shm).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdlib>

#include "BenchFolder.h"
#include "BenchSupport.h"
#include "RatioReporter.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "engine/ExecuteRename.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"

namespace yotsubane::bench {
namespace {

constexpr int kFiles = 10'000;


void BM_SilentBatch(benchmark::State& state) {
    BenchFolder folder(ShmParent(), kFiles);
    const auto fs = MakeNativeFileSystem();
    SilentHost host;
    for (auto _ : state) {
        ExecuteRename(folder.Path(), folder.Names(), SixDigits(), host, *fs);
        state.PauseTiming();
        folder.Refill();
        state.ResumeTiming();
    }
}

// The whole command: progress for every file, then the list read again.
void BM_WindowBatch(benchmark::State& state) {
    BenchFolder folder(ShmParent(), kFiles);
    const auto fs = MakeNativeFileSystem();
    TStartup startup;
    startup.args = {folder.Path()};
    TfrmMain window(*fs, std::move(startup));
    window.Options().Apply(SixDigits());
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.mnuExecuteClick();
        state.PauseTiming();
        folder.Refill();
        window.mnuRefreshClick();
        state.ResumeTiming();
    }
}

// What a keystroke in an option edit costs the window's thread with 100,000
// files listed: the plan itself is made on another thread.
void BM_KeystrokeOnTheWindowsThread(benchmark::State& state) {
    BenchFolder folder(ShmParent(), 100'000);
    const auto fs = MakeNativeFileSystem();
    TStartup startup;
    startup.args = {folder.Path()};
    TfrmMain window(*fs, std::move(startup));
    TRenameSettings s = SixDigits();
    s.Prefix = true;
    window.Options().Apply(s);
    auto* prefix = window.findChild<QLineEdit*>(QStringLiteral("edtPrefix"));
    int typed = 0;
    for (auto _ : state) {
        prefix->setText(QString::number(++typed));
        state.PauseTiming();
        while (window.Preview().Busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// A new reading of the folder: the snapshot the plans read is made again.
void BM_PreviewSnapshot(benchmark::State& state) {
    BenchFolder folder(ShmParent(), 100'000);
    const auto fs = MakeNativeFileSystem();
    TStartup startup;
    startup.args = {folder.Path()};
    TfrmMain window(*fs, std::move(startup));
    for (auto _ : state) {
        window.Preview().RowsChanged();
        state.PauseTiming();
        while (window.Preview().Busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_KeystrokeOnTheWindowsThread)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PreviewSnapshot)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SilentBatch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowBatch)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace yotsubane::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    return yotsubane::bench::RunWithRatios({
        {"window batch / silent batch, 10,000 files",
         {"BM_WindowBatch/iterations:5", "BM_SilentBatch/iterations:5"}},
    });
}
