// SPDX-License-Identifier: MIT
#pragma once
// Text files as editors save them, Windows Notepad's included: UTF-8 with or
// without a byte-order mark, UTF-16 in either byte order after its mark, or
// "ANSI" (Shift-JIS on a Japanese Windows; see platform/AnsiText.h). Decoded
// once where a file is read, so that everything after sees UTF-8.

#include <string>
#include <string_view>

namespace yotsubane {

struct TDecodedText {
    std::string text;  // UTF-8 without a mark
    std::string error; // why the bytes are no text; empty when they are
};

// What unmarked text that is not valid UTF-8 is.
enum class TUnmarked {
    // Saved by an editor: the ANSI code page when it reads cleanly, else an
    // error naming the byte where each reading fails.
    Ansi,
    // Names as a program listed them (find's NUL-separated output): the
    // bytes the file system gave, which are the names.
    Bytes,
};

// UTF-8 text is taken as it is, a leading mark dropped; after the mark it is
// taken byte for byte even where it is no valid UTF-8 (the file says what it
// is, and a name may be such bytes). UTF-16 after its mark must be whole: an
// odd byte count or a surrogate without its pair is an error.
TDecodedText DecodeText(std::string bytes, TUnmarked unmarked = TUnmarked::Ansi);

// UTF-8 to be saved, as DecodeText reads it back: without a mark, unless the
// text itself starts with bytes that would be taken for one or holds bytes
// that are no UTF-8.
std::string SavedUtf8(std::string text);

} // namespace yotsubane
