// SPDX-License-Identifier: MIT
#include "TreeJournal.h"
#include "platform/Messages.h"

#include <charconv>
#include <map>

namespace yotsubane {
namespace {

using namespace journal;

std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

template <typename T> std::optional<T> Number(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The full path of a folder that is not under the tree's folder.
bool IsFullPath(std::string_view path, const IFileSystem& fs) {
    return (!path.empty() && path[0] == fs.Separator()) || (path.size() > 2 && path[1] == ':');
}

// Plain parts, each a name of its folder; a full path's after its root.
bool SoundRelative(std::string_view relative, const IFileSystem& fs) {
    if (relative.empty()) return true;
    if (IsFullPath(relative, fs)) relative.remove_prefix(relative.find(fs.Separator()) + 1);
    for (;;) {
        const std::size_t cut = relative.find(fs.Separator());
        const std::string part(relative.substr(0, cut));
        if (part.empty() || part == "." || part == ".." || !fs.IsValidName(part)) return false;
        if (cut == std::string_view::npos) return true;
        relative.remove_prefix(cut + 1);
    }
}

struct Reader {
    const IFileSystem& fs;
    bool unended;
    TTreeJournal tree;
    std::map<int, std::size_t> byIndex;
    TTreeSection* current = nullptr;
    bool atEnd = false; // after the D that names no folder
    bool done = false;  // after the tree's E

    bool Head(const std::vector<std::string_view>& f) {
        if (f.size() != 4 || f[0].size() != 1 || f[0][0] != kTree || f[1].size() != 1) return false;
        if (f[1][0] != static_cast<char>(TJournalKind::Batch) &&
            f[1][0] != static_cast<char>(TJournalKind::Undo))
            return false;
        tree.kind = static_cast<TJournalKind>(f[1][0]);
        auto folder = UnescapedJournalField(f[2]);
        const auto count = Number<int>(f[3]);
        if (!folder || folder->empty() || !count || *count < 0) return false;
        tree.folder = std::move(*folder);
        tree.folders = *count;
        return true;
    }

    std::size_t at = 0;            // where the line read now begins
    std::vector<std::string> ends; // each part's end record, while nothing follows it

    bool Folder(const std::vector<std::string_view>& f) {
        if (f.size() == 1) {
            current = nullptr;
            return atEnd = true;
        }
        atEnd = false;
        const auto index = Number<int>(f.size() == 5 ? f[1] : std::string_view());
        auto relative = UnescapedJournalField(f.size() == 5 ? f[2] : std::string_view("%"));
        const auto device = Number<std::uint64_t>(f.size() == 5 ? f[3] : std::string_view());
        const auto file = Number<std::uint64_t>(f.size() == 5 ? f[4] : std::string_view());
        if (!index || !relative || !device || !file || !SoundRelative(*relative, fs)) return false;
        const TFileId id{*device, *file};
        if (const auto known = byIndex.find(*index); known != byIndex.end()) {
            current = &tree.sections[known->second];
            return current->relative == *relative && current->id == id;
        }
        // Each folder is begun once, in order.
        if (*index != static_cast<int>(tree.sections.size()) + 1 || *index > tree.folders) return false;
        byIndex[*index] = tree.sections.size();
        tree.sections.push_back(
            {*index, std::move(*relative), id, std::string(kHeader), at, false, std::nullopt});
        ends.emplace_back();
        current = &tree.sections.back();
        return true;
    }

    bool Line(std::string_view line) {
        if (done) return false;
        const auto f = Split(line);
        if (f[0].size() == 1 && f[0][0] == kFolder) return Folder(f);
        if (atEnd) {
            const auto changed = Number<int>(f.size() == 2 ? f[1] : std::string_view());
            if (f[0] != std::string_view(&kEnded, 1) || !changed) return false;
            tree.changed = *changed;
            return tree.ended = done = true;
        }
        if (!current) return false;
        std::string& end = ends[static_cast<std::size_t>(current->index - 1)];
        if (f[0].size() == 1 && f[0][0] == kEnded) {
            if (current->ended) return false;
            end = std::string(line) + "\n";
            return current->ended = true;
        }
        // Records after the end (a recovery's) read as after a cut-off run.
        end.clear();
        current->text.append(line);
        current->text += '\n';
        return true;
    }

    std::string Section(TTreeSection& s, bool last) {
        // Cut off before its start mark, only the last part: nothing of it moved.
        const bool started = s.text.find("\nS\n") != std::string::npos;
        if (!started && last && !tree.ended) return {};
        if (!unended) s.text += ends[static_cast<std::size_t>(s.index - 1)];
        TJournalText parsed = ParseJournal(s.text);
        if (!parsed.journal)
            return parsed.problem.empty() ? Text("フォルダの記録が読めません") : parsed.problem;
        const std::string expected = s.relative.empty()           ? tree.folder
                                     : IsFullPath(s.relative, fs) ? s.relative
                                                                  : fs.JoinPath(tree.folder, s.relative);
        if (fs.FolderKey(parsed.journal->folder) != fs.FolderKey(expected))
            return Format(Text("ツリーの外のフォルダの記録があります: %1"), {parsed.journal->folder});
        s.journal = std::move(parsed.journal);
        return {};
    }
};

} // namespace

bool IsTreeJournal(std::string_view text) {
    return text.substr(0, kHeader.size()) == kHeader && text.size() > kHeader.size() + 1 &&
           text[kHeader.size()] == kTree && text[kHeader.size() + 1] == '\t';
}

TTreeJournalText ParseTreeJournal(std::string_view text, const IFileSystem& fs, bool unended) {
    if (!IsTreeJournal(text)) return {};
    const std::size_t whole = text.size();
    text.remove_prefix(kHeader.size());
    Reader reader{fs, unended, {}, {}, nullptr, false, false, 0, {}};
    std::size_t line = 1;
    bool head = true;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) break; // a record cut off
        ++line;
        const std::string_view record = text.substr(0, end);
        reader.at = whole - text.size();
        const bool read = head ? reader.Head(Split(record)) : reader.Line(record);
        if (!read) return {std::nullopt, Format(Text("行 %1 が読めません"), {std::to_string(line)})};
        head = false;
        text.remove_prefix(end + 1);
    }
    if (head) return {std::nullopt, Text("ファイルの一覧が完全ではありません")};
    auto& sections = reader.tree.sections;
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (std::string problem = reader.Section(sections[i], i + 1 == sections.size()); !problem.empty())
            return {std::nullopt, std::move(problem)};
    return {std::move(reader.tree), {}};
}

std::string TreeHead(TJournalKind kind, const std::string& folder, int folders) {
    std::string out(kHeader);
    out += kTree;
    out += '\t';
    out += static_cast<char>(kind);
    out += '\t';
    AppendJournalField(out, folder);
    out += '\t';
    out += std::to_string(folders);
    out += '\n';
    return out;
}

std::string FolderRecord(int index, std::string_view relative, TFileId id) {
    std::string out(1, kFolder);
    out += '\t';
    out += std::to_string(index);
    out += '\t';
    AppendJournalField(out, relative);
    out += '\t';
    out += std::to_string(id.device);
    out += '\t';
    out += std::to_string(id.file);
    out += '\n';
    return out;
}

std::string BackToTreeRecord() { return std::string(1, kFolder) + "\n"; }

std::string PartEndRecords(int changed) { return EndRecord(changed) + BackToTreeRecord(); }

std::string_view WithoutHeader(std::string_view journalText) {
    if (journalText.substr(0, kHeader.size()) == kHeader) journalText.remove_prefix(kHeader.size());
    return journalText;
}

} // namespace yotsubane
