// SPDX-License-Identifier: MIT
// A song's tags by TagLib, whatever the container: FileRef reads the tag
// the format has (ID3v2 and ID3v1, Vorbis comments, MP4 items ...), without
// the audio properties, which would read the stream.

#include <taglib/fileref.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>

#include <string_view>

#include "FieldReaders.h"
#ifdef _WIN32
#include "WinPath.h"
#endif

namespace yotsubane {
namespace {

std::string Utf8(const TagLib::String& text) { return text.to8Bit(true); }

// "2/12" → "2": the number of the disc, not of how many.
std::string LeadingNumber(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    const std::string_view digits = text.substr(0, n);
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string() : std::string(digits.substr(first));
}

} // namespace

void ReadMusicFields(const std::string& path, TMediaFields& fields) {
    try {
        // Read-only: FileRef by a name opens the file for writing first,
        // which a reader of tags has no business doing, and which on
        // Windows keeps the other threads of the listing from reading it.
#ifdef _WIN32
        // Wide and literal, as every other call of the file system here.
        const auto wide = ToLiteralPath(path);
        if (!wide) return;
        TagLib::FileStream stream(wide->c_str(), true);
#else
        TagLib::FileStream stream(path.c_str(), true);
#endif
        if (!stream.isOpen()) return;
        const TagLib::FileRef file(&stream, false);
        if (file.isNull() || file.tag() == nullptr) return;
        const TagLib::Tag& tag = *file.tag();
        PutField(fields, "artist", Utf8(tag.artist()));
        PutField(fields, "album", Utf8(tag.album()));
        PutField(fields, "title", Utf8(tag.title()));
        PutField(fields, "genre", Utf8(tag.genre()));
        if (tag.track() != 0) PutField(fields, "track", std::to_string(tag.track()));
        if (tag.year() != 0) PutField(fields, "year", std::to_string(tag.year()));
        const TagLib::PropertyMap properties = file.file()->properties();
        const auto disc = properties.find("DISCNUMBER");
        if (disc != properties.end() && !disc->second.isEmpty())
            PutField(fields, "disc", LeadingNumber(Utf8(disc->second.front())));
    } catch (...) {
        // A damaged file is a file without tags.
    }
}

} // namespace yotsubane
