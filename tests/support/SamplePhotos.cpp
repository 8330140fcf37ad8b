// SPDX-License-Identifier: MIT
#include "SamplePhotos.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace yotsubane::test {
namespace {

// Assembles tiny image files in memory as byte strings, starting from fixed-width integer writers.
// TiffBytes turns the text fields into a TIFF structure, which is either a whole file of its own
// or, through ExifBlock, the payload that the JPEG, PNG, WebP and HEIF builders wrap in their
// containers. Sizes and offsets are computed from the finished inner parts, so the builders work
// from the inside out. SamplePhoto picks the builder, and nothing is kept between calls.
void PutLe16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first: 0x12345678 is written as 78 56 34 12.
void PutLe32(std::string& out, std::uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}
void PutBe16(std::string& out, std::uint32_t v) {
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}
// The high half goes first: 0x12345678 is written as 12 34 56 78. PNG, JPEG and ISO media boxes
// use this order, while RIFF and the TIFF data here use the other.
void PutBe32(std::string& out, std::uint32_t v) {
    PutBe16(out, v >> 16);
    PutBe16(out, v & 0xFFFF);
}

// ---- TIFF / EXIF ----

constexpr std::uint16_t kAscii = 2, kShort = 3, kLong = 4, kUndefined = 7;

// `count` is the number of values of the given type, not of bytes: a LONG has count 1 and four
// data bytes. The length of `data` decides whether the value is stored in the entry or behind the
// table.
struct IfdEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::string data; // little-endian value bytes
};

IfdEntry ShortEntry(std::uint16_t tag, std::uint32_t value) {
    std::string data;
    PutLe16(data, value);
    return {tag, kShort, 1, data};
}
IfdEntry LongEntry(std::uint16_t tag, std::uint32_t value) {
    std::string data;
    PutLe32(data, value);
    return {tag, kLong, 1, data};
}
// EXIF text ends in a NUL that is part of the count, so a date of 19 characters has count 20.
IfdEntry AsciiEntry(std::uint16_t tag, const std::string& text) {
    return {tag, kAscii, static_cast<std::uint32_t>(text.size() + 1), text + '\0'};
}

// Rounds up to an even size, since TIFF values have to start on a word boundary: 7 becomes 8, and
// 20 stays 20.
std::size_t PaddedSize(std::size_t n) { return n + (n & 1); }

// Bytes the IFD takes at its offset: the entries, then the values that do
// not fit in an entry.
std::size_t IfdSize(const std::vector<IfdEntry>& entries) {
    // A two-byte entry count, twelve bytes per entry and a four-byte link to the next IFD. Two
    // entries, one with a 20-byte date, take 2 + 24 + 4 + 20 = 50 bytes. This sum must agree with
    // what IfdBytes writes, because TiffBytes places the following parts by it.
    std::size_t size = 2 + 12 * entries.size() + 4;
    for (const auto& e : entries)
        if (e.data.size() > 4) size += PaddedSize(e.data.size());
    return size;
}

// `at` is where the IFD will start, counted from the TIFF header, as offsets in the entries are.
// `head` collects the table and `tail` the longer values, so each value's offset follows from the
// length of `tail` so far.
std::string IfdBytes(const std::vector<IfdEntry>& entries, std::uint32_t at, std::uint32_t skew) {
    std::string head, tail;
    PutLe16(head, static_cast<std::uint32_t>(entries.size()));
    std::uint32_t dataAt = at + static_cast<std::uint32_t>(2 + 12 * entries.size() + 4);
    for (const auto& e : entries) {
        PutLe16(head, e.tag);
        PutLe16(head, e.type);
        PutLe32(head, e.count);
        // A value of up to four bytes sits in the offset field itself, left-aligned and filled
        // with zeros. `skew` therefore never affects it.
        if (e.data.size() <= 4) {
            head += e.data + std::string(4 - e.data.size(), '\0');
            continue;
        }
        PutLe32(head, dataAt + skew + static_cast<std::uint32_t>(tail.size()));
        tail += e.data;
        // Keeps the next value on an even offset; the entry's count does not include this byte.
        if (e.data.size() & 1) tail += '\0';
    }
    PutLe32(head, 0); // no next IFD
    return head + tail;
}

void AddAscii(std::vector<IfdEntry>& entries, std::uint16_t tag, const std::string& text) {
    if (!text.empty()) entries.push_back(AsciiEntry(tag, text));
}

