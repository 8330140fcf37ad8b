// SPDX-License-Identifier: MIT
#pragma once
// Songs for the tests: a bare MP3, FLAC or M4A container written byte by
// byte, then tagged by TagLib's own writer, so that the reader is tested on
// the tags a real tagger writes. Built where the build has TagLib
// (YOTSUBANE_TEST_SONGS).

#include <string>

namespace yotsubane::test {

enum class SongKind { Mp3, Flac, M4a };

struct TSongTags {
    std::string artist;
    std::string album;
    std::string title;
    std::string genre;
    unsigned track = 0; // 0: none
    unsigned year = 0;
    std::string disc; // "2/3"; empty: none
};

// Writes the song at `path`; false when TagLib would not tag it.
bool WriteSong(const std::string& path, SongKind kind, const TSongTags& tags);
// ".mp3", ".flac", ".m4a".
std::string ExtensionOf(SongKind kind);

} // namespace yotsubane::test
