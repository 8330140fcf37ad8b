// SPDX-License-Identifier: MIT
// The parallel reading of files' dates, with a reader of dates taken that
// answers at once: what the threads and the stat calls cost alone.
//
//   build/bench/bench_date_read [--benchmark_filter=...]
// Parents of the work folders: $YOTSUBANE_BENCH_SHM (default /dev/shm) and
// $YOTSUBANE_BENCH_DISK (default /tmp); $YOTSUBANE_BENCH_FILES files
// (default 10000).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchSupport.h"
#include "RatioReporter.h"
#include "listing/DateReader.h"
#include "platform/FileSystem.h"

namespace yotsubane::bench {
namespace {

// Times ReadFileDates on folders of empty files with one thread, with powers of two and with the
// count the program itself would choose. For each parent, main fills a folder, registers its runs
// and notes the names of two medians to compare, then hands these pairs to RunWithRatios. The
// folders must outlive that call, because the registered runs hold only pointers to them.
constexpr int kIterations = 10;
constexpr int kRepetitions = 3;

// The path is ignored, so no file content is read for the date taken.
std::optional<TPhotoDate> SameDate(const std::string&) { return TPhotoDate{{2020, 5, 1, 10, 0, 0}, 0, 540}; }

void BM_ReadDates(benchmark::State& state, const BenchFolder* folder, std::size_t threads) {
    const auto fs = MakeNativeFileSystem();
    TDateReading reading;
    reading.readTaken = SameDate;
    reading.threads = threads;
    for (auto _ : state) {
        const TFileDates dates = ReadFileDates(*fs, folder->Path(), folder->Names(), reading);
        // Keeps the compiler from discarding a reading whose result is not used.
        benchmark::DoNotOptimize(dates.data());
    }
    // Ten iterations over 10000 files count as 100000 items, which makes the rate one per file.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(folder->Names().size()));
}

// Must match the name the library builds from the options in Register, for example
// ReadDates/shm/threads:1/iterations:10/repeats:3/real_time_median. A changed option there needs
// the same change here, or the pair finds no result.
std::string MedianName(const std::string& name) {
    return name + "/iterations:" + std::to_string(kIterations) + "/repeats:" + std::to_string(kRepetitions) +
           "/real_time_median";
}

void Register(const std::string& name, const BenchFolder& folder, std::size_t threads) {
    benchmark::RegisterBenchmark(name.c_str(), &BM_ReadDates, &folder, threads)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime() // the other threads' work is not on this one's clock
        ->Iterations(kIterations)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
}

} // namespace
} // namespace yotsubane::bench

int main(int argc, char** argv) {
    using namespace yotsubane::bench;
    benchmark::Initialize(&argc, argv);
    const int files = std::atoi(FromEnvironment("YOTSUBANE_BENCH_FILES", "10000").c_str());
    const std::size_t chosen = yotsubane::DateReadingThreads(static_cast<std::size_t>(files));
    std::vector<std::unique_ptr<BenchFolder>> folders;
    std::vector<RatioPair> ratios;
    for (const auto& [label, parent] : {std::pair{"shm", ShmParent()}, std::pair{"disk", DiskParent()}}) {
        // A parent that cannot be used is reported and skipped, and the other is still measured.
        try {
            folders.push_back(std::make_unique<BenchFolder>(parent, files, "IMG_", ".jpg"));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "skipping %s: %s\n", label, e.what());
            continue;
        }
        const std::string one = std::string("ReadDates/") + label + "/threads:1";
        const std::string many = std::string("ReadDates/") + label + "/threads:" + std::to_string(chosen);
        Register(one, *folders.back(), 1);
        // With 12 threads chosen this adds 2, 4 and 8, and the next line adds 12. The chosen count
        // is left out here so that it is not registered twice when it is a power of two.
        for (std::size_t threads = 2; threads < chosen; threads *= 2)
            Register(std::string("ReadDates/") + label + "/threads:" + std::to_string(threads),
                     *folders.back(), threads);
        if (chosen > 1) Register(many, *folders.back(), chosen);
        ratios.push_back({std::string("1 thread / ") + std::to_string(chosen) + " (" + label + ", medians)",
                          {MedianName(one), MedianName(many)}});
    }
    return RunWithRatios(ratios);
}
