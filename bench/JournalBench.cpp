// The batch with its journal against the batch alone, 100,000 files on tmpfs.
//
//   build/bench/bench_journal
// Parent of the work folders: $YOTSUBANE_BENCH_SHM (default /dev/shm); the
// journal's state folder lies there too.

#include <chrono>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchFolder.h"
#include "BenchSupport.h"
#include "RatioReporter.h"
#include "engine/ExecuteRename.h"
#include "engine/Undo.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"

namespace yotsubane::bench {
namespace {



void BM_Batch(benchmark::State& state, bool journal) {
    BenchFolder folder(ShmParent(), static_cast<int>(state.range(0)));
    const std::string stateFolder = ShmParent() + "/yotsubane-bench-state";
    MakeFolders(stateFolder);
    const auto fs = MakeNativeFileSystem();
    SilentHost host;
    const TRenameSettings settings = SixDigits();
    const TJournalPlace place{journal ? stateFolder : std::string(), nullptr};
    for (auto _ : state) {
        ExecuteJournaledRename(folder.Path(), folder.Names(), settings, host, *fs, place);
        state.PauseTiming();
        folder.Refill();
        state.ResumeTiming();
    }
    RemoveFile(JournalPathFor(stateFolder, folder.Path(), *fs));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One batch with the journal, one without, in turns on one folder, so that
// a machine whose load comes and goes weighs on both alike: the counter
// `ratio` is the journal's time over the plain one's.
void BM_Turns(benchmark::State& state) {
    BenchFolder folder(ShmParent(), static_cast<int>(state.range(0)));
    const std::string stateFolder = ShmParent() + "/yotsubane-bench-state";
    MakeFolders(stateFolder);
    const auto fs = MakeNativeFileSystem();
    SilentHost host;
    const TRenameSettings settings = SixDigits();
    std::chrono::duration<double> with{0};
    std::chrono::duration<double> without{0};
    for (auto _ : state) {
        for (const bool journal : {false, true}) {
            const TJournalPlace place{journal ? stateFolder : std::string(), nullptr};
            const auto start = std::chrono::steady_clock::now();
            ExecuteJournaledRename(folder.Path(), folder.Names(), settings, host, *fs, place);
            (journal ? with : without) += std::chrono::steady_clock::now() - start;
            state.PauseTiming();
            folder.Refill();
            state.ResumeTiming();
        }
    }
    RemoveFile(JournalPathFor(stateFolder, folder.Path(), *fs));
    state.counters["ratio"] = with.count() / without.count();
}

BENCHMARK_CAPTURE(BM_Batch, plain, false)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Batch, journal, true)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Turns)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace yotsubane::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    return yotsubane::bench::RunWithRatios({
        {"batch with journal / without, tmpfs, 100,000 files",
         {"BM_Batch/journal/100000/iterations:5", "BM_Batch/plain/100000/iterations:5"}},
    });
}
