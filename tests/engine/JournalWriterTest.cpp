// SPDX-License-Identifier: MIT
// The start block as the batch writes it from its list, read back: one entry
// per listed file that is there, a second name of one file by name only.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Journal.h"
#include "engine/JournalWriter.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

using Entries = std::vector<std::pair<std::string, std::uint64_t>>; // name, file id

class JournalWriterTest : public ::testing::Test {
protected:
    // The journal the writer leaves once the batch has started.
    TJournal Written(TJournalWriter& writer, const std::vector<std::string>& names,
                     const std::string& temp = {}) {
        EXPECT_TRUE(writer.BatchStarted(dir.Path(), temp, names));
        const auto text = ReadOwnFile(path);
        TJournalText read = ParseJournal(text.value_or(""));
        EXPECT_TRUE(read.journal) << read.problem;
        return read.journal.value_or(TJournal{});
    }
    static Entries EntriesOf(const TJournal& j) {
        Entries entries;
        for (const auto& e : j.entries) entries.emplace_back(e.name, e.file);
        return entries;
    }
    std::uint64_t Device() const { return fs.FileIdOf(dir.Path())->device; }
    std::uint64_t FileOf(const std::string& name) const { return fs.FileIdOf(dir / name)->file; }

    TempDir dir;
    TempDir state;
    std::string path = state / "journal.log";
    std::unique_ptr<IFileSystem> native = MakeNativeFileSystem();
    IFileSystem& fs = *native;
};

TEST_F(JournalWriterTest, TheCallersIdentitiesGiveOneEntryPerFile) {
    const std::uint64_t device = Device();
    const TFileId none{};
    const auto id = [&](std::uint64_t file) { return TFileId{device, file}; };
    const TFileId elsewhere{device + 1, 9};
    struct Case {
        std::vector<std::string> names;
        std::vector<TFileId> ids;
        Entries entries;
    };
    const Case cases[] = {
        {{"a", "b"}, {id(1), id(2)}, {{"a", 1}, {"b", 2}}},
        {{"x\ty", "50%", "l\nm", "c\rd", "back\\slash"},
         {id(1), id(2), id(3), id(4), id(5)},
#ifdef _WIN32
         {{"50%", 2}}}, // the others are no names there
#else
         {{"x\ty", 1}, {"50%", 2}, {"l\nm", 3}, {"c\rd", 4}, {"back\\slash", 5}}},
#endif
        {{"a", "b", "a"}, {id(1), id(2), id(1)}, {{"a", 1}, {"b", 2}}}, // listed twice
        {{"a", "b"}, {id(5), id(5)}, {{"a", 5}, {"b", 5}}},             // two names of one file
        {{"a", "b", "b", "a"}, {id(5), id(5), id(5), id(5)}, {{"a", 5}, {"b", 5}}},
        {{"a", "gone"}, {id(1), none}, {{"a", 1}}}, // no file by that name
        {{"a", "b", "a"}, {elsewhere, elsewhere, elsewhere}, {{"a", 0}, {"b", 0}}},
        {{"../x", "a"}, {id(1), id(2)}, {{"a", 2}}}, // no name of the folder
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        TJournalWriter writer(path, fs, false, &c.ids);
        const TJournal j = Written(writer, c.names, dir / "tmp0003");
        EXPECT_EQ(EntriesOf(j), c.entries) << ::testing::PrintToString(c.names);
        EXPECT_EQ(j.folder, dir.Path());
        EXPECT_EQ(j.device, device);
        EXPECT_EQ(j.tempFolders, std::vector<std::string>{"tmp0003"});
        EXPECT_FALSE(j.ended);
        writer.BatchEnded();
    }
}

