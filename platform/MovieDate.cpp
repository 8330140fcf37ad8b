// SPDX-License-Identifier: MIT
#include "MovieDate.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace yotsubane {
namespace {

// Seconds from 1904-01-01, the movie epoch, to 1970-01-01.
constexpr std::int64_t kEpochShift = 2'082'844'800;
// Boxes visited in all, whatever the file says: a fragmented movie may have
// thousands at its top level, and its index comes first.
constexpr int kMaxBoxes = 4096;
constexpr std::size_t kMaxText = 256;
constexpr std::uint32_t kMaxKeys = 1024;

using FourCC = std::array<char, 4>;

constexpr FourCC Tag(const char (&text)[5]) { return {text[0], text[1], text[2], text[3]}; }
const FourCC kDay = {'\xA9', 'd', 'a', 'y'};
constexpr std::string_view kCreationKey = "com.apple.quicktime.creationdate";

std::uint32_t Be32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint64_t Be64(const unsigned char* p) { return std::uint64_t{Be32(p)} << 32 | Be32(p + 4); }

struct Box {
    FourCC type{};
    std::uint64_t content = 0; // where the box's own bytes start
    std::uint64_t end = 0;
};

// Walks the boxes of one range; `budget` is shared by the whole tree.
class BoxRange {
public:
    BoxRange(const TByteSource& bytes, std::uint64_t begin, std::uint64_t end, int& budget)
        : bytes_(bytes), at_(begin), end_(end), budget_(budget) {}

