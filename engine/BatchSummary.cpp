// SPDX-License-Identifier: MIT
#include "BatchSummary.h"

#include <vector>

#include "platform/Messages.h"

namespace yotsubane {
namespace {

// A value typed into an option may be long or hold line ends: the summary
// stays one short line.
std::string Shown(const std::string& value) {
    constexpr std::size_t kMost = 40;
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        const bool starts = (c & 0xC0) != 0x80;
        if (starts && out.size() >= kMost) return out + "…";
        out += c < 0x20 ? ' ' : value[i];
    }
    return out;
}

std::string Numbering(const TRenameSettings& s) {
    const std::string digits = std::to_string(s.NumberLength);
    // Appended to each name, or the base name in place of it.
    if (s.AppendSeq || s.BaseFileName.empty()) return Format(Text("連番 %1 桁"), {digits});
    return Format(Text("連番 %1 %2 桁"), {Shown(s.BaseFileName), digits});
}

std::string Case(const TRenameSettings& s) {
    if (s.UpperLowerIndex == 0) return Text("大文字");
    if (s.UpperLowerIndex == 1) return Text("小文字");
    return Text("文字種変換");
}

} // namespace

std::string BatchSummary(const TRenameSettings& s) {
    std::vector<std::string> parts;
    if (s.DateName) parts.push_back(Format(Text("日時で名前 %1"), {Shown(s.DateName_Format)}));
    if (s.Sequence) parts.push_back(Numbering(s));
    if (s.Prefix) parts.push_back(Format(Text("接頭語 %1"), {Shown(s.Prefix_Value)}));
    if (s.Suffix) parts.push_back(Format(Text("接尾語 %1"), {Shown(s.Suffix_Value)}));
    if (s.Replace)
        parts.push_back(Format(Text("置換 %1 → %2"), {Shown(s.Replace_Before), Shown(s.Replace_After)}));
    if (s.UpperLower) parts.push_back(Case(s));
    if (s.Extension) parts.push_back(Format(Text("拡張子 %1"), {Shown(s.Extention_Value)}));
    if (s.Timestamp) parts.push_back(Text("タイムスタンプ変更"));
    if (s.Attribute) parts.push_back(Text("属性変更"));
    if (parts.empty()) return Text("リネーム");
    std::string out = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) out += ", " + parts[i];
    return out;
}

std::string BatchSummary(const TRenameSettings& s, std::size_t givenNames) {
    if (givenNames == 0) return BatchSummary(s);
    const int count = static_cast<int>(givenNames);
    const std::string typed = Format(TextN("手入力 %1 件", count), {std::to_string(count)});
    return NamesChange(s) || s.Timestamp || s.Attribute ? typed + ", " + BatchSummary(s) : typed;
}

} // namespace yotsubane
