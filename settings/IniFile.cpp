// SPDX-License-Identifier: MIT
#include "IniFile.h"
#include "platform/Messages.h"

#include <optional>
#include <string_view>

#include "FileAccess.h"
#include "IntegerText.h"
#include "TextEncoding.h"
#include "platform/Utf8.h"

namespace yotsubane {
namespace {

using Lines = std::vector<std::string>;

// What a reader of the profile functions gets at most, the final NUL of its
// buffer aside.
constexpr std::size_t kMaxValueChars = 2047;

// A carriage return does not count as blank, so Trim leaves it in place; text that may still end
// in one goes through WithoutCr first.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view WithoutCr(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Folds ASCII letters only: "Width" equals "WIDTH", while letters outside ASCII must match byte
// for byte.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// The name runs to the first "]" and whatever follows is ignored: "[ Main ] x" gives "Main". "[]"
// is a header with an empty name, but "[Main" without its bracket is none. The result is a view
// into the line, valid only until that line changes.
std::optional<std::string_view> SectionOf(std::string_view line) {
    const std::string_view text = Trim(WithoutCr(line));
    if (!text.starts_with('[')) return std::nullopt;
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(text.substr(1, close - 1));
}

// The position of "=" of a key line; empty for every other line.
std::optional<std::size_t> EqualsOf(std::string_view line) {
    // Headers are ruled out first, or "[a=b]" would count as a key line with the key "[a".
    if (SectionOf(line)) return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || Trim(line.substr(0, equals)).empty()) return std::nullopt;
    return equals;
}

std::string_view KeyOf(std::string_view line, std::size_t equals) { return Trim(line.substr(0, equals)); }

// The lines of the first section of that name: its header and the line after
// its last line.
struct SectionRange {
    std::size_t header;
    // One past the section's last line; for the last section it equals the number of lines.
    std::size_t end;
};

// With the lines "[A]", "x=1", "[B]", the name "a" gives header 0 and end 2. A second section of
// the same name is never reached, so reads and writes both work on the first.
std::optional<SectionRange> FindSection(const Lines& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionOf(lines[i]);
        if (!name || !SameName(*name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !SectionOf(lines[end])) ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

// The first of several equal keys wins, for reading and for replacing alike.
std::optional<std::size_t> FindKey(const Lines& lines, SectionRange range, std::string_view key) {
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto equals = EqualsOf(lines[i]);
        if (equals && SameName(KeyOf(lines[i], *equals), key)) return i;
    }
    return std::nullopt;
}

// Blank and comment lines without "=" that trail the section stay below a new key. With the header
// at 0, a key at 1 and an empty line at 2, the result is 2; without keys it is the line right
// after the header.
std::size_t AfterLastKey(const Lines& lines, SectionRange range) {
    std::size_t after = range.header + 1;
    for (std::size_t i = after; i < range.end; ++i)
        if (EqualsOf(lines[i])) after = i + 1;
    return after;
}

std::string_view Unquoted(std::string_view text) {
    // The length test keeps a lone quote from being taken as its own pair. Both ends must be the
    // same kind of quote, and only one pair goes.
    if (text.size() >= 2 && text.front() == text.back() && (text.front() == '"' || text.front() == '\''))
        return text.substr(1, text.size() - 2);
    return text;
}

// Counts characters, not bytes, and steps over whole ones, so the cut never splits a character:
// 2047 characters of three bytes each keep all 6141 bytes.
std::string_view Limited(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t chars = 0; end < text.size() && chars < kMaxValueChars; ++chars)
        end += Utf8CharLength(text, end);
    return text.substr(0, end);
}

// A value ends at a line break: what follows would be read as lines of its own.
std::string_view OneLine(std::string_view value) { return value.substr(0, value.find_first_of("\r\n")); }

// New lines follow the file's line ends; a new file gets the platform's.
std::string LineEnd(const Lines& lines) {
    // The first line decides for the whole file, even where line ends are mixed.
    if (!lines.empty()) return lines.front().ends_with('\r') ? "\r" : "";
#ifdef _WIN32
    // Just the "\r", since Save adds the "\n" to each line.
    return "\r";
#else
    return "";
#endif
}

// Drops each "\n" but keeps the "\r" before it: "a\r\nb" becomes "a\r" and "b". A final "\n" adds
// no empty line, so saving does not make the file grow by one each time.
Lines SplitLines(const std::string& content) {
    Lines lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start));
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