    // The next whole box, or nothing at the end, past the budget or at a
    // header that does not fit in the range.
    std::optional<Box> Next() {
        if (budget_ <= 0 || end_ - at_ < 8 || at_ >= end_) return std::nullopt;
        --budget_;
        unsigned char head[16];
        if (!bytes_.Read(at_, head, 8)) return std::nullopt;
        std::uint64_t size = Be32(head);
        std::uint64_t headSize = 8;
        if (size == 1) {
            if (end_ - at_ < 16 || !bytes_.Read(at_ + 8, head + 8, 8)) return std::nullopt;
            size = Be64(head + 8);
            headSize = 16;
        } else if (size == 0) {
            size = end_ - at_; // to the end of what holds it
        }
        if (size < headSize || size > end_ - at_) return std::nullopt;
        const Box box{{static_cast<char>(head[4]), static_cast<char>(head[5]), static_cast<char>(head[6]),
                       static_cast<char>(head[7])},
                      at_ + headSize,
                      at_ + size};
        at_ += size;
        return box;
    }

private:
    const TByteSource& bytes_;
    std::uint64_t at_;
    std::uint64_t end_;
    int& budget_;
};

// At most `limit` bytes of the box from `skip` bytes into it.
std::string BoxBytes(const TByteSource& bytes, const Box& box, std::uint64_t skip, std::size_t limit) {
    if (box.end - box.content < skip) return {};
    const std::uint64_t left = box.end - box.content - skip;
    std::string out(left < limit ? static_cast<std::size_t>(left) : limit, '\0');
    if (!bytes.Read(box.content + skip, out.data(), out.size())) return {};
    return out;
}

const unsigned char* Raw(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

struct Found {
    std::optional<std::uint64_t> mvhdSeconds; // since 1904, 0 left out
    std::string creationDate;
    std::string day;
};

// mvhd: version and flags, then the creation time, 32 or 64 bits by version.
void ReadMvhd(const TByteSource& bytes, const Box& box, Found& found) {
    const std::string head = BoxBytes(bytes, box, 0, 12);
    if (head.size() < 8) return;
    std::uint64_t seconds = 0;
    if (head[0] == 1) {
        if (head.size() < 12) return;
        seconds = Be64(Raw(head) + 4);
    } else {
        seconds = Be32(Raw(head) + 4);
    }
    if (seconds != 0) found.mvhdSeconds = seconds;
}

// An item's "data" box: a type (1 is UTF-8 text), a locale, the value.
std::string DataText(const TByteSource& bytes, const Box& item, int& budget) {
    BoxRange range(bytes, item.content, item.end, budget);
    while (const auto box = range.Next()) {
        if (box->type != Tag("data")) continue;
        const std::string head = BoxBytes(bytes, *box, 0, 8);
        if (head.size() < 8 || Be32(Raw(head)) != 1) return {};
        return BoxBytes(bytes, *box, 8, kMaxText);
    }
    return {};
}

// keys: version and flags, a count, then each key's size, namespace and name.
// The index of the creation date among them, counted from 1; 0 for none.
std::uint32_t CreationKeyIndex(const TByteSource& bytes, const Box& keys) {
    const std::string head = BoxBytes(bytes, keys, 0, 8);
    if (head.size() < 8) return 0;
    const std::uint32_t count = Be32(Raw(head) + 4);
    std::uint64_t at = keys.content + 8;
    for (std::uint32_t i = 1; i <= count && i <= kMaxKeys; ++i) {
        unsigned char entry[8];
        if (keys.end - at < 8 || !bytes.Read(at, entry, 8)) return 0;
        const std::uint32_t size = Be32(entry);
        if (size < 8 || size > keys.end - at) return 0;
        if (size - 8 == kCreationKey.size()) {
            std::string name(kCreationKey.size(), '\0');
            if (!bytes.Read(at + 8, name.data(), name.size())) return 0;
            if (name == kCreationKey) return i;
        }
        at += size;
    }
    return 0;
}

// meta, as QuickTime writes it in moov (hdlr, keys, ilst) or as iTunes does
// in udta (a full box with ilst); the two are told apart by the four zero
// bytes of the full box's version and flags.
void ReadMeta(const TByteSource& bytes, const Box& meta, Found& found, int& budget) {
    const std::string first = BoxBytes(bytes, meta, 0, 4);
    const std::uint64_t skip = first.size() == 4 && Be32(Raw(first)) == 0 ? 4 : 0;
    std::uint32_t creationIndex = 0;
    std::vector<std::pair<std::uint32_t, std::string>> items;
    BoxRange range(bytes, meta.content + skip, meta.end, budget);
    while (const auto box = range.Next()) {
        if (box->type == Tag("keys")) creationIndex = CreationKeyIndex(bytes, *box);
        if (box->type != Tag("ilst")) continue;
        BoxRange list(bytes, box->content, box->end, budget);
        while (const auto item = list.Next()) {
            if (item->type == kDay && found.day.empty())
                found.day = DataText(bytes, *item, budget);
            else
                items.emplace_back(Be32(reinterpret_cast<const unsigned char*>(item->type.data())),
                                   DataText(bytes, *item, budget));
        }
    }
    for (const auto& [index, text] : items)
        if (creationIndex != 0 && index == creationIndex && found.creationDate.empty())
            found.creationDate = text;
}

// QuickTime's own text atom (a length, a language code, the text), or an
// iTunes "data" box right in it.
void ReadDayText(const TByteSource& bytes, const Box& box, Found& found, int& budget) {
    if (!found.day.empty()) return;
    if (BoxBytes(bytes, box, 4, 4) == "data") {
        found.day = DataText(bytes, box, budget);
        return;
    }
    const std::string head = BoxBytes(bytes, box, 0, 2);
    if (head.size() < 2) return;
    const std::size_t length = (std::size_t{Raw(head)[0]} << 8) | Raw(head)[1];
    found.day = BoxBytes(bytes, box, 4, length < kMaxText ? length : kMaxText);
}

void ReadUdta(const TByteSource& bytes, const Box& udta, Found& found, int& budget) {
    BoxRange range(bytes, udta.content, udta.end, budget);
    while (const auto box = range.Next()) {
        if (box->type == kDay) ReadDayText(bytes, *box, found, budget);
        if (box->type == Tag("meta")) ReadMeta(bytes, *box, found, budget);
    }
}

void ReadMoov(const TByteSource& bytes, const Box& moov, Found& found, int& budget) {
    BoxRange range(bytes, moov.content, moov.end, budget);
    while (const auto box = range.Next()) {
        if (box->type == Tag("mvhd")) ReadMvhd(bytes, *box, found);
        if (box->type == Tag("meta")) ReadMeta(bytes, *box, found, budget);
        if (box->type == Tag("udta")) ReadUdta(bytes, *box, found, budget);
    }
}

std::optional<TPhotoDate> FromMovieSeconds(std::uint64_t since1904) {
    if (since1904 > std::uint64_t{1} << 40) return std::nullopt;
    const FileTime utc{static_cast<std::int64_t>(since1904) - kEpochShift, 0};
    const auto local = ToLocal(utc);
    if (!local) return std::nullopt;
    const auto asUtc = FromUtc(*local);
    if (!asUtc) return std::nullopt;
    return TPhotoDate{*local, 0, static_cast<int>((asUtc->seconds - utc.seconds) / 60)};
}

// ---- ISO 8601 text ----

class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}
    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++at_;
        return true;
    }
    // Exactly `n` digits.
    std::optional<int> Digits(std::size_t n) {
        int value = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const char c = Peek();
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
            ++at_;
        }
        return value;
    }
    std::int32_t Fraction() {
        std::int32_t ns = 0;
        int places = 0;
        while (Peek() >= '0' && Peek() <= '9') {
            if (places++ < 9) ns = ns * 10 + (Peek() - '0');
            ++at_;
        }
        for (; places < 9; ++places) ns *= 10;
        return ns;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

// "+09:00", "+0900", "+09", "Z"; nothing for no offset; an error otherwise.
bool ReadOffset(Cursor& c, std::optional<int>& offset) {
    if (c.AtEnd()) return true;
    if (c.Take('Z')) {
        offset = 0;
        return c.AtEnd();
    }
    const char sign = c.Peek();
    if (!c.Take('+') && !c.Take('-')) return false;
    const auto hours = c.Digits(2);
    if (!hours) return false;
    std::optional<int> minutes = 0;
    if (!c.AtEnd()) {
        c.Take(':');
        minutes = c.Digits(2);
    }
    if (!minutes || !c.AtEnd() || *hours > 23 || *minutes > 59) return false;
    offset = (sign == '-' ? -1 : 1) * (*hours * 60 + *minutes);
    return true;
}

} // namespace

