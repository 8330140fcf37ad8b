// SPDX-License-Identifier: MIT
#include "RenameSettings.h"

#include "platform/FileSystem.h"

namespace yotsubane {

TRenameSettings ClearedRenameSettings() {
    TRenameSettings s;
    // Of the switches AnyOptionOn tests, only Sequence starts out true, so turning it off makes
    // that test false.
    s.Sequence = false;
    // The default of -9 would otherwise shift times as soon as a shifting mode is chosen.
    s.TimestampHour = 0;
    return s;
}

bool NamesChange(const TRenameSettings& s) {
    return s.Sequence || s.Prefix || s.Suffix || s.Replace || s.UpperLower || s.Extension ||
           s.Normalization != 0 || s.WidthConversion != 0 || s.KanaConversion != 0 || s.DateName ||
           s.Transliteration != 0;
}

bool AnyOptionOn(const TRenameSettings& s) { return NamesChange(s) || s.Timestamp || s.Attribute; }

// Attribute itself is not consulted: with no box ticked the value is 0, whether or not that option
// is on.
unsigned AttributeValue(const TRenameSettings& s) {
    unsigned value = 0;
    if (s.AttrSystem) value += faSysFile;
    if (s.AttrHidden) value += faHidden;
    if (s.AttrReadOnly) value += faReadOnly;
    if (s.AttrArchive) value += faArchive;
    return value;
}

} // namespace yotsubane
