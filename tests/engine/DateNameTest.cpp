// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>

#include "BatchFixture.h"
#include "engine/ComposeNewName.h"
#include "engine/DateName.h"
#include "engine/RenamePlan.h"
#include "support/ZoneScope.h"

namespace yotsubane::test {
namespace {

// Month to second are 3, 5, 7, 8 and 9: all different, so that mixed-up fields show, and all of
// one digit, so that "mm" and "m" give different text.
constexpr LocalDateTime kWritten{2024, 3, 5, 7, 8, 9};

TEST(DateNameFormat, ReadsEachFieldLongestFirstAndCopiesTheRest) {
    struct Case {
        const char* format;
        LocalDateTime local;
        std::int32_t nanoseconds;
        const char* expected;
    };
    // In "yyy mmm" the longest field is taken first: "yy" gives 24 and the single "y", which is no
    // field, is copied; "mm" gives 03 and the "m" left over gives 3. Milliseconds are cut, not
    // rounded, so 999'999'999 ns stays 999. Quotes keep "day" from being read as a field "d" and
    // the letters "ay"; an unclosed quote runs to the end of the format.
    const Case cases[] = {
        {"yyyymmdd_hhnnss", kWritten, 0, "20240305_070809"},
        {"yy-m-d h.n.s", kWritten, 0, "24-3-5 7.8.9"},
        {"m d h n s", {2024, 12, 25, 23, 59, 58}, 0, "12 25 23 59 58"},
        {"ss.zzz", kWritten, 45'600'000, "09.045"},
        {"zzz", kWritten, 999'999'999, "999"},
        {"yyyy yy", {999, 1, 1, 0, 0, 0}, 0, "0999 99"},
        {"yyy mmm", kWritten, 0, "24y 033"},
        {"\"day\" d", kWritten, 0, "day 5"},
        {"\"dd", kWritten, 0, "dd"},
        {"a\"\"b", kWritten, 0, "ab"},
        {"撮影yyyy年m月d日", kWritten, 0, "撮影2024年3月5日"},
        {"MM DD YYYY", kWritten, 0, "MM DD YYYY"},
        {"abc", kWritten, 0, "abc"},
        {"", kWritten, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateName(c.format, c.local, c.nanoseconds), c.expected) << c.format;
}

// Adds dates to the batch fixture. The expected names are local times, so the time zone is held
// fixed for the whole of each test.
class DatedTest : public BatchTest {
protected:
    // The modification time is far from any date taken used here, so a name shows which of the two
    // it came from.
    static TFileDate Taken(LocalDateTime local, std::int32_t ns = 0) {
        TFileDate date;
        date.taken = TPhotoDate{local, ns, std::nullopt};
        date.modified = Modified({2001, 2, 3, 4, 5, 6});
        return date;
    }
    static TFileDate Untaken(LocalDateTime modified) { return {std::nullopt, Modified(modified)}; }
    // A local time that FromLocal cannot convert becomes the zero time, so a bad date in a test
    // shows up as a wrong name.
    static FileTime Modified(LocalDateTime local) { return FromLocal(local).value_or(FileTime{}); }

    static TRenameSettings Dated(const char* format = "yyyymmdd_hhnnss") {
        TRenameSettings s = ClearedRenameSettings();
        s.DateName = true;
        s.DateName_Format = format;
        return s;
    }

    // `dates` must hold an entry for each listed name, as the two are matched by index. The
    // counter is shared by the whole list, so numbers run on from name to name.
    static std::vector<std::string> Composed(const std::vector<std::string>& listed, const TRenameSettings& s,
                                             const TFileDates& dates) {
        TSequenceCounter counter = StartCounter(s);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < listed.size(); ++i)
            names.push_back(ComposeNewName(listed[i], s, counter, &dates[i]));
        return names;
    }

private:
    // Modified and the composed names both go through local time; without a fixed zone the results
    // could depend on the machine.
    ZoneScope zone_{kTokyoZone};
};

TEST_F(DatedTest, TheDateTakenOrTheModificationTimeByTheSource) {
    const TFileDate taken = Taken(kWritten, 250'000'000);
    const TFileDate untaken = Untaken({2001, 2, 3, 4, 5, 6});
    struct Case {
        // A reference to one of the two dates above, which outlive the table.
        const TFileDate& date;
        int source;
        LocalDateTime local;
        bool fellBack;
    };
    // fellBack is true only if the date taken was asked for and is missing. Asking for the
    // modification time is no fallback, even when a date taken exists.
    const Case cases[] = {
        {taken, kDateFromTaken, kWritten, false},
        {untaken, kDateFromTaken, {2001, 2, 3, 4, 5, 6}, true},
        {taken, kDateFromModified, {2001, 2, 3, 4, 5, 6}, false},
    };
    for (const Case& c : cases) {
        const TNamingDate named = NamingDate(c.date, c.source);
        EXPECT_EQ(named.local, c.local) << c.source;
        EXPECT_EQ(named.fellBack, c.fellBack) << c.source;
    }
    EXPECT_EQ(NamingDate(taken, kDateFromTaken).nanoseconds, 250'000'000);
}

TEST_F(DatedTest, TheOtherOptionsApplyToTheDateName) {
    const TFileDates dates{Taken(kWritten), Untaken({2001, 2, 3, 4, 5, 6})};
    const std::vector<std::string> listed{"a.JPG", "b.JPG"};
    struct Case {
        const char* label;
        std::function<void(TRenameSettings&)> set;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"alone", [](TRenameSettings&) {}, {"20240305_070809.JPG", "20010203_040506.JPG"}},
        {"by modification time",
         [](TRenameSettings& s) { s.DateName_Source = kDateFromModified; },
         {"20010203_040506.JPG", "20010203_040506.JPG"}},
        {"prefix, suffix, lower case",
         [](TRenameSettings& s) {
             // The quoted "IMG" belongs to the date name and is converted to "img", while "P_" and
             // "_S" are put on afterwards and keep their capitals.
             s.DateName_Format = "\"IMG\"_yyyymmdd";
             s.Prefix = s.Suffix = s.UpperLower = true;
             s.Prefix_Value = "P_";
             s.Suffix_Value = "_S";
             s.UpperLowerIndex = 1;
         },
         {"P_img_20240305_S.jpg", "P_img_20010203_S.jpg"}},
        {"replace",
         [](TRenameSettings& s) {
             s.Replace = true;
             // The underscore comes from the date format and not from "a.JPG", so a match proves
             // that the replacement sees the date name.
             s.Replace_Before = "_";
             s.Replace_After = "-";
         },
         {"20240305-070809.JPG", "20010203-040506.JPG"}},
    };
    for (const Case& c : cases) {
        TRenameSettings s = Dated();
        c.set(s);
        EXPECT_EQ(Composed(listed, s, dates), c.expected) << c.label;
    }
}

TEST_F(DatedTest, TheNumberTellsApartFilesOfTheSameSecondInBothModes) {
    const TFileDates dates{Taken(kWritten), Taken(kWritten), Taken(kWritten)};
    const std::vector<std::string> listed{"a.jpg", "b.jpg", "c.png"};
    // The format ends in an underscore because the number follows directly, as in
    // "20240305_070809_00.jpg".
    TRenameSettings append = Dated("yyyymmdd_hhnnss_");
    append.Sequence = true;
    append.NumberLength = 2;
    TRenameSettings base = append;
    base.AppendSeq = false;
    // The date name takes the place of the base name, so this text must not turn up in the result.
    base.BaseFileName = "ignored";
    base.Prefix = true; // no more than it does for a base name
    base.Prefix_Value = "x";
    const std::vector<std::string> expected{"20240305_070809_00.jpg", "20240305_070809_01.jpg",
                                            "20240305_070809_02.png"};
    EXPECT_EQ(Composed(listed, append, dates), expected);
    EXPECT_EQ(Composed(listed, base, dates), expected);
    // Only the number moves to the front; the underscore that ends the format stays behind the
    // time.
    base.NumberFirst = true;
    EXPECT_EQ(Composed(listed, base, dates)[1], "0120240305_070809_.jpg");
}

// As the preview shows it before the dates are read.
TEST_F(DatedTest, WithoutADateTheNameIsTheZeroTimes) {
    const TRenameSettings s = Dated("yyyy");
    TSequenceCounter counter = StartCounter(s);
    const std::string undated = ComposeNewName("a.jpg", s, counter);
    // No dates at all and an empty TFileDate must give the same name.
    EXPECT_EQ(undated, Composed({"a.jpg"}, s, {TFileDate{}}).front());
    // In a zone west of Greenwich the zero time still falls in 1969, so both years are accepted.
    EXPECT_TRUE(undated == "1970.jpg" || undated == "1969.jpg") << undated;
}

TEST_F(DatedTest, ThePlanMarksTheSameSecondAsDuplicateUnlessNumbered) {
    MakeFiles({"a.jpg", "b.jpg", "c.jpg"});
    const std::vector<std::string> listed{"a.jpg", "b.jpg", "c.jpg"};
    // The second file reaches the same second through its modification time, so the clash spans
    // both sources. The third is one second later and keeps a name of its own.
    const TFileDates dates{Taken(kWritten), Untaken({2024, 3, 5, 7, 8, 9}), Taken({2024, 3, 5, 7, 8, 10})};
    std::vector<TFolderEntry> folder;
    for (const auto& name : listed) folder.push_back({name, false});
    TRenameSettings s = Dated();
    const TPlan plan = PlanRenames(folder, listed, s, fs, false, &dates);
    EXPECT_EQ(plan[0].newName, "20240305_070809.jpg");
    EXPECT_EQ(plan[0].status, TPlanStatus::Renamed);
    // The first file to claim a name keeps it; the later one is marked.
    EXPECT_EQ(plan[1].status, TPlanStatus::Duplicate);
    EXPECT_EQ(plan[2].status, TPlanStatus::Renamed);
    s.Sequence = true;
    s.NumberLength = 1;
    const TPlan numbered = PlanRenames(folder, listed, s, fs, false, &dates);
    EXPECT_EQ(numbered.ProblemCount(), 0u);
    // With NumberLength 1 the second file's number 1 directly follows the seconds "09".
    EXPECT_EQ(numbered[1].newName, "20240305_0708091.jpg");
}

// The batch names by the dates it is given, and reads them itself when it
// is given none that fit the list.
TEST_F(DatedTest, TheBatchNamesByTheGivenDatesOrReadsItsOwn) {
    const std::vector<std::string> listed{"a.jpg", "b.jpg"};
    const TFileDates given{Taken(kWritten), Untaken({2020, 1, 1, 0, 0, 0})};
    // One date for two files. It must be ignored as a whole: used for the first file alone, it
    // would give a name from 2024.
    const TFileDates wrongSize{Taken(kWritten)};
    struct Case {
        const char* label;
        const TFileDates* dates;
        int source;
        std::set<std::string> expected;
    };
    // These match the modification times written in the loop below, which also serve as the
    // fallback when a date taken is asked for.
    const std::set<std::string> fromDisk{"20100101_120000.jpg", "20110101_120000.jpg"};
    const Case cases[] = {
        {"given", &given, kDateFromTaken, {"20240305_070809.jpg", "20200101_000000.jpg"}},
        {"none, by modification", nullptr, kDateFromModified, fromDisk},
        {"none, no date taken", nullptr, kDateFromTaken, fromDisk},
        {"another size", &wrongSize, kDateFromTaken, fromDisk},
    };
    for (const Case& c : cases) {
        // The row before has renamed the files, so they are made anew, and their times have to be
        // written after that and before the run.
        StartOver(listed);
        fs.WriteModifiedTime(dir / "a.jpg", Modified({2010, 1, 1, 12, 0, 0}));
        fs.WriteModifiedTime(dir / "b.jpg", Modified({2011, 1, 1, 12, 0, 0}));
        extras.dates = c.dates;
        TRenameSettings s = Dated();
        s.DateName_Source = c.source;
        // Stops here if the batch fails, as the folder's names would then say nothing about the
        // dates.
        ASSERT_TRUE(Run(listed, s)) << c.label;
        EXPECT_EQ(ListNames(dir.Path()), c.expected) << c.label;
    }
}

} // namespace
} // namespace yotsubane::test