// Enough files for the identities to meet in the writer's table: pairs of
// names of one file, then the first hundred listed again.
TEST_F(JournalWriterTest, ManyNamesOfFewFilesKeepEachNameOnce) {
    const std::uint64_t device = Device();
    std::vector<std::string> names;
    std::vector<TFileId> ids;
    Entries expected;
    for (std::uint64_t i = 0; i < 6000; ++i) {
        names.push_back("n" + std::to_string(i));
        ids.push_back({device, 1000 + i / 2});
        expected.emplace_back(names.back(), 1000 + i / 2);
    }
    for (std::size_t i = 0; i < 100; ++i) {
        names.push_back(names[i]);
        ids.push_back(ids[i]);
    }
    TJournalWriter writer(path, fs, false, &ids);
    EXPECT_EQ(EntriesOf(Written(writer, names)), expected);
}

// Without identities from the caller, or when stamps change: the writer
// lists the folder itself.
TEST_F(JournalWriterTest, AListingOfItsOwnFindsEachFileOnce) {
    for (const std::string name : {"a", "c", "d"}) WriteFile(dir / name, name);
    std::filesystem::create_hard_link(dir / "a", dir / "b");
    MakeDir(dir / "sub");
    SetMtime(dir / "c", 1600000000, 5000);
    const std::vector<std::string> names = {"c", "a", "missing", "b", "a", "sub", "d"};
    const Entries expected = {{"c", FileOf("c")}, {"a", FileOf("a")}, {"b", FileOf("a")}, {"d", FileOf("d")}};
    for (const bool stamps : {false, true}) {
        TJournalWriter writer(path, fs, stamps);
        const TJournal j = Written(writer, names);
        EXPECT_EQ(EntriesOf(j), expected) << "stamps " << stamps;
        ASSERT_EQ(j.entries.size(), expected.size());
        EXPECT_EQ(j.entries[0].stamp.has_value(), stamps);
        if (stamps) {
            EXPECT_EQ(j.entries[0].stamp->modified, (FileTime{1600000000, 5000}));
        }
        EXPECT_TRUE(j.tempFolders.empty());
        writer.BatchEnded();
    }
}

TEST(StartBlockWriterTest, WritesWhatStartBlockWrites) {
    TJournal j;
    j.folder = "/w/a\tb%c\nd";
    j.device = 77;
    j.begun = {1700000000, 42};
    j.tempFolders = {"tmp0001", "tmp0002", "tmp0005"};
    j.entries.push_back({"x\ty", 10, TStamp{{-5, 999999999}, 0644}, {}, {}});
    j.entries.push_back({"z", 0, std::nullopt, {}, {}});
    j.entries.push_back({"", 12, std::nullopt, {"/h/Trash/files/z.2"}, {}});
    TStartBlockWriter block(j, 0, 0); // no room asked for: the text grows
    block.File(10, "x\ty", TStamp{{-5, 999999999}, 0644});
    block.File(0, "z", std::nullopt);
    block.Away(12, "/h/Trash/files/z.2");
    EXPECT_EQ(std::move(block).Finish(j.tempFolders), StartBlock(j));
}

#ifndef _WIN32
// The history tells a journal's end by its header and last line alone; a
// large journal is not read whole for it, a small one is.
TEST(JournalEndsTest, TheHeaderAndTheLastLineAreReadAlone) {
    const TempDir dir;
    const std::string path = dir / "journal.log";
    std::string text = "yotsubane-journal 2\n";
    while (text.size() < 20000) text += "F\t0\tname-of-some-length.jpg\t-\t-\t-\n";
    text += EndRecord(7);
    WriteFile(path, text);
    const auto ends = ReadOwnFileEnds(path, 4096);
    ASSERT_TRUE(ends);
    EXPECT_EQ(*ends, text.substr(0, 4096) + text.substr(text.size() - 4096));
    EXPECT_TRUE(EndsFinished(*ends));
    WriteFile(path, "yotsubane-journal 2\n" + EndRecord(1));
    EXPECT_EQ(ReadOwnFileEnds(path, 4096), ReadOwnFile(path));
    // A link is no journal of the user's.
    ASSERT_EQ(symlink(path.c_str(), (dir / "link.log").c_str()), 0);
    EXPECT_FALSE(ReadOwnFileEnds(dir / "link.log", 4096));
}
#endif

} // namespace
} // namespace yotsubane::test