std::vector<IfdEntry> ExifIfd(const TExifFields& f) {
    std::vector<IfdEntry> entries{{0x9000, kUndefined, 4, "0232"}};
    AddAscii(entries, 0x9003, f.dateTimeOriginal);
    AddAscii(entries, 0x9004, f.dateTimeDigitized);
    AddAscii(entries, 0x9011, f.offsetOriginal);
    AddAscii(entries, 0x9012, f.offsetDigitized);
    AddAscii(entries, 0x9291, f.subSecOriginal);
    AddAscii(entries, 0x9292, f.subSecDigitized);
    if (f.iso != 0) entries.push_back(ShortEntry(0x8827, f.iso));
    AddAscii(entries, 0xA434, f.lensModel);
    std::sort(entries.begin(), entries.end(),
              [](const IfdEntry& a, const IfdEntry& b) { return a.tag < b.tag; });
    return entries;
}

// Image and Cr2 both carry the pixel and the tags that describe it; they differ in the header.
// ExifOnly has neither pixel nor image tags and is the form embedded in other containers.
enum class TiffKind { ExifOnly, Image, Cr2 };

// A TIFF with the EXIF IFD; as an image, IFD0 also describes one grey pixel
// stored after everything else. Canon's CR2 is such a TIFF with "CR", its
// version 2.0 and the offset of its raw IFD (none here) after the header.
std::string TiffBytes(const TExifFields& f, TiffKind kind) {
    const bool image = kind != TiffKind::ExifOnly;
    const std::uint32_t ifd0At = kind == TiffKind::Cr2 ? 16 : 8;
    const std::vector<IfdEntry> exif = ExifIfd(f);
    std::vector<IfdEntry> ifd0;
    if (image)
        ifd0 = {ShortEntry(256, 1), ShortEntry(257, 1), ShortEntry(258, 8),
                ShortEntry(259, 1), ShortEntry(262, 1), LongEntry(273, 0),
                ShortEntry(277, 1), ShortEntry(278, 1), LongEntry(279, 1)};
    AddAscii(ifd0, 0x010F, f.make);
    AddAscii(ifd0, 0x0110, f.model);
    AddAscii(ifd0, 0x0132, f.modified);
    ifd0.push_back(LongEntry(0x8769, 0));
    std::sort(ifd0.begin(), ifd0.end(), [](const IfdEntry& a, const IfdEntry& b) { return a.tag < b.tag; });
    const std::uint32_t exifAt = static_cast<std::uint32_t>(ifd0At + IfdSize(ifd0));
    const std::uint32_t pixelAt = static_cast<std::uint32_t>(exifAt + IfdSize(exif));
    for (auto& e : ifd0) {
        if (e.tag == 0x8769) e = LongEntry(0x8769, exifAt);
        if (e.tag == 273) e = LongEntry(273, pixelAt);
    }
    std::string out = "II";
    PutLe16(out, 42);
    PutLe32(out, ifd0At);
    if (kind == TiffKind::Cr2) out += std::string("CR\x02\0\0\0\0\0", 8);
    out += IfdBytes(ifd0, ifd0At, 0);
    out += IfdBytes(exif, exifAt, f.offsetsPastEnd ? 0x100000 : 0);
    if (image) out += '\x80';
    return out;
}

bool HasExif(const TExifFields& f) {
    return !(f.dateTimeOriginal.empty() && f.dateTimeDigitized.empty() && f.subSecOriginal.empty() &&
             f.subSecDigitized.empty() && f.offsetOriginal.empty() && f.offsetDigitized.empty() &&
             f.modified.empty() && f.make.empty() && f.model.empty() && f.lensModel.empty() && f.iso == 0);
}

// ---- JPEG ----

std::string JpegSegment(unsigned marker, const std::string& body) {
    std::string out = "\xFF";
    out += static_cast<char>(marker);
    // A JPEG segment length includes its own two bytes but not the marker: a 9-byte body is
    // written with length 11.
    PutBe16(out, static_cast<std::uint32_t>(body.size() + 2));
    return out + body;
}

