// SPDX-License-Identifier: MIT
#include "TextEncoding.h"
#include "platform/AnsiText.h"
#include "platform/Messages.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <utility>

namespace yotsubane {
namespace {

// Turns the bytes of a text file into UTF-8 and prepares UTF-8 for saving so that it reads back
// the same. DecodeText goes by the leading mark: UTF-16 is sent to DecodeUtf16, which builds each
// character's code for AppendUtf8 or gives up through Failure with an empty text and a message;
// other bytes pass on unchecked as UTF-8. SavedUtf8 tests for the same three marks, so the two
// must change together.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, std::uint32_t code) {
    const auto byte = [&out](std::uint32_t b) { out.push_back(static_cast<char>(b)); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | (code >> 6));
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        byte(0xE0 | (code >> 12));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | (code >> 18));
        byte(0x80 | ((code >> 12) & 0x3F));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

TDecodedText Failure(std::string error) { return {{}, std::move(error)}; }

// `units` follows the mark; `offset` is where it starts in the file, so that
// an error names the byte as an editor would count it.
TDecodedText DecodeUtf16(std::string_view units, bool bigEndian, std::size_t offset) {
    if (units.size() % 2 != 0) return Failure(Text("UTF-16 のバイト数が奇数です"));
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(units[i]);
        const auto second = static_cast<unsigned char>(units[i + 1]);
        return bigEndian ? (std::uint32_t{first} << 8) | second : (std::uint32_t{second} << 8) | first;
    };
    const auto unpaired = [&](std::size_t i) {
        return Failure(Format(Text("UTF-16 の %1 バイト目に対になっていないサロゲートがあります"),
                              {std::to_string(offset + i + 1)}));
    };
    TDecodedText decoded;
    // Room for the longest result: a two-byte unit becomes at most three bytes of UTF-8, and a
    // four-byte pair becomes four.
    decoded.text.reserve(units.size() * 3 / 2);
    for (std::size_t i = 0; i < units.size(); i += 2) {
        const std::uint32_t unit = unitAt(i);
        // A good pair consumes its low half below, so a low surrogate met here has no high one
        // before it.
        if (IsLowSurrogate(unit)) return unpaired(i);
        if (!IsHighSurrogate(unit)) {
            AppendUtf8(decoded.text, unit);
            continue;
        }
        if (i + 2 >= units.size() || !IsLowSurrogate(unitAt(i + 2))) return unpaired(i);
        const std::uint32_t low = unitAt(i + 2);
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(decoded.text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
    }
    return decoded;
}

// Neither UTF-8 nor the ANSI code page: where each gives up, as an editor
// counts bytes, so that the user can find either.
TDecodedText FromAnsi(std::string_view bytes) {
    const std::size_t utf8Bad = FirstInvalidUtf8(bytes);
    const std::string codePage = AnsiCodePageName();
    if (codePage.empty())
        return Failure(
            Format(Text("UTF-8 ではありません: %1 バイト目が読めません"), {std::to_string(utf8Bad + 1)}));
    TAnsiDecoded decoded = DecodeAnsiText(bytes);
    if (decoded.badByte == std::string_view::npos) return {std::move(decoded.text), {}};
    return Failure(Format(Text("UTF-8 でも %1 でもありません: UTF-8 としては %2 バイト目、%1 としては %3 "
                               "バイト目が読めません"),
                          {codePage, std::to_string(utf8Bad + 1), std::to_string(decoded.badByte + 1)}));
}

} // namespace

TDecodedText DecodeText(std::string bytes, TUnmarked unmarked) {
    const std::string_view view = bytes;
    if (view.starts_with(kUtf16LeMark))
        return DecodeUtf16(view.substr(kUtf16LeMark.size()), false, kUtf16LeMark.size());
    if (view.starts_with(kUtf16BeMark))
        return DecodeUtf16(view.substr(kUtf16BeMark.size()), true, kUtf16BeMark.size());
    // UTF-8 stays where it is: a list of a million names is not copied.
    if (view.starts_with(kUtf8Mark)) {
        bytes.erase(0, kUtf8Mark.size());
        return {std::move(bytes), {}};
    }
    if (unmarked == TUnmarked::Bytes || IsValidUtf8(view)) return {std::move(bytes), {}};
    return FromAnsi(view);
}

std::string SavedUtf8(std::string text) {
    const std::string_view view = text;
    // Bytes that are no UTF-8 (a folder's name on Linux) would read back as
    // Shift-JIS, or be refused, without the mark that keeps them bytes.
    if (view.starts_with(kUtf8Mark) || view.starts_with(kUtf16LeMark) || view.starts_with(kUtf16BeMark) ||
        !IsValidUtf8(view))
        text.insert(0, kUtf8Mark);
    return text;
}

} // namespace yotsubane
