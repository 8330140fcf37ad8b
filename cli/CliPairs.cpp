// SPDX-License-Identifier: MIT
#include "CliPairs.h"
#include "platform/Messages.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <unordered_map>

#include "EchoText.h"
#include "NamePairs.h"
#include "platform/FileSystem.h"
#include "settings/TextEncoding.h"

namespace yotsubane::cli {
namespace {

std::filesystem::path PathOf(const std::string& file) {
    // From UTF-8, so that Windows does not read the name in its ANSI code page.
    return std::filesystem::path(std::u8string(file.begin(), file.end()));
}

std::optional<std::string> ReadAllOf(std::istream& in) {
    std::string content;
    std::array<char, 1 << 16> chunk;
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
        content.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return content;
}

PairsGiven Failed(std::string error) {
    PairsGiven given;
    given.error = std::move(error);
    return given;
}

// The decoded text of the pairs, or an error.
PairsGiven ReadPairsText(const std::string& file, bool nulSeparated, std::istream& in, IFileSystem& fs,
                         std::string& text) {
    std::optional<std::string> bytes;
    std::string unreadable;
    if (file == "-") {
        unreadable = Text("--pairs の標準入力を読めません");
        bytes = ReadAllOf(in);
    } else {
        if (fs.FolderExists(file))
            return Failed(
                Format(Text("--pairs にはファイルを指定してください（フォルダです）: %1"), {Echoed(file)}));
        unreadable = Format(Text("--pairs のファイルを読めません: %1"), {Echoed(file)});
        std::ifstream stream(PathOf(file), std::ios::binary);
        if (stream) bytes = ReadAllOf(stream);
    }
    if (!bytes) return Failed(unreadable);
    // A spreadsheet saves its marks and UTF-16; NUL-separated names come
    // from a program, as the file system gave them.
    TDecodedText decoded = DecodeText(std::move(*bytes), nulSeparated ? TUnmarked::Bytes : TUnmarked::Ansi);
    if (!decoded.error.empty()) return Failed(Format(Text("%1（%2）"), {unreadable, decoded.error}));
    text = std::move(decoded.text);
    return {};
}

} // namespace

PairsGiven PairsForList(const std::string& file, bool nulSeparated, const std::vector<std::string>& listed,
                        std::istream& in, IFileSystem& fs) {
    std::string text;
    if (PairsGiven failed = ReadPairsText(file, nulSeparated, in, fs, text); !failed.error.empty())
        return failed;
    PairsRead read = ParsePairs(text, nulSeparated);
    if (!read.error.empty()) return Failed(std::move(read.error));
    std::unordered_map<std::string_view, std::size_t> places;
    places.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) places.emplace(listed[i], i);
    PairsGiven given;
    for (NamePair& pair : read.pairs) {
        const auto found = places.find(pair.oldName);
        if (found == places.end()) {
            given.missing.push_back(std::move(pair.oldName));
            continue;
        }
        // Which of two new names would the file take?
        if (given.given.Find(found->second))
            return Failed(Format(Text("--pairs に同じファイルが二度あります: %1"), {Echoed(pair.oldName)}));
        given.given.Set(found->second, std::move(pair.newName));
    }
    return given;
}

std::string SavePairs(const std::string& file, bool nulSeparated, const std::vector<std::string>& listed,
                      const TPlan& plan, std::ostream& out) {
    std::vector<NamePair> pairs;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const std::string_view newName = plan[i].newName;
        if (plan[i].status != TPlanStatus::Missing && newName != listed[i])
            pairs.push_back({listed[i], std::string(newName)});
    }
    // Written as the reader takes it back: a mark only where a name is no UTF-8.
    const std::string text = nulSeparated ? PairsText(pairs, true) : SavedUtf8(PairsText(pairs, false));
    if (file == "-") {
        out << text << std::flush;
        return out ? std::string() : Text("--save-pairs の標準出力に書けません");
    }
    std::ofstream stream(PathOf(file), std::ios::binary | std::ios::trunc);
    if (stream) stream << text;
    if (stream) stream.close();
    if (!stream) return Format(Text("--save-pairs のファイルを書けません: %1"), {Echoed(file)});
    return {};
}

} // namespace yotsubane::cli
