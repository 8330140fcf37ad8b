// SPDX-License-Identifier: MIT
#include "SampleSongs.h"

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include "TempDir.h"
#ifdef _WIN32
#include "platform/WinPath.h"
#endif

namespace yotsubane::test {
namespace {

void PutBe(std::string& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Box(const std::string& type, const std::string& data) {
    std::string out;
    PutBe(out, data.size() + 8, 4);
    return out + type + data;
}

// Three MPEG-1 layer III frames of silence, 128 kbit/s at 44.1 kHz.
std::string Mp3() {
    std::string frame("\xFF\xFB\x90\x64", 4);
    frame += std::string(417 - 4, '\0');
    return frame + frame + frame;
}

// The stream info block alone, marked last: 44.1 kHz, stereo, 16 bits.
std::string Flac() {
    std::string info;
    PutBe(info, 4096, 2); // smallest block
    PutBe(info, 4096, 2); // largest block
    PutBe(info, 0, 3);    // smallest frame: unknown
    PutBe(info, 0, 3);    // largest frame
    std::uint64_t packed =
        (std::uint64_t{44100} << 44) | (std::uint64_t{1} << 41) | (std::uint64_t{15} << 36);
    PutBe(info, packed, 8);        // rate, channels - 1, bits - 1, no samples counted
    info += std::string(16, '\0'); // MD5 unknown
    std::string out = "fLaC";
    out += '\x80'; // last block, STREAMINFO
    PutBe(out, info.size(), 3);
    return out + info;
}

// ftyp "M4A ", a movie header and an empty picture box: enough for TagLib
// to add its udta/meta/ilst.
std::string M4a() {
    std::string mvhd(4, '\0');
    PutBe(mvhd, 0, 4);
    PutBe(mvhd, 0, 4);
    PutBe(mvhd, 1000, 4);
    PutBe(mvhd, 0, 4);
    PutBe(mvhd, 0x00010000, 4);
    PutBe(mvhd, 0x0100, 2);
    mvhd += std::string(10, '\0');
    for (const std::uint32_t m : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u}) PutBe(mvhd, m, 4);
    mvhd += std::string(24, '\0');
    PutBe(mvhd, 1, 4);
    return Box("ftyp", std::string("M4A \0\0\0\0M4A mp42isom", 20)) + Box("moov", Box("mvhd", mvhd)) +
           Box("mdat", std::string(8, '\0'));
}

} // namespace

bool WriteSong(const std::string& path, SongKind kind, const TSongTags& tags) {
    WriteFile(path, kind == SongKind::Mp3 ? Mp3() : kind == SongKind::Flac ? Flac() : M4a());
#ifdef _WIN32
    const auto wide = ToLiteralPath(path);
    if (!wide) return false;
    TagLib::FileRef file(wide->c_str(), false);
#else
    TagLib::FileRef file(path.c_str(), false);
#endif
    if (file.isNull() || file.tag() == nullptr) return false;
    TagLib::Tag& tag = *file.tag();
    tag.setArtist(TagLib::String(tags.artist, TagLib::String::UTF8));
    tag.setAlbum(TagLib::String(tags.album, TagLib::String::UTF8));
    tag.setTitle(TagLib::String(tags.title, TagLib::String::UTF8));
    tag.setGenre(TagLib::String(tags.genre, TagLib::String::UTF8));
    tag.setTrack(tags.track);
    tag.setYear(tags.year);
    if (!tags.disc.empty()) {
        TagLib::PropertyMap properties = file.file()->properties();
        properties.replace("DISCNUMBER", TagLib::StringList(TagLib::String(tags.disc, TagLib::String::UTF8)));
        file.file()->setProperties(properties);
    }
    return file.save();
}

std::string ExtensionOf(SongKind kind) {
    return kind == SongKind::Mp3 ? ".mp3" : kind == SongKind::Flac ? ".flac" : ".m4a";
}

} // namespace yotsubane::test
