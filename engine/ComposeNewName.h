#pragma once
// The new name of one listed file. Pure: no file is touched.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RenameSettings.h"
#include "platform/TextConvert.h"

namespace yotsubane {

// The running values of one batch: the next sequence number and the width,
// which only grows; and the batch's text conversions, prepared once because
// preparing them costs far more than converting a name.
struct TSequenceCounter {
    std::int64_t Number = 0;
    int Width = 6;
    std::int64_t Step = 1;
    std::shared_ptr<const TTextConverter> Converter = nullptr;  // none when no conversion is on
};

TSequenceCounter StartCounter(const TRenameSettings& settings);

// The conversions the settings ask for, in their fixed order: normal form,
// width, kana, then case (only with UnicodeCase).
std::vector<TTextConversion> NameConversions(const TRenameSettings& settings);

// Uses up a sequence number when `Sequence` is on. The conversions go where
// the case conversion goes, on the base name and on the extension after its
// dot; a part that is not valid UTF-8 keeps its text and only ASCII case.
std::string ComposeNewName(std::string_view listedName, const TRenameSettings& settings,
                           TSequenceCounter& counter);

// Every match of `before` replaced by `after`, left to right, ASCII letters
// matched without regard to case, never splitting a character.
std::string ReplaceText(std::string_view text, std::string_view before, std::string_view after);

// index 0: a-z to A-Z; 1: A-Z to a-z; anything else: unchanged.
std::string ConvertCase(std::string_view text, int index);

} // namespace yotsubane
