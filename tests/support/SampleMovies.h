// SPDX-License-Identifier: MIT
#pragma once
// Tiny QuickTime and MP4 files written box by box: a movie header, the
// metadata phones and cameras write, and an empty picture box, so that the
// tests need no encoder.

#include <cstdint>
#include <string>

namespace yotsubane::test {

// Seconds from 1904-01-01, the movie epoch, to 1970-01-01.
inline constexpr std::uint64_t kMovieEpochShift = 2'082'844'800;

struct TMovieFields {
    std::uint64_t created = 0;    // mvhd creation time, seconds since 1904 UTC
    bool longTimes = false;       // mvhd version 1, 64-bit times
    std::string creationDate;     // com.apple.quicktime.creationdate, moov/meta keys and ilst
    std::string otherKeyValue;    // a key before it, com.apple.quicktime.make
    std::string quickTimeDay;     // moov/udta ©day as QuickTime text
    std::string iTunesDay;        // moov/udta/meta/ilst ©day as a data item
    bool indexFirst = false;      // moov before mdat; else after it, as cameras write
    bool longMdat = false;        // mdat with a 64-bit size
    std::uint64_t mdatBytes = 16; // picture bytes (zeros)
};

enum class MovieKind { QuickTime, Mp4 };

std::string SampleMovie(MovieKind kind, const TMovieFields& fields);
// ".mov", ".mp4".
std::string ExtensionOf(MovieKind kind);

} // namespace yotsubane::test
