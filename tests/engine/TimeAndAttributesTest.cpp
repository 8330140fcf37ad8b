// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>

#include "BatchFixture.h"
#include "JournalFixture.h"
#include "engine/TimeAndAttributes.h"
#include "support/FaultyFileSystem.h"
#include "support/ZoneScope.h"

namespace yotsubane::test {
namespace {

// Runs the stage that changes a file's modification time and attributes, on real files in a
// temporary folder. Some tests call UpdateTimeAndAttributes directly, mostly through TimeAfter;
// others go through Run, to see which files of a batch reach the stage and with which date.
// Expected times are built from local calendar values, so the fixtures hold a fixed zone while a
// test runs. The last test also undoes a batch and expects the old names and times back.
FileTime Local(int y, int mo, int d, int h, int mi, int s, int ns = 0) {
    auto t = FromLocal({y, mo, d, h, mi, s});
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one; a failed conversion goes on with 0 seconds.
    EXPECT_TRUE(t.has_value());
    return {t ? t->seconds : 0, ns};
}

// Times are local: run in a zone with a real offset and no daylight saving.
class TimeStageTest : public BatchTest {
protected:
    FileTime TimeAfter(FileTime start, const TRenameSettings& settings, const TFileDate* date = nullptr) {
        WriteFile(dir / "f", "f");
        fs.WriteModifiedTime(dir / "f", start);
        (void)UpdateTimeAndAttributes(dir / "f", settings, AttributeValue(settings), fs, date);
        return *fs.ReadModifiedTime(dir / "f");
    }

