// SPDX-License-Identifier: MIT
// Fills a folder with phone media for bench/media_dates.sh: HEIC photos with
// their EXIF date taken and QuickTime movies with the phone's creation date
// (behind picture bytes, the index at the end, as phones write them), each a
// second apart, and prints for each file its name, a tab and the name it
// takes from its date ("yyyymmdd_hhnnss").
//
//   make_media_folder FOLDER COUNT heic|mixed|mov [PICTURE_BYTES]
// mixed alternates the two; PICTURE_BYTES (default 65536) of each movie's
// pictures stand between its header and its index.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "support/SampleMovies.h"
#include "support/SamplePhotos.h"

namespace {

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

struct Moment {
    int year, month, day, hour, minute, second;
};

// 2024-05-06 07:08:09 and `seconds` after it.
Moment After(long seconds) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 6;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = static_cast<int>(9 + seconds);
    (void)timegm(&t); // normalises the fields
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::string Fields(const Moment& m, const char* dateSep, const char* between) {
    return std::to_string(m.year) + dateSep + Two(m.month) + dateSep + Two(m.day) + between + Two(m.hour) +
           ":" + Two(m.minute) + ":" + Two(m.second);
}

std::string Name(const Moment& m) {
    return std::to_string(m.year) + Two(m.month) + Two(m.day) + "_" + Two(m.hour) + Two(m.minute) +
           Two(m.second);
}

bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    using namespace yotsubane::test;
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_media_folder FOLDER COUNT heic|mixed|mov [PICTURE_BYTES]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    const std::string kind = argv[3];
    const unsigned long long pictureBytes = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 65536;
    for (long i = 0; i < count; ++i) {
        const Moment m = After(i);
        const bool movie = kind == "mov" || (kind == "mixed" && i % 2 == 1);
        const std::string number = std::to_string(10000 + i);
        std::string name;
        std::string bytes;
        if (movie) {
            TMovieFields f;
            f.creationDate = Fields(m, "-", "T") + "+0900";
            f.created = kMovieEpochShift + 1; // passed over for the creation date
            f.mdatBytes = pictureBytes;
            name = "IMG_" + number + ".mov";
            bytes = SampleMovie(MovieKind::QuickTime, f);
        } else {
            TExifFields f;
            f.dateTimeOriginal = Fields(m, ":", " ");
            name = "IMG_" + number + ".heic";
            bytes = SamplePhoto(SampleFormat::Heif, f);
        }
        if (!Write(folder + "/" + name, bytes)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
            return 1;
        }
        std::printf("%s\t%s%s\n", name.c_str(), Name(m).c_str(), movie ? ".mov" : ".heic");
    }
    return 0;
}