TSettingsWriteError::TSettingsWriteError(const std::string& path)
    : std::runtime_error(Format(Text("%1 に書き込めません"), {path})) {}

TSettingsReadError::TSettingsReadError(const std::string& path, const std::string& why)
    : std::runtime_error(Format(Text("設定ファイルを読み込めません: %1（%2）"), {path, why})) {}

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
    auto content = settingsfile::ReadWholeFile(path_);
    if (!content) return;
    const TDecodedText decoded = DecodeText(std::move(*content));
    // Thrown before any line is stored, so no object exists whose Save could replace the file.
    if (!decoded.error.empty()) throw TSettingsReadError(path_, decoded.error);
    lines_ = SplitLines(decoded.text);
    // Set for an empty file too: Loaded tells a file without lines from one that could not be
    // read.
    loaded_ = true;
}

bool TIniFile::HasSection(const std::string& section) const {
    return FindSection(lines_, section).has_value();
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
    const auto range = FindSection(lines_, section);
    const auto at = range ? FindKey(lines_, *range, key) : std::nullopt;
    // Only a missing section or key gives the fallback; a key with nothing after "=" reads as an
    // empty string.
    if (!at) return fallback;
    const std::string_view line = WithoutCr(lines_[*at]);
    // The order matters: blanks outside the quotes go first, then the quotes, so that a = " x "
    // keeps its inner blanks. The limit comes last and does not count the quotes. EqualsOf has a
    // value here because FindKey returns key lines only.
    return std::string(Limited(Unquoted(Trim(line.substr(*EqualsOf(line) + 1)))));
}

// A missing key reads as empty text, which ParseInteger refuses, so one fallback covers both a
// missing and a malformed value.
int TIniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
    const auto value =
        settingsfile::ParseInteger(ReadString(section, key, {}), settingsfile::HexPrefix::DollarOrZeroX);
    return value.value_or(fallback);
}

// A word such as "true" is no integer and gives the fallback, not true.
bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

// Changes the lines in memory only; the file stays as it was until Save.
void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const std::string cr = LineEnd(lines_);
    const std::string_view text = OneLine(value);
    const auto range = FindSection(lines_, section);
    if (!range) {
        // Sets the new section off with an empty line, unless the file is empty or already ends in
        // a blank line.
        if (!lines_.empty() && !Trim(WithoutCr(lines_.back())).empty()) lines_.push_back(cr);
        lines_.push_back("[" + section + "]" + cr);
        lines_.push_back(key + "=" + std::string(text) + cr);
        return;
    }
    if (const auto at = FindKey(lines_, *range, key)) {
        // Everything up to "=" stays as it was written, the key's spelling included.
        std::string& line = lines_[*at];
        // Taken before the line is rebuilt, so a replaced line keeps its own line end rather than
        // that of the first line: " Width = 3\r" set to 5 becomes " Width =5\r".
        const bool hadCr = line.ends_with('\r');
        line = line.substr(0, *EqualsOf(line) + 1) + std::string(text) + (hadCr ? "\r" : "");
        return;
    }
    const auto where = static_cast<Lines::difference_type>(AfterLastKey(lines_, *range));
    lines_.insert(lines_.begin() + where, key + "=" + std::string(text) + cr);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::Save() const {
    std::string content;
    // A "\r" is still part of its line, so "\n" alone completes either kind of line end. The last
    // line gets one even if the file had none.
    for (const auto& line : lines_) content.append(line).push_back('\n');
    content = SavedUtf8(std::move(content));
    if (!settingsfile::ReplaceFileContent(path_, content)) throw TSettingsWriteError(path_);
}

} // namespace yotsubane
