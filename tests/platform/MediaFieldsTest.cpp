// SPDX-License-Identifier: MIT
// The fields names are made from, read from songs tagged by TagLib's writer
// and photos written by hand, in a temporary folder.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/MediaFields.h"
#include "support/SamplePhotos.h"
#include "support/SampleSongs.h"
#include "support/TempDir.h"

namespace yotsubane {
namespace {

using test::SongKind;

constexpr TFieldKinds kMusic{true, false};
constexpr TFieldKinds kPhoto{false, true};
constexpr TFieldKinds kBoth{true, true};

test::TSongTags FullTags() {
    test::TSongTags t;
    t.artist = "槇原 敬之";
    t.album = "Home Sweet Home";
    t.title = "AC/DC: \"Live\"";
    t.genre = "J-Pop";
    t.track = 7;
    t.year = 1994;
    t.disc = "2/3";
    return t;
}

TEST(MediaFieldsTest, ReadsEverySongFieldFromEachContainer) {
    const test::TempDir dir;
    const TMediaFields expected{{"artist", "槇原 敬之"},
                                {"album", "Home Sweet Home"},
                                {"title", "AC/DC: \"Live\""},
                                {"genre", "J-Pop"},
                                {"track", "7"},
                                {"year", "1994"},
                                {"disc", "2"}};
    for (const SongKind kind : {SongKind::Mp3, SongKind::Flac, SongKind::M4a}) {
        const std::string path = dir / ("song" + test::ExtensionOf(kind));
        SCOPED_TRACE(path);
        ASSERT_TRUE(test::WriteSong(path, kind, FullTags()));
        EXPECT_EQ(ReadMediaFields(path, kMusic), expected);
        // A song has no camera: asking for both gives the same.
        EXPECT_EQ(ReadMediaFields(path, kBoth), expected);
        EXPECT_EQ(ReadMediaFields(path, kPhoto), TMediaFields{});
    }
}

// Empty texts, track 0 and year 0 are what a tagger writes for "none":
// absent fields, never empty ones.
TEST(MediaFieldsTest, FieldsATagLacksAreAbsent) {
    const test::TempDir dir;
    test::TSongTags partial;
    partial.title = "  Intro  ";
    for (const SongKind kind : {SongKind::Mp3, SongKind::Flac, SongKind::M4a}) {
        const std::string path = dir / ("partial" + test::ExtensionOf(kind));
        SCOPED_TRACE(path);
        ASSERT_TRUE(test::WriteSong(path, kind, partial));
        EXPECT_EQ(ReadMediaFields(path, kMusic), (TMediaFields{{"title", "Intro"}}));
    }
}

TEST(MediaFieldsTest, ReadsAPhotosCameraAndSize) {
    if (!FieldKindAvailable(TFieldKind::Photo)) GTEST_SKIP() << "this build reads no photo fields";
    const test::TempDir dir;
    test::TExifFields exif;
    exif.make = "Canon";
    exif.model = "Canon EOS R6";
    exif.lensModel = "RF24-105mm F4 L IS USM";
    exif.iso = 800;
    for (const auto format : {test::SampleFormat::Jpeg, test::SampleFormat::Tiff, test::SampleFormat::Heif}) {
        const std::string path = dir / ("photo" + test::ExtensionOf(format));
        SCOPED_TRACE(path);
        test::WriteFile(path, test::SamplePhoto(format, exif));
        TMediaFields got = ReadMediaFields(path, kPhoto);
        // HEIF's size is in boxes the sample leaves out.
        if (format != test::SampleFormat::Heif) {
            EXPECT_EQ(got["width"], "1");
            EXPECT_EQ(got["height"], "1");
        }
        got.erase("width");
        got.erase("height");
        EXPECT_EQ(got, (TMediaFields{{"make", "Canon"},
                                     {"camera", "Canon EOS R6"},
                                     {"lens", "RF24-105mm F4 L IS USM"},
                                     {"iso", "800"}}));
    }
}

TEST(MediaFieldsTest, NothingFromFilesOfNoKindOrDamaged) {
    const test::TempDir dir;
    const std::string path = dir / "whole.mp3";
    ASSERT_TRUE(test::WriteSong(path, SongKind::Mp3, FullTags()));
    const std::string song = test::ReadFile(path);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text.mp3", "not a song\n"},
        {"empty.flac", ""},
        {"cut.mp3", song.substr(0, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(dir / c.name, c.bytes);
        EXPECT_EQ(ReadMediaFields(dir / c.name, kBoth), TMediaFields{});
    }
    // A photo without EXIF still has its size, and nothing else.
    test::WriteFile(dir / "plain.jpg", test::SamplePhoto(test::SampleFormat::Jpeg, {}));
    const TMediaFields size = FieldKindAvailable(TFieldKind::Photo)
                                  ? TMediaFields{{"height", "1"}, {"width", "1"}}
                                  : TMediaFields{};
    EXPECT_EQ(ReadMediaFields(dir / "plain.jpg", kBoth), size);
    test::MakeDir(dir / "folder.mp3");
    EXPECT_EQ(ReadMediaFields(dir / "folder.mp3", kBoth), TMediaFields{});
    EXPECT_EQ(ReadMediaFields(dir / "missing.mp3", kBoth), TMediaFields{});
}

// The listing reads on several threads: TagLib and exiv2 on many files at
// once give what each gives alone.
TEST(MediaFieldsTest, ThreadsReadingAtOnceGetTheSameAnswers) {
    const test::TempDir dir;
    std::vector<std::string> paths;
    for (const SongKind kind : {SongKind::Mp3, SongKind::Flac, SongKind::M4a}) {
        paths.push_back(dir / ("song" + test::ExtensionOf(kind)));
        ASSERT_TRUE(test::WriteSong(paths.back(), kind, FullTags()));
    }
    test::TExifFields exif;
    exif.model = "X100V";
    paths.push_back(dir / "photo.jpg");
    test::WriteFile(paths.back(), test::SamplePhoto(test::SampleFormat::Jpeg, exif));
    std::vector<TMediaFields> expected;
    for (const auto& p : paths) expected.push_back(ReadMediaFields(p, kBoth));
    std::vector<std::vector<TMediaFields>> answers(8);
    std::vector<std::thread> threads;
    for (auto& mine : answers)
        threads.emplace_back([&paths, &mine] {
            for (int round = 0; round < 20; ++round)
                for (const auto& p : paths) mine.push_back(ReadMediaFields(p, kBoth));
        });
    for (auto& t : threads) t.join();
    for (const auto& mine : answers)
        for (std::size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(mine[i], expected[i % paths.size()]);
}

} // namespace
} // namespace yotsubane
