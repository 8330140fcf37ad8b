// SPDX-License-Identifier: MIT
#pragma once
// The readers behind ReadMediaFields, one per library.

#include <string>

#include "MediaFields.h"

namespace yotsubane {

// Into `fields`: what TagLib reads of a song's tags.
void ReadMusicFields(const std::string& path, TMediaFields& fields);
// Into `fields`: what exiv2 reads of a photo's EXIF and size.
void ReadPhotoFields(const std::string& path, TMediaFields& fields);

// Blanks and NULs around it dropped; the empty text is no value.
void PutField(TMediaFields& fields, std::string_view name, std::string_view value);

} // namespace yotsubane
