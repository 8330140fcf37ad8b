// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "engine/History.h"
#include "engine/TimeAndAttributes.h"
#include "settings/EncodedText.h"
#include "settings/EveryOption.h"
#include "settings/IniFile.h"
#include "settings/Presets.h"
#include "settings/Settings.h"
#include "support/TempDir.h"

namespace yotsubane {

// For readable failures of whole records.
void PrintTo(const TRect& r, std::ostream* os) {
    *os << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
}

namespace test {
namespace {

// The record expected when a file sets no option: Datetime takes the time given to the reader, and
// the other fields keep their initial values.
TRenameSettings DefaultsAt(const std::string& now) {
    TRenameSettings s;
    s.Datetime = now;
    return s;
}

constexpr const char* kNow = "2000/01/02 03:04:05";
// Differs from the 0,0,640,480 that StrToRect falls back to, so a test can tell a missing Position
// from a malformed one.
constexpr TRect kCurrent{1, 2, 3, 4};

// Each test gets its own folder and settings file. Load goes through the disk, so the bytes are
// decoded as those of a real file would be.
class SettingsTest : public ::testing::Test {
protected:
    TIniFile Load(const std::string& content) {
        WriteFile(path, content);
        return TIniFile(path);
    }

    TempDir dir;
    // Built from dir, so it must be declared after it.
    const std::string path = dir / "yotsubane.ini";

