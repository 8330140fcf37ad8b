#pragma once
// The new name of one listed file. Pure: no file is touched.

#include <cstdint>
#include <string>
#include <string_view>

#include "RenameSettings.h"

namespace yotsubane {

// The running values of one batch: the next sequence number and the width,
// which only grows.
struct TSequenceCounter {
    std::int64_t Number = 0;
    int Width = 6;
    std::int64_t Step = 1;
};

TSequenceCounter StartCounter(const TRenameSettings& settings);

// Uses up a sequence number when `Sequence` is on.
std::string ComposeNewName(std::string_view listedName, const TRenameSettings& settings,
                           TSequenceCounter& counter);

// Every match of `before` replaced by `after`, left to right, ASCII letters
// matched without regard to case, never splitting a character.
std::string ReplaceText(std::string_view text, std::string_view before, std::string_view after);

// index 0: a-z to A-Z; 1: A-Z to a-z; anything else: unchanged.
std::string ConvertCase(std::string_view text, int index);

} // namespace yotsubane