std::optional<TPhotoDate> ParseIsoDateTime(std::string_view text) {
    Cursor c(Trimmed(text));
    LocalDateTime t;
    const auto year = c.Digits(4);
    const bool dashes = c.Take('-');
    const auto month = c.Digits(2);
    if (dashes && !c.Take('-')) return std::nullopt;
    const auto day = c.Digits(2);
    if (!year || !month || !day || (!c.Take('T') && !c.Take(' '))) return std::nullopt;
    const auto hour = c.Digits(2);
    const bool colons = c.Take(':');
    const auto minute = c.Digits(2);
    if (!hour || !minute) return std::nullopt;
    std::optional<int> second = 0;
    if (colons ? c.Take(':') : (c.Peek() >= '0' && c.Peek() <= '9')) second = c.Digits(2);
    if (!second) return std::nullopt;
    std::int32_t ns = 0;
    if (c.Take('.') || c.Take(',')) ns = c.Fraction();
    std::optional<int> offset;
    if (!ReadOffset(c, offset)) return std::nullopt;
    t = {*year, *month, *day, *hour, *minute, *second};
    if (!FromUtc(t)) return std::nullopt;
    return TPhotoDate{t, ns, offset};
}

bool LooksLikeMovie(std::string_view head) {
    if (head.size() < 8) return false;
    const std::string_view type = head.substr(4, 4);
    for (const std::string_view plain : {"moov", "mdat", "wide", "free", "skip", "pnot"})
        if (type == plain) return true;
    if (type != "ftyp" || head.size() < 12) return false;
    // Songs and books in MP4 are taken by no one: their day is a release's.
    for (const std::string_view audio : {"M4A ", "M4B ", "M4P ", "F4A ", "F4B "})
        if (head.substr(8, 4) == audio) return false;
    const std::uint32_t size = Be32(reinterpret_cast<const unsigned char*>(head.data()));
    // The major brand and the compatible ones, as far as the head holds them.
    const std::string_view brands =
        head.substr(8, size < 16 ? 4 : std::min<std::size_t>(size, head.size()) - 8);
    for (std::size_t i = 0; i + 4 <= brands.size(); i += 4) {
        if (i == 4) continue; // the minor version
        const std::string_view brand = brands.substr(i, 4);
        for (const std::string_view picture :
             {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis", "crx ", "jxl "})
            if (brand == picture) return false;
    }
    return true;
}

std::optional<TPhotoDate> ReadMovieDate(const TByteSource& bytes) {
    int budget = kMaxBoxes;
    Found found;
    BoxRange top(bytes, 0, bytes.Size(), budget);
    while (const auto box = top.Next()) {
        if (box->type != Tag("moov")) continue;
        ReadMoov(bytes, *box, found, budget);
        break;
    }
    if (auto date = ParseIsoDateTime(found.creationDate)) return date;
    if (auto date = ParseIsoDateTime(found.day)) return date;
    if (found.mvhdSeconds) return FromMovieSeconds(*found.mvhdSeconds);
    return std::nullopt;
}

} // namespace yotsubane
