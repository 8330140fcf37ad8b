// SPDX-License-Identifier: MIT
// The file list control: opening a large folder (scan, sort, rebuild and the
// first paint) against the scan and sort alone, and scrolling one page in a
// small and in a large folder, which should cost the same.
//
//   build/bench/bench_list [--benchmark_filter=...]
// Parent of the work folders: $YOTSUBANE_BENCH_SHM (default /dev/shm);
// $YOTSUBANE_BENCH_FILES files in the large folder (default 100000).
// Runs on the offscreen platform unless $QT_QPA_PLATFORM says otherwise.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchFolder.h"
#include "BenchSupport.h"
#include "RatioReporter.h"
#include "listing/FileInfoList.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"

namespace yotsubane::bench {
namespace {

// The list as the main window sets it up, shown at the main window's size.
class ShownList {
public:
    ShownList() : fs_(MakeNativeFileSystem()), box_(*fs_) {
        box_.setSelectionMode(QAbstractItemView::ExtendedSelection);
        box_.SetShowDirectory(false);
        box_.SetShowHiddenSysFile(true);
        box_.SetNameWidth(160);
        box_.SetSizeWidth(60);
        box_.SetTimeWidth(120);
        box_.SetAttrWidth(70);
        box_.resize(733, 500);
        box_.show();
        QCoreApplication::processEvents();
    }
    TFileListBoxEx& Box() { return box_; }

    // Lays out and paints what a user would see now, as the event loop does:
    // one paint of the viewport for each change.
    void Paint() { QCoreApplication::processEvents(); }

private:
    std::unique_ptr<IFileSystem> fs_;
    TFileListBoxEx box_;
};

void BM_ScanSort(benchmark::State& state, const BenchFolder* folder) {
    const auto fs = MakeNativeFileSystem();
    TFileInfoList list(*fs);
    for (auto _ : state) {
        list.SetDirectory(folder->Path());
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(folder->Names().size()));
}

void BM_OpenFolder(benchmark::State& state, const BenchFolder* folder) {
    ShownList list;
    for (auto _ : state) {
        list.Box().SetDirectory(folder->Path());
        list.Paint();
        benchmark::DoNotOptimize(list.Box().Count());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(folder->Names().size()));
}

// One page down per iteration, back to the top at the end of the list.
void BM_ScrollPage(benchmark::State& state, const BenchFolder* folder) {
    ShownList list;
    list.Box().SetDirectory(folder->Path());
    list.Paint();
    QScrollBar& bar = *list.Box().verticalScrollBar();
    for (auto _ : state) {
        bar.setValue(bar.value() >= bar.maximum() ? 0 : bar.value() + bar.pageStep());
        list.Paint();
    }
}

constexpr int kOpenIterations = 3;
constexpr int kScrollIterations = 300;
constexpr int kRepetitions = 3;

// The name under which the reporter keeps the median of a benchmark.
std::string MedianName(const std::string& name, int iterations) {
    return name + "/iterations:" + std::to_string(iterations) + "/repeats:" + std::to_string(kRepetitions) +
           "_median";
}

void Register(const std::string& name, void (*fn)(benchmark::State&, const BenchFolder*),
              const BenchFolder& folder, int iterations, benchmark::TimeUnit unit) {
    benchmark::RegisterBenchmark(name.c_str(), fn, &folder)
        ->Unit(unit)
        ->Iterations(iterations)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
}

} // namespace
} // namespace yotsubane::bench

int main(int argc, char** argv) {
    using namespace yotsubane::bench;
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string parent = FromEnvironment("YOTSUBANE_BENCH_SHM", "/dev/shm");
    const int files = std::atoi(FromEnvironment("YOTSUBANE_BENCH_FILES", "100000").c_str());
    std::unique_ptr<BenchFolder> large;
    std::unique_ptr<BenchFolder> small;
    try {
        large = std::make_unique<BenchFolder>(parent, files);
        small = std::make_unique<BenchFolder>(parent, 1000);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot make the folders: %s\n", e.what());
        return 1;
    }
    const std::string large_label = std::to_string(files);
    Register("ScanSort/" + large_label, &BM_ScanSort, *large, kOpenIterations, benchmark::kMillisecond);
    Register("OpenFolder/" + large_label, &BM_OpenFolder, *large, kOpenIterations, benchmark::kMillisecond);
    Register("ScrollPage/1000", &BM_ScrollPage, *small, kScrollIterations, benchmark::kMicrosecond);
    Register("ScrollPage/" + large_label, &BM_ScrollPage, *large, kScrollIterations, benchmark::kMicrosecond);
    return RunWithRatios({
        {"open (scan+sort+rebuild+paint) / scan+sort, medians",
         {MedianName("OpenFolder/" + large_label, kOpenIterations),
          MedianName("ScanSort/" + large_label, kOpenIterations)}},
        {"scroll one page: large / 1000 files, medians",
         {MedianName("ScrollPage/" + large_label, kScrollIterations),
          MedianName("ScrollPage/1000", kScrollIterations)}},
    });
}