// One grey baseline pixel: a flat quantisation table and Huffman tables of a
// single one-bit code each (DC difference 0, end of block).
std::string JpegImage() {
    std::string out = JpegSegment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));
    // Eight bits per sample, height 1, width 1 and one component with 1x1 sampling that uses
    // quantisation table 0.
    out += JpegSegment(0xC0, std::string("\x08\x00\x01\x00\x01\x01\x01\x11\x00", 9));
    // Sixteen counts, one for each code length from 1 to 16 bits, then the symbols. Only the first
    // count is 1, and its symbol is 0.
    const std::string oneCode = std::string("\x01") + std::string(15, '\0') + std::string(1, '\0');
    // The first body byte holds the table class and number: 0x00 is DC table 0 and 0x10 is AC
    // table 0, the pair the scan header refers to.
    out += JpegSegment(0xC4, std::string(1, '\x00') + oneCode);
    out += JpegSegment(0xC4, std::string(1, '\x10') + oneCode);
    out += JpegSegment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));
    out += '\x3F'; // "0" (DC), "0" (EOB), padded with ones
    return out + "\xFF\xD9";
}

std::string XmpPacket(const std::string& createDate) {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
           "xmlns:yb=\"http://example.org/yotsubane/sample/1.0/\" xmp:CreateDate=\"" +
           createDate + "\" yb:Note=\"sample\"/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

std::string Jpeg(const TExifFields& f) {
    std::string out = "\xFF\xD8";
    // Both kinds of metadata use the APP1 marker, and a reader tells them apart by the
    // NUL-terminated name at the start of the body. They come before the image tables, directly
    // after the start marker.
    if (HasExif(f)) out += JpegSegment(0xE1, std::string("Exif\0\0", 6) + ExifBlock(f));
    if (!f.xmpCreateDate.empty())
        out +=
            JpegSegment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + XmpPacket(f.xmpCreateDate));
    return out + JpegImage();
}

// ---- PNG ----

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        // The subtraction makes a mask of all ones when the lowest bit is set and of zeros
        // otherwise, so the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string PngChunk(const std::string& type, const std::string& data) {
    std::string out;
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    out += type + data;
    // The checksum covers the type and the data but not the length. For IEND, which has no data,
    // it runs over the four type letters alone.
    PutBe32(out, Crc32(type + data));
    return out;
}

// The text form that ImageMagick and exiv2 write: "\n<name>\n<length>\n" and
// the bytes in hex, 36 to a line.
std::string RawProfile(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string length = std::to_string(bytes.size());
    // The length is right-aligned in eight columns, so 82 is written behind six blanks. It counts
    // the raw bytes, not the hex digits.
    std::string out = "\nexif\n" + std::string(8 - std::min<std::size_t>(8, length.size()), ' ') + length;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Also true for the first byte, where the line break ends the length line. 82 bytes make
        // lines of 36, 36 and 10.
        if (i % 36 == 0) out += '\n';
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out + '\n';
}

std::string Png(const TExifFields& f, bool rawProfile) {
    std::string out("\x89PNG\r\n\x1A\n", 8);
    std::string header;
    PutBe32(header, 1);
    PutBe32(header, 1);
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey
    out += PngChunk("IHDR", header);
    if (HasExif(f)) {
        // The text profile begins with the "Exif" marker and two NULs, as in a JPEG, while the
        // eXIf chunk starts directly with the TIFF header.
        if (rawProfile)
            out += PngChunk("tEXt", std::string("Raw profile type exif\0", 22) +
                                        RawProfile(std::string("Exif\0\0", 6) + ExifBlock(f)));
        else
            out += PngChunk("eXIf", ExifBlock(f));
    }
    // zlib, one stored block: filter byte 0, pixel 0; Adler-32 of the two.
    out += PngChunk("IDAT", std::string("\x78\x01\x01\x02\x00\xFD\xFF\x00\x00\x00\x02\x00\x01", 13));
    return out + PngChunk("IEND", {});
}

// ---- WebP ----

std::string RiffChunk(const std::string& type, const std::string& data) {
    std::string out = type;
    PutLe32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    // RIFF chunks start on even offsets. The padding byte is not included in the size written
    // above, but it does count towards the enclosing RIFF size.
    if (data.size() & 1) out += '\0';
    return out;
}

