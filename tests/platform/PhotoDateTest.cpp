// SPDX-License-Identifier: MIT
// The date taken from real files in a temporary folder, made by hand in every
// format the reader claims.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/PhotoDate.h"
#include "support/SampleMovies.h"
#include "support/SamplePhotos.h"
#include "support/TempDir.h"

namespace yotsubane {
namespace {

using test::SampleFormat;
using test::TExifFields;

// The same moment as kWhenFields, in the form Exif stores it. The two must change together, since
// most rows write the one and expect the other.
constexpr const char* kWhen = "2024:05:06 07:08:09";
constexpr LocalDateTime kWhenFields{2024, 5, 6, 7, 8, 9};

// An empty offset means that the file told none, which is not the same answer as an offset of 0
// minutes.
TPhotoDate Taken(LocalDateTime local, std::int32_t ns = 0, std::optional<int> offset = {}) {
    return {local, ns, offset};
}

// The file stays in `dir` after the call, so a test that reads several samples gives each a name
// of its own.
std::optional<TPhotoDate> ReadSample(const test::TempDir& dir, const std::string& name,
                                     const std::string& bytes) {
    test::WriteFile(dir / name, bytes);
    return ReadPhotoDate(dir / name);
}

#ifdef _WIN32
// The property system gives the date in seconds, without its offset, and
// only for the formats Windows decodes by itself; under wine it may give
// nothing at all.
constexpr bool kFullReader = false;
// Probes with the plainest sample, a JPEG with its original date. Only the presence of an answer
// counts here: a reader that gives a wrong date still lets the tests run, and they then fail on
// it.
bool ReaderAnswers() {
    const test::TempDir dir;
    TExifFields f;
    f.dateTimeOriginal = kWhen;
    return ReadSample(dir, "probe.jpg", test::SamplePhoto(SampleFormat::Jpeg, f)).has_value();
}
// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would end the helper and the test would go on. The caller's semicolon ends the
// statement.
#define SKIP_UNLESS_READER_ANSWERS()                                                                         \
    if (!ReaderAnswers())                                                                                    \
    GTEST_SKIP() << "the property system reads no date taken here, not "                                     \
                    "even from a good JPEG (wine)"
#else
constexpr bool kFullReader = true;
// An expression without effect, so that the call with its semicolon is a valid statement here too.
#define SKIP_UNLESS_READER_ANSWERS() (void)0
#endif

// One sample to build and the answer due for it. An `expected` of nullopt means that the reader
// must find no date, not that the row goes unchecked.
struct DateCase {
    const char* what;
    SampleFormat format;
    TExifFields fields;
    std::optional<TPhotoDate> expected;
    // False where only exiv2's answer is known: formats Windows needs an
    // extension for, sub-seconds, offsets, and which fields stand in when the
    // original is missing.
    bool everywhere;
};

TExifFields Original(std::string date) {
    TExifFields f;
    f.dateTimeOriginal = std::move(date);
    return f;
}
TExifFields Digitized(std::string date) {
    TExifFields f;
    f.dateTimeDigitized = std::move(date);
    return f;
}
// Takes and returns the fields by value, so calls nest to set several of them. The member pointer
// names the field: With(Original(kWhen), &E::subSecOriginal, "5") keeps the date and adds the
// sub-second.
TExifFields With(TExifFields f, std::string TExifFields::*field, std::string value) {
    f.*field = std::move(value);
    return f;
}

// The date itself stays set, so a row built with this expects nullopt because of the damage and
// not because the date is missing.
TExifFields PointingPastTheEnd(TExifFields f) {
    f.offsetsPastEnd = true;
    return f;
}

std::vector<DateCase> DateCases() {
    using F = SampleFormat;
    using E = TExifFields;
    return {
        {"jpeg", F::Jpeg, Original(kWhen), Taken(kWhenFields), true},
        {"tiff", F::Tiff, Original(kWhen), Taken(kWhenFields), true},
        {"png eXIf", F::Png, Original(kWhen), Taken(kWhenFields), false},
        {"png raw profile", F::PngRawProfile, Original(kWhen), Taken(kWhenFields), false},
        {"webp", F::WebP, Original(kWhen), Taken(kWhenFields), false},
        {"heif", F::Heif, Original(kWhen), Taken(kWhenFields), false},
        {"avif", F::Avif, Original(kWhen), Taken(kWhenFields), false},
        {"cr2", F::Cr2, Original(kWhen), Taken(kWhenFields), false},
        {"create date only", F::Jpeg, Digitized("2023:12:31 23:59:58"), Taken({2023, 12, 31, 23, 59, 58}),
         false},
        {"create date only, heif", F::Heif, Digitized(kWhen), Taken(kWhenFields), false},
        {"original wins", F::Jpeg, With(Original(kWhen), &E::dateTimeDigitized, "2001:01:01 00:00:00"),
         Taken(kWhenFields), true},
        {"xmp beside exif", F::Jpeg, With(Original(kWhen), &E::xmpCreateDate, "2030-01-02T03:04:05"),
         Taken(kWhenFields), false},
        {"xmp only", F::Jpeg, With(E{}, &E::xmpCreateDate, "2030-01-02T03:04:05"), std::nullopt, false},
        {"modified is not taken", F::Jpeg, With(E{}, &E::modified, kWhen), std::nullopt, false},
        {"dashes", F::Jpeg, Original("2024-05-06 07:08:09"), Taken(kWhenFields), false},
        {"slashes", F::Jpeg, Original("2024/05/06 07:08:09"), Taken(kWhenFields), false},
        {"zero date", F::Jpeg, Original("0000:00:00 00:00:00"), std::nullopt, true},
        {"blank date", F::Jpeg, Original("                   "), std::nullopt, true},
        {"no real date", F::Jpeg, Original("2024:13:45 99:00:00"), std::nullopt, true},
        {"february 30", F::Tiff, Original("2023:02:30 12:00:00"), std::nullopt, true},
        {"no real original, the create date", F::Jpeg,
         With(Original("2024:13:45 99:00:00"), &E::dateTimeDigitized, kWhen), Taken(kWhenFields), false},
        {"offsets past the end", F::Jpeg, PointingPastTheEnd(Original(kWhen)), std::nullopt, true},
        {"sub-second 5", F::Jpeg, With(Original(kWhen), &E::subSecOriginal, "5"),
         Taken(kWhenFields, 500'000'000), false},
        {"sub-second 123", F::Tiff, With(Original(kWhen), &E::subSecOriginal, "123"),
         Taken(kWhenFields, 123'000'000), false},
        {"sub-second 000123456", F::Jpeg, With(Original(kWhen), &E::subSecOriginal, "000123456"),
         Taken(kWhenFields, 123'456), false},
        {"sub-second of the create date", F::Jpeg,
         With(With(Digitized(kWhen), &E::subSecDigitized, "25"), &E::subSecOriginal, "9"),
         Taken(kWhenFields, 250'000'000), false},
        {"offset east", F::Jpeg, With(Original(kWhen), &E::offsetOriginal, "+09:00"),
         Taken(kWhenFields, 0, 540), false},
        {"offset west", F::Heif, With(Original(kWhen), &E::offsetOriginal, "-02:30"),
         Taken(kWhenFields, 0, -150), false},
        {"offset junk", F::Jpeg, With(Original(kWhen), &E::offsetOriginal, "junk"), Taken(kWhenFields),
         false},
        {"offset of the create date", F::Jpeg,
         With(With(Digitized(kWhen), &E::offsetDigitized, "+01:00"), &E::offsetOriginal, "+05:00"),
         Taken(kWhenFields, 0, 60), false},
    };
}

TEST(PhotoDateTest, ReadsTheDateTakenFromEachCase) {
    SKIP_UNLESS_READER_ANSWERS();
    const test::TempDir dir;
    int n = 0;
    for (const auto& c : DateCases()) {
        SCOPED_TRACE(c.what);
        if (!kFullReader && !c.everywhere) continue;
        // The running number keeps the samples apart, as many rows share a format and so an
        // extension.
        const std::string name = std::to_string(n++) + test::ExtensionOf(c.format);
        const auto got = ReadSample(dir, name, test::SamplePhoto(c.format, c.fields));
        // Without the full reader, only the local time can be compared, and only where both sides
        // have a date. If just one has, the row goes on to the full comparison below and fails
        // there.
        if (!kFullReader && got && c.expected) {
            EXPECT_EQ(got->local, c.expected->local);
            continue;
        }
        EXPECT_EQ(got, c.expected);
    }
}

// Files that tell no date, whole or damaged; on every platform.
TEST(PhotoDateTest, NoDateFromFilesWithoutOneOrDamaged) {
    const test::TempDir dir;
    const auto jpeg = test::SamplePhoto(SampleFormat::Jpeg, Original(kWhen));
    const auto tiff = test::SamplePhoto(SampleFormat::Tiff, Original(kWhen));
    const auto heif = test::SamplePhoto(SampleFormat::Heif, Original(kWhen));
    // A movie that says it is a picture too goes to the picture reader,
    // which takes it for a video and reads nothing of it.
    test::TMovieFields dated;
    dated.creationDate = "2024-05-06T07:08:09+0900";
    std::string pictureBrand = test::SampleMovie(test::MovieKind::QuickTime, dated);
    pictureBrand.replace(16, 4, "heic");
    pictureBrand.replace(0, 4, std::string("\x00\xF7\x00\x14", 4)); // and its type box too long
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"plain.jpg", test::SamplePhoto(SampleFormat::Jpeg, {})},
        {"plain.png", test::SamplePhoto(SampleFormat::Png, {})},
        {"text.jpg", "not a photo at all\n"},
        {"empty.jpg", ""},
        {"cut.jpg", jpeg.substr(0, 40)},
        {"cut.tif", tiff.substr(0, 60)},
        {"cut.heic", heif.substr(0, heif.size() - 30)},
        {"cut.cr2", test::SamplePhoto(SampleFormat::Cr2, Original(kWhen)).substr(0, 70)},
        {"header only.jpg", jpeg.substr(0, 2)},
        {"movie with a picture's brand.mov", pictureBrand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadSample(dir, c.name, c.bytes), std::nullopt);
    }
    test::MakeDir(dir / "folder.jpg");
    EXPECT_EQ(ReadPhotoDate(dir / "folder.jpg"), std::nullopt);
    EXPECT_EQ(ReadPhotoDate(dir / "missing.jpg"), std::nullopt);
}

// Both the folder and the file have Japanese letters and a space in their names, so the UTF-8 path
// must reach the system's file functions unharmed.
TEST(PhotoDateTest, ReadsThroughAJapanesePath) {
    SKIP_UNLESS_READER_ANSWERS();
    const test::TempDir dir;
    const std::string folder = dir / "写真 フォルダ";
    test::MakeDir(folder);
    const std::string path = folder + test::kSeparator + "夏休み 2024年.jpg";
    test::WriteFile(path, test::SamplePhoto(SampleFormat::Jpeg, Original(kWhen)));
    const auto got = ReadPhotoDate(path);
    // Must be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->local, kWhenFields);
}

// The answers read one after another on this thread serve as the reference, so the test asks
// whether reading at once changes an answer, not whether the answer is right.
TEST(PhotoDateTest, ThreadsReadingAtOnceGetTheSameAnswers) {
    SKIP_UNLESS_READER_ANSWERS();
    const test::TempDir dir;
    std::vector<std::string> paths;
    std::vector<std::optional<TPhotoDate>> expected;
    for (const auto& c : DateCases()) {
        if (!kFullReader && !c.everywhere) continue;
        paths.push_back(dir / (std::to_string(paths.size()) + test::ExtensionOf(c.format)));
        test::WriteFile(paths.back(), test::SamplePhoto(c.format, c.fields));
        // Read before any thread starts, and kept at the same index as its path.
        expected.push_back(ReadPhotoDate(paths.back()));
    }
    // Sized in full before the threads start, so the references they hold stay valid. Each thread
    // appends to its own vector, which needs no lock.
    std::vector<std::vector<std::optional<TPhotoDate>>> answers(8);
    std::vector<std::thread> threads;
    for (auto& mine : answers)
        threads.emplace_back([&paths, &mine] {
            for (int round = 0; round < 20; ++round)
                for (const auto& p : paths) mine.push_back(ReadPhotoDate(p));
        });
    // The vectors may be read only after every thread has been joined.
    for (auto& t : threads) t.join();
    // Each thread goes through the paths 20 times in order, so answer i belongs to path i %
    // paths.size(): with 10 paths, answer 23 is the third reading of path 3.
    for (const auto& mine : answers)
        for (std::size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(mine[i], expected[i % paths.size()]);
}

} // namespace
} // namespace yotsubane
