// SPDX-License-Identifier: MIT
#include "DateName.h"

#include <algorithm>
#include <array>

#include "SequenceDigits.h"
#include "platform/Utf8.h"

namespace yotsubane {
namespace {

// Builds the name part of a file from its date. DateNameOf lets NamingDate pick the wall-clock
// time and sub-seconds, then hands them to FormatDateName, which walks the format once from left
// to right and writes quoted text, a field's value or a plain character at each stop. The
// predicates at the end look at the settings, and OwnDates in the batch asks them before it reads
// dates from the files.
enum class Field {
    Year4,
    Year2,
    Month2,
    Month,
    Day2,
    Day,
    Hour2,
    Hour,
    Minute2,
    Minute,
    Second2,
    Second,
    Millis
};

struct FieldToken {
    std::string_view text;
    Field field;
};

// Longest first, so that "mm" is never read as two "m".
constexpr std::array<FieldToken, 13> kTokens{{{"yyyy", Field::Year4},
                                              {"zzz", Field::Millis},
                                              {"yy", Field::Year2},
                                              {"mm", Field::Month2},
                                              {"dd", Field::Day2},
                                              {"hh", Field::Hour2},
                                              {"nn", Field::Minute2},
                                              {"ss", Field::Second2},
                                              {"m", Field::Month},
                                              {"d", Field::Day},
                                              {"h", Field::Hour},
                                              {"n", Field::Minute},
                                              {"s", Field::Second}}};

std::string FieldText(Field field, const LocalDateTime& t, std::int32_t nanoseconds) {
    switch (field) {
    case Field::Year4: return ZeroPadded(t.year, 4);
    // In C++ the remainder of a negative year is negative, so 100 is added and the remainder taken
    // again: 2024 gives 24, -5 gives 95.
    case Field::Year2: return ZeroPadded(((t.year % 100) + 100) % 100, 2);
    case Field::Month2: return ZeroPadded(t.month, 2);
    case Field::Month: return std::to_string(t.month);
    case Field::Day2: return ZeroPadded(t.day, 2);
    case Field::Day: return std::to_string(t.day);
    case Field::Hour2: return ZeroPadded(t.hour, 2);
    case Field::Hour: return std::to_string(t.hour);
    case Field::Minute2: return ZeroPadded(t.minute, 2);
    case Field::Minute: return std::to_string(t.minute);
    case Field::Second2: return ZeroPadded(t.second, 2);
    case Field::Second: return std::to_string(t.second);
    // Integer division cuts off and never rounds up, so 999'999'999 gives 999 and stays at three
    // digits.
    case Field::Millis: return ZeroPadded(nanoseconds / 1'000'000, 3);
    }
    return {};
}

// The first match wins, so the table's order decides. Near the end substr returns a shorter piece,
// which cannot equal a longer token.
const FieldToken* TokenAt(std::string_view format, std::size_t pos) {
    for (const FieldToken& token : kTokens)
        if (format.substr(pos, token.text.size()) == token.text) return &token;
    return nullptr;
}

} // namespace

std::string FormatDateName(std::string_view format, const LocalDateTime& local, std::int32_t nanoseconds) {
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '"') {
            // Without a closing quote, find returns npos and min brings it down to the size. For a
            // lone quote followed by d, close is 2, one character is copied and i becomes 3, which
            // ends the loop.
            const std::size_t close = std::min(format.find('"', i + 1), format.size());
            out.append(format.substr(i + 1, close - i - 1));
            i = close + 1;
        } else if (const FieldToken* token = TokenAt(format, i)) {
            out += FieldText(token->field, local, nanoseconds);
            i += token->text.size();
        } else {
            const std::size_t length = Utf8CharLength(format, i);
            out.append(format.substr(i, length));
            i += length;
        }
    }
    return out;
}

TNamingDate NamingDate(const TFileDate& date, int source) {
    if (source == kDateFromTaken && date.taken) return {date.taken->local, date.taken->nanoseconds, false};
    // A time the C library cannot turn into local fields names the file by the epoch.
    const LocalDateTime local = ToLocal(date.modified).value_or(LocalDateTime{});
    // With the date taken as source, this line is reached only when the file has none, so
    // comparing the source is enough to set fellBack.
    return {local, date.modified.nanoseconds, source == kDateFromTaken};
}

std::string DateNameOf(const TFileDate& date, const TRenameSettings& settings) {
    const TNamingDate named = NamingDate(date, settings.DateName_Source);
    return FormatDateName(settings.DateName_Format, named.local, named.nanoseconds);
}

bool NeedsDates(const TRenameSettings& s) {
    return s.DateName || (s.Timestamp && s.TimestampFromTaken) || s.TagName;
}

bool NeedsDateTaken(const TRenameSettings& s) {
    return (s.DateName && s.DateName_Source == kDateFromTaken) || (s.Timestamp && s.TimestampFromTaken);
}

// Covers the time stamp too: with names from the modification time but stamps from the date taken,
// this is true while NamingDate's fellBack is false.
bool FallsBack(const TFileDate& date, const TRenameSettings& settings) {
    return !date.taken && NeedsDateTaken(settings);
}

} // namespace yotsubane
