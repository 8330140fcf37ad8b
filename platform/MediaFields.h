// SPDX-License-Identifier: MIT
#pragma once
// Fields of a file's own tags that names can be made from: a song's tags
// through TagLib (MP3, FLAC, M4A, Ogg and the rest it knows), a photo's EXIF
// through exiv2. The Windows build has TagLib when it was built with it (the
// test scripts cross-build Debian's source) and no exiv2: FieldKindAvailable
// tells which kinds a build reads.
//
//   music: artist album title track disc year genre
//   photo: make camera lens iso width height
//
// A field the file does not have is absent: never an empty text, never 0.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace yotsubane {

using TMediaFields = std::map<std::string, std::string, std::less<>>;

enum class TFieldKind : unsigned char { Music = 1, Photo = 2 };

// The kind of a field's name; empty for a name no reader gives.
std::optional<TFieldKind> FieldKind(std::string_view name);
// Whether the field holds a number (track, disc, year, iso, width, height).
bool IsNumberField(std::string_view name);
// Every name, music then photo, for help texts.
std::string_view FieldNames();

struct TFieldKinds {
    bool music = false;
    bool photo = false;
};

// The fields of `kinds` the file holds; none for a file that cannot be read,
// is not of such a kind, or is damaged. Never throws; may run on several
// threads at once.
TMediaFields ReadMediaFields(const std::string& path, TFieldKinds kinds);

// Whether this build reads the fields of `kind`, and any at all.
bool FieldKindAvailable(TFieldKind kind);
bool MediaFieldsAvailable();

} // namespace yotsubane
