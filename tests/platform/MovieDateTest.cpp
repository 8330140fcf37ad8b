// SPDX-License-Identifier: MIT
// The creation date of QuickTime and MP4 movies written box by box into a
// temporary folder, read by the same entry as a photo's date taken.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/MovieDate.h"
#include "platform/PhotoDate.h"
#include "support/SampleMovies.h"
#include "support/SamplePhotos.h"
#include "support/TempDir.h"
#include "support/ZoneScope.h"

namespace yotsubane {
namespace {

using test::MovieKind;
using test::TMovieFields;

// 2024-05-05 22:08:09 UTC: 07:08:09 the next morning in Tokyo.
const FileTime kUtc = *FromUtc({2024, 5, 5, 22, 8, 9});
const std::uint64_t kCreated = test::kMovieEpochShift + static_cast<std::uint64_t>(kUtc.seconds);

std::optional<TPhotoDate> ReadSample(const test::TempDir& dir, const std::string& name,
                                     const std::string& bytes) {
    test::WriteFile(dir / name, bytes);
    return ReadPhotoDate(dir / name);
}

// What the header's UTC time is shown as here, with the offset that makes it
// the same moment.
TPhotoDate HeaderDate() {
    const LocalDateTime local = *ToLocal(kUtc);
    return {local, 0, static_cast<int>((FromUtc(local)->seconds - kUtc.seconds) / 60)};
}

TMovieFields Fields(std::uint64_t created, std::string creationDate = {}, std::string qtDay = {},
                    std::string iTunesDay = {}) {
    TMovieFields f;
    f.created = created;
    f.creationDate = std::move(creationDate);
    f.quickTimeDay = std::move(qtDay);
    f.iTunesDay = std::move(iTunesDay);
    return f;
}

struct MovieCase {
    const char* what;
    TMovieFields fields;
    std::optional<TPhotoDate> expected;
};

std::vector<MovieCase> MovieCases() {
    const TPhotoDate phone{{2024, 5, 6, 7, 8, 9}, 0, 540};
    const TPhotoDate day{{2023, 1, 2, 3, 4, 5}, 0, 0};
    TMovieFields longTimes = Fields(kCreated);
    longTimes.longTimes = true;
    TMovieFields behindAnotherKey = Fields(kCreated, "2024-05-06T07:08:09+0900");
    behindAnotherKey.otherKeyValue = "Apple";
    TMovieFields longMdat = Fields(kCreated);
    longMdat.longMdat = true;
    return {
        {"header only", Fields(kCreated), HeaderDate()},
        {"header, 64-bit times", longTimes, HeaderDate()},
        {"header after a 64-bit picture box", longMdat, HeaderDate()},
        {"header of zero is no date", Fields(0), std::nullopt},
        {"phone's creation date wins", Fields(kCreated, "2024-05-06T07:08:09+0900", "2001-01-01T00:00:00Z"),
         phone},
        {"creation date as the second key", behindAnotherKey, phone},
        {"creation date without header", Fields(0, "2024-05-06T07:08:09+0900"), phone},
        {"creation date with a fraction and a colon", Fields(0, "2024-05-06T07:08:09.250+09:00"),
         TPhotoDate{{2024, 5, 6, 7, 8, 9}, 250'000'000, 540}},
        {"QuickTime day beats the header", Fields(kCreated, {}, "2023-01-02T03:04:05Z"), day},
        {"iTunes day", Fields(0, {}, {}, "2023-01-02T03:04:05Z"), day},
        {"day without an offset is the wall clock", Fields(0, {}, "2023-01-02 03:04:05"),
         TPhotoDate{{2023, 1, 2, 3, 4, 5}, 0, std::nullopt}},
        {"a year alone falls to the header", Fields(kCreated, {}, "2023"), HeaderDate()},
        {"junk creation date falls to the day", Fields(0, "yesterday", "2023-01-02T03:04:05Z"), day},
        {"no real date falls to the header", Fields(kCreated, "2024-02-30T07:08:09+0900"), HeaderDate()},
        {"nothing at all", Fields(0), std::nullopt},
    };
}

TEST(MovieDateTest, ReadsEachDateInItsOrderFromBothKindsAndLayouts) {
    const test::TempDir dir;
    int n = 0;
    for (const auto& c : MovieCases())
        for (const MovieKind kind : {MovieKind::QuickTime, MovieKind::Mp4})
            for (const bool indexFirst : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + test::ExtensionOf(kind) +
                             (indexFirst ? ", moov first" : ""));
                TMovieFields f = c.fields;
                f.indexFirst = indexFirst;
                const std::string bytes = test::SampleMovie(kind, f);
                EXPECT_EQ(ReadSample(dir, std::to_string(n++) + test::ExtensionOf(kind), bytes), c.expected);
                const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
                EXPECT_EQ(ReadMovieDate(TMemoryBytes(raw, bytes.size())), c.expected);
            }
}

#ifndef _WIN32 // Windows takes its own zone, whatever TZ says
TEST(MovieDateTest, HeaderTimeIsShownInTheLocalZone) {
    const test::ZoneScope tokyo(test::kTokyoZone);
    const test::TempDir dir;
    const auto got = ReadSample(dir, "clip.mov", test::SampleMovie(MovieKind::QuickTime, Fields(kCreated)));
    EXPECT_EQ(got, (TPhotoDate{{2024, 5, 6, 7, 8, 9}, 0, 540}));
    ASSERT_TRUE(got);
    EXPECT_EQ(PhotoDateTime(*got), kUtc);
}
#endif

TEST(MovieDateTest, TheContentDecidesNotTheExtension) {
    const test::TempDir dir;
    const std::string movie = test::SampleMovie(MovieKind::Mp4, Fields(kCreated));
    EXPECT_EQ(ReadSample(dir, "clip.jpg", movie), HeaderDate());
    EXPECT_EQ(ReadSample(dir, "clip", movie), HeaderDate());
    test::TExifFields exif;
    exif.dateTimeOriginal = "2024:05:06 07:08:09";
    EXPECT_FALSE(LooksLikeMovie(test::SamplePhoto(test::SampleFormat::Heif, exif)));
    EXPECT_FALSE(LooksLikeMovie(test::SamplePhoto(test::SampleFormat::Jpeg, exif)));
    EXPECT_TRUE(LooksLikeMovie(movie));
    std::string song = movie;
    song.replace(8, 4, "M4A ");
    EXPECT_FALSE(LooksLikeMovie(song));
    EXPECT_EQ(ReadSample(dir, "song.m4a", song), std::nullopt);
    EXPECT_TRUE(LooksLikeMovie(std::string("\0\0\0\x08wide\0\0\0\x10mdat", 16))); // no ftyp, as older cameras
}

// Cut, lying or looping trees: no date, no hang, no read past the end.
TEST(MovieDateTest, NoDateFromDamagedTrees) {
    const test::TempDir dir;
    TMovieFields f = Fields(kCreated, "2024-05-06T07:08:09+0900");
    f.indexFirst = true;
    const std::string whole = test::SampleMovie(MovieKind::QuickTime, f);
    const std::size_t moovAt = 20;
    std::string tooLong = whole;
    tooLong[moovAt + 0] = '\x7F'; // moov claims two gigabytes
    std::string zeroMvhd = whole;
    zeroMvhd.replace(moovAt + 8, 4, std::string(4, '\0')); // mvhd of size 0: to moov's end
    std::string tinyBox = whole;
    tinyBox.replace(moovAt + 8, 4, std::string("\0\0\0\x04", 4)); // smaller than its header
    const struct {
        const char* name;
        std::string bytes;
        std::optional<TPhotoDate> expected;
    } cases[] = {
        {"cut in the header.mov", whole.substr(0, moovAt + 20), std::nullopt},
        {"cut in the metadata.mov", whole.substr(0, whole.size() - 60), std::nullopt},
        {"moov too long.mov", tooLong, std::nullopt},
        // The header swallows the metadata; its own time is still whole.
        {"mvhd to the end.mov", zeroMvhd, HeaderDate()},
        {"box smaller than its header.mov", tinyBox, std::nullopt},
        {"ftyp only.mov", whole.substr(0, moovAt), std::nullopt},
        {"whole.mov", whole, TPhotoDate{{2024, 5, 6, 7, 8, 9}, 0, 540}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadSample(dir, c.name, c.bytes), c.expected);
    }
    // Thousands of empty boxes before the index: given up, quickly.
    std::string crowded = whole.substr(0, moovAt);
    for (int i = 0; i < 20000; ++i)
        crowded += std::string("\0\0\0\x08"
                               "free",
                               8);
    EXPECT_EQ(ReadSample(dir, "crowded.mov", crowded + whole.substr(moovAt)), std::nullopt);
}

TEST(MovieDateTest, ParsesTheTextForms) {
    const struct {
        const char* text;
        std::optional<TPhotoDate> expected;
    } cases[] = {
        {"2024-05-06T07:08:09+0900", TPhotoDate{{2024, 5, 6, 7, 8, 9}, 0, 540}},
        {"2024-05-06T07:08:09+09:00", TPhotoDate{{2024, 5, 6, 7, 8, 9}, 0, 540}},
        {"2024-05-06T07:08:09-0230", TPhotoDate{{2024, 5, 6, 7, 8, 9}, 0, -150}},
        {"2024-05-06T07:08:09+09", TPhotoDate{{2024, 5, 6, 7, 8, 9}, 0, 540}},
        {"2024-05-06T07:08:09Z", TPhotoDate{{2024, 5, 6, 7, 8, 9}, 0, 0}},
        {"2024-05-06 07:08:09", TPhotoDate{{2024, 5, 6, 7, 8, 9}, 0, std::nullopt}},
        {"20240506T070809Z", TPhotoDate{{2024, 5, 6, 7, 8, 9}, 0, 0}},
        {"2024-05-06T07:08Z", TPhotoDate{{2024, 5, 6, 7, 8, 0}, 0, 0}},
        {"2024-05-06T07:08:09.5", TPhotoDate{{2024, 5, 6, 7, 8, 9}, 500'000'000, std::nullopt}},
        {"2024-05-06T07:08:09.1234567891+0100", TPhotoDate{{2024, 5, 6, 7, 8, 9}, 123'456'789, 60}},
        {" 2024-05-06T07:08:09Z\0", TPhotoDate{{2024, 5, 6, 7, 8, 9}, 0, 0}},
        {"2024", std::nullopt},
        {"2024-05-06", std::nullopt},
        {"2024-05-06T", std::nullopt},
        {"2024-13-06T07:08:09Z", std::nullopt},
        {"2024-05-06T24:08:09Z", std::nullopt},
        {"2024-05-06T07:08:09+2400", std::nullopt},
        {"2024-05-06T07:08:09 junk", std::nullopt},
        {"2024-0506T07:08:09", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseIsoDateTime(c.text), c.expected);
    }
}

} // namespace
} // namespace yotsubane
