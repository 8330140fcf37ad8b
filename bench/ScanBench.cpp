// SPDX-License-Identifier: MIT
// The scan and sort of a folder against a plain readdir + fstatat loop over
// the same folder, on tmpfs and on disk.
//
//   build/bench/bench_scan [--benchmark_filter=...]
// Parents of the work folders: $YOTSUBANE_BENCH_SHM (default /dev/shm) and
// $YOTSUBANE_BENCH_DISK (default /tmp); $YOTSUBANE_BENCH_FILES files
// (default 100000).

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchSupport.h"
#include "RatioReporter.h"
#include "listing/FileInfoList.h"
#include "platform/FileSystem.h"

namespace yotsubane::bench {
namespace {

// Times a bare directory loop and TFileInfoList over the same folder, then prints how their
// medians compare. For each parent, main makes one BenchFolder, registers three benchmarks on it
// and queues pairs of result names; RunWithRatios then runs the benchmarks and looks those names
// up. The benchmarks keep only a pointer to their folder, so the folders must outlive the run. A
// queued name that differs from the reported one by a single character drops its ratio without a
// message.
struct PlainEntry {
    std::string name;
    std::int64_t size;
    FileTime modified;
};

// unique_ptr calls this only for a non-null handle, so a failed opendir never reaches closedir.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The least that any listing has to do: read every name and stat it.
std::vector<PlainEntry> PlainScan(const std::string& folder) {
    std::vector<PlainEntry> entries;
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return entries;
    // The descriptor belongs to the stream and closes with it. Stats relative to it need no joined
    // path for each file.
    const int fd = dirfd(dir.get());
    while (const dirent* e = readdir(dir.get())) {
        // The view points into the entry that the next readdir may overwrite, hence the copy made
        // when the name is stored.
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // A link is measured itself, not its target; an entry that cannot be read, such as one
        // just deleted, is left out.
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        entries.push_back({std::string(name),
                           static_cast<std::int64_t>(st.st_size),
                           {st.st_mtim.tv_sec, static_cast<std::int32_t>(st.st_mtim.tv_nsec)}});
    }
    return entries;
}

void BM_PlainScan(benchmark::State& state, const BenchFolder* folder) {
    for (auto _ : state) {
        auto entries = PlainScan(folder->Path());
        // Keeps the otherwise unused result from being optimized away. The vector is also freed
        // inside the timed loop.
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(folder->Names().size()));
}

void ScanSorted(benchmark::State& state, const BenchFolder* folder, TSortOrder order) {
    const auto fs = MakeNativeFileSystem();
    // Built and configured once outside the loop, so this setup is not timed.
    TFileInfoList list(*fs);
    list.SetMask("*");
    list.SetSortOrder(order);
    for (auto _ : state) {
        list.SetDirectory(folder->Path());
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(folder->Names().size()));
}

void BM_ScanSort(benchmark::State& state, const BenchFolder* folder) {
    ScanSorted(state, folder, TSortOrder::soName);
}

void BM_ScanSortNatural(benchmark::State& state, const BenchFolder* folder) {
    ScanSorted(state, folder, TSortOrder::soNatural);
}

constexpr int kIterations = 3;
constexpr int kRepetitions = 3;

// The name under which the reporter keeps the median of a benchmark.
std::string MedianName(const std::string& name) {
    // "ScanSort/shm" becomes "ScanSort/shm/iterations:3/repeats:3_median"; the suffix must follow
    // the settings made in Register.
    return name + "/iterations:" + std::to_string(kIterations) + "/repeats:" + std::to_string(kRepetitions) +
           "_median";
}

void Register(const std::string& name, void (*fn)(benchmark::State&, const BenchFolder*),
              const BenchFolder& folder) {
    benchmark::RegisterBenchmark(name.c_str(), fn, &folder)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kIterations)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
}

} // namespace
} // namespace yotsubane::bench

int main(int argc, char** argv) {
    using namespace yotsubane::bench;
    benchmark::Initialize(&argc, argv);
    // Text that is not a number gives 0 files.
    const int files = std::atoi(FromEnvironment("YOTSUBANE_BENCH_FILES", "100000").c_str());
    const std::pair<std::string, std::string> parents[] = {
        {"shm", FromEnvironment("YOTSUBANE_BENCH_SHM", "/dev/shm")},
        {"disk", FromEnvironment("YOTSUBANE_BENCH_DISK", "/tmp")},
    };
    // Growing the vector moves only the pointers, so folder addresses already registered stay
    // valid.
    std::vector<std::unique_ptr<BenchFolder>> folders;
    std::vector<RatioPair> ratios;
    for (const auto& [label, parent] : parents) {
        try {
            // A parent that fails here gets neither benchmarks nor ratios, and the other one still
            // runs.
            folders.push_back(std::make_unique<BenchFolder>(parent, files));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "skipping %s: %s\n", label.c_str(), e.what());
            continue;
        }
        const std::string plain = "PlainScan/" + label;
        const std::string list = "ScanSort/" + label;
        Register(plain, &BM_PlainScan, *folders.back());
        const std::string natural = "ScanSortNatural/" + label;
        Register(list, &BM_ScanSort, *folders.back());
        Register(natural, &BM_ScanSortNatural, *folders.back());
        // Medians of 120 ms for the list and 80 ms for the plain loop print 1.50.
        ratios.push_back(
            {"scan+sort / plain (" + label + ", medians)", {MedianName(list), MedianName(plain)}});
        ratios.push_back(
            {"natural / name order (" + label + ", medians)", {MedianName(natural), MedianName(list)}});
    }
    return RunWithRatios(ratios);
}
