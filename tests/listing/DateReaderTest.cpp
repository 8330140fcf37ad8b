// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "InjectedDates.h"
#include "listing/DateReader.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// Tests ReadFileDates on real files in a temporary folder, with a substitute photo date reader
// passed in so that the tests can count its calls, note its threads, raise the stop flag or delete
// the folder in mid-run. MakeFiles gives the files known modification times, and Read takes a time
// other than the default as the sign that a file was read. The tests with several threads rely on
// atomics or a lock for whatever the reader shares.
class DateReaderTest : public ::testing::Test {
protected:
    // `count` empty files, each with its own modification time.
    std::vector<std::string> MakeFiles(std::size_t count) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < count; ++i) {
            names.push_back("IMG_" + std::to_string(i) + ".jpg");
            WriteFile(dir / names.back(), "");
            // The times differ by a second from file to file, so dates handed to the wrong name
            // show up in the comparisons.
            SetMtime(dir / names.back(), 1'600'000'000 + static_cast<std::int64_t>(i));
        }
        return names;
    }
    static bool Read(const TFileDate& date) { return date.modified != FileTime{}; }

    TempDir dir;
    std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
};

TEST_F(DateReaderTest, EachFileGetsItsOwnDatesInTheOrderOfTheNames) {
    const std::vector<std::string> names = MakeFiles(3);
    const TTakenTable table = {{"IMG_0.jpg", Taken({2020, 5, 1, 10, 0, 0}, 540, 250)},
                               {"IMG_2.jpg", Taken({1999, 12, 31, 23, 59, 59})}};
    std::atomic<int> calls{0};
    // The names are out of order and one file does not exist, so a result must follow its place in
    // the request, not the folder.
    const std::vector<std::string> asked = {names[2], "gone.jpg", names[0], names[1]};
    // The options are, in order: whether to read the date taken, the counter of files done, the
    // stop flag, the photo date reader and, where given, the number of threads.
    const TFileDates dates =
        ReadFileDates(*fs, dir.Path(), asked, {true, nullptr, nullptr, ReaderOf(table, &calls)});
    const TFileDates expected = {{table.at("IMG_2.jpg"), {1'600'000'002, 0}},
                                 {std::nullopt, {}},
                                 {table.at("IMG_0.jpg"), {1'600'000'000, 0}},
                                 {std::nullopt, {1'600'000'001, 0}}};
    EXPECT_EQ(dates, expected);
    // Four calls for four names: the reader is asked about the missing file too.
    EXPECT_EQ(calls.load(), 4);

    // Modification times only: the metadata is not asked.
    const TFileDates times =
        ReadFileDates(*fs, dir.Path(), asked, {false, nullptr, nullptr, ReaderOf(table, &calls)});
    EXPECT_EQ(calls.load(), 4);
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_FALSE(times[i].taken) << asked[i];
        EXPECT_EQ(times[i].modified, expected[i].modified) << asked[i];
    }
}

TEST_F(DateReaderTest, AsManyThreadsAsTheFilesCallForWithinTheMachine) {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1 under the
    // cap of 8.
    const std::size_t most = std::min<std::size_t>(8, std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(DateReadingThreads(0), 1u);
    EXPECT_EQ(DateReadingThreads(250), 1u);
    EXPECT_EQ(DateReadingThreads(100'000), most);
    for (std::size_t files : {1u, 400u, 1000u, 5000u}) EXPECT_LE(DateReadingThreads(files), most);
}

// Every thread count reads the same; the reader is asked from several of them.
TEST_F(DateReaderTest, ManyThreadsReadWhatOneReads) {
    const std::vector<std::string> names = MakeFiles(3000);
    TTakenTable table;
    // Files 0, 3, 6 and so on have a date taken; the final loop expects exactly these.
    for (std::size_t i = 0; i < names.size(); i += 3)
        table[names[i]] = Taken({2000 + static_cast<int>(i % 30), 1 + static_cast<int>(i % 12), 1, 0, 0, 0},
                                static_cast<int>(i % 5) * 60);
    std::mutex guard;
    std::set<std::thread::id> askedOn;
    const TPhotoDateReader tableReader = ReaderOf(table);
    const TPhotoDateReader reader = [&](const std::string& path) {
        {
            // The lock covers just the set. Sleeping and looking up outside it lets the reads
            // overlap, as they would with real files.
            const std::lock_guard lock(guard);
            askedOn.insert(std::this_thread::get_id());
        }
        // Without a pause one thread could finish the list before another had started, and the
        // check for more than one thread would fail by chance.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        return tableReader(path);
    };
    // The result of a single thread is the standard that the other counts are compared with.
    const TFileDates one = ReadFileDates(*fs, dir.Path(), names, {true, nullptr, nullptr, reader, 1});
    EXPECT_EQ(askedOn.size(), 1u);
    for (std::size_t threads : {0u, 3u, 8u}) {
        askedOn.clear();
        std::atomic<std::size_t> done{0};
        EXPECT_EQ(ReadFileDates(*fs, dir.Path(), names, {true, &done, nullptr, reader, threads}), one)
            << threads;
        EXPECT_EQ(done.load(), names.size()) << threads;
        // With 0 the count is left to the reader, which may settle on one thread on a small
        // machine, so several threads are demanded just where DateReadingThreads promises them.
        if (threads != 0 || DateReadingThreads(names.size()) > 1) {
            EXPECT_GT(askedOn.size(), 1u) << threads;
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(one[i].modified, (FileTime{1'600'000'000 + static_cast<std::int64_t>(i), 0})) << names[i];
        ASSERT_EQ(one[i].taken.has_value(), i % 3 == 0) << names[i];
    }
}

// Stopped part way, the files read have all their dates, the others none,
// and each file read was counted.
TEST_F(DateReaderTest, AStopLeavesTheRestUnread) {
    const std::vector<std::string> names = MakeFiles(2000);
    for (std::size_t threads : {1u, 4u}) {
        std::atomic<bool> stop{false};
        std::atomic<std::size_t> done{0};
        std::atomic<int> calls{0};
        const TPhotoDateReader reader = [&](const std::string&) {
            // The increment is atomic and each call gets its own number, so exactly one call sees
            // 300 and raises the flag.
            if (++calls == 300) stop = true;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            return std::optional(Taken({2020, 1, 1, 0, 0, 0}));
        };
        const TFileDates dates = ReadFileDates(*fs, dir.Path(), names, {true, &done, &stop, reader, threads});
        ASSERT_EQ(dates.size(), names.size());
        std::size_t read = 0;
        for (const TFileDate& d : dates) {
            // A file has both dates or neither; one with half its dates would fail here.
            EXPECT_EQ(d.taken.has_value(), Read(d));
            read += Read(d) ? 1u : 0u;
        }
        EXPECT_EQ(read, done.load()) << threads;
        // The file whose call raised the flag is still finished, so at least 300 are read. With
        // four threads the other three may each be inside a file, which allows up to 303.
        EXPECT_GE(read, 300u) << threads;
        EXPECT_LE(read, 300u + threads - 1) << threads; // each other thread finishes its file
    }
}

// The folder removed after the first file: the files after it have no dates.
TEST_F(DateReaderTest, AFolderThatVanishesGivesEmptyDates) {
    for (std::size_t threads : {1u, 4u}) {
        // Each thread count gets a folder of its own, since the run deletes it.
        const std::string folder = dir / ("photos" + std::to_string(threads));
        MakeDir(folder);
        std::vector<std::string> names;
        for (int i = 0; i < 1000; ++i) {
            names.push_back(std::to_string(i) + ".jpg");
            WriteFile(folder + kSeparator + names.back(), "");
        }
        std::once_flag removed;
        std::atomic<std::size_t> done{0};
        const TPhotoDateReader reader = [&](const std::string&) -> std::optional<TPhotoDate> {
            // call_once holds the other threads until the removal is complete, so none of them can
            // go on to another file while the folder still half exists. The upper bound below
            // depends on that.
            std::call_once(removed, [&] { RemoveTree(folder); });
            return std::nullopt;
        };
        const TFileDates dates = ReadFileDates(*fs, folder, names, {true, &done, nullptr, reader, threads});
        ASSERT_EQ(dates.size(), names.size());
        // Files that could not be read count as done here, unlike those left over after a stop.
        EXPECT_EQ(done.load(), names.size());
        std::size_t read = 0;
        for (const TFileDate& d : dates) {
            EXPECT_FALSE(d.taken);
            read += Read(d) ? 1u : 0u;
        }
        // Each thread met at most one file before the removal ended.
        EXPECT_GE(read, 1u) << threads;
        EXPECT_LE(read, threads) << threads;
    }
}

} // namespace
} // namespace yotsubane::test
