// SPDX-License-Identifier: MIT
#include "HelpLayout.h"

#include "platform/Utf8.h"

#include <algorithm>

namespace yotsubane::cli {
namespace {

// The code point of a valid sequence; 0 for a stray byte.
char32_t CodePoint(std::string_view ch) {
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(ch[i])); };
    switch (ch.size()) {
    case 1: return byte(0) < 0x80 ? byte(0) : 0;
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default:
        return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    }
}

// East Asian Wide and Full-width, by the blocks help and names use.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::size_t CharWidth(std::string_view ch) { return IsWide(CodePoint(ch)) ? 2 : 1; }

bool NoBreakBefore(std::string_view ch) {
    static constexpr std::string_view kClosing[] = {"、", "。", "）", "」", "』", "，", "．", "：", "・",
                                                    "ー", ")",  ",",  ".",  ":",  ";",  "!",  "?"};
    for (const auto mark : kClosing)
        if (ch == mark) return true;
    return false;
}

bool NoBreakAfter(std::string_view ch) { return ch == "（" || ch == "「" || ch == "『" || ch == "("; }

struct Piece {
    std::string text;
    std::size_t width = 0;
    bool spaceBefore = false;
};

// Runs that no line may break, each with whether a space came before it.
std::vector<Piece> Pieces(std::string_view text) {
    std::vector<Piece> pieces;
    bool space = false;
    std::string_view previous;
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view ch = text.substr(i, Utf8CharLength(text, i));
        i += ch.size();
        if (ch == " ") {
            space = true;
            previous = {};
            continue;
        }
        // Only between two wide characters: a man page joins the help's lines
        // with a space except there, so a break next to Latin text must be
        // where a space was.
        const bool breakable = !previous.empty() && CharWidth(previous) == 2 && CharWidth(ch) == 2 &&
                               !NoBreakBefore(ch) && !NoBreakAfter(previous);
        if (pieces.empty() || space || breakable) pieces.push_back({{}, 0, space});
        pieces.back().text.append(ch);
        pieces.back().width += CharWidth(ch);
        space = false;
        previous = ch;
    }
    return pieces;
}

} // namespace

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text, i);
        width += CharWidth(text.substr(i, length));
        i += length;
    }
    return width;
}

std::vector<std::string> WrapText(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::size_t used = 0;
    for (const Piece& piece : Pieces(text)) {
        const std::size_t gap = piece.spaceBefore && used > 0 ? 1 : 0;
        if (lines.empty() || (used > 0 && used + gap + piece.width > width)) {
            lines.push_back(piece.text);
            used = piece.width;
            continue;
        }
        if (gap) lines.back() += ' ';
        lines.back() += piece.text;
        used += gap + piece.width;
    }
    return lines;
}

std::string TableEntry(std::string_view label, std::string_view text, std::size_t column, std::size_t width) {
    std::string entry = "  ";
    entry += label;
    const std::size_t labelEnd = 2 + DisplayWidth(label);
    const std::string indent(column, ' ');
    // Two blanks at least between the label and its text, as help2man reads it.
    if (labelEnd + 2 > column)
        entry += '\n' + indent;
    else
        entry += std::string(column - labelEnd, ' ');
    // A line end of the text starts a line of its own: a list of values
    // reads apart from the sentence before it.
    bool first = true;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        for (const auto& line : WrapText(text.substr(start, end - start), width - column)) {
            if (!first) entry += '\n' + indent;
            entry += line;
            first = false;
        }
        start = end + 1;
    }
    return entry + '\n';
}

} // namespace yotsubane::cli
