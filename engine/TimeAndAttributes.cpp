// SPDX-License-Identifier: MIT
#include "TimeAndAttributes.h"

#include "platform/FileSystem.h"

namespace yotsubane {
namespace {

// Works out a file's new modification time and writes it, then the attributes. The time comes from
// the date taken, from a fixed date field or from a shift of the present time, and an empty result
// means that nothing is to be written. The writing step reads the present time first, since the
// shift needs it and the date taken falls back on it. A read-only file is opened up for the write
// and given its old attributes back before new ones are set.
constexpr int kTimestampAbsolute = 0;
constexpr int kTimestampRelative = 1;

std::int64_t ShiftSeconds(const TRenameSettings& s) {
    // The hours are widened before multiplying, so large settings do not overflow an int. Signs
    // simply add up: hour -1 with minute 30 gives -1800 seconds, half an hour back.
    return (std::int64_t{s.TimestampHour} * 60 + s.TimestampMin) * 60;
}

// A date taken that names no real moment is taken as none.
std::optional<FileTime> FromTaken(FileTime current, const TRenameSettings& s, const TFileDate* date) {
    std::optional<FileTime> taken = date && date->taken ? PhotoDateTime(*date->taken) : std::nullopt;
    const FileTime base = taken.value_or(current);
    const std::int64_t shift = ShiftSeconds(s);
    // Empty only when there is neither a shift nor a different base, so a date taken that differs
    // from the present time is written even with a shift of 0.
    if (base == current && shift == 0) return std::nullopt;
    return FileTime{base.seconds + shift, base.nanoseconds};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A field of the date layout; blanks stand for places left empty.
// Places from `optionalPlaces` on must hold digits.
std::optional<int> ReadField(std::string_view text, std::size_t from, std::size_t length,
                             std::size_t optionalPlaces) {
    // A blank adds no digit, so an hour of " 9" reads as 9 and one left wholly blank as 0.
    int value = 0;
    for (std::size_t k = 0; k < length; ++k) {
        const char c = text[from + k];
        if (IsDigit(c))
            value = value * 10 + (c - '0');
        else if (c != ' ' || k >= optionalPlaces)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<LocalDateTime> ParseDatetimeField(std::string_view text) {
    // The length is tested first, which keeps the fixed positions here and in the reads below
    // inside the text.
    if (text.size() != 19 || text[4] != '/' || text[7] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    const auto year = ReadField(text, 0, 4, 1);
    const auto month = ReadField(text, 5, 2, 0);
    const auto day = ReadField(text, 8, 2, 0);
    const auto hour = ReadField(text, 11, 2, 2);
    const auto minute = ReadField(text, 14, 2, 2);
    const auto second = ReadField(text, 17, 2, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    const LocalDateTime local{*year, *month, *day, *hour, *minute, *second};
    // Digits in the right places may still name no real moment, such as 2023/02/30; the conversion
    // is tried only to find that out.
    if (!FromLocal(local)) return std::nullopt;
    return local;
}

std::optional<FileTime> NewModifiedTime(FileTime current, const TRenameSettings& settings,
                                        const TFileDate* date) {
    if (settings.TimestampFromTaken) return FromTaken(current, settings, date);
    if (settings.TimestampType == kTimestampAbsolute) {
        const auto local = ParseDatetimeField(settings.Datetime);
        // A field that cannot be read leaves the file's time as it is; the caller does not count
        // that as a failure.
        if (!local) return std::nullopt;
        return FromLocal(*local);
    }
    if (settings.TimestampType == kTimestampRelative) {
        const std::int64_t shift = ShiftSeconds(settings);
        if (shift == 0) return std::nullopt;
        return FileTime{current.seconds + shift, current.nanoseconds};
    }
    return std::nullopt;
}

bool UpdateTimeAndAttributes(const std::string& path, const TRenameSettings& settings,
                             unsigned attributeValue, IFileSystem& fs, const TFileDate* date) {
    bool ok = true;
    if (settings.Timestamp) {
        const auto attributes = fs.ReadAttributes(path);
        const bool readOnly = attributes && (*attributes & faReadOnly) != 0;
        // Cleared only for the time's write; one that could not be cleared needs
        // no putting back.
        const bool cleared = readOnly && fs.WriteAttributes(path, 0);
        const auto current = fs.ReadModifiedTime(path);
        ok = current.has_value();
        if (current) {
            if (const auto wanted = NewModifiedTime(*current, settings, date))
                ok = fs.WriteModifiedTime(path, *wanted);
        }
        // A file left writable that was read-only is a change not asked for.
        if (cleared) ok = fs.WriteAttributes(path, *attributes) && ok;
    }
    if (settings.Attribute) ok = fs.WriteAttributes(path, attributeValue) && ok;
    return ok;
}

} // namespace yotsubane
