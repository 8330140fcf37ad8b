// SPDX-License-Identifier: MIT
// Names from a file's fields: the format, the cleaning of values, files
// that lack a field, and the plan and batch around them.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BatchFixture.h"
#include "engine/ComposeNewName.h"
#include "engine/RenamePlan.h"
#include "engine/TagName.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"
#ifdef YOTSUBANE_TEST_SONGS
#include "support/SampleSongs.h"
#endif

namespace yotsubane {
namespace {

const TMediaFields kSong{{"artist", "The Band"}, {"title", "Song"}, {"track", "7"},
                         {"disc", "12"},         {"year", "1994"},  {"camera", "X100V"}};

TEST(TagNameFormat, FieldsWidthsBracesAndTheRest) {
    const struct {
        const char* format;
        const char* name;
        const char* missing;
        bool photo = false; // uses a photo field, which not every build reads
    } cases[] = {
        {"{track:02} {artist} - {title}", "07 The Band - Song", ""},
        {"{track}", "7", ""},
        {"{track:2}", "07", ""},
        {"{track:03}_{disc:1}", "007_12", ""}, // never cut, only filled
        {"{artist:03}", "The Band", ""},       // a text is no number: no zeros
        {"{{{title}}}", "{Song}", ""},
        {"曲 {title}「{year}」", "曲 Song「1994」", ""},
        {"{camera}", "X100V", "", true},
        {"no fields", "no fields", ""},
        {"", "", ""},
        {"{album} {genre}", " ", "album"}, // the first missing one is named
        {"{title} {lens}", "Song ", "lens", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        if (c.photo && !FieldKindAvailable(TFieldKind::Photo)) continue;
        const TTagName got = FormatTagName(c.format, kSong);
        EXPECT_EQ(got.missing, c.missing);
        if (got.missing.empty()) {
            EXPECT_EQ(got.name, c.name);
        }
        EXPECT_EQ(TagFormatProblem(c.format), std::nullopt);
    }
    // A format that cannot be used (kept in a settings file) names no file.
    UseLanguage(Language::Japanese);
    for (const char* bad : {"{title} {composer}", "{title", "{track:0} {title}"}) {
        SCOPED_TRACE(bad);
        const TTagName got = FormatTagName(bad, kSong);
        EXPECT_EQ(got.missing, *TagFormatProblem(bad));
        TRenameSettings s = ClearedRenameSettings();
        s.TagName = true;
        s.TagName_Format = bad;
        TSequenceCounter counter = StartCounter(s);
        const TFileDate date{std::nullopt, {}, kSong};
        EXPECT_EQ(ComposeNewName("a.mp3", s, counter, &date), "a.mp3");
    }
}

// Whatever a tag holds, the name holds nothing a volume refuses.
TEST(TagNameFormat, ValuesAreCleanedOfWhatVolumesRefuse) {
    const TMediaFields fields{{"artist", "AC/DC"}, {"title", "What? \"Now\" <1|2> a\\b:c*\t\n\x7f"}};
    EXPECT_EQ(FormatTagName("{artist} - {title}", fields).name, "AC_DC - What_ _Now_ _1_2_ a_b_c____");
    // The format's own text is the user's: a slash there stays, and the plan
    // shows such a name as invalid.
    EXPECT_EQ(FormatTagName("{artist}/x", fields).name, "AC_DC/x");
}

TEST(TagNameFormat, ProblemsAreToldInTheUsersLanguage) {
    UseLanguage(Language::Japanese);
    const struct {
        const char* format;
        const char* part;
    } cases[] = {
        {"{artist", "{ が閉じていません"},
        {"artist}", "} に対応する { がありません"},
        {"{composer}", "{composer} は使えない項目です"},
        {"{Artist}", "{Artist} は使えない項目です"}, // names are lowercase, as documented
        {"{track:0}", "{track} の桁数は 1 から 9"},
        {"{track:10}", "{track} の桁数は 1 から 9"},
        {"{track:x}", "{track} の桁数は 1 から 9"},
        {"{}", "{} は使えない項目です"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const auto problem = TagFormatProblem(c.format);
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(c.part), std::string::npos) << *problem;
    }
    UseLanguage(Language::English);
    const auto english = TagFormatProblem("{composer}");
    ASSERT_TRUE(english);
    EXPECT_NE(english->find("composer"), std::string::npos);
    EXPECT_EQ(english->find("使えない"), std::string::npos) << *english;
    UseLanguage(Language::Japanese);
}

TEST(TagNameFormat, OnlyTheKindsUsedAreRead) {
    const struct {
        const char* format;
        bool music;
        bool photo;
    } cases[] = {
        {"{artist}", true, false},       {"{iso} {width}x{height}", false, true},
        {"{year} {camera}", true, true}, {"plain", false, false},
        {"{{artist}}", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const TFieldKinds kinds = FieldKindsOf(c.format);
        EXPECT_EQ(kinds.music, c.music);
        EXPECT_EQ(kinds.photo, c.photo);
    }
}

TRenameSettings Tagged(const char* format) {
    TRenameSettings s = ClearedRenameSettings();
    s.TagName = true;
    s.TagName_Format = format;
    return s;
}

TFileDate WithFields(TMediaFields fields) {
    TFileDate date;
    date.fields = std::move(fields);
    return date;
}

// The other options apply to a name from the fields as to a listed name; a
// file without a field keeps its whole name and uses no number.
TEST(TagNameCompose, OptionsApplyAndAFileWithoutAFieldKeepsItsName) {
    TRenameSettings s = Tagged("{track:02} {title}");
    s.Sequence = true;
    s.NumberLength = 1;
    s.UpperLower = true;
    s.UpperLowerIndex = 1;
    s.Prefix = true;
    s.Prefix_Value = "CD1-";
    s.DateName = true; // the fields win over the date
    const TFileDates dates{WithFields(kSong), WithFields({{"title", "Only a title"}}),
                           WithFields({{"track", "3"}, {"title", "Third"}})};
    const std::vector<std::string> listed{"a.MP3", "b.MP3", "c.MP3"};
    TSequenceCounter counter = StartCounter(s);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < listed.size(); ++i)
        names.push_back(ComposeNewName(listed[i], s, counter, &dates[i]));
    EXPECT_EQ(names, (std::vector<std::string>{"CD1-07 song0.mp3", "b.MP3", "CD1-03 third1.mp3"}));
    EXPECT_EQ(MissingTagField(&dates[1], s), "track");
    EXPECT_EQ(MissingTagField(&dates[0], s), std::nullopt);
    EXPECT_EQ(MissingTagField(nullptr, s), "track");
    EXPECT_EQ(MissingTagField(&dates[1], ClearedRenameSettings()), std::nullopt);
    EXPECT_TRUE(NamesChange(Tagged("{title}")));
}

// The plan shows a file that keeps its name as unchanged, so the batch passes
// over it; two songs of one title meet as any two names do.
TEST(TagNameCompose, ThePlanKeepsFilesWithoutAFieldAndMarksDuplicates) {
    const TRenameSettings s = Tagged("{artist} - {title}");
    const std::vector<std::string> listed{"1.flac", "2.flac", "3.flac"};
    std::vector<TFolderEntry> folder;
    for (const auto& name : listed) folder.push_back({name, false});
    const TFileDates dates{WithFields(kSong), WithFields({{"title", "Song"}}), WithFields(kSong)};
    const auto fs = MakeNativeFileSystem();
    const TPlan plan = PlanRenames(folder, listed, s, *fs, false, &dates);
    EXPECT_EQ(plan[0].newName, "The Band - Song.flac");
    EXPECT_EQ(plan[0].status, TPlanStatus::Renamed);
    EXPECT_EQ(plan[1].newName, "2.flac");
    EXPECT_EQ(plan[1].status, TPlanStatus::Unchanged);
    EXPECT_EQ(plan[2].status, TPlanStatus::Duplicate);
}

#ifdef YOTSUBANE_TEST_SONGS
// A batch given no fields reads its own, only of the kinds the format uses,
// and passes over the song that lacks one.
class TagBatchTest : public test::BatchTest {};

TEST_F(TagBatchTest, TheBatchReadsTheFieldsItIsNotGiven) {
    test::TSongTags tags;
    tags.artist = "Band";
    tags.title = "One";
    ASSERT_TRUE(test::WriteSong(dir / "a.mp3", test::SongKind::Mp3, tags));
    tags.artist.clear();
    ASSERT_TRUE(test::WriteSong(dir / "b.m4a", test::SongKind::M4a, tags));
    const TRenameSettings s = Tagged("{artist} - {title}");
    ASSERT_TRUE(Run({"a.mp3", "b.m4a"}, s));
    EXPECT_EQ(test::ListNames(dir.Path()), (std::set<std::string>{"Band - One.mp3", "b.m4a"}));
}
#endif

} // namespace
} // namespace yotsubane