    // Every value away from its default, as the window saves them.
    void SaveEverything() const {
        TIniFile ini(path);
        WritePlacement(ini, {{-8, -8, 1928, 1088}, 3});
        WriteRenameSettings(ini, Changed());
        WriteLastOpenDir(ini, "/home/user/写真");
        // WriteRenameSettings covers only the keys listed in ANewFileHasTheKeysInTheirOrder.
        // Options such as NumberStep are not among them and need this second call, though
        // ReadRenameSettings reads both groups.
        WriteAddedRenameSettings(ini, Changed());
        ini.Save();
    }
};

TEST_F(SettingsTest, EveryValueComesBackAfterASave) {
    SaveEverything();
    // A fresh object reads what Save put on disk, not what the writer held in memory.
    const TIniFile ini(path);
    EXPECT_EQ(Fields(ReadRenameSettings(ini, kNow)), Fields(Changed()));
    const TPlacement placement = ReadPlacement(ini, kCurrent);
    EXPECT_EQ(placement.Position, (TRect{-8, -8, 1928, 1088}));
    EXPECT_EQ(placement.ShowCmd, 3);
    EXPECT_EQ(ReadLastOpenDir(ini), "/home/user/写真");
}

// The window's file as an editor on Windows may save it again; without the
// section, the window takes the defaults as it always has.
TEST_F(SettingsTest, EveryValueComesBackFromEverySavedForm) {
    SaveEverything();
    std::string text = ReadFile(path);
    std::erase(text, '\r'); // a new file on Windows has them already
    // Each pass replaces the file with the same text in another encoding, so the expected values
    // stay the same.
    for (const Saved as : {Saved::Utf8Mark, Saved::Utf16Le, Saved::Utf16Be}) {
        const TIniFile ini = Load(SavedAs(as, WithCrLf(text)));
        EXPECT_EQ(Fields(ReadRenameSettings(ini, kNow)), Fields(Changed())) << static_cast<int>(as);
        EXPECT_EQ(ReadPlacement(ini, kCurrent).Position, (TRect{-8, -8, 1928, 1088}));
        EXPECT_EQ(ReadLastOpenDir(ini), "/home/user/写真");
    }
    const TIniFile placementOnly = Load(SavedAs(Saved::Utf16Le, "[Placement]\r\nShowCmd=3\r\n"));
    EXPECT_EQ(Fields(ReadRenameSettings(placementOnly, kNow)), Fields(DefaultsAt(kNow)));
    EXPECT_EQ(ReadPlacement(placementOnly, kCurrent).ShowCmd, 3);
}

TEST_F(SettingsTest, AMissingFileGivesTheDefaults) {
    const TIniFile ini(dir / "none.ini");
    EXPECT_EQ(Fields(ReadRenameSettings(ini, kNow)), Fields(DefaultsAt(kNow)));
    const TPlacement placement = ReadPlacement(ini, kCurrent);
    // With no Position to read, the caller's rectangle comes back unchanged.
    EXPECT_EQ(placement.Position, kCurrent);
    EXPECT_EQ(placement.ShowCmd, 5);
    EXPECT_EQ(ReadLastOpenDir(ini), "");
    // The text made for the current time must be accepted by the parser of the date field.
    EXPECT_TRUE(ParseDatetimeField(CurrentDatetimeText())) << CurrentDatetimeText();
}

TEST_F(SettingsTest, NumbersAreKeptInsideTheirLimitsOnLoad) {
    const struct {
        const char* line;
        int TRenameSettings::*field;
        int expected;
    } cases[] = {
        {"NumberLength=0", &TRenameSettings::NumberLength, 1},
        {"NumberLength=500", &TRenameSettings::NumberLength, 100},
        {"NumberLength=$0A", &TRenameSettings::NumberLength, 10},
        {"NumberLength=1.5", &TRenameSettings::NumberLength, 6},
        {"StartNumber=-5", &TRenameSettings::StartNumber, 0},
        {"StartNumber=1000000", &TRenameSettings::StartNumber, 999999},
        {"StartNumber=99999999999", &TRenameSettings::StartNumber, 0},
        {"TimestampHour=-30", &TRenameSettings::TimestampHour, -30},
        {"TimestampMin=100000", &TRenameSettings::TimestampMin, 100000},
        {"UpperLowerIndex=5", &TRenameSettings::UpperLowerIndex, 1},
        {"UpperLowerIndex=-3", &TRenameSettings::UpperLowerIndex, -1},
        {"TimestampType=7", &TRenameSettings::TimestampType, 1},
        {"TimestampType=-1", &TRenameSettings::TimestampType, -1},
        {"NumberStep=-1000000", &TRenameSettings::NumberStep, -999999},
        {"NumberStep=1000000", &TRenameSettings::NumberStep, 999999},
        {"NumberStep=x", &TRenameSettings::NumberStep, 1},
        {"WidthConversion=3", &TRenameSettings::WidthConversion, 2},
        {"KanaConversion=-1", &TRenameSettings::KanaConversion, 0},
        {"Normalization=$1", &TRenameSettings::Normalization, 1},
        {"Normalization=nfc", &TRenameSettings::Normalization, 0},
        {"WidthKinds=16", &TRenameSettings::WidthKinds, 15},
        {"WidthKinds=-1", &TRenameSettings::WidthKinds, 0},
        {"Transliteration=3", &TRenameSettings::Transliteration, 2},
        {"UpperLowerIndex=0\nCaseStyle=2", &TRenameSettings::UpperLowerIndex, 3},
        {"UpperLowerIndex=1\nCaseStyle=3", &TRenameSettings::UpperLowerIndex, 1},
    };
    for (const auto& c : cases) {
        const TIniFile ini = Load(std::string("[Settings]\n") + c.line + "\n");
        EXPECT_EQ(ReadRenameSettings(ini, kNow).*c.field, c.expected) << c.line;
    }
}

TEST_F(SettingsTest, BooleansAreIntegers) {
    // Any integer other than zero is true, even -1. Text that is no integer leaves the default,
    // which is why "yes" and the empty AppendSeq both give true: those two options start out on.
    const struct {
        const char* line;
        bool TRenameSettings::*field;
        bool expected;
    } cases[] = {
        {"Sequence=yes", &TRenameSettings::Sequence, true},
        {"Sequence=0", &TRenameSettings::Sequence, false},
        {"Prefix=2", &TRenameSettings::Prefix, true},
        {"Prefix=0x0", &TRenameSettings::Prefix, false},
        {"Prefix=-1", &TRenameSettings::Prefix, true},
        {"AppendSeq=", &TRenameSettings::AppendSeq, true},
        {"attrarchive=1", &TRenameSettings::AttrArchive, true},
    };
    for (const auto& c : cases) {
        // The section is in lower case here, as is the key "attrarchive", because names match
        // without regard to case.
        const TIniFile ini = Load(std::string("[settings]\n") + c.line + "\n");
        EXPECT_EQ(ReadRenameSettings(ini, kNow).*c.field, c.expected) << c.line;
    }
}

TEST_F(SettingsTest, TheWrittenButUnreadKeysChangeNothing) {
    // The writer repeats some options under these names: NameHead carries Prefix_Value and
    // FileExtention carries Extention_Value. The reader takes only the latter keys, so changing
    // the copies has no effect.
    const TIniFile ini = Load("[Settings]\nRename=0\nNameHead=x\nExtensionention=1\nFileExtention=y\n");
    EXPECT_EQ(Fields(ReadRenameSettings(ini, kNow)), Fields(DefaultsAt(kNow)));
}

// Title and sentence case leave the written UpperLowerIndex selecting no
// button, for readers that know only upper and lower case; the conflict
// format keeps its blanks.
TEST_F(SettingsTest, WordCaseAndTheConflictFormatGoAfterTheWrittenKeys) {
    for (const int index : {2, 3}) {
        TRenameSettings s;
        s.UpperLower = true;
        s.UpperLowerIndex = index;
        s.ConflictFormat = " [%1] ";
        WriteFile(path, "");
        TIniFile ini(path);
        WriteRenameSettings(ini, s);
        WriteAddedRenameSettings(ini, s);
        ini.Save();
        const std::string content = ReadFile(path);
        EXPECT_NE(content.find("UpperLowerIndex=-1"), std::string::npos) << content;
        EXPECT_GT(content.find("CaseStyle=" + std::to_string(index - 1)), content.find("Datetime="))
            << content;
        const TRenameSettings back = ReadRenameSettings(Load(content), kNow);
        EXPECT_EQ(back.UpperLowerIndex, index);
        EXPECT_EQ(back.ConflictFormat, " [%1] ");
    }
    EXPECT_EQ(ReadRenameSettings(Load("[Settings]\nConflictFormat=\"-x\"\n"), kNow).ConflictFormat, " (%1)");
}

TEST_F(SettingsTest, ANewFileHasTheKeysInTheirOrder) {
    TRenameSettings s;
    // These values make the repeated keys visible in the expected text: "p" must appear under both
    // NameHead and Prefix_Value, and "e" under both FileExtention and Extention_Value.
    s.Prefix_Value = "p";
    s.Extention_Value = "e";
    s.UpperLowerIndex = 1;
    s.Datetime = kNow;
    TIniFile ini(path);
    WritePlacement(ini, {{206, 151, 939, 741}, 1});
    WriteRenameSettings(ini, s);
    WriteLastOpenDir(ini, "/data");
    ini.Save();
    std::string content = ReadFile(path);
    std::erase(content, '\r');
    // Compares the whole text, so a key that is added, dropped or moved fails here. LastOpenDir
    // comes last because it is written after the options.
    EXPECT_EQ(content, "[Placement]\nPosition=206,151,939,741\nShowCmd=1\n\n"
                       "[Settings]\nRename=1\nNameHead=p\nNumberLength=6\nStartNumber=0\nUpperLower=0\n"
                       "UpperLowerIndex=1\nExtensionention=0\nFileExtention=e\nSequence=1\nAppendSeq=1\n"
                       "BaseFileName=\nAutoUpDigit=0\nPrefix=0\nPrefix_Value=p\nSuffix=0\nSuffix_Value=\n"
                       "Replace=0\nReplace_Before=\nReplace_After=\nExtension=0\nExtention_Value=e\n"
                       "Timestamp=0\nTimestampType=0\nTimestampHour=-9\nTimestampMin=0\nAttribute=0\n"
                       "AttrSystem=0\nAttrHidden=0\nAttrReadOnly=0\nAttrArchive=0\n"
                       "Datetime=2000/01/02 03:04:05\nLastOpenDir=/data\n");
}

// Kept after every written key; a value out of range is the default.
TEST_F(SettingsTest, TheHistoryLimitFollowsTheWrittenKeys) {
    EXPECT_EQ(ReadHistoryLimit(Load("[Settings]\nRename=1\n")), kDefaultHistoryLimit);
    for (const auto& [text, limit] : std::vector<std::pair<std::string, int>>{
             {"5", 5}, {"1", 1}, {"10000", 10000}, {"0", 100}, {"-3", 100}, {"10001", 100}, {"x", 100}})
        EXPECT_EQ(ReadHistoryLimit(Load("[Settings]\nHistoryLimit=" + text + "\n")), limit) << text;
    WriteFile(path, "");
    TIniFile ini(path);
    WriteRenameSettings(ini, TRenameSettings{});
    WriteLastOpenDir(ini, "/data");
    WriteHistoryLimit(ini, 7);
    ini.Save();
    std::string content = ReadFile(path);
    std::erase(content, '\r');
    EXPECT_TRUE(content.ends_with("LastOpenDir=/data\nHistoryLimit=7\n")) << content;
}

// Kept after every written key; a value out of range is the default.
TEST_F(SettingsTest, TheMovesInFlightFollowTheWrittenKeys) {
    EXPECT_EQ(ReadMovesInFlight(Load("[Settings]\nRename=1\n")), kDefaultMovesInFlight);
    for (const auto& [text, moves] : std::vector<std::pair<std::string, int>>{{"1", 1},
                                                                              {"4", 4},
                                                                              {"64", 64},
                                                                              {"0", kDefaultMovesInFlight},
                                                                              {"65", kDefaultMovesInFlight},
                                                                              {"-2", kDefaultMovesInFlight},
                                                                              {"x", kDefaultMovesInFlight}})
        EXPECT_EQ(ReadMovesInFlight(Load("[Settings]\nMovesInFlight=" + text + "\n")), moves) << text;
    WriteFile(path, "");
    TIniFile ini(path);
    WriteRenameSettings(ini, TRenameSettings{});
    WriteHistoryLimit(ini, 7);
    WriteMovesInFlight(ini, 3);
    ini.Save();
    std::string content = ReadFile(path);
    std::erase(content, '\r');
    EXPECT_TRUE(content.ends_with("HistoryLimit=7\nMovesInFlight=3\n")) << content;
}

TEST_F(SettingsTest, TheOriginalFileLoadsAndIsWrittenBackUnchanged) {
    const std::string original = ReadFile(YOTSUBANE_SETTINGS_FIXTURE);
    const TIniFile ini = Load(original);
    // Only the options that the fixture sets away from their defaults are listed; the rest must
    // load as defaults.
    TRenameSettings expected;
    expected.Sequence = true;
    expected.AppendSeq = false;
    expected.BaseFileName = "写真";
    expected.NumberLength = 4;
    expected.StartNumber = 10;
    expected.AutoUpDigit = true;
    expected.Prefix = true;
    expected.Prefix_Value = "旅行_";
    expected.Replace = true;
    expected.Replace_Before = "IMG";
    expected.Replace_After = "img";
    expected.UpperLower = true;
    expected.UpperLowerIndex = 1;
    expected.Extension = true;
    expected.Extention_Value = "jpg";
    expected.Timestamp = true;
    expected.TimestampType = 1;
    expected.TimestampMin = 30;
    expected.Attribute = true;
    expected.AttrReadOnly = true;
    expected.AttrArchive = true;
    // Differs from kNow, which shows that the date came from the file.
    expected.Datetime = "2003/04/05 06:07:08";
    const TRenameSettings loaded = ReadRenameSettings(ini, kNow);
    EXPECT_EQ(Fields(loaded), Fields(expected));
    const TPlacement placement = ReadPlacement(ini, kCurrent);
    EXPECT_EQ(placement.Position, (TRect{206, 151, 939, 741}));
    EXPECT_EQ(placement.ShowCmd, 3);
    const std::string folder = ReadLastOpenDir(ini);
    EXPECT_EQ(folder, "C:\\Documents and Settings\\user\\My Documents\\My Pictures");

    // Load has already put the original text at this path, so the writers update an existing file.
    // The final comparison is by bytes, so order, line ends and encoding must survive too.
    TIniFile again(path);
    WritePlacement(again, placement);
    WriteRenameSettings(again, loaded);
    WriteLastOpenDir(again, folder);
    again.Save();
    EXPECT_EQ(ReadFile(path), original);
}

// A new file's lines end as the platform's do (CR LF on Windows).
std::string WithoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

// A fixed file with every key, the written ones and the added ones, each
// away from its default: a key misspelt on both sides of a round trip
// still passes that, and every file written before would lose its option.
// Read key by key, it gives each field; written back, the same bytes.
TEST_F(SettingsTest, EveryKeyOfAFixedFileIsReadAndWrittenBackByteForByte) {
    const std::string golden = ReadFile(YOTSUBANE_EVERY_KEY_FIXTURE);
    const TIniFile ini = Load(golden);
    const TRenameSettings loaded = ReadRenameSettings(ini, kNow);
    const TRenameSettings expected = Changed();
    // Field by field, so that a failure names the key.
    const auto actualFields = Fields(loaded);
    const auto expectedFields = Fields(expected);
    std::apply(
        [&](const auto&... actual) {
            std::size_t k = 0;
            const auto check = [&](const auto& value, const auto& wanted) {
                EXPECT_EQ(value, wanted) << kFieldNames[k];
                ++k;
            };
            std::apply([&](const auto&... wanted) { (check(actual, wanted), ...); }, expectedFields);
        },
        actualFields);
    EXPECT_EQ(ReadPlacement(ini, kCurrent).Position, (TRect{10, 20, 810, 620}));
    EXPECT_EQ(ReadPlacement(ini, kCurrent).ShowCmd, 3);
    EXPECT_EQ(ReadLastOpenDir(ini), "/home/user/写真/2024");
    EXPECT_FALSE(ReadShowPreview(ini));
    EXPECT_EQ(ReadHistoryLimit(ini), 250);
    EXPECT_TRUE(ReadShowDotFiles(ini));

    // As the window writes it, into a file of nothing.
    TIniFile again(path);
    WritePlacement(again, ReadPlacement(ini, kCurrent));
    WriteRenameSettings(again, loaded);
    WriteLastOpenDir(again, ReadLastOpenDir(ini));
    WriteShowPreview(again, ReadShowPreview(ini));
    WriteAddedRenameSettings(again, loaded);
    WriteHistoryLimit(again, ReadHistoryLimit(ini));
    WriteShowDotFiles(again, ReadShowDotFiles(ini));
    again.Save();
    EXPECT_EQ(WithoutCr(ReadFile(path)), golden);
}

// A preset holds the same keys, and a saved one is the fixed file.
TEST_F(SettingsTest, EveryKeyOfAFixedPresetIsReadAndSavedByteForByte) {
    const TempDir presets;
    const std::string golden = ReadFile(YOTSUBANE_EVERY_KEY_PRESET);
    WriteFile(presets / "every.ini", golden);
    const TPresetStore store(presets.Path());
    const auto loaded = store.Load("every", kNow);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(Fields(*loaded), Fields(Changed()));
    store.Save("again", *loaded);
    EXPECT_EQ(WithoutCr(ReadFile(presets / "again.ini")), golden);
}

TEST_F(SettingsTest, JunkAndHugeLinesGiveDefaults) {
    std::mt19937 random(7);
    std::string junk;
    for (int i = 0; i < 100000; ++i) junk.push_back(static_cast<char>(random()));
    const std::string huge(10 * 1024 * 1024, 'x');
    // Unmarked, such bytes are neither UTF-8 nor Shift-JIS and refused;
    // after the mark of UTF-8 they are its lines.
    WriteFile(path, junk);
    EXPECT_THROW(TIniFile{path}, TSettingsReadError);
    const std::string files[] = {
        "\xEF\xBB\xBF" + junk,
        "[Settings]\n" + huge + "\n" + std::string(1, '\0') + "=1\n=\n[\n]\n[Settings\n",
        "[Placement]\n[Other]\nSequence=0\n",
        "Sequence=0\nPosition=1,2,3,4\n",
        std::string(3, '\0'),
    };
    for (const auto& content : files) {
        TIniFile ini = Load(content);
        EXPECT_EQ(Fields(ReadRenameSettings(ini, kNow)), Fields(DefaultsAt(kNow)));
        EXPECT_EQ(ReadPlacement(ini, kCurrent).Position, kCurrent);
        WriteRenameSettings(ini, Changed());
        WriteAddedRenameSettings(ini, Changed());
        ini.Save();
        EXPECT_EQ(Fields(ReadRenameSettings(TIniFile(path), kNow)), Fields(Changed()));
    }
}

TEST(StrToRectTest, ReadsCommaText) {
    const TRect fallback{0, 0, 640, 480};
    // Commas, blanks and line ends separate items, and quotes hold one item together. Anything but
    // four items gives the fallback: "1,2,3,4,5" has five, and "\"1,2\",3,4" only three, since the
    // quoted comma does not separate.
    const struct {
        const char* text;
        TRect expected;
    } cases[] = {
        {"206,151,939,741", {206, 151, 939, 741}},
        {"10 20 300 400", {10, 20, 300, 400}},
        {"10, 20, 300, 400", {10, 20, 300, 400}},
        {" \t10 ,20\n,300,\"400\"  ", {10, 20, 300, 400}},
        {"-5,$10,$ff,0", {-5, 16, 255, 0}},
        {"10,20,30", fallback},
        {"1,2,3,4,5", fallback},
        {"", fallback},
        {",", fallback},
        {"\"1,2\",3,4", fallback},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToRect(c.text), c.expected) << c.text;
}

TEST(StrToRectTest, AnItemThatIsNoIntegerIsAnError) {
    // With four items the count is right, so a bad one throws instead of giving the fallback. The
    // message names the first bad item without its quotes, with a doubled quote read as one. A
    // trailing comma adds an empty fourth item, which makes "1,2,3," an error and not a short
    // list. "0x10" is refused here, while "$10" is accepted as 16.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"10,20,x,40", "'x' は整数ではありません"},
        {"1,2,3,", "'' は整数ではありません"},
        {"1,,3,4", "'' は整数ではありません"},
        {"1,2,3,0x10", "'0x10' は整数ではありません"},
        {"1,2,\"3 4\",5", "'3 4' は整数ではありません"},
        {"1,2,3,\"a\"\"b\"", "'a\"b' は整数ではありません"},
        {"1,2,3,99999999999", "'99999999999' は整数ではありません"},
        {"a,b,c,d", "'a' は整数ではありません"},
    };
    for (const auto& c : cases) {
        try {
            StrToRect(c.text);
            // Reached only when StrToRect returns, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no error: " << c.text;
        } catch (const TConvertError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(StrToRectTest, RectToStrJoinsWithCommas) {
    EXPECT_EQ(RectToStr({206, 151, 939, 741}), "206,151,939,741");
    // 2147483648 does not fit an int, so the smallest int is written as a subtraction.
    EXPECT_EQ(RectToStr({-1, 0, 2147483647, -2147483647 - 1}), "-1,0,2147483647,-2147483648");
}

TEST_F(SettingsTest, APositionIsReadThroughStrToRect) {
    // A Position that is present but short gives StrToRect's fallback, not kCurrent, which is only
    // for a missing key.
    EXPECT_EQ(ReadPlacement(Load("[Placement]\nPosition=10,20,30\n"), kCurrent).Position,
              (TRect{0, 0, 640, 480}));
    // The outer quotes must be gone before StrToRect sees the value; otherwise the four numbers
    // would be a single item and give the fallback.
    EXPECT_EQ(
        ReadPlacement(Load("[Placement]\nPosition=\" 10 20 300 400 \"\nShowCmd=2\n"), kCurrent).Position,
        (TRect{10, 20, 300, 400}));
    // The error passes through ReadPlacement, so a caller must be ready for it.
    EXPECT_THROW(ReadPlacement(Load("[Placement]\nPosition=1,2,3,z\n"), kCurrent), TConvertError);
}

} // namespace
} // namespace test
} // namespace yotsubane
