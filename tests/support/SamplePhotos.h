// SPDX-License-Identifier: MIT
#pragma once
// Tiny photos written byte by byte, with an EXIF block built by hand, so that
// the tests need no image library and no writer of metadata on any platform.

#include <string>

namespace yotsubane::test {

// EXIF ASCII fields; an empty one is left out.
struct TExifFields {
    std::string dateTimeOriginal;
    std::string dateTimeDigitized;
    std::string subSecOriginal;
    std::string subSecDigitized;
    std::string offsetOriginal;
    std::string offsetDigitized;
    std::string modified;        // IFD0 DateTime, what software last wrote
    bool offsetsPastEnd = false; // the text values point beyond the block
    // A JPEG's XMP packet with this xmp:CreateDate, and a property in a
    // namespace of its own, which a reader registers as it parses.
    std::string xmpCreateDate;
    // The camera: IFD0 Make and Model, EXIF LensModel and ISO.
    std::string make;
    std::string model;
    std::string lensModel;
    unsigned iso = 0; // 0: none
};

enum class SampleFormat { Jpeg, Tiff, Png, PngRawProfile, WebP, Heif, Avif, Cr2 };

// The TIFF-structured EXIF block ("II*\0" ...), little-endian.
std::string ExifBlock(const TExifFields& fields);
// A whole 1x1 file of the format. With no field set, a JPEG, PNG or WebP
// holds no EXIF at all; a TIFF or CR2 always has its own IFD0.
std::string SamplePhoto(SampleFormat format, const TExifFields& fields);
// ".jpg", ".tif", ".png", ".webp", ".heic", ".avif", ".cr2".
std::string ExtensionOf(SampleFormat format);

} // namespace yotsubane::test
