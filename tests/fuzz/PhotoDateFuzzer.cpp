// SPDX-License-Identifier: MIT
// The date-taken reader on any bytes: it never crashes or throws, reads the
// same from memory as from a file of those bytes, and what it gives names a
// real date with a sub-second and an offset in range.
//
// The seeds in corpus/photo_date were written by tests/support/SamplePhotos:
// each format (CR2 for the raw ones) with DateTimeOriginal, a JPEG with XMP
// beside its EXIF, a JPEG with only the create date and its sub-second and
// offset, and one whose EXIF values point past its end; by
// tests/support/SampleMovies, a QuickTime movie with every date; and what
// the fuzzer found: a QuickTime movie whose file type names a HEIC brand,
// which kept exiv2's video reader busy for seconds.

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "platform/PhotoDate.h"

namespace {

// One file for this process, removed at exit.
class ScratchFile {
public:
    ScratchFile() {
        std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        pattern += "/yotsubane-photo-fuzz-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) close(fd);
        path_ = pattern;
    }
    ~ScratchFile() { unlink(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& Path() const { return path_; }
    void Fill(const std::uint8_t* data, std::size_t size) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

private:
    std::string path_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace yotsubane;
    static const ScratchFile file;
    const auto fromMemory = ReadPhotoDateFromMemory(data, size);
    file.Fill(data, size);
    FUZZ_CHECK(ReadPhotoDate(file.Path()) == fromMemory, "memory and file read differently");
    if (!fromMemory) return 0;
    FUZZ_CHECK(FromUtc(fromMemory->local).has_value(), "a date that names no real date: %s",
               FormatLocal(fromMemory->local).c_str());
    FUZZ_CHECK(fromMemory->nanoseconds >= 0 && fromMemory->nanoseconds < 1'000'000'000,
               "sub-second out of range: %d", static_cast<int>(fromMemory->nanoseconds));
    if (fromMemory->offsetMinutes)
        FUZZ_CHECK(*fromMemory->offsetMinutes > -24 * 60 && *fromMemory->offsetMinutes < 24 * 60,
                   "offset out of range: %d", *fromMemory->offsetMinutes);
    return 0;
}
