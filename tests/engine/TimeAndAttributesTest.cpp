#include <gtest/gtest.h>

#include "BatchFixture.h"
#include "engine/TimeAndAttributes.h"
#include "support/ZoneScope.h"

namespace yotsubane::test {
namespace {

FileTime Local(int y, int mo, int d, int h, int mi, int s, int ns = 0) {
    auto t = FromLocal({y, mo, d, h, mi, s});
    EXPECT_TRUE(t.has_value());
    return {t ? t->seconds : 0, ns};
}

// Times are local: run in a zone with a real offset and no daylight saving.
class TimeStageTest : public BatchTest {
protected:
    FileTime TimeAfter(FileTime start, const TRenameSettings& settings) {
        WriteFile(dir / "f", "f");
        fs.WriteModifiedTime(dir / "f", start);
        UpdateTimeAndAttributes(dir / "f", settings, AttributeValue(settings), fs);
        return *fs.ReadModifiedTime(dir / "f");
    }

    static TRenameSettings Relative(int hours, int minutes) {
        TRenameSettings s = ClearedRenameSettings();
        s.Timestamp = true;
        s.TimestampType = 1;
        s.TimestampHour = hours;
        s.TimestampMin = minutes;
        return s;
    }
    static TRenameSettings Absolute(const std::string& text) {
        TRenameSettings s = ClearedRenameSettings();
        s.Timestamp = true;
        s.Datetime = text;
        return s;
    }

private:
    ZoneScope zone_{kTokyoZone};
};

TEST_F(TimeStageTest, RelativeShiftsByWholeMinutesKeepingSecondsAndFractions) {
    EXPECT_EQ(TimeAfter(Local(2000, 1, 1, 5, 0, 0), Relative(-9, 0)),
              Local(1999, 12, 31, 20, 0, 0));
    EXPECT_EQ(TimeAfter(Local(2020, 6, 1, 10, 15, 0), Relative(0, -30)),
              Local(2020, 6, 1, 9, 45, 0));
    EXPECT_EQ(TimeAfter(Local(2020, 6, 1, 10, 0, 1, 500), Relative(1, 0)),
              Local(2020, 6, 1, 11, 0, 1, 500));
    // No 1980 floor: the shift goes through.
    EXPECT_EQ(TimeAfter(Local(1980, 1, 1, 0, 30, 0), Relative(-1, 0)),
              Local(1979, 12, 31, 23, 30, 0));
}

TEST_F(TimeStageTest, AbsoluteSetsExactlyTheGivenSecond) {
    EXPECT_EQ(TimeAfter(Local(2020, 6, 1, 10, 0, 1, 700), Absolute("2024/01/02 03:04:05")),
              Local(2024, 1, 2, 3, 4, 5));
    // Blank places the field allows: the first year place and the time.
    EXPECT_EQ(TimeAfter({}, Absolute("2024/01/02   :  :  ")), Local(2024, 1, 2, 0, 0, 0));
    EXPECT_EQ(ParseDatetimeField(" 999/01/02 00:00:00"), (LocalDateTime{999, 1, 2, 0, 0, 0}));
    EXPECT_EQ(TimeAfter({}, Absolute("2024/01/02  3: 4: 5")), Local(2024, 1, 2, 3, 4, 5));
}

TEST_F(TimeStageTest, AnImpossibleDateKeepsTheTimeWhole) {
    const FileTime start = Local(2020, 6, 1, 10, 0, 1, 123 * kTimeStepNs);
    for (const char* text : {"2024/13/01 00:00:00", "2023/02/29 00:00:00", "2024/02/30 00:00:00",
                             "2024/  /01 00:00:00", "    /01/01 00:00:00", "2024/01/01 24:00:00",
                             "2024-01-01 00:00:00", "", "2024/01/01"})
        EXPECT_EQ(TimeAfter(start, Absolute(text)), start) << text;
    TRenameSettings other = Relative(5, 0);
    other.TimestampType = -1;
    EXPECT_EQ(TimeAfter(start, other), start);
}

TEST_F(TimeStageTest, AReadOnlyFileGetsItsTimeAndStaysReadOnly) {
    WriteFile(dir / "f", "f");
    SetReadOnly(dir / "f", true);
    fs.WriteModifiedTime(dir / "f", Local(2020, 1, 1, 0, 0, 0));
    const TRenameSettings s = Relative(1, 0);
    UpdateTimeAndAttributes(dir / "f", s, 0, fs);
    EXPECT_EQ(*fs.ReadModifiedTime(dir / "f"), Local(2020, 1, 1, 1, 0, 0));
    EXPECT_EQ(*fs.ReadAttributes(dir / "f") & faReadOnly, faReadOnly);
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
        UpdateTimeAndAttributes(dir / "f", c.settings, AttributeValue(c.settings), fs);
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
    SetReadOnly(outside / "target", false);
    const FileTime start = Local(2020, 1, 1, 0, 0, 0);
    fs.WriteModifiedTime(outside / "target", start);
    if (!MakeSymlink(outside / "target", dir / "link")) GTEST_SKIP() << kNoSymlinks;
    TRenameSettings s = Relative(1, 0);
    s.Attribute = true;
    s.AttrReadOnly = true;
    ASSERT_TRUE(Run({"link"}, s));
    EXPECT_FALSE(IsReadOnly(outside / "target"));
    EXPECT_EQ(*fs.ReadModifiedTime(outside / "target"), start);
}

TEST_F(TimeStageTest, TheBatchRunsTheStageOnlyOnFilesThatGotTheirName) {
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

} // namespace
} // namespace yotsubane::test
