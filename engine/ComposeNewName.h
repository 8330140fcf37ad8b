// SPDX-License-Identifier: MIT
#pragma once
// The new name of one listed file. Pure: no file is touched.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileDates.h"
#include "RegexReplace.h"
#include "RenameSettings.h"
#include "platform/DotFiles.h"
#include "platform/TextConvert.h"

namespace yotsubane {

// The running values of one batch: the next sequence number and the width,
// which only grows; the replace step's pattern, compiled once; and the
// batch's text conversions, prepared once because preparing them costs far
// more than converting a name.
struct TSequenceCounter {
    std::int64_t Number = 0;
    int Width = 6;
    std::int64_t Step = 1;
    std::shared_ptr<TRegexReplace> Regex = nullptr;            // one per batch
    std::shared_ptr<const TTextConverter> Converter = nullptr; // none when no conversion is on
    TDotRule Dots = kPlatformDotRule;                          // where a name's extension starts
};

// Throws TRegexError when the replace step's pattern does not compile.
TSequenceCounter StartCounter(const TRenameSettings& settings);

// Whether the replace step is a regular expression.
bool ReplacesByRegex(const TRenameSettings& settings);
// The message for the first name whose new name the regular expression
// cannot make (a bad pattern or replacement, a runaway match); nothing when
// every name can be made, or no pattern is used. `dates`, one for each name,
// as ComposeNewName takes them.
std::optional<std::string> RegexProblem(const TRenameSettings& settings,
                                        const std::vector<std::string>& names,
                                        const TFileDates* dates = nullptr);

// The conversions the settings ask for, in their fixed order:
// transliteration, normal form, width, kana, then case (upper and lower only
// with UnicodeCase; title and sentence case always).
std::vector<TTextConversion> NameConversions(const TRenameSettings& settings);

// Uses up a sequence number when `Sequence` is on. The conversions go where
// the case conversion goes, on the base name, and on the extension after its
// dot only with ConvertExtension (else it takes the ASCII case alone); a
// part that is not valid UTF-8 keeps its text and only ASCII case.
// With `DateName` the name part is the file's `date` formatted, and the
// options then apply to it as to the listed name; without a date it is made
// as for a file with no date taken and a zero modification time.
// Throws TRegexError when the regular expression cannot make the name.
std::string ComposeNewName(std::string_view listedName, const TRenameSettings& settings,
                           TSequenceCounter& counter, const TFileDate* date = nullptr);

// Every match of `before` replaced by `after`, left to right, ASCII letters
// matched without regard to case, never splitting a character; only the
// first when `firstOnly`.
std::string ReplaceText(std::string_view text, std::string_view before, std::string_view after,
                        bool firstOnly = false);

// index 0: a-z to A-Z; 1: A-Z to a-z; anything else: unchanged.
std::string ConvertCase(std::string_view text, int index);

} // namespace yotsubane
