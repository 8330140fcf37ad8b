// SPDX-License-Identifier: MIT
// A photo's camera, lens, sensitivity and size by exiv2.

#include <exiv2/exiv2.hpp>

#include "Exiv2Setup.h"
#include "FieldReaders.h"

namespace yotsubane {
namespace {

void PutKey(TMediaFields& fields, std::string_view name, const Exiv2::ExifData& exif,
            std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto it = exif.findKey(Exiv2::ExifKey(key));
        if (it == exif.end() || it->count() == 0) continue;
        PutField(fields, name, it->toString());
        if (fields.contains(name)) return;
    }
}

// A positive whole number, or nothing.
void PutNumber(TMediaFields& fields, std::string_view name, long value) {
    if (value > 0) PutField(fields, name, std::to_string(value));
}

long NumberOf(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() || it->count() == 0 ? 0 : it->toLong();
}

} // namespace

void ReadPhotoFields(const std::string& path, TMediaFields& fields) {
    PrepareExiv2();
    try {
        const auto image = Exiv2::ImageFactory::open(path, false);
        if (!image.get() || IsVideo(*image)) return;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        PutKey(fields, "make", exif, {"Exif.Image.Make"});
        PutKey(fields, "camera", exif, {"Exif.Image.Model"});
        PutKey(fields, "lens", exif, {"Exif.Photo.LensModel"});
        PutNumber(fields, "iso", NumberOf(exif, "Exif.Photo.ISOSpeedRatings"));
        // The picture's own size first: the EXIF one may be a thumbnail's
        // or stale after cropping.
        const long width =
            image->pixelWidth() > 0 ? image->pixelWidth() : NumberOf(exif, "Exif.Photo.PixelXDimension");
        const long height =
            image->pixelHeight() > 0 ? image->pixelHeight() : NumberOf(exif, "Exif.Photo.PixelYDimension");
        PutNumber(fields, "width", width);
        PutNumber(fields, "height", height);
    } catch (...) {
        // exiv2 throws its own errors and std ones on damaged files alike.
    }
}

} // namespace yotsubane
