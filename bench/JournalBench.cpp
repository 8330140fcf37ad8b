// SPDX-License-Identifier: MIT
// The batch with its journal against the batch alone, 100,000 files on tmpfs;
// and the journal by names, which records every move, against the journal by
// identity, both through a file system that gives files new numbers when
// they are renamed (saying so, or not).
//
//   build/bench/bench_journal
// Parent of the work folders: $YOTSUBANE_BENCH_SHM (default /dev/shm); the
// journal's state folder lies there too.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BenchFolder.h"
#include "BenchSupport.h"
#include "RatioReporter.h"
#include "engine/ExecuteRename.h"
#include "engine/FolderRuns.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"
#include "support/RenumberingFileSystem.h"

namespace yotsubane::bench {
namespace {

// A folder of numbered files on tmpfs and a state folder beside it; the
// journal goes with it.
struct JournalBench {
    explicit JournalBench(const benchmark::State& state)
        : folder(ShmParent(), static_cast<int>(state.range(0))) {
        (void)MakeFolders(stateFolder);
    }
    // The journal, the history and every journal it keeps.
    ~JournalBench() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(stateFolder), ignored);
    }
    JournalBench(const JournalBench&) = delete;
    JournalBench& operator=(const JournalBench&) = delete;

    void Run(bool journal) { Run(journal, *fs); }
    void Run(bool journal, IFileSystem& through) {
        const TJournalPlace place{journal ? stateFolder : std::string(), nullptr};
        (void)RunBatch({.folder = folder.Path(),
                        .fs = through,
                        .place = place,
                        .host = &host,
                        .names = &folder.Names(),
                        .settings = &settings});
    }

    BenchFolder folder;
    const std::string stateFolder = ShmParent() + "/yotsubane-bench-state";
    const std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
    SilentHost host;
    const TRenameSettings settings = SixDigits();
};

void BM_Batch(benchmark::State& state, bool journal) {
    JournalBench bench(state);
    for (auto _ : state) {
        bench.Run(journal);
        state.PauseTiming();
        bench.folder.Refill();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One batch with the journal, one without, in turns on one folder, so that
// a machine whose load comes and goes weighs on both alike: the counter
// `ratio` is the journal's time over the plain one's.
void BM_Turns(benchmark::State& state) {
    JournalBench bench(state);
    std::chrono::duration<double> with{0};
    std::chrono::duration<double> without{0};
    for (auto _ : state) {
        for (const bool journal : {false, true}) {
            const auto start = std::chrono::steady_clock::now();
            bench.Run(journal);
            (journal ? with : without) += std::chrono::steady_clock::now() - start;
            state.PauseTiming();
            bench.folder.Refill();
            state.ResumeTiming();
        }
    }
    state.counters["ratio"] = with.count() / without.count();
}

// The journal by names or by identity, on a volume that renumbers files.
void BM_Renumbered(benchmark::State& state, bool byNames) {
    JournalBench bench(state);
    test::RenumberingFileSystem renumbering(*bench.fs, !byNames);
    for (auto _ : state) {
        bench.Run(true, renumbering);
        state.PauseTiming();
        bench.folder.Refill();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The two in turns, as BM_Turns: `ratio` is by names over by identity.
void BM_RenumberedTurns(benchmark::State& state) {
    JournalBench bench(state);
    test::RenumberingFileSystem byNames(*bench.fs, false);
    test::RenumberingFileSystem byIdentity(*bench.fs, true);
    std::chrono::duration<double> names{0};
    std::chrono::duration<double> identities{0};
    for (auto _ : state) {
        for (IFileSystem* through :
             {static_cast<IFileSystem*>(&byIdentity), static_cast<IFileSystem*>(&byNames)}) {
            const auto start = std::chrono::steady_clock::now();
            bench.Run(true, *through);
            (through == &byNames ? names : identities) += std::chrono::steady_clock::now() - start;
            state.PauseTiming();
            bench.folder.Refill();
            state.ResumeTiming();
        }
    }
    state.counters["ratio"] = names.count() / identities.count();
}

BENCHMARK_CAPTURE(BM_Batch, plain, false)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Batch, journal, true)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Turns)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_Renumbered, identity, false)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Renumbered, names, true)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RenumberedTurns)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace yotsubane::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    return yotsubane::bench::RunWithRatios({
        {"batch with journal / without, tmpfs, 100,000 files",
         {"BM_Batch/journal/100000/iterations:5", "BM_Batch/plain/100000/iterations:5"}},
        {"journal by names / by identity, renumbering tmpfs, 100,000 files",
         {"BM_Renumbered/names/100000/iterations:5", "BM_Renumbered/identity/100000/iterations:5"}},
    });
}
