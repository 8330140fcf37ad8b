// SPDX-License-Identifier: MIT
#pragma once
// Names made from a file's fields (platform/MediaFields.h): a song's tags or
// a photo's camera data, by a format such as "{track:02} {artist} - {title}".
//
//   {field}      the field's text
//   {field:0N}   a number field with zeros before it up to N digits (1 .. 9);
//   {field:N}    the same ("{track:2}" is "{track:02}")
//   {{  }}       a brace
// Everything else is copied as it is. A file without one of the fields is
// not renamed at all, never given a name with an empty part; its listed
// name stands, and the preview and the command line name the field.

#include <optional>
#include <string>
#include <string_view>

#include "FileDates.h"
#include "RenameSettings.h"
#include "platform/MediaFields.h"

namespace yotsubane {

// Why the format makes no names (a field no reader gives, a brace left
// open, a width out of range), in the user's language; none when it is good.
std::optional<std::string> TagFormatProblem(std::string_view format);

// The kinds of fields the format uses, so that only their readers run.
TFieldKinds FieldKindsOf(std::string_view format);

struct TTagName {
    std::string name;
    // The first field the file lacks, or why the format cannot be used;
    // empty when the name is whole.
    std::string missing;
};

// The name part from the fields. Each value is cleaned of what some volume
// cannot hold in a name: control characters and \ / : * ? " < > | become
// "_", the same on every volume so that a library named on Linux keeps its
// names when it is copied to a phone's FAT card or to Windows.
TTagName FormatTagName(std::string_view format, const TMediaFields& fields);

// The field that keeps the file from a name from its fields when the
// settings make one (TagName), or why their format cannot; none otherwise.
std::optional<std::string> MissingTagField(const TFileDate* date, const TRenameSettings& settings);

// Whether the settings read the files' fields, and of which kinds.
bool NeedsMediaFields(const TRenameSettings& settings);
TFieldKinds FieldsToRead(const TRenameSettings& settings);

} // namespace yotsubane
