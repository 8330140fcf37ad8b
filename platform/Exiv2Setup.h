// SPDX-License-Identifier: MIT
#pragma once
// exiv2's process-wide state, set up once for every reader of it, and what
// its readers are let read.

#include <exiv2/exiv2.hpp>

namespace yotsubane {

// Call before any use of exiv2; cheap after the first call.
void PrepareExiv2();

// Whether exiv2 took the file for a video (QuickTime, Matroska, RIFF, ASF).
// Its video readers put nothing in the EXIF that we read, and a damaged
// QuickTime file keeps one of them busy for seconds: such a file is left
// unread. Movies have their own reader (MovieDate.h).
bool IsVideo(const Exiv2::Image& image);

} // namespace yotsubane
