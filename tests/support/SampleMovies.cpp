// SPDX-License-Identifier: MIT
#include "SampleMovies.h"

#include <vector>

namespace yotsubane::test {
namespace {

void PutBe(std::string& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Box(const std::string& type, const std::string& data) {
    std::string out;
    PutBe(out, data.size() + 8, 4);
    return out + type + data;
}
std::string FullBox(const std::string& type, unsigned version, const std::string& data) {
    std::string head;
    PutBe(head, std::uint64_t{version} << 24, 4);
    return Box(type, head + data);
}

const std::string kDay = "\xA9"
                         "day";

std::string Ftyp(MovieKind kind) {
    return kind == MovieKind::QuickTime ? Box("ftyp", std::string("qt  \0\0\0\0qt  ", 12))
                                        : Box("ftyp", std::string("isom\0\0\x02\0isomiso2mp41", 20));
}

std::string Mvhd(const TMovieFields& f) {
    std::string body;
    const int width = f.longTimes ? 8 : 4;
    PutBe(body, f.created, width);      // created
    PutBe(body, f.created + 60, width); // modified a minute later
    PutBe(body, 1000, 4);               // time scale
    PutBe(body, 5000, width);           // duration: five seconds
    PutBe(body, 0x00010000, 4);         // rate 1.0
    PutBe(body, 0x0100, 2);             // volume 1.0
    body += std::string(10, '\0');      // reserved
    const std::uint32_t matrix[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
    for (const auto m : matrix) PutBe(body, m, 4);
    body += std::string(24, '\0'); // pre-defined
    PutBe(body, 2, 4);             // next track ID
    return FullBox("mvhd", f.longTimes ? 1 : 0, body);
}

std::string DataItem(const std::string& type, const std::string& text) {
    std::string data;
    PutBe(data, 1, 4); // UTF-8
    PutBe(data, 0, 4); // locale
    return Box(type, Box("data", data + text));
}

std::string KeyIndex(std::uint32_t index) {
    std::string type;
    PutBe(type, index, 4);
    return type;
}

// QuickTime's metadata: hdlr "mdta", the keys, and the items by key index.
std::string QuickTimeMeta(const TMovieFields& f) {
    std::vector<std::pair<std::string, std::string>> keyed;
    if (!f.otherKeyValue.empty()) keyed.emplace_back("com.apple.quicktime.make", f.otherKeyValue);
    if (!f.creationDate.empty()) keyed.emplace_back("com.apple.quicktime.creationdate", f.creationDate);
    if (keyed.empty()) return {};
    std::string keys;
    PutBe(keys, keyed.size(), 4);
    std::string items;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        PutBe(keys, keyed[i].first.size() + 8, 4);
        keys += "mdta" + keyed[i].first;
        items += DataItem(KeyIndex(static_cast<std::uint32_t>(i + 1)), keyed[i].second);
    }
    const std::string hdlr = FullBox("hdlr", 0, std::string(4, '\0') + "mdta" + std::string(13, '\0'));
    return Box("meta", hdlr + FullBox("keys", 0, keys) + Box("ilst", items));
}

std::string Udta(const TMovieFields& f) {
    std::string body;
    if (!f.quickTimeDay.empty()) {
        std::string text;
        PutBe(text, f.quickTimeDay.size(), 2);
        PutBe(text, 0x55C4, 2); // language: undetermined
        body += Box(kDay, text + f.quickTimeDay);
    }
    if (!f.iTunesDay.empty()) {
        const std::string hdlr = FullBox("hdlr", 0, std::string(4, '\0') + "mdirappl" + std::string(9, '\0'));
        body += FullBox("meta", 0, hdlr + Box("ilst", DataItem(kDay, f.iTunesDay)));
    }
    return body.empty() ? std::string() : Box("udta", body);
}

std::string Mdat(const TMovieFields& f) {
    if (!f.longMdat) return Box("mdat", std::string(f.mdatBytes, '\0'));
    std::string out;
    PutBe(out, 1, 4);
    out += "mdat";
    PutBe(out, f.mdatBytes + 16, 8);
    return out + std::string(f.mdatBytes, '\0');
}

} // namespace

std::string SampleMovie(MovieKind kind, const TMovieFields& f) {
    const std::string moov = Box("moov", Mvhd(f) + QuickTimeMeta(f) + Udta(f));
    const std::string free = Box("free", std::string(8, '\0'));
    return Ftyp(kind) + (f.indexFirst ? moov + free + Mdat(f) : free + Mdat(f) + moov);
}

std::string ExtensionOf(MovieKind kind) { return kind == MovieKind::QuickTime ? ".mov" : ".mp4"; }

} // namespace yotsubane::test
