// SPDX-License-Identifier: MIT
// The settings file reader on any bytes: UTF-16 after its mark is decoded
// exactly or refused whole, as is unmarked text that is no UTF-8, a save of what was read writes the same lines
// back in UTF-8, a second load gives the same values, and a value written by
// the program reads back while every other value stays.

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "platform/Utf8.h"
#include "settings/EncodedText.h"
#include "settings/IniFile.h"
#include "settings/TextEncoding.h"

namespace {

using namespace yotsubane;

std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// Section and key names that the text seems to hold, and the program's own.
std::pair<std::vector<std::string>, std::vector<std::string>> NamesIn(const std::string& text) {
    std::set<std::string> sections = {"Settings", "Placement"};
    std::set<std::string> keys = {"Sequence", "Position"};
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line) && sections.size() + keys.size() < 24;) {
        const std::string t = Trimmed(line);
        if (!t.empty() && t[0] == '[' && t.find(']') != std::string::npos)
            sections.insert(Trimmed(t.substr(1, t.find(']') - 1)));
        else if (line.find('=') != std::string::npos)
            keys.insert(Trimmed(line.substr(0, line.find('='))));
    }
    return {{sections.begin(), sections.end()}, {keys.begin(), keys.end()}};
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One file for this process, removed at exit.
class ScratchFile {
public:
    ScratchFile() {
        // Memory-backed where there is such a folder: every save syncs.
        std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        pattern += "/yotsubane-ini-fuzz-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) close(fd);
        path_ = pattern;
    }
    ~ScratchFile() { unlink(path_.c_str()); }
    const std::string& Path() const { return path_; }
    void Fill(const std::string& content) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << content;
    }

private:
    std::string path_;
};

using Values = std::vector<std::string>;

Values ValuesOf(const TIniFile& ini, const std::vector<std::string>& sections,
                const std::vector<std::string>& keys) {
    Values values;
    for (const auto& s : sections)
        for (const auto& k : keys) values.push_back(ini.ReadString(s, k, "\x01none"));
    return values;
}

// A name the program would write: letters, digits and "_".
std::string PlainName(const std::string& text, const char* fallback) {
    std::string name;
    for (const char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') name += c;
    return name.empty() ? fallback : name.substr(0, 16);
}

bool Refused(const std::string& path) {
    try {
        const TIniFile ini(path);
        return false;
    } catch (const TSettingsReadError&) {
        return true;
    }
}

// The text that the file's lines must hold: UTF-16 only where it is whole,
// and then encoded back to the same bytes; unmarked bytes that are no UTF-8
// only where Shift-JIS reads them, and then as UTF-8.
std::optional<std::string> ExpectedText(const std::string& content) {
    const TDecodedText decoded = DecodeText(content);
    const bool utf16 = content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF");
    const bool ansi = !utf16 && !content.starts_with("\xEF\xBB\xBF") && !IsValidUtf8(content);
    if (!decoded.error.empty()) {
        FUZZ_CHECK(utf16 || ansi, "UTF-8 was refused");
        return std::nullopt;
    }
    FUZZ_CHECK(!ansi || IsValidUtf8(decoded.text), "Shift-JIS did not decode to UTF-8");
    if (utf16) {
        const test::Saved as = content[0] == '\xFF' ? test::Saved::Utf16Le : test::Saved::Utf16Be;
        FUZZ_CHECK(test::SavedAs(as, decoded.text) == content, "UTF-16 did not decode exactly");
    }
    return decoded.text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile file;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    file.Fill(bytes);
    const auto text = ExpectedText(bytes);
    if (!text) {
        FUZZ_CHECK(Refused(file.Path()), "broken UTF-16 or Shift-JIS was read");
        return 0;
    }
    const std::string& content = *text;
    const auto [sections, keys] = NamesIn(content);

    const TIniFile first(file.Path());
    const Values before = ValuesOf(first, sections, keys);
    first.Save();
    const std::string saved = ReadAll(file.Path());
    FUZZ_CHECK(saved == SavedUtf8(content) || saved == SavedUtf8(content + "\n"),
               "a save without changes rewrote the lines");
    TIniFile second(file.Path());
    FUZZ_CHECK(ValuesOf(second, sections, keys) == before, "values changed across a save");

    const std::string section = PlainName(sections.back(), "S");
    const std::string key = PlainName(keys.back(), "K");
    const std::string value = PlainName(content.substr(0, 40), "v");
    second.WriteString(section, key, value);
    second.Save();
    const TIniFile third(file.Path());
    FUZZ_CHECK(third.ReadString(section, key, {}) == value, "the written value did not come back");
    const Values after = ValuesOf(third, sections, keys);
    for (std::size_t s = 0, at = 0; s < sections.size(); ++s)
        for (std::size_t k = 0; k < keys.size(); ++k, ++at)
            if (Lowered(sections[s]) != Lowered(section) || Lowered(keys[k]) != Lowered(key))
                FUZZ_CHECK(after[at] == before[at], "writing [%s] %s changed [%s] %s", section.c_str(),
                           key.c_str(), sections[s].c_str(), keys[k].c_str());
    return 0;
}
