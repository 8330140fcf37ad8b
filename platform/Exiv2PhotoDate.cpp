// SPDX-License-Identifier: MIT
// The date taken by exiv2: EXIF only, never Exif.Image.DateTime, which is
// the time some software last wrote the file.

#include <sys/stat.h>

#include <exiv2/exiv2.hpp>

#include <cstdint>
#include <string_view>

#include "Exiv2Setup.h"
#include "ImageDate.h"

namespace yotsubane {
namespace {

bool IsDigits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

int Number(std::string_view digits) {
    int n = 0;
    for (const char c : digits) n = n * 10 + (c - '0');
    return n;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

// "YYYY:MM:DD HH:MM:SS", the date also with "-" or "/"; what follows the
// seconds is left alone. Zero or blank fields, and fields that name no real
// date, are no date.
std::optional<LocalDateTime> ParseDateTime(std::string_view text) {
    text = Trimmed(text);
    if (text.size() < 19) return std::nullopt;
    const char dateSep = text[4];
    if ((dateSep != ':' && dateSep != '-' && dateSep != '/') || text[7] != dateSep) return std::nullopt;
    if ((text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':') return std::nullopt;
    const std::string_view parts[] = {text.substr(0, 4),  text.substr(5, 2),  text.substr(8, 2),
                                      text.substr(11, 2), text.substr(14, 2), text.substr(17, 2)};
    for (const auto part : parts)
        if (!IsDigits(part)) return std::nullopt;
    const LocalDateTime local{Number(parts[0]), Number(parts[1]), Number(parts[2]),
                              Number(parts[3]), Number(parts[4]), Number(parts[5])};
    if (!FromUtc(local)) return std::nullopt;
    return local;
}

// The digits are a decimal fraction of a second: "5" is half of one.
std::int32_t ParseSubSeconds(std::string_view text) {
    text = Trimmed(text);
    if (!IsDigits(text)) return 0;
    std::int32_t ns = 0;
    for (std::size_t i = 0; i < 9; ++i) ns = ns * 10 + (i < text.size() ? text[i] - '0' : 0);
    return ns;
}

// "+09:00", "-02:30"; anything else tells nothing.
std::optional<int> ParseOffset(std::string_view text) {
    text = Trimmed(text);
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') return std::nullopt;
    if (!IsDigits(text.substr(1, 2)) || !IsDigits(text.substr(4, 2))) return std::nullopt;
    const int hours = Number(text.substr(1, 2));
    const int minutes = Number(text.substr(4, 2));
    if (hours > 23 || minutes > 59) return std::nullopt;
    const int total = hours * 60 + minutes;
    return text[0] == '-' ? -total : total;
}

std::string TextOf(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? std::string() : it->toString();
}

struct DateKeys {
    const char* date;
    const char* subSeconds;
    const char* offset;
};

std::optional<TPhotoDate> DateFrom(const Exiv2::ExifData& exif) {
    static constexpr DateKeys kChoices[] = {
        {"Exif.Photo.DateTimeOriginal", "Exif.Photo.SubSecTimeOriginal", "Exif.Photo.OffsetTimeOriginal"},
        {"Exif.Photo.DateTimeDigitized", "Exif.Photo.SubSecTimeDigitized", "Exif.Photo.OffsetTimeDigitized"},
    };
    for (const auto& keys : kChoices) {
        const auto local = ParseDateTime(TextOf(exif, keys.date));
        if (!local) continue;
        return TPhotoDate{*local, ParseSubSeconds(TextOf(exif, keys.subSeconds)),
                          ParseOffset(TextOf(exif, keys.offset))};
    }
    return std::nullopt;
}

template <class Open> std::optional<TPhotoDate> ReadWith(Open&& open) {
    PrepareExiv2();
    try {
        const auto image = open();
        if (!image.get() || IsVideo(*image)) return std::nullopt;
        image->readMetadata();
        return DateFrom(image->exifData());
    } catch (...) {
        // exiv2 throws its own errors and std ones on damaged files alike.
        return std::nullopt;
    }
}

} // namespace

std::optional<TPhotoDate> ReadImageDate(const std::string& path) {
    // Only regular files: exiv2 would open a folder or a FIFO and block or fail.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return std::nullopt;
    return ReadWith([&] { return Exiv2::ImageFactory::open(path, false); });
}

std::optional<TPhotoDate> ReadImageDateFromMemory(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size == 0 || size > 0x7FFFFFFF) return std::nullopt;
    return ReadWith([&] { return Exiv2::ImageFactory::open(data, static_cast<long>(size)); });
}

} // namespace yotsubane
