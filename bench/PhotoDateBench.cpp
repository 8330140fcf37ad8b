// SPDX-License-Identifier: MIT
// Files per second for reading the date taken, on one thread and on several
// as the window does, warm (the second read of each file) and cold (its pages
// dropped from the cache first), beside a plain read of the same bytes.
//
//   build/bench/bench_photo_date [--benchmark_filter=...]
// The folder goes under $YOTSUBANE_BENCH_DISK (default /tmp): cold reads need
// a file system with a page cache to drop. $YOTSUBANE_BENCH_FILES JPEGs
// (default 10000).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "RatioReporter.h"
#include "platform/PhotoDate.h"
#include "support/SamplePhotos.h"
#include "support/TempDir.h"

namespace yotsubane::bench {
namespace {

class PhotoFolder {
public:
    PhotoFolder(const std::string& parent, int count) : dir_(parent) {
        for (int i = 0; i < count; ++i) {
            test::TExifFields f;
            f.dateTimeOriginal = "2024:05:" + Two(1 + i % 28) + " " + Two(i % 24) + ":" + Two(i % 60) + ":00";
            f.subSecOriginal = std::to_string(i % 1000);
            f.offsetOriginal = "+09:00";
            paths_.push_back(dir_ / ("IMG_" + std::to_string(10000 + i) + ".jpg"));
            test::WriteFile(paths_.back(), test::SamplePhoto(test::SampleFormat::Jpeg, f));
        }
        ::sync(); // dirty pages cannot be dropped
    }
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    static std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
    test::TempDir dir_;
    std::vector<std::string> paths_;
};

// Drops the files' cached pages; false when the kernel keeps them (tmpfs).
bool DropCache(const std::vector<std::string>& paths) {
    bool dropped = true;
    for (const auto& p : paths) {
        const int fd = ::open(p.c_str(), O_RDONLY);
        if (fd < 0) continue;
        dropped = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0 && dropped;
        ::close(fd);
    }
    return dropped;
}

bool PlainRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    char buffer[4096];
    const bool ok = ::read(fd, buffer, sizeof buffer) > 0;
    ::close(fd);
    return ok;
}

bool DateRead(const std::string& path) { return ReadPhotoDate(path).has_value(); }

// Every file once, by `threads` threads taking the next index.
int ReadAll(const std::vector<std::string>& paths, int threads, bool (*read)(const std::string&)) {
    std::atomic<std::size_t> next{0};
    std::atomic<int> found{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            int mine = 0;
            for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) mine += read(paths[i]) ? 1 : 0;
            found += mine;
        });
    for (auto& t : pool) t.join();
    return found;
}

void BM_Read(benchmark::State& state, const PhotoFolder* folder, bool (*read)(const std::string&),
             bool cold) {
    const int threads = static_cast<int>(state.range(0));
    const auto& paths = folder->Paths();
    ReadAll(paths, threads, read); // warm: what is measured is the second read
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            if (!DropCache(paths)) state.SkipWithError("the page cache cannot be dropped here");
            state.ResumeTiming();
        }
        if (ReadAll(paths, threads, read) != static_cast<int>(paths.size()))
            state.SkipWithError("a file was not read");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}

int PoolSize() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

} // namespace
} // namespace yotsubane::bench

int main(int argc, char** argv) {
    using namespace yotsubane::bench;
    benchmark::Initialize(&argc, argv);
    const int files = std::atoi(FromEnvironment("YOTSUBANE_BENCH_FILES", "10000").c_str());
    const PhotoFolder folder(DiskParent(), files);
    const int pool = PoolSize();
    std::vector<RatioPair> ratios;
    const struct {
        const char* name;
        bool (*read)(const std::string&);
    } readers[] = {{"PlainRead", &PlainRead}, {"PhotoDate", &DateRead}};
    for (const bool cold : {false, true})
        for (const auto& r : readers) {
            const std::string name = std::string(r.name) + (cold ? "/cold" : "/warm");
            benchmark::RegisterBenchmark(name.c_str(), &BM_Read, &folder, r.read, cold)
                ->Arg(1)
                ->Arg(pool)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3)
                ->UseRealTime();
        }
    for (const char* temp : {"warm", "cold"})
        for (const int n : {1, pool}) {
            const std::string suffix =
                std::string("/") + temp + "/" + std::to_string(n) + "/iterations:3/real_time";
            ratios.push_back(
                {std::string("date / plain read (") + temp + ", " + std::to_string(n) + " threads)",
                 {"PhotoDate" + suffix, "PlainRead" + suffix}});
        }
    return RunWithRatios(ratios);
}
