// SPDX-License-Identifier: MIT
#include "Utf8.h"

namespace yotsubane {
namespace {

// Decides where UTF-8 characters begin and end by classifying the lead byte, then checking the
// bytes after it. Utf8CharLength is the one strict decoder; walking, counting and validation
// advance by its result. It never returns 0, so those loops always progress, and a malformed byte
// counts as one character.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The bounds of the second byte, which rule out overlong forms, surrogates
// and code points past U+10FFFF.
struct Lead {
    std::size_t length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

Lead LeadOf(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    // Tested before the E1 to EF range, which would otherwise accept ED A0 80, the surrogate
    // U+D800.
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    // ASCII, stray continuation bytes and the leads C0, C1 and F5 to FF.
    return {1, 0, 0};
}

} // namespace

std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
    const auto lead = LeadOf(static_cast<unsigned char>(text[pos]));
    // A sequence cut off by the end: E3 81 alone needs three bytes but has two, so E3 counts as
    // one.
    if (lead.length == 1 || pos + lead.length > text.size()) return 1;
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    if (second < lead.secondLow || second > lead.secondHigh) return 1;
    for (std::size_t i = 2; i < lead.length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(text[pos + i]))) return 1;
    return lead.length;
}

bool IsCharBoundary(std::string_view text, std::size_t pos) {
    // `pos` may equal text.size() but not exceed it. For E3 81 82 the walk goes from 0 to 3, so 3
    // is a boundary and 1 is not.
    std::size_t i = 0;
    while (i < pos) i += Utf8CharLength(text, i);
    return i == pos;
}

std::size_t Utf8CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += Utf8CharLength(text, i)) ++count;
    return count;
}

std::string AsciiUpperCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

bool IsValidUtf8(std::string_view text) { return FirstInvalidUtf8(text) == std::string_view::npos; }

std::size_t FirstInvalidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Most of Japanese: three bytes led by neither E0 nor ED, whose second
        // bytes have narrower bounds.
        const bool plainThree = (lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF;
        if (plainThree && i + 2 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80) {
            i += 3;
            continue;
        }
        const std::size_t length = Utf8CharLength(text, i);
        if (length == 1) return i;
        i += length;
    }
    return std::string_view::npos;
}

} // namespace yotsubane
