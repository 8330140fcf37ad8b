// SPDX-License-Identifier: MIT
#pragma once
// The date a QuickTime or MP4 movie was made, read from its box tree by a
// small reader of our own on every platform: the libraries that know these
// formats (libavformat, libmediainfo) would bring a media stack, and one
// more cross build for Windows, for three fields.
//
// In order of preference:
//   com.apple.quicktime.creationdate   moov/meta keys and ilst; phones write
//                                      the local time with its offset
//   ©day                               moov/udta, QuickTime text or an iTunes
//                                      "data" item; used when it has a time
//   mvhd creation time                 seconds since 1904 in UTC, shown in
//                                      local time here
// Nothing else is read: no track's own times, no edit lists.

#include <cstddef>
#include <optional>
#include <string_view>

#include "FileBytes.h"
#include "PhotoDate.h"

namespace yotsubane {

// Whether the first bytes of a file (16 are enough for most, up to 64 are
// looked at) start a movie's box tree rather than a HEIF or CR3 picture,
// whose boxes exiv2 reads, or a song in MP4 (M4A), which has no date taken.
bool LooksLikeMovie(std::string_view head);

// The movie's date; empty when none of the three is there or the tree is
// damaged. Reads a bounded number of boxes, never more than a few kilobytes
// of each, whatever the sizes in the file say.
std::optional<TPhotoDate> ReadMovieDate(const TByteSource& bytes);

// "2024-05-06T07:08:09+0900" and the forms around it: the date with "-" or
// nothing between its fields, "T" or a blank, seconds with a fraction or
// none, "Z", "+09:00", "+0900", "+09" or no offset. Empty without a full date
// and time.
std::optional<TPhotoDate> ParseIsoDateTime(std::string_view text);

} // namespace yotsubane
