// SPDX-License-Identifier: MIT
#include "EditNames.h"
#include "platform/Messages.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "EchoText.h"
#include "ShellWords.h"
#include "platform/ChildProgram.h"
#include "platform/FileSystem.h"
#include "settings/TextEncoding.h"

namespace yotsubane::cli {
namespace {

#ifdef _WIN32
constexpr bool kBackslashEscapes = false;
// An editor saves in the ANSI code page as well.
constexpr TUnmarked kUnmarked = TUnmarked::Ansi;
#else
constexpr bool kBackslashEscapes = true;
// The bytes written are the names the file system gave.
constexpr TUnmarked kUnmarked = TUnmarked::Bytes;
#endif

EditOutcome Refused(std::string error) {
    EditOutcome outcome;
    outcome.error = std::move(error);
    return outcome;
}

std::string LineNumber(std::size_t i) { return std::to_string(i + 1); }

// The lines of the text, a line end being LF or CRLF; a last line end ends
// the last line rather than starting an empty one.
std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// Why line i is no name; empty when it is one.
std::string LineProblem(std::size_t i, std::string_view line, const std::optional<std::string>& name,
                        const IFileSystem& fs) {
    if (!name)
        return Format(Text("%1 行目: \\ の後は \\、n、r のどれかです（\\ そのものは \\\\ と書きます）"),
                      {LineNumber(i)});
    if (name->empty()) return Format(Text("%1 行目: 名前が空です"), {LineNumber(i)});
    if (name->find('/') != std::string::npos)
        return Format(Text("%1 行目: 名前に / は使えません: %2"), {LineNumber(i), Echoed(std::string(line))});
    if (!fs.IsValidName(*name))
        return Format(Text("%1 行目: ファイル名にできません: %2"),
                      {LineNumber(i), Echoed(std::string(line))});
    return {};
}

std::string FoldedKey(std::string name, bool folds) {
    if (folds)
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    if (!in) return std::nullopt;
    std::string content;
    std::array<char, 1 << 16> chunk;
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
        content.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return content;
}

} // namespace

std::string EscapedName(std::string_view name) {
    std::string line;
    line.reserve(name.size());
    for (const char c : name) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    return line;
}

std::optional<std::string> UnescapedName(std::string_view line) {
    std::string name;
    name.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            name += line[i];
            continue;
        }
        if (++i >= line.size()) return std::nullopt;
        switch (line[i]) {
        case '\\': name += '\\'; break;
        case 'n': name += '\n'; break;
        case 'r': name += '\r'; break;
        default: return std::nullopt;
        }
    }
    return name;
}

EditorChoice ChooseEditor(const std::function<const char*(const char*)>& env) {
    EditorChoice choice;
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const char* value = env(variable);
        if (!value || !*value) continue;
        auto words = SplitShellWords(value, kBackslashEscapes);
        if (!words || words->empty()) {
            choice.error =
                Format(Text("%1 をコマンドと引数に分けられません（引用符が閉じていないか、空です）: %2"),
                       {variable, Echoed(value)});
            return choice;
        }
        choice.commands.push_back(std::move(*words));
        return choice;
    }
#ifdef _WIN32
    choice.commands = {{"notepad.exe"}};
#else
    choice.commands = {{"editor"}, {"vi"}};
#endif
    return choice;
}

EditOutcome ReadEditedNames(std::string_view text, const std::vector<std::string>& written,
                            const IFileSystem& fs) {
    const std::vector<std::string_view> lines = LinesOf(text);
    if (lines.size() != written.size())
        return Refused(Format(Text("行の数が変わりました（%1 行のはずが %2 行）: 行を足したり消したりせず、"
                                   "名前だけを書き換えてください"),
                              {std::to_string(written.size()), std::to_string(lines.size())}));
    EditOutcome outcome;
    std::unordered_map<std::string, std::size_t> seen;
    seen.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::optional<std::string> name = UnescapedName(lines[i]);
        if (std::string problem = LineProblem(i, lines[i], name, fs); !problem.empty())
            return Refused(std::move(problem));
        const auto [at, added] = seen.emplace(FoldedKey(*name, fs.FoldsCase()), i);
        if (!added)
            return Refused(Format(Text("%1 行目と %2 行目が同じ名前です: %3"),
                                  {LineNumber(at->second), LineNumber(i), Echoed(*name)}));
        if (*name != written[i]) outcome.given.Set(i, std::move(*name));
    }
    return outcome;
}

EditOutcome EditNames(const std::vector<std::string>& shown, const EditorChoice& editors,
                      const IFileSystem& fs) {
    if (!editors.error.empty()) return Refused(editors.error);
    std::string text;
    for (const auto& name : shown) text.append(EscapedName(name)).append(1, '\n');
    const auto file = MakePrivateTempFile("yotsubane-names-", ".txt", SavedUtf8(std::move(text)));
    if (!file) return Refused(Text("名前を書く一時ファイルを作れません"));
    const auto refused = [&](std::string error) {
        EditOutcome outcome = Refused(std::move(error));
        outcome.file = *file;
        return outcome;
    };
    TChildExit exit;
    for (const auto& command : editors.commands) {
        std::vector<std::string> args = command;
        args.push_back(*file);
        exit = RunChildProgram(args);
        if (exit.started) break;
    }
    if (!exit.started)
        return refused(
            Format(Text("エディタを起動できません: %1"), {Echoed(editors.commands.back().front())}));
    if (exit.status != 0)
        return refused(Format(Text("エディタが終了コード %1 で終わりました"), {std::to_string(exit.status)}));
    auto bytes = ReadWhole(*file);
    if (!bytes) return refused(Text("編集したファイルを読めません"));
    const TDecodedText decoded = DecodeText(std::move(*bytes), kUnmarked);
    if (!decoded.error.empty())
        return refused(Format(Text("編集したファイルを読めません（%1）"), {decoded.error}));
    EditOutcome outcome = ReadEditedNames(decoded.text, shown, fs);
    outcome.file = *file;
    return outcome;
}

} // namespace yotsubane::cli
