// SPDX-License-Identifier: MIT
#include "NamePairs.h"
#include "platform/Messages.h"

#include <optional>

namespace yotsubane::cli {
namespace {

PairsRead Broken(std::string error) {
    PairsRead read;
    read.error = std::move(error);
    return read;
}

PairsRead NulPairs(std::string_view text) {
    std::vector<std::string_view> names;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\0'), text.size());
        names.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    if (names.size() % 2 != 0)
        return Broken(
            Text("-0 の --pairs は名前が奇数個です（元の名前と新しい名前を NUL で区切って交互に）"));
    for (const std::string_view name : names)
        if (name.empty()) return Broken(Text("-0 の --pairs に空の名前があります"));
    PairsRead read;
    for (std::size_t i = 0; i < names.size(); i += 2)
        read.pairs.push_back({std::string(names[i]), std::string(names[i + 1])});
    return read;
}

// Reads one record of `text` from `at`, each field in `fields`; nullopt and
// `error` set when its quoting is broken. `line` counts the lines met.
class RecordReader {
public:
    explicit RecordReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ >= text_.size(); }
    std::size_t Line() const { return line_; }

    // The fields of the next record; empty for an empty record.
    std::optional<std::vector<std::string>> Next(std::string& error) {
        const std::size_t first = line_;
        const char separator = HasBareTab() ? '\t' : ',';
        std::vector<std::string> fields;
        if (RecordEnds()) return fields;
        while (true) {
            std::optional<std::string> field = Field(separator, first, error);
            if (!field) return std::nullopt;
            fields.push_back(std::move(*field));
            if (RecordEnds()) return fields;
            ++at_; // the separator
        }
    }

private:
    // Whether the record starting here holds a tab outside quotes.
    bool HasBareTab() const {
        bool quoted = false;
        for (std::size_t i = at_; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c == '"') quoted = !quoted;
            if (!quoted && c == '\n') return false;
            if (!quoted && c == '\t') return true;
        }
        return false;
    }
    // At the end of the record: its line end is passed over.
    bool RecordEnds() {
        if (at_ >= text_.size()) return true;
        if (text_.compare(at_, 2, "\r\n") == 0) {
            at_ += 2;
        } else if (text_[at_] == '\n') {
            ++at_;
        } else {
            return false;
        }
        ++line_;
        return true;
    }
    bool FieldEnds(char separator) const {
        return at_ >= text_.size() || text_[at_] == separator || text_[at_] == '\n' ||
               text_.compare(at_, 2, "\r\n") == 0;
    }
    std::optional<std::string> Field(char separator, std::size_t first, std::string& error) {
        std::string field;
        if (at_ >= text_.size() || text_[at_] != '"') {
            while (!FieldEnds(separator)) field += text_[at_++];
            return field;
        }
        ++at_;
        while (true) {
            if (at_ >= text_.size()) {
                error =
                    Format(Text("--pairs の %1 行目: 引用符 \" が閉じていません"), {std::to_string(first)});
                return std::nullopt;
            }
            const char c = text_[at_++];
            if (c == '\n') ++line_;
            if (c != '"') {
                field += c;
            } else if (at_ < text_.size() && text_[at_] == '"') {
                field += '"';
                ++at_;
            } else {
                break;
            }
        }
        if (FieldEnds(separator)) return field;
        error =
            Format(Text("--pairs の %1 行目: 閉じた引用符 \" の後に文字があります"), {std::to_string(line_)});
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

bool NeedsQuotes(std::string_view name) { return name.find_first_of("\t\"\r\n") != std::string_view::npos; }

void AppendField(std::string& out, std::string_view name) {
    if (!NeedsQuotes(name)) {
        out += name;
        return;
    }
    out += '"';
    for (const char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

PairsRead ParsePairs(std::string_view text, bool nulSeparated) {
    if (nulSeparated) return NulPairs(text);
    PairsRead read;
    RecordReader reader(text);
    while (!reader.AtEnd()) {
        const std::size_t line = reader.Line();
        auto fields = reader.Next(read.error);
        if (!fields) return Broken(std::move(read.error));
        if (fields->empty()) continue;
        if (fields->size() != 2)
            return Broken(
                Format(Text("--pairs の %1 行目: 元の名前と新しい名前の二つの欄が要ります（%2 欄あります）"),
                       {std::to_string(line), std::to_string(fields->size())}));
        if ((*fields)[0].empty() || (*fields)[1].empty())
            return Broken(Format(Text("--pairs の %1 行目: 名前が空です"), {std::to_string(line)}));
        read.pairs.push_back({std::move((*fields)[0]), std::move((*fields)[1])});
    }
    return read;
}

std::string PairsText(const std::vector<NamePair>& pairs, bool nulSeparated) {
    std::string out;
    for (const NamePair& pair : pairs) {
        if (nulSeparated) {
            out.append(pair.oldName).append(1, '\0').append(pair.newName).append(1, '\0');
            continue;
        }
        AppendField(out, pair.oldName);
        out += '\t';
        AppendField(out, pair.newName);
        out += '\n';
    }
    return out;
}

} // namespace yotsubane::cli
