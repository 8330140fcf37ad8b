// SPDX-License-Identifier: MIT
#pragma once
// New names composed the plain way, character by character, to check the
// engine's composition against: no shared code with it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RenameSettings.h"

namespace yotsubane::test {

// UTF-8 text cut into characters: a well-formed sequence (no overlong form,
// no surrogate, nothing past U+10FFFF) is one character, any other byte is a
// character of its own.
std::vector<std::string> SplitCharacters(std::string_view text);
// The byte length of the character at `pos`, which must be inside `text`.
std::size_t CharacterLength(std::string_view text, std::size_t pos);
// True when every byte belongs to a well-formed sequence.
bool IsWellFormedUtf8(std::string_view text);

struct RefCounter {
    std::int64_t number = 0;
    int width = 6;
    std::int64_t step = 1;
};

std::string RefReplace(std::string_view text, std::string_view before, std::string_view after);
std::string RefCompose(std::string_view listedName, const TRenameSettings& s, RefCounter& counter);

} // namespace yotsubane::test
