// SPDX-License-Identifier: MIT
#include "TagName.h"

#include "platform/Messages.h"
#include "platform/Utf8.h"

namespace yotsubane {
namespace {

constexpr int kMaxWidth = 9;

struct Field {
    std::string_view name;
    int width = 0;
};

// "{name}" or "{name:0N}" starting at `open`; the width is -1 when it is no
// number of 1 .. 9 digits. Empty when the brace is not closed.
std::optional<std::pair<Field, std::size_t>> FieldAt(std::string_view format, std::size_t open) {
    const std::size_t close = format.find('}', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view inside = format.substr(open + 1, close - open - 1);
    const std::size_t colon = inside.find(':');
    Field field{inside.substr(0, colon), 0};
    if (colon != std::string_view::npos) {
        const std::string_view width = inside.substr(colon + 1);
        bool digits = !width.empty() && width.size() <= 2;
        int n = 0;
        for (const char c : width) {
            if (c < '0' || c > '9') digits = false;
            n = n * 10 + (c - '0');
        }
        field.width = digits && n >= 1 && n <= kMaxWidth ? n : -1;
    }
    return std::pair{field, close + 1};
}

// Walks the format: `text` for each piece copied, `field` for each field.
template <class OnText, class OnField>
std::optional<std::string> Walk(std::string_view format, OnText text, OnField field) {
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            text(format.substr(i, 1));
            i += 2;
        } else if (c == '}') {
            return Format(Text("書式の } に対応する { がありません（} そのものは }} と書きます）: %1"),
                          {format});
        } else if (c == '{') {
            const auto found = FieldAt(format, i);
            if (!found) return Format(Text("書式の { が閉じていません: %1"), {format});
            const auto& [f, next] = *found;
            if (!FieldKind(f.name))
                return Format(Text("書式の {%1} は使えない項目です（使える項目: %2）"),
                              {f.name, FieldNames()});
            if (f.width < 0)
                return Format(Text("書式の {%1} の桁数は 1 から 9 で指定してください"), {f.name});
            field(f);
            i = next;
        } else {
            const std::size_t length = Utf8CharLength(format, i);
            text(format.substr(i, length));
            i += length;
        }
    }
    return std::nullopt;
}

bool Refused(unsigned char c) {
    return c < 0x20 || c == 0x7F ||
           std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string Cleaned(std::string_view value) {
    std::string out(value);
    for (char& c : out)
        if (Refused(static_cast<unsigned char>(c))) c = '_';
    return out;
}

bool AllDigits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// The first field of a good format that this build does not read, and why.
std::optional<std::string> UnreadField(std::string_view format) {
    std::optional<std::string> problem;
    (void)Walk(
        format, [](std::string_view) {},
        [&](const Field& f) {
            const TFieldKind kind = *FieldKind(f.name);
            if (problem || FieldKindAvailable(kind)) return;
            problem = Format(kind == TFieldKind::Music
                                 ? Text("この版では {%1} を読めません（TagLib なしで作られています）")
                                 : Text("この版では {%1} を読めません（Windows 版は写真の項目を読みません）"),
                             {f.name});
        });
    return problem;
}

} // namespace

std::optional<std::string> TagFormatProblem(std::string_view format) {
    if (auto problem = Walk(
            format, [](std::string_view) {}, [](const Field&) {}))
        return problem;
    return UnreadField(format);
}

TFieldKinds FieldKindsOf(std::string_view format) {
    TFieldKinds kinds;
    (void)Walk(
        format, [](std::string_view) {},
        [&](const Field& f) { (FieldKind(f.name) == TFieldKind::Music ? kinds.music : kinds.photo) = true; });
    return kinds;
}

TTagName FormatTagName(std::string_view format, const TMediaFields& fields) {
    TTagName out;
    (void)Walk(
        format, [&](std::string_view text) { out.name += text; },
        [&](const Field& f) {
            const auto it = fields.find(f.name);
            if (it == fields.end()) {
                if (out.missing.empty()) out.missing = f.name;
                return;
            }
            const std::string value = Cleaned(it->second);
            const auto width = static_cast<std::size_t>(f.width);
            if (AllDigits(value) && value.size() < width) out.name.append(width - value.size(), '0');
            out.name += value;
        });
    // A format kept from elsewhere (a settings file) that cannot be used
    // names no file, whatever it holds.
    if (auto problem = TagFormatProblem(format)) out.missing = std::move(*problem);
    return out;
}

std::optional<std::string> MissingTagField(const TFileDate* date, const TRenameSettings& s) {
    if (!s.TagName) return std::nullopt;
    TTagName name = FormatTagName(s.TagName_Format, date ? date->fields : TMediaFields{});
    if (name.missing.empty()) return std::nullopt;
    return std::move(name.missing);
}

bool NeedsMediaFields(const TRenameSettings& s) { return s.TagName; }

TFieldKinds FieldsToRead(const TRenameSettings& s) {
    return NeedsMediaFields(s) ? FieldKindsOf(s.TagName_Format) : TFieldKinds{};
}

} // namespace yotsubane
