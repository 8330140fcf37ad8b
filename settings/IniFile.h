// SPDX-License-Identifier: MIT
#pragma once
// An INI text file with the rules of the Windows profile-string functions:
// sections and keys compared without regard to ASCII case, a written value
// replaced where it stands, a new key at the end of its section, a new section
// at the end of the file, unknown keys and sections kept, blanks and one pair
// of enclosing quotes dropped on reading, at most 2047 characters read.
// The file is read once, as UTF-8, UTF-16 or the ANSI code page (Shift-JIS
// on a Japanese Windows, CP932 elsewhere; see TextEncoding.h), and written
// whole in UTF-8, a mark only where the text needs one to read back: to a
// temporary file renamed over the old one, so that a failed save never leaves
// a half-written file.

#include <stdexcept>
#include <string>
#include <vector>

namespace yotsubane {

// A save that the system refused; what() is "<path> に書き込めません".
class TSettingsWriteError : public std::runtime_error {
public:
    explicit TSettingsWriteError(const std::string& path);
};

// A file that is there but holds no text; what() is
// "設定ファイルを読み込めません: <path>（<why>）".
class TSettingsReadError : public std::runtime_error {
public:
    TSettingsReadError(const std::string& path, const std::string& why);
};

class TIniFile {
public:
    // Reads the file; a missing or unreadable file is an empty one. Throws
    // TSettingsReadError for bytes that are no text (broken UTF-16, neither
    // UTF-8 nor the ANSI code page), which are never taken for no file: a
    // save would put the defaults over what the user wrote.
    explicit TIniFile(std::string path);

    const std::string& Path() const { return path_; }
    // True when the file was there and was read.
    bool Loaded() const { return loaded_; }
    bool HasSection(const std::string& section) const;

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    // Decimal, or hexadecimal after "$" or "0x"; `fallback` when the text is
    // no integer or the key is missing.
    int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
    // An integer; non-zero is true.
    bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Writes the whole file; throws TSettingsWriteError when it cannot.
    void Save() const;

private:
    std::string path_;
    std::vector<std::string> lines_; // as in the file, a final "\r" included
    bool loaded_ = false;
};

} // namespace yotsubane