    // Type 1 is the relative mode. Hours and minutes carry their own signs and add up: 1 and -30
    // move the time forward by 30 minutes.
    static TRenameSettings Relative(int hours, int minutes) {
        TRenameSettings s = ClearedRenameSettings();
        s.Timestamp = true;
        s.TimestampType = 1;
        s.TimestampHour = hours;
        s.TimestampMin = minutes;
        return s;
    }
    // Keeps the hours and minutes, which are then added to the date taken, or to the file's own
    // time when there is none.
    static TRenameSettings FromTaken(int hours, int minutes) {
        TRenameSettings s = Relative(hours, minutes);
        s.TimestampFromTaken = true;
        return s;
    }
    // TimestampType is left as ClearedRenameSettings gives it; the tests using this helper need
    // that to be the absolute mode.
    static TRenameSettings Absolute(const std::string& text) {
        TRenameSettings s = ClearedRenameSettings();
        s.Timestamp = true;
        s.Datetime = text;
        return s;
    }

private:
    ZoneScope zone_{kTokyoZone};
};

// Nine hours back from 05:00 on 1 January crosses into the previous year. The third case starts at
// 1 second and 500 ns and must keep both.
TEST_F(TimeStageTest, RelativeShiftsByWholeMinutesKeepingSecondsAndFractions) {
    EXPECT_EQ(TimeAfter(Local(2000, 1, 1, 5, 0, 0), Relative(-9, 0)), Local(1999, 12, 31, 20, 0, 0));
    EXPECT_EQ(TimeAfter(Local(2020, 6, 1, 10, 15, 0), Relative(0, -30)), Local(2020, 6, 1, 9, 45, 0));
    EXPECT_EQ(TimeAfter(Local(2020, 6, 1, 10, 0, 1, 500), Relative(1, 0)), Local(2020, 6, 1, 11, 0, 1, 500));
    // No 1980 floor: the shift goes through.
    EXPECT_EQ(TimeAfter(Local(1980, 1, 1, 0, 30, 0), Relative(-1, 0)), Local(1979, 12, 31, 23, 30, 0));
}

TEST_F(TimeStageTest, AbsoluteSetsExactlyTheGivenSecond) {
    // The 700 ns of the old time must not survive: the result has a fraction of zero.
    EXPECT_EQ(TimeAfter(Local(2020, 6, 1, 10, 0, 1, 700), Absolute("2024/01/02 03:04:05")),
              Local(2024, 1, 2, 3, 4, 5));
    // Blank places the field allows: the first year place and the time.
    EXPECT_EQ(TimeAfter({}, Absolute("2024/01/02   :  :  ")), Local(2024, 1, 2, 0, 0, 0));
    // Checked on the parser alone, with no file time written.
    EXPECT_EQ(ParseDatetimeField(" 999/01/02 00:00:00"), (LocalDateTime{999, 1, 2, 0, 0, 0}));
    EXPECT_EQ(TimeAfter({}, Absolute("2024/01/02  3: 4: 5")), Local(2024, 1, 2, 3, 4, 5));
}

TEST_F(TimeStageTest, AnImpossibleDateKeepsTheTimeWhole) {
    // The start has a fraction, so a stage that rewrote the time in whole seconds would fail here
    // as well.
    const FileTime start = Local(2020, 6, 1, 10, 0, 1, 123 * kTimeStepNs);
    for (const char* text :
         {"2024/13/01 00:00:00", "2023/02/29 00:00:00", "2024/02/30 00:00:00", "2024/  /01 00:00:00",
          "    /01/01 00:00:00", "2024/01/01 24:00:00", "2024-01-01 00:00:00", "", "2024/01/01"})
        EXPECT_EQ(TimeAfter(start, Absolute(text)), start) << text;
    TRenameSettings other = Relative(5, 0);
    // Neither relative nor absolute, so the five hours must not be applied.
    other.TimestampType = -1;
    EXPECT_EQ(TimeAfter(start, other), start);
}

TEST_F(TimeStageTest, AReadOnlyFileGetsItsTimeAndStaysReadOnly) {
    WriteFile(dir / "f", "f");
    SetReadOnly(dir / "f", true);
    fs.WriteModifiedTime(dir / "f", Local(2020, 1, 1, 0, 0, 0));
    const TRenameSettings s = Relative(1, 0);
    (void)UpdateTimeAndAttributes(dir / "f", s, 0, fs);
    EXPECT_EQ(*fs.ReadModifiedTime(dir / "f"), Local(2020, 1, 1, 1, 0, 0));
    EXPECT_EQ(*fs.ReadAttributes(dir / "f") & faReadOnly, faReadOnly);
}

// Read-only is lifted for the time and put back: each of the two failing
// is no failure of what was asked only when the file ends as it should.
TEST_F(TimeStageTest, ReadOnlyThatCannotBePutBackIsAFailure) {
    const struct {
        const char* label;
        int failing; // which attribute write fails: 1 lifts, 2 puts back
        bool ok;
    } cases[] = {{"not lifted", 1, true}, {"not put back", 2, false}};
    for (const auto& c : cases) {
        WriteFile(dir / "f", "f");
        SetReadOnly(dir / "f", true);
        FaultyFileSystem faulty;
        auto seen = std::make_shared<int>(0);
        faulty.FailWhen([&, seen](const FsCall& call) {
            return call.op == FsOp::WriteAttributes && ++*seen == c.failing;
        });
        const bool ok = UpdateTimeAndAttributes(dir / "f", Relative(1, 0), 0, faulty);
        EXPECT_EQ(ok, c.ok && IsReadOnly(dir / "f")) << c.label;
        SetReadOnly(dir / "f", false);
    }
}

TEST_F(TimeStageTest, AttributesReplaceTheSettableBits) {
    struct Case {
        const char* label;
        bool readOnlyBefore;
        TRenameSettings settings;
        bool readOnlyAfter;
    };
    TRenameSettings hiddenOnly = ClearedRenameSettings();
    hiddenOnly.Attribute = true;
    hiddenOnly.AttrHidden = true;
    TRenameSettings none = ClearedRenameSettings();
    none.Attribute = true;
    TRenameSettings readOnly = none;
    readOnly.AttrReadOnly = true;
    TRenameSettings timeThenReadOnly = readOnly;
    timeThenReadOnly.Timestamp = true;
    timeThenReadOnly.TimestampType = 1;
    timeThenReadOnly.TimestampHour = 1;
    const Case cases[] = {
        {"hidden only clears read-only", true, hiddenOnly, false},
        {"nothing ticked clears all", true, none, false},
        {"read-only set", false, readOnly, true},
        {"time first, attributes last", false, timeThenReadOnly, true},
    };
    for (const auto& c : cases) {
        WriteFile(dir / "f", "f");
        SetReadOnly(dir / "f", c.readOnlyBefore);
        const FileTime start = Local(2020, 1, 1, 0, 0, 0);
        fs.WriteModifiedTime(dir / "f", start);
        (void)UpdateTimeAndAttributes(dir / "f", c.settings, AttributeValue(c.settings), fs);
        EXPECT_EQ((*fs.ReadAttributes(dir / "f") & faReadOnly) != 0, c.readOnlyAfter) << c.label;
        if (c.settings.Timestamp) {
            EXPECT_EQ(*fs.ReadModifiedTime(dir / "f"), Local(2020, 1, 1, 1, 0, 0)) << c.label;
        }
        SetReadOnly(dir / "f", false);
    }
}

TEST_F(TimeStageTest, ALinkIsChangedNeverItsTarget) {
    TempDir outside;
    WriteFile(outside / "target", "t");
    // Gives the target a known state that differs from what the batch asks for, so a change that
    // followed the link would show.
    SetReadOnly(outside / "target", false);
    const FileTime start = Local(2020, 1, 1, 0, 0, 0);
    fs.WriteModifiedTime(outside / "target", start);
    // Creating a symbolic link can be refused, on Windows for want of a privilege, so the test is
    // skipped rather than failed.
    if (!MakeSymlink(outside / "target", dir / "link")) GTEST_SKIP() << kNoSymlinks;
    TRenameSettings s = Relative(1, 0);
    s.Attribute = true;
    s.AttrReadOnly = true;
    ASSERT_TRUE(Run({"link"}, s));
    EXPECT_FALSE(IsReadOnly(outside / "target"));
    EXPECT_EQ(*fs.ReadModifiedTime(outside / "target"), start);
}

TEST_F(TimeStageTest, TheBatchRunsTheStageOnlyOnFilesThatGotTheirName) {
    // Numbering from 0 turns a into a0 and b into b1. The name b1 is taken by a file outside the
    // batch, so the overwrite question comes up and is answered No.
    MakeFiles({"a", "b", "b1"});
    for (const char* name : {"a", "b", "b1"}) fs.WriteModifiedTime(dir / name, Local(2020, 1, 1, 0, 0, 0));
    TRenameSettings s = Relative(1, 0);
    s.Sequence = true;
    s.NumberLength = 1;
    host.answers = {TOverwriteAnswer::oaNo};
    ASSERT_TRUE(Run({"a", "b"}, s));
    EXPECT_EQ(*fs.ReadModifiedTime(dir / "a0"), Local(2020, 1, 1, 1, 0, 0));
    EXPECT_EQ(*fs.ReadModifiedTime(dir / "b"), Local(2020, 1, 1, 0, 0, 0)) << "refused";
    EXPECT_EQ(*fs.ReadModifiedTime(dir / "b1"), Local(2020, 1, 1, 0, 0, 0)) << "outside";
}

TEST_F(TimeStageTest, FromTheDateTakenByItsOffsetOrAsLocalTimeThenShifted) {
    const LocalDateTime written{2024, 5, 6, 7, 8, 9};
    // The offset is in minutes east of UTC; without one, the written time is read in the local
    // zone.
    const auto dated = [&](std::optional<int> offset) {
        return TFileDate{TPhotoDate{written, 300'000'000, offset}, {}};
    };
    const TFileDate twoEast = dated(120);
    const TFileDate unknownZone = dated(std::nullopt);
    const TFileDate untaken{};
    const FileTime own = Local(2020, 1, 1, 10, 0, 1, 700);
    struct Case {
        const char* label;
        const TFileDate* date;
        TRenameSettings settings;
        FileTime expected;
    };
    // The date taken must win over the year 2000 set here.
    TRenameSettings absoluteType = FromTaken(0, 0);
    absoluteType.TimestampType = 0;
    absoluteType.Datetime = "2000/01/01 00:00:00";
    // Two hours east: 05:08:09 UTC, whatever the zone here.
    const FileTime utc{FromUtc({2024, 5, 6, 5, 8, 9}).value_or(FileTime{}).seconds, 300'000'000};
    // In the shifted case 1 hour and -30 minutes add 30 × 60 seconds to the UTC time. Files
    // without a date taken are shifted from their own time, so 10:00:01 less 9 hours is 01:00:01,
    // with the 700 ns kept.
    const Case cases[] = {
        {"offset", &twoEast, FromTaken(0, 0), utc},
        {"no offset: local time", &unknownZone, FromTaken(0, 0), Local(2024, 5, 6, 7, 8, 9, 300'000'000)},
        {"shifted after", &twoEast, FromTaken(1, -30), FileTime{utc.seconds + 30 * 60, utc.nanoseconds}},
        {"over the absolute mode", &unknownZone, absoluteType, Local(2024, 5, 6, 7, 8, 9, 300'000'000)},
        {"no date taken keeps its time", &untaken, FromTaken(0, 0), own},
        {"no date taken, shifted", &untaken, FromTaken(-9, 0), Local(2020, 1, 1, 1, 0, 1, 700)},
        {"no date given, shifted", nullptr, FromTaken(0, 5), Local(2020, 1, 1, 10, 5, 1, 700)},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeAfter(own, c.settings, c.date), c.expected) << c.label;
}

TEST_F(TimeStageTest, TheBatchStampsEachFileFromItsOwnDate) {
    MakeFiles({"a", "b"});
    for (const char* name : {"a", "b"}) fs.WriteModifiedTime(dir / name, Local(2020, 1, 1, 0, 0, 0));
    // Entries match the names given to Run by position: the first belongs to a, the second, empty,
    // to b. The batch gets a pointer, so this must outlive both runs.
    const TFileDates dates{TFileDate{TPhotoDate{{2019, 8, 7, 6, 5, 4}, 0, std::nullopt}, {}}, TFileDate{}};
    extras.dates = &dates;
    TRenameSettings s = FromTaken(0, 1);
    s.Prefix = true; // through the renaming batch, not the one in place
    s.Prefix_Value = "p";
    ASSERT_TRUE(Run({"a", "b"}, s));
    EXPECT_EQ(*fs.ReadModifiedTime(dir / "pa"), Local(2019, 8, 7, 6, 6, 4));
    EXPECT_EQ(*fs.ReadModifiedTime(dir / "pb"), Local(2020, 1, 1, 0, 1, 0));
    // With no prefix the names stay as they are. The first file is stamped from its date again and
    // stays at 06:06:04, while the second, having none, moves another minute from 00:01 to 00:02.
    s.Prefix = false;
    ASSERT_TRUE(Run({"pa", "pb"}, s));
    EXPECT_EQ(*fs.ReadModifiedTime(dir / "pa"), Local(2019, 8, 7, 6, 6, 4));
    EXPECT_EQ(*fs.ReadModifiedTime(dir / "pb"), Local(2020, 1, 1, 0, 2, 0));
}

// Needs the journal fixture, so it sets the zone itself; the names below are made from local
// times.
class TakenUndoTest : public JournalTest {
private:
    ZoneScope zone_{kTokyoZone};
};

// The journal keeps the times the files had; undo gives them back, names
// made from the modification time with them.
TEST_F(TakenUndoTest, UndoBringsTheTimesAndNamesBack) {
    MakeFiles({"a.jpg", "b.jpg"});
    const FileTime aTime = FromLocal({2010, 1, 1, 12, 0, 0}).value_or(FileTime{});
    // One second later, so the two files get different names, and with a fraction that undo must
    // bring back.
    const FileTime bTime{aTime.seconds + 1, 500};
    fs.WriteModifiedTime(dir / "a.jpg", aTime);
    fs.WriteModifiedTime(dir / "b.jpg", bTime);
    TRenameSettings s = ClearedRenameSettings();
    // No dates are handed to the batch, so each file's own time is shifted by the two hours.
    s.Timestamp = s.TimestampFromTaken = true;
    s.TimestampHour = 2;
    s.DateName = true;
    s.DateName_Format = "yyyymmdd_hhnnss";
    ASSERT_TRUE(Run({"a.jpg", "b.jpg"}, s));
    // The names show 12:00, the time before the shift, although the files themselves now stand at
    // 14:00.
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"20100101_120000.jpg", "20100101_120001.jpg"}));
    EXPECT_EQ(*fs.ReadModifiedTime(dir / "20100101_120000.jpg"), (FileTime{aTime.seconds + 7200, 0}));
    ASSERT_EQ(Undo().status, TBatchStatus::Done);
    EXPECT_EQ(Files(), Made({"a.jpg", "b.jpg"}));
    EXPECT_EQ(*fs.ReadModifiedTime(dir / "a.jpg"), aTime);
    EXPECT_EQ(*fs.ReadModifiedTime(dir / "b.jpg"), bTime);
}

} // namespace
} // namespace yotsubane::test
