// SPDX-License-Identifier: MIT
#include "support/ReferenceCompose.h"

#include <limits>

namespace yotsubane::test {
namespace {

// Builds a new file name from a listed name, the rename settings and a running counter, to compare
// with the engine's result. Text is first cut into UTF-8 characters by SequenceLength, and
// RefReplace matches over those pieces, so a match can't begin or end inside a character.
// RefCompose splits off the extension, edits both halves and joins them again. Number changes the
// caller's counter, so names must be composed in list order with one counter for the batch.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed sequence at `pos`, or 1.
std::size_t SequenceLength(std::string_view text, std::size_t pos) {
    // E2 82 AC has the lead of a three-byte form and decodes as 2, then 0x82, then 0x20AC, giving
    // length 3. ASCII bytes and stray continuation bytes match no lead pattern and leave through
    // the last branch.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    std::uint32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 1;
    }
    // Must come before the loop, which reads up to `length` bytes from `pos`.
    if (pos + length > text.size()) return 1;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[pos + k]);
        if (!IsContinuation(b)) return 1;
        code = (code << 6) | (b & 0x3F);
    }
    // Indexed by length, the smallest code that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, so it is overlong and C0 counts as a single byte.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 1;
    return length;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// An index other than 0 or 1 leaves the text as it is.
std::string Convert(std::string text, int index) {
    if (index == 0) return Upper(std::move(text));
    if (index == 1) return Lower(std::move(text));
    return text;
}

std::string Number(RefCounter& counter, bool autoUpDigit) {
    const std::int64_t n = counter.number;
    std::string digits = std::to_string(n < 0 ? -n : n);
    const int length = static_cast<int>(digits.size());
    // The wider width stays in the counter for later names. From width 2, number 100 sets it to 3,
    // so a later 50 comes out as "050"; without the flag it would be "50".
    if (autoUpDigit && length > counter.width) counter.width = length;
    while (static_cast<int>(digits.size()) < counter.width) digits = "0" + digits;
    counter.number = n + counter.step;
    // The sign is put on after padding and takes no part in the width: -5 at width 3 gives "-005".
    return n < 0 ? "-" + digits : digits;
}

} // namespace

std::size_t CharacterLength(std::string_view text, std::size_t pos) { return SequenceLength(text, pos); }

std::vector<std::string> SplitCharacters(std::string_view text) {
    std::vector<std::string> characters;
    for (std::size_t pos = 0; pos < text.size();) {
        // The length is at least 1 even for a broken byte, so the loop ends and the pieces joined
        // together give the text back.
        const std::size_t length = SequenceLength(text, pos);
        characters.emplace_back(text.substr(pos, length));
        pos += length;
    }
    return characters;
}

bool IsWellFormedUtf8(std::string_view text) {
    // A well-formed character above ASCII has two bytes or more, so a lone byte from 0x80 up can
    // only be a broken one.
    for (const auto& c : SplitCharacters(text))
        if (c.size() == 1 && static_cast<unsigned char>(c[0]) >= 0x80) return false;
    return true;
}

// A match is a run of whole characters whose text equals the search text,
// ASCII letters compared in upper case.
std::string RefReplace(std::string_view text, std::string_view before, std::string_view after) {
    if (before.empty()) return std::string(text);
    const std::string wanted = Upper(std::string(before));
    const auto characters = SplitCharacters(text);
    std::string out;
    for (std::size_t i = 0; i < characters.size();) {
        std::string run;
        std::size_t j = i;
        while (j < characters.size() && run.size() < wanted.size()) run += characters[j++];
        if (Upper(run) == wanted) {
            // The scan goes on behind the match and never looks at inserted text: replacing "AA"
            // with "b" in "aaa" gives "ba".
            out += after;
            i = j;
        } else {
            out += characters[i++];
        }
    }
    return out;
}

namespace {

// The last dot, unless nothing but dots stands before it: outside Windows
// such a dot belongs to the name (".bashrc", "..x").
std::size_t RefExtensionDot(std::string_view name) {
    const auto dot = name.rfind('.');
#ifndef _WIN32
    if (dot != std::string_view::npos && name.substr(0, dot) == std::string(dot, '.'))
        return std::string_view::npos;
#endif
    return dot;
}

} // namespace

std::string RefCompose(std::string_view listedName, const TRenameSettings& s, RefCounter& counter) {
    const auto dot = RefExtensionDot(listedName);
    std::string name(listedName.substr(0, dot));
    std::string ext = dot == std::string_view::npos ? "" : std::string(listedName.substr(dot));

    if (s.Extension) {
        ext = s.Extention_Value;
        if (ext.empty() || ext[0] != '.') ext = "." + ext;
    } else {
        if (s.UpperLower) ext = Convert(ext, s.UpperLowerIndex);
        if (s.Replace) {
            const std::string behindDot = ext.empty() ? "" : ext.substr(1);
            ext = "." + RefReplace(behindDot, s.Replace_Before, s.Replace_After);
        }
    }

    const bool baseNameMode = s.Sequence && !s.AppendSeq;
    std::string head; // what comes before a number that goes first
    if (baseNameMode) {
        name = s.BaseFileName;
    } else {
        if (s.UpperLower) name = Convert(name, s.UpperLowerIndex);
        if (s.Replace) name = RefReplace(name, s.Replace_Before, s.Replace_After);
        if (s.Prefix) head = s.Prefix_Value;
    }
    if (s.Sequence && s.NumberFirst)
        name = head + Number(counter, s.AutoUpDigit) + name;
    else if (s.Sequence)
        name = head + name + Number(counter, s.AutoUpDigit);
    else
        name = head + name;
    if (s.Suffix) name += s.Suffix_Value;
    return name + ext;
}

} // namespace yotsubane::test
