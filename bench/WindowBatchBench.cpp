// SPDX-License-Identifier: MIT
// A batch run through the window, with the progress shown and events
// processed for every file, against the same batch with a silent host.
//
//   build/bench/bench_window_batch
// Parent of the work folder: $YOTSUBANE_BENCH_SHM (default /dev/shm).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "BenchFolder.h"
#include "BenchSupport.h"
#include "RatioReporter.h"
#include "app/DateLoader.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "engine/ExecuteRename.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"
#include "support/SamplePhotos.h"
#include "support/TempDir.h"

namespace yotsubane::bench {
namespace {

constexpr int kFiles = 10'000;

// A folder of `files` files open in the window.
struct OpenWindow {
    explicit OpenWindow(int files) : folder(ShmParent(), files), window(*fs, StartupOn(folder.Path())) {
        window.OpenStartFolder();
    }
    static TStartup StartupOn(const std::string& path) {
        TStartup startup;
        startup.args = {path};
        return startup;
    }
    BenchFolder folder;
    const std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
    TfrmMain window;
};

void WaitForPreview(TfrmMain& window) {
    QCoreApplication::processEvents();
    while (window.Preview().Busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The longest gap between two turns of the window's event loop, from Start
// to Stop, in seconds: a timer of no interval fires at every turn.
class StallClock {
public:
    StallClock() {
        ticker_.setInterval(0);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - lastTick_);
            lastTick_ = now;
        });
    }
    void Start() {
        longest_ = 0;
        lastTick_ = 0;
        clock_.start();
        ticker_.start();
    }
    double Stop() {
        ticker_.stop();
        return static_cast<double>(longest_) / 1e9;
    }

private:
    QElapsedTimer clock_;
    QTimer ticker_;
    qint64 lastTick_ = 0;
    qint64 longest_ = 0;
};

void BM_SilentBatch(benchmark::State& state) {
    BenchFolder folder(ShmParent(), kFiles);
    const auto fs = MakeNativeFileSystem();
    SilentHost host;
    for (auto _ : state) {
        (void)ExecuteRename(folder.Path(), folder.Names(), SixDigits(), host, *fs);
        state.PauseTiming();
        folder.Refill();
        state.ResumeTiming();
    }
}

// The whole command: progress for every file, then the list read again.
void BM_WindowBatch(benchmark::State& state) {
    OpenWindow open(kFiles);
    BenchFolder& folder = open.folder;
    TfrmMain& window = open.window;
    window.Options().Apply(SixDigits());
    window.show();
    WaitForPreview(window);
    for (auto _ : state) {
        window.mnuExecuteClick();
        state.PauseTiming();
        folder.Refill();
        window.mnuRefreshClick();
        // The names of the new list are planned on another thread: not
        // part of the next command's time.
        WaitForPreview(window);
        state.ResumeTiming();
    }
}

// The longest time the window's thread is kept from its events by one
// keystroke in an option edit with 100,000 files listed, until the new names
// are shown: the typing itself, the plan handed over, the column repainted.
// The plan itself is made on another thread. Argument 1 adds a replace by a
// regular expression, 2 every text conversion.
void BM_KeystrokeLongestStall(benchmark::State& state) {
    OpenWindow open(100'000);
    TfrmMain& window = open.window;
    TRenameSettings s = SixDigits();
    s.Prefix = true;
    if (state.range(0) == 1) {
        s.Replace = s.Replace_Regex = true;
        s.Replace_Before = "^f(\\d+)$";
        s.Replace_After = "photo_$1";
    }
    if (state.range(0) == 2) {
        s.Normalization = 1;
        s.WidthConversion = 1;
        s.KanaConversion = 2;
        s.UpperLower = s.UnicodeCase = true;
    }
    window.Options().Apply(s);
    window.show();
    QCoreApplication::processEvents();
    auto* prefix = window.findChild<QLineEdit*>(QStringLiteral("edtPrefix"));
    StallClock stalls;
    int typed = 0;
    for (auto _ : state) {
        stalls.Start();
        prefix->setText(QString::number(++typed));
        while (window.Preview().Busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
        state.SetIterationTime(stalls.Stop());
    }
}

// The longest time the window's thread is kept from its timers while a
// folder of 100,000 files is read again (the reading is done on another
// thread; the rows are then rebuilt on the window's).
void BM_RereadLongestStall(benchmark::State& state) {
    OpenWindow open(100'000);
    TfrmMain& window = open.window;
    window.show();
    WaitForPreview(window);
    StallClock stalls;
    for (auto _ : state) {
        stalls.Start();
        QTimer::singleShot(0, [&] { window.mnuRefreshClick(); });
        for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
        state.SetIterationTime(stalls.Stop());
        state.PauseTiming();
        WaitForPreview(window);
        state.ResumeTiming();
    }
}

// The longest time the window's thread is kept from its timers while the
// dates of 100,000 files are read for names from the date taken (read on
// other threads, the count shown in the status bar), until the names made
// from them are shown. Each round reads them anew.
void BM_DatesLongestStall(benchmark::State& state) {
    OpenWindow open(100'000);
    TfrmMain& window = open.window;
    test::TExifFields taken;
    for (std::size_t i = 0; i < open.folder.Names().size(); ++i) {
        taken.dateTimeOriginal =
            "2024:05:01 12:" + std::to_string(10 + i / 6000 % 50) + ":" + std::to_string(10 + i % 50);
        test::WriteFile(open.folder.Path() + "/" + open.folder.Names()[i],
                        test::SamplePhoto(test::SampleFormat::Jpeg, taken));
    }
    window.show();
    WaitForPreview(window);
    TRenameSettings s = SixDigits();
    s.DateName = true;
    StallClock stalls;
    QElapsedTimer whole;
    double seconds = 0;
    for (auto _ : state) {
        window.Dates().Forget();
        whole.start();
        stalls.Start();
        window.Options().Apply(s);
        QCoreApplication::processEvents();
        while (window.Preview().Busy() || window.Dates().Reading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
        state.SetIterationTime(stalls.Stop());
        seconds += static_cast<double>(whole.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        window.Options().Apply(SixDigits());
        WaitForPreview(window);
        state.ResumeTiming();
    }
    state.counters["until_named_s"] = seconds / static_cast<double>(state.iterations());
}

// A new reading of the folder: the snapshot the plans read is made again.
void BM_PreviewSnapshot(benchmark::State& state) {
    OpenWindow open(100'000);
    TfrmMain& window = open.window;
    for (auto _ : state) {
        window.Preview().RowsChanged();
        state.PauseTiming();
        WaitForPreview(window);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_KeystrokeLongestStall)
    ->ArgName("extra")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();
BENCHMARK(BM_DatesLongestStall)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_RereadLongestStall)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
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
