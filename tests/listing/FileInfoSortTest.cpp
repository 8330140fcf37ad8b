// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>

#include "InjectedDates.h"
#include "ListingFixture.h"
#include "listing/NaturalOrder.h"
#include "platform/PhotoDate.h"
#include "support/SamplePhotos.h"

namespace yotsubane::test {
namespace {

// Checks the order of a listing from the bottom up: first the two text comparisons alone, then a
// list over a real temporary folder, the name scan used for batches, and the order by date taken.
// The list tests create their files first, because SetDirectory reads the folder there and then,
// while a later SetSortOrder rearranges what was read. ScanNames is held against a full list with
// the same mask and order, so the two must change together. The date tests answer from a table by
// file name and count the calls to tell a new reading from kept dates.
TEST(CompareText, BytesWithAsciiLettersUpperCased) {
    struct Case {
        std::string a, b;
        int sign;
    };
    const Case cases[] = {
        {"File10.txt", "File2.txt", -1},
        {"ab", "_a", -1},
        {"abc", "ABCD", -1},
        {"A.txt", "a.txt", 0},
        {"", "", 0},
        {"", "a", -1},
        {"_", "ｚ", -1},
        {"é", "É", 1},
        {"\xE3\x81\x81", "\xE3\x81\x82", -1},
    };
    // Only the sign of a comparison is compared, so its magnitude stays free. The swapped call
    // must give the opposite sign, which a sort relies on.
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(CompareText(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(CompareText(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
    }
}

// A run of digits is weighed as a whole before the text after it: "a9b" precedes "a10" because 9 <
// 10, and the "b" is not reached. Forty nines against a one and forty nines is decided by 40
// digits against 41, so a run must not be converted to an integer.
TEST(CompareNatural, DigitRunsAsNumbersLettersWithoutCase) {
    struct Case {
        std::string a, b;
        int sign;
    };
    const std::string longRun(40, '9'); // beyond every integer type
    const Case cases[] = {
        {"IMG_2.jpg", "IMG_10.jpg", -1},
        {"img_2", "IMG_10", -1},
        {"a9b", "a10", -1},
        {"a09", "a10", -1},
        {"a010", "a9", 1},
        {"a01", "a1", 0}, // equal here: the caller's tie-break decides
        {"File", "file", 0},
        {"a" + longRun, "a1" + longRun, -1},
        {"a" + longRun + "8", "a" + longRun + "9", -1},
        {"x", "x1", -1},
        {"x1", "x1a", -1},
        {"x 1", "x1", -1}, // a blank before any digit
        {"1", "a", -1},
        {"", "0", -1},
        {"", "", 0},
        {"第2話", "第10話", -1},
        {"写真10", "写真9b", 1},
    };
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(CompareNatural(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(CompareNatural(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST_F(ListingTest, NaturallyWithTheNameOrderForTies) {
    Files({"IMG_10.jpg", "img_2.jpg", "IMG_1.jpg", "IMG_01.jpg", "IMG_2b.jpg", "photo.jpg"});
    Folders({"IMG_3"});
    list.SetMask("*");
    list.SetDirectory(dir.Path());
    list.SetSortOrder(TSortOrder::soNatural);
    // IMG_01 and IMG_1 compare equal as numbers, so the name decides: "0" sorts before "1".
    // img_2.jpg precedes IMG_2b.jpg because "." (0x2E) is below "B" (0x42), and the folder IMG_3
    // takes its place among the files by its number.
    const std::vector<std::string> natural = {"IMG_01.jpg", "IMG_1.jpg",  "img_2.jpg", "IMG_2b.jpg",
                                              "IMG_3",      "IMG_10.jpg", "photo.jpg"};
    EXPECT_EQ(NamesOf(list), natural);
}

TEST_F(ListingTest, ByNameFoldersAndFilesInOneSequence) {
    std::vector<std::string> files = {"File2.txt", "File10.txt", "_a",    "ab", "abc",
                                      "ABCD",      "a.txt",      "A.txt", "ｚ"};
    // No order is set, so this is also the order a new list starts with. ABCD precedes AB_dir
    // because "C" (0x43) is below "_" (0x5F); folding to lower case would reverse them. A.txt and
    // a.txt are equal when folded, and the capital comes first.
    std::vector<std::string> sorted = {"A.txt",      "a.txt",     "ab",     "abc", "ABCD", "AB_dir",
                                       "File10.txt", "File2.txt", "Folder", "_a",  "ｚ"};
#ifdef _WIN32
    // Names that differ only in case are one name there.
    std::erase(files, "A.txt");
    std::erase(sorted, "A.txt");
#endif
    Files(files);
    Folders({"Folder", "AB_dir"});
    list.SetMask("*");
    list.SetDirectory(dir.Path());
    EXPECT_EQ(NamesOf(list), sorted);
}

TEST_F(ListingTest, ByExtensionThenName) {
    Files({"b.txt", "a.txt", "README", "c.doc", "x.tar.gz", "B.DOC"});
    Folders({"dir.z"});
    list.SetMask("*");
    list.SetDirectory(dir.Path());
    list.SetSortOrder(TSortOrder::soExt);
    // A folder counts as having no extension: dir.z stands with README, before it by name, and not
    // at the end under "z". The extensions compare without case, so B.DOC and c.doc form one
    // group.
    EXPECT_EQ(NamesOf(list),
              (std::vector<std::string>{"dir.z", "README", "B.DOC", "c.doc", "x.tar.gz", "a.txt", "b.txt"}));
}

TEST_F(ListingTest, BySizeTimeAndAttributesWithNameForTies) {
    WriteFile(dir / "three", "abc");
    WriteFile(dir / "one", "a");
    WriteFile(dir / "B", "");
    WriteFile(dir / "a", "");
    SetMtime(dir / "three", 2'000'000'000, 5 * kTimeStepNs);
    SetMtime(dir / "one", 500'000'000);
    SetMtime(dir / "B", 2'000'000'000, 4 * kTimeStepNs);
    SetMtime(dir / "a", -1'000'000'000); // before 1970
    SetReadOnly(dir / "one", true);
    WriteFile(dir / ".h", "");
    MakeHidden(dir / ".h");
    SetMtime(dir / ".h", 1'000'000'000);
    list.SetMask("*");
    list.SetDirectory(dir.Path());
    // Ties are settled by the bytes of the name, not by the name order: among the empty files "B"
    // (0x42) precedes "a" (0x61), while soName puts "a" first. By time, B and three share the same
    // second and differ by one step, 4 against 5, so the fraction has to take part.
    const std::pair<TSortOrder, std::vector<std::string>> cases[] = {
        {TSortOrder::soSize, {".h", "B", "a", "one", "three"}},
        {TSortOrder::soTime, {"a", "one", ".h", "B", "three"}},
#ifdef _WIN32
        // New files are archived there: 0x20, then 0x21 and 0x22.
        {TSortOrder::soAttr, {"B", "a", "three", "one", ".h"}},
#else
        {TSortOrder::soAttr, {"one", ".h", "B", "a", "three"}}, // 0x01, 0x02, then 0x80
#endif
        {TSortOrder::soName, {".h", "a", "B", "one", "three"}},
    };
    for (const auto& [order, names] : cases) {
        list.SetSortOrder(order);
        EXPECT_EQ(list.SortOrder(), order);
        EXPECT_EQ(NamesOf(list), names) << static_cast<int>(order);
    }
}

TEST_F(ListingTest, SortsOnlyWhenTheOrderChanges) {
    Files({"c.txt", "a.txt", "b.txt", "e.txt", "d.txt"});
    list.SetDirectory(dir.Path());
    list.SetSortOrder(TSortOrder::soSize);
    list.Scan();
    // Whatever order this direct Scan leaves is the reference. Setting the order already in force
    // must not touch it; only the change to soName sorts.
    const auto unsorted = NamesOf(list);
    list.SetSortOrder(TSortOrder::soSize);
    EXPECT_EQ(NamesOf(list), unsorted);
    list.SetSortOrder(TSortOrder::soName);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
}

// Left out, a dot-file is one of the others whatever the mask, so that a new
// name still meets it; Windows lists every name. By extension, a leading dot
// starts none outside Windows.
TEST_F(ListingTest, ScanNamesLeavesDotFilesAmongTheOthers) {
    Files({".directory", ".hidden.txt", "a.txt", "b"});
    Folders({".git"});
    using Names = std::vector<std::string>;
    const struct {
        std::string mask;
        bool withDotFiles;
        Names files, others;
    } cases[] = {
#ifdef _WIN32
        {"*", false, {"b", ".directory", ".hidden.txt", "a.txt"}, {}},
        {"*.txt", false, {".hidden.txt", "a.txt"}, {".directory", "b"}},
#else
        {"*", true, {".directory", "b", ".hidden.txt", "a.txt"}, {}},
        {"*", false, {"b", "a.txt"}, {".directory", ".hidden.txt"}},
        {"*.txt", false, {"a.txt"}, {".directory", ".hidden.txt", "b"}},
        {"*.txt", true, {".hidden.txt", "a.txt"}, {".directory", "b"}},
#endif
    };
    for (const auto& c : cases) {
        TNameScan scan = ScanNames(*fs, dir.Path(), c.mask, TSortOrder::soExt, ReadPhotoDate, c.withDotFiles);
        std::sort(scan.others.begin(), scan.others.end());
        EXPECT_EQ(scan.files, c.files) << c.mask << c.withDotFiles;
        EXPECT_EQ(scan.others, c.others) << c.mask << c.withDotFiles;
        EXPECT_EQ(scan.folders, Names{".git"}) << c.mask << c.withDotFiles;
    }
}

// The scan for a batch gives the files of the list, in its order, with their
// identities, and the folder's other entries apart.
TEST_F(ListingTest, ScanNamesGivesTheFilesOfTheListInItsOrder) {
    WriteFile(dir / "three.txt", "abc");
    WriteFile(dir / "one.TXT", "a");
    WriteFile(dir / "B.txt", "");
    WriteFile(dir / "a.doc", "");
    WriteFile(dir / "x.tar.txt", "");
    Files({"README", "ab.txt", "Ab.txt", "file10.txt", "File9.txt"});
    SetMtime(dir / "three.txt", 2'000'000'000, 5 * kTimeStepNs);
    SetMtime(dir / "B.txt", 2'000'000'000, 4 * kTimeStepNs);
    SetReadOnly(dir / "one.TXT", true);
    Folders({"sub", "dir.txt"});
    const auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const std::string mask : {"*.txt", "*", "*.doc;READ*"}) {
        for (const auto order :
             {TSortOrder::soName, TSortOrder::soExt, TSortOrder::soSize, TSortOrder::soTime,
              TSortOrder::soAttr, TSortOrder::soNatural, TSortOrder::soTaken}) {
            // The full list serves as the model, so no expected names are written out and the test
            // also holds where ab.txt and Ab.txt are one file. Mask and order are set before the
            // folder, so one reading applies both.
            TFileInfoList full(*fs);
            full.SetSortOrder(order);
            full.SetMask(mask);
            full.SetDirectory(dir.Path());
            std::vector<std::string> files, folders;
            std::vector<TFileId> ids;
            for (const auto& e : full.Entries()) {
                if (e.IsDirectory) {
                    folders.push_back(e.Name);
                } else {
                    files.push_back(e.Name);
                    // Kept in step with `files`: identity k belongs to file k, and the scan must
                    // pair them the same way.
                    ids.push_back(fs->FileIdOf(dir / e.Name).value());
                }
            }
            const TNameScan scan = ScanNames(*fs, dir.Path(), mask, order);
            const std::string what = mask + " by " + std::to_string(static_cast<int>(order));
            EXPECT_FALSE(scan.failed) << what;
            EXPECT_EQ(scan.files, files) << what;
            EXPECT_EQ(scan.ids, ids) << what;
            // Folders and other names carry no promised order, so both sides are sorted before
            // they are compared.
            EXPECT_EQ(sorted(scan.folders), sorted(folders)) << what;
            EXPECT_EQ(sorted(scan.others), sorted(full.OtherNames())) << what;
        }
    }
    // The first piece is well formed and matches files here, yet the malformed second one rejects
    // the whole mask. A folder that can't be read is reported through `failed` instead of an
    // exception.
    EXPECT_THROW(ScanNames(*fs, dir.Path(), "*.txt;[", TSortOrder::soName), TMaskError);
    const TNameScan missing = ScanNames(*fs, dir / "missing", "*", TSortOrder::soName);
    EXPECT_TRUE(missing.failed);
    EXPECT_TRUE(missing.files.empty() && missing.folders.empty());
}

// Burst photos: files a fraction of a second apart in one second, named
// against the order they were taken in, and files at the very same moment,
// which keep the name order. Each order of the list and of the scan.
TEST_F(ListingTest, ByTimeFractionsOfASecondCountAndTiesGoByName) {
    const std::int64_t second = 1'700'000'000;
    const struct {
        const char* name;
        long nanoseconds;
    } files[] = {{"z.jpg", 250'000'000},
                 {"y.jpg", 500'000'000},
                 {"x.jpg", 750'000'000},
                 {"t2.jpg", 900'000'000},
                 {"t1.jpg", 900'000'000}};
    for (const auto& f : files) {
        WriteFile(dir / f.name, "");
        SetMtime(dir / f.name, second, f.nanoseconds);
    }
    WriteFile(dir / "a.jpg", "");
    SetMtime(dir / "a.jpg", second + 1);
    const std::vector<std::string> byTime = {"z.jpg", "y.jpg", "x.jpg", "t1.jpg", "t2.jpg", "a.jpg"};
    list.SetSortOrder(TSortOrder::soTime);
    list.SetDirectory(dir.Path());
    EXPECT_EQ(NamesOf(list), byTime);
    EXPECT_EQ(ScanNames(*fs, dir.Path(), "*", TSortOrder::soTime).files, byTime);
    // No date taken: the modification time stands for it, fractions and all.
    const TTakenTable none;
    EXPECT_EQ(ScanNames(*fs, dir.Path(), "*", TSortOrder::soTaken, ReaderOf(none)).files, byTime);
}

// The same for the date taken: the sub-second field of one camera second,
// and two photos of the same instant, from the table and from real EXIF.
TEST_F(ListingTest, ByDateTakenFractionsOfASecondCountAndTiesGoByName) {
    const LocalDateTime when{2023, 7, 1, 12, 0, 0};
    const TTakenTable table = {
        {"z.jpg", Taken(when, 0, 250'000'000)},  {"y.jpg", Taken(when, 0, 500'000'000)},
        {"x.jpg", Taken(when, 0, 750'000'000)},  {"t2.jpg", Taken(when, 0, 900'000'000)},
        {"t1.jpg", Taken(when, 0, 900'000'000)}, {"a.jpg", Taken({2023, 7, 1, 12, 0, 1}, 0)},
    };
    const struct {
        const char* name;
        const char* subSeconds;
        const char* second;
    } photos[] = {{"z.jpg", "25", "00"}, {"y.jpg", "5", "00"},    {"x.jpg", "75", "00"},
                  {"t2.jpg", "9", "00"}, {"t1.jpg", "900", "00"}, {"a.jpg", "", "01"}};
    for (const auto& p : photos) {
        TExifFields exif;
        exif.dateTimeOriginal = std::string("2023:07:01 12:00:") + p.second;
        exif.subSecOriginal = p.subSeconds;
        exif.offsetOriginal = "+00:00";
        WriteFile(dir / p.name, SamplePhoto(SampleFormat::Jpeg, exif));
        // Against the order taken: a fallback to the file's time would show.
        SetMtime(dir / p.name, 1'600'000'000 - static_cast<std::int64_t>(&p - photos));
    }
    const std::vector<std::string> byTaken = {"z.jpg", "y.jpg", "x.jpg", "t1.jpg", "t2.jpg", "a.jpg"};
    for (const bool namesOnly : {false, true}) {
        TFileInfoList dated(*fs);
        dated.ReadTakenWith(ReaderOf(table));
        dated.SetNamesOnly(namesOnly);
        dated.SetSortOrder(TSortOrder::soTaken);
        dated.SetDirectory(dir.Path());
        EXPECT_EQ(NamesOf(dated), byTaken) << namesOnly;
    }
    EXPECT_EQ(ScanNames(*fs, dir.Path(), "*", TSortOrder::soTaken, ReaderOf(table)).files, byTaken);
#ifndef _WIN32
    // exiv2's reading; Windows's property system gives whole seconds only.
    EXPECT_EQ(ScanNames(*fs, dir.Path(), "*", TSortOrder::soTaken, ReadPhotoDate).files, byTaken);
#endif
}

std::int64_t UtcSeconds(LocalDateTime utc) { return FromUtc(utc)->seconds; }

// Dates taken in several forms, and files without one among them.
class TakenOrderTest : public ListingTest {
protected:
    void SetUp() override {
        const std::map<std::string, LocalDateTime> modified = {
            {"n.jpg", {2020, 5, 1, 2, 0, 0}},
            {"m.jpg", {2020, 5, 1, 4, 0, 0}},
            {"bad.jpg", {2019, 1, 1, 0, 0, 0}},
        };
        for (const auto& name : expected) {
            WriteFile(dir / name, "");
            // Files that should sort by their date taken get a modification time in 2026, later
            // than every date in the table, so using the wrong one moves them to the end.
            SetMtime(dir / name,
                     UtcSeconds(modified.count(name) ? modified.at(name) : LocalDateTime{2026, 1, 1}));
        }
        list.ReadTakenWith(ReaderOf(table, &calls));
    }

    // Dates without an offset are local here: a day apart from the others,
    // whatever the zone.
    const TTakenTable table = {
        {"a.jpg", Taken({2020, 5, 1, 10, 0, 0}, 9 * 60)},   // 01:00 UTC
        {"c.jpg", Taken({2020, 4, 30, 20, 0, 0}, -5 * 60)}, // the same moment
        {"b.jpg", Taken({2020, 5, 1, 3, 0, 0}, 0)},         // earlier on its clock, later in time
        {"b2.jpg", Taken({2020, 5, 1, 3, 0, 0}, 0, 500)},
        {"bad.jpg", Taken({2020, 13, 1, 0, 0, 0}, 0)}, // no real date: its time instead
        {"e.jpg", Taken({2021, 1, 1, 11, 0, 0})},
        {"d.jpg", Taken({2021, 1, 1, 12, 0, 0})},
    };
    // bad.jpg leads by its modification time in 2019. a.jpg and c.jpg are both 01:00 UTC and fall
    // back to the name; n.jpg follows at 02:00 by modification time, b.jpg at 03:00, b2.jpg 500 ns
    // after it and m.jpg at 04:00. In 2021, e.jpg at 11:00 precedes d.jpg at 12:00, against their
    // names.
    const std::vector<std::string> expected = {"bad.jpg", "a.jpg", "c.jpg", "n.jpg", "b.jpg",
                                               "b2.jpg",  "m.jpg", "e.jpg", "d.jpg"};
    std::atomic<int> calls{0};
};

TEST_F(TakenOrderTest, ByTheMomentTakenElseTheModificationTime) {
    for (const bool namesOnly : {false, true}) {
        TFileInfoList dated(*fs);
        dated.ReadTakenWith(ReaderOf(table));
        dated.SetNamesOnly(namesOnly);
        dated.SetSortOrder(TSortOrder::soTaken);
        dated.SetDirectory(dir.Path());
        EXPECT_EQ(NamesOf(dated), expected) << namesOnly;
        EXPECT_TRUE(dated.HasDates());
        for (const TFileInfo& e : dated.Entries()) {
            const auto found = table.find(e.Name);
            // An entry keeps the date just as the reader gave it, even the impossible one of
            // bad.jpg, which only the sorting passes over.
            EXPECT_EQ(e.Taken, found == table.end() ? std::nullopt : std::optional(found->second)) << e.Name;
        }
        // Entry 3 is n.jpg, which has no date taken. Its modification time must be filled in even
        // for a names-only list, since this order falls back on it.
        EXPECT_EQ(dated[3].Time, (FileTime{UtcSeconds({2020, 5, 1, 2, 0, 0}), 0})) << namesOnly;
    }
    EXPECT_EQ(ScanNames(*fs, dir.Path(), "*", TSortOrder::soTaken, ReaderOf(table)).files, expected);
}

// A list read without dates gets them later without reading the folder
// again, and keeps them for the order by them.
TEST_F(TakenOrderTest, DatesReadLaterAreKeptUntilTheNextReading) {
    Folders({"sub"});
    std::atomic<std::size_t> seen{0};
    list.CountEntriesInto(&seen);
    list.SetNamesOnly(true);
    list.SetDirectory(dir.Path());
    const std::size_t entriesMet = seen;
    EXPECT_FALSE(list.HasDates());
    EXPECT_EQ(calls.load(), 0);

    std::atomic<bool> stop{true};
    // The stop flag is already set, so the reading ends before its first call and the list still
    // counts as having no dates.
    EXPECT_FALSE(list.ReadDates(&stop));
    EXPECT_FALSE(list.HasDates());
    EXPECT_EQ(calls.load(), 0);

    std::atomic<std::size_t> done{0};
    EXPECT_TRUE(list.ReadDates(nullptr, &done));
    // Progress counts the sub-folder too, so it reaches 10 while the reader is called only 9
    // times.
    EXPECT_EQ(done.load(), list.Count());
    EXPECT_EQ(calls.load(), static_cast<int>(expected.size())); // not the sub-folder
    list.SetSortOrder(TSortOrder::soTaken);
    std::vector<std::string> withFolder = expected;
    withFolder.push_back("sub"); // by its time: made now
    EXPECT_EQ(NamesOf(list), withFolder);
    EXPECT_EQ(calls.load(), static_cast<int>(expected.size()));
    EXPECT_EQ(seen.load(), entriesMet);

    // A new reading sorted by the date taken reads them again, into the
    // entry counter or into a counter of their own.
    seen = 0;
    list.SetDirectory(dir.Path());
    EXPECT_TRUE(list.HasDates());
    EXPECT_EQ(seen.load(), entriesMet + list.Count());
    std::atomic<std::size_t> datesRead{0};
    list.CountDatesInto(&datesRead);
    seen = 0;
    list.SetDirectory(dir.Path());
    EXPECT_EQ(seen.load(), entriesMet);
    EXPECT_EQ(datesRead.load(), list.Count());
    EXPECT_EQ(calls.load(), 3 * static_cast<int>(expected.size()));
    // The counters are locals, but the list belongs to the fixture and outlives them, so it must
    // let go of their addresses.
    list.CountEntriesInto(nullptr);
    list.CountDatesInto(nullptr);
}

} // namespace
} // namespace yotsubane::test