// VP8X announcing EXIF on a 1x1 canvas, a lossless frame header for 1x1,
// then the EXIF chunk. The frame's entropy-coded pixels are a minimal guess,
// not checked by any decoder here.
std::string WebP(const TExifFields& f) {
    std::string body = "WEBP";
    if (HasExif(f)) body += RiffChunk("VP8X", std::string("\x08\0\0\0\0\0\0\0\0\0", 10));
    body += RiffChunk("VP8L", std::string("\x2F\x00\x00\x00\x00\x07\x00\x00", 8));
    if (HasExif(f)) body += RiffChunk("EXIF", ExifBlock(f));
    std::string out = "RIFF";
    // Counts "WEBP" and all chunks with their padding, but not "RIFF" or this size field.
    PutLe32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

// ---- HEIF ----

std::string Box(const std::string& type, const std::string& data) {
    std::string out;
    // A box size includes its own header of four size bytes and four type letters, so an empty box
    // has size 8.
    PutBe32(out, static_cast<std::uint32_t>(data.size() + 8));
    return out + type + data;
}
std::string FullBox(const std::string& type, unsigned version, const std::string& data) {
    std::string head;
    // The top byte is the version and the other three are flags, left at zero here: version 2 is
    // written as 02 00 00 00.
    PutBe32(head, version << 24);
    return Box(type, head + data);
}

// ftyp "heic" (or "avif", the same boxes around another codec); meta with the picture handler, one "Exif" item and its
// location in mdat, where the EXIF block follows its four-byte offset to the
// TIFF header.
std::string Heif(const TExifFields& f, const std::string& brand) {
    const std::string ftyp = Box("ftyp", brand + std::string("\0\0\0\0mif1", 8) + brand);
    const std::string hdlr = FullBox("hdlr", 0, std::string(4, '\0') + "pict" + std::string(13, '\0'));
    std::string infeBody;
    PutBe16(infeBody, 1); // item ID
    PutBe16(infeBody, 0); // protection
    infeBody += std::string("Exif\0", 5);
    std::string iinfBody;
    PutBe16(iinfBody, 1);
    iinfBody += FullBox("infe", 2, infeBody);
    const std::string iinf = FullBox("iinf", 0, iinfBody);
    std::string payload;
    PutBe32(payload, 6);
    payload += std::string("Exif\0\0", 6) + ExifBlock(f);
    const auto ilocWith = [](std::uint32_t offset, std::uint32_t length) {
        std::string body("\x44\x00", 2); // 4-byte offsets and lengths, no base offset
        PutBe16(body, 1);                // items
        PutBe16(body, 1);                // item ID
        PutBe16(body, 0);                // data reference: this file
        PutBe16(body, 1);                // extents
        PutBe32(body, offset);
        PutBe32(body, length);
        return FullBox("iloc", 0, body);
    };
    const auto length = static_cast<std::uint32_t>(payload.size());
    const std::size_t metaSize = FullBox("meta", 0, hdlr + iinf + ilocWith(0, 0)).size();
    const auto payloadAt = static_cast<std::uint32_t>(ftyp.size() + metaSize + 8);
    const std::string meta = FullBox("meta", 0, hdlr + iinf + ilocWith(payloadAt, length));
    return ftyp + meta + Box("mdat", payload);
}

} // namespace

std::string ExifBlock(const TExifFields& fields) { return TiffBytes(fields, TiffKind::ExifOnly); }

std::string SamplePhoto(SampleFormat format, const TExifFields& fields) {
    switch (format) {
    case SampleFormat::Jpeg: return Jpeg(fields);
    case SampleFormat::Tiff: return TiffBytes(fields, TiffKind::Image);
    case SampleFormat::Cr2: return TiffBytes(fields, TiffKind::Cr2);
    case SampleFormat::Png: return Png(fields, false);
    case SampleFormat::PngRawProfile: return Png(fields, true);
    case SampleFormat::WebP: return WebP(fields);
    case SampleFormat::Heif: return Heif(fields, "heic");
    case SampleFormat::Avif: return Heif(fields, "avif");
    }
    return {};
}

std::string ExtensionOf(SampleFormat format) {
    switch (format) {
    case SampleFormat::Jpeg: return ".jpg";
    case SampleFormat::Tiff: return ".tif";
    case SampleFormat::Png:
    case SampleFormat::PngRawProfile: return ".png";
    case SampleFormat::WebP: return ".webp";
    case SampleFormat::Heif: return ".heic";
    case SampleFormat::Avif: return ".avif";
    case SampleFormat::Cr2: return ".cr2";
    }
    return {};
}

} // namespace yotsubane::test
