// SPDX-License-Identifier: MIT
#include "DateReader.h"

#include <algorithm>
#include <thread>

#include "platform/FileSystem.h"

namespace yotsubane {

namespace {

constexpr std::size_t kFilesPerThread = 300;
constexpr std::size_t kMaxThreads = 8;
// Small enough that the threads end together, large enough that the shared
// index is seldom touched.
constexpr std::size_t kChunk = 16;

void ReadOne(IFileSystem& fs, const std::string& path, const TDateReading& reading, TFileDate& date) {
    if (reading.modified)
        if (const auto time = fs.ReadModifiedTime(path)) date.modified = *time;
    if (reading.taken) date.taken = reading.readTaken(path);
    if (reading.fields.music || reading.fields.photo) date.fields = reading.readFields(path, reading.fields);
}

// Takes chunks from `next` until the names run out or the reading is stopped.
void ReadChunks(IFileSystem& fs, const std::string& folder, const std::vector<std::string>& names,
                const TDateReading& reading, std::atomic<std::size_t>& next, TFileDates& dates) {
    for (;;) {
        const std::size_t begin = next.fetch_add(kChunk, std::memory_order_relaxed);
        if (begin >= names.size()) return;
        const std::size_t end = std::min(begin + kChunk, names.size());
        for (std::size_t i = begin; i < end; ++i) {
            if (reading.stop && reading.stop->load(std::memory_order_relaxed)) return;
            ReadOne(fs, fs.JoinPath(folder, names[i]), reading, dates[i]);
            if (reading.done) reading.done->fetch_add(1, std::memory_order_relaxed);
        }
    }
}

} // namespace

std::size_t DateReadingThreads(std::size_t files) {
    const std::size_t hardware = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const std::size_t wanted = (files + kFilesPerThread - 1) / kFilesPerThread;
    return std::clamp<std::size_t>(wanted, 1, std::min(hardware, kMaxThreads));
}

// Each thread writes only the dates of the chunks it took, so the vector is
// shared without a lock. The native file systems' ReadModifiedTime is one
// stat call on a path, safe on several threads while no folder is pinned or
// unpinned meanwhile (no rename runs during a listing).
TFileDates ReadFileDates(IFileSystem& fs, const std::string& folder, const std::vector<std::string>& names,
                         const TDateReading& reading) {
    TFileDates dates(names.size());
    std::atomic<std::size_t> next{0};
    const std::size_t threads = reading.threads != 0 ? reading.threads : DateReadingThreads(names.size());
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t)
            helpers.emplace_back([&] { ReadChunks(fs, folder, names, reading, next, dates); });
        ReadChunks(fs, folder, names, reading, next, dates);
    } // the helpers are joined here
    return dates;
}

} // namespace yotsubane
