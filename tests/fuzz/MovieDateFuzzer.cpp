// SPDX-License-Identifier: MIT
// The movie box reader on any bytes, whatever their first box: it never
// crashes, never reads outside them, stops within its box budget, and what
// it gives names a real date with a sub-second and an offset in range. The
// text parser of its dates on the same bytes keeps the same promises.
//
// The seeds in corpus/movie_date were written by tests/support/SampleMovies:
// a QuickTime movie with every date, index after the pictures; an MP4 with
// 64-bit header times and an iTunes day, index first; a movie with only the
// header time behind a 64-bit picture box.

#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/MovieDate.h"

namespace {

void CheckDate(const std::optional<yotsubane::TPhotoDate>& date) {
    using namespace yotsubane;
    if (!date) return;
    FUZZ_CHECK(FromUtc(date->local).has_value(), "a date that names no real date: %s",
               FormatLocal(date->local).c_str());
    FUZZ_CHECK(date->nanoseconds >= 0 && date->nanoseconds < 1'000'000'000, "sub-second out of range: %d",
               static_cast<int>(date->nanoseconds));
    if (date->offsetMinutes)
        FUZZ_CHECK(*date->offsetMinutes > -24 * 60 && *date->offsetMinutes < 24 * 60,
                   "offset out of range: %d", *date->offsetMinutes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace yotsubane;
    CheckDate(ReadMovieDate(TMemoryBytes(data, size)));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckDate(ParseIsoDateTime(text));
    (void)LooksLikeMovie(text);
    return 0;
}
