// SPDX-License-Identifier: MIT
#pragma once
// Text files as editors save them, Windows Notepad's included: UTF-8 with or
// without a byte-order mark, or UTF-16 in either byte order after its mark.
// Decoded once where a file is read, so that everything after sees UTF-8.

#include <string>
#include <string_view>

namespace yotsubane {

struct TDecodedText {
    std::string text;  // UTF-8 without a mark
    std::string error; // why the bytes are no text; empty when they are
};

// UTF-8 text is taken byte for byte (names are the bytes they are), a leading
// mark dropped. UTF-16 after its mark must be whole: an odd byte count or a
// surrogate without its pair is an error.
TDecodedText DecodeText(std::string bytes);

// UTF-8 to be saved, as DecodeText reads it back: without a mark, unless the
// text itself starts with bytes that would be taken for one.
std::string SavedUtf8(std::string text);

} // namespace yotsubane
