// SPDX-License-Identifier: MIT
// The window's stored position: four integers as comma-separated text.

#include <string_view>
#include <vector>
#include "platform/Messages.h"

#include "IntegerText.h"
#include "Settings.h"

namespace yotsubane {
namespace {

constexpr TRect kFallbackRect{0, 0, 640, 480};

bool IsSkipped(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

// A quoted item runs to its closing quote; a doubled quote stands for one.
std::string QuotedItem(std::string_view text, std::size_t& pos) {
    std::string item;
    ++pos;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c != '"') {
            item.push_back(c);
        } else if (pos < text.size() && text[pos] == '"') {
            item.push_back('"');
            ++pos;
        } else {
            break;
        }
    }
    return item;
}

std::string PlainItem(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) > 32 && text[pos] != ',') ++pos;
    return std::string(text.substr(start, pos - start));
}

// Items separated by commas or blanks; two commas give an empty item, and so
// does a comma at the very end.
std::vector<std::string> SplitCommaText(std::string_view text) {
    text = text.substr(0, text.find('\0')); // the text ends there for the system too
    std::vector<std::string> items;
    std::size_t pos = 0;
    const auto skip = [&] {
        while (pos < text.size() && IsSkipped(text[pos])) ++pos;
    };
    skip();
    while (pos < text.size()) {
        items.push_back(text[pos] == '"' ? QuotedItem(text, pos) : PlainItem(text, pos));
        skip();
        if (pos < text.size() && text[pos] == ',') {
            if (pos + 1 == text.size()) items.emplace_back();
            ++pos;
            skip();
        }
    }
    return items;
}

int ItemValue(const std::string& item) {
    const auto value = settingsfile::ParseInteger(item, settingsfile::HexPrefix::Dollar);
    if (!value) throw TConvertError(item);
    return *value;
}

} // namespace

TConvertError::TConvertError(const std::string& item)
    : std::runtime_error(Format(Text("'%1' は整数ではありません"), {item})) {}

TRect StrToRect(const std::string& text) {
    const auto items = SplitCommaText(text);
    if (items.size() != 4) return kFallbackRect;
    return {ItemValue(items[0]), ItemValue(items[1]), ItemValue(items[2]), ItemValue(items[3])};
}

std::string RectToStr(const TRect& rect) {
    return std::to_string(rect.Left) + "," + std::to_string(rect.Top) + "," + std::to_string(rect.Right) +
           "," + std::to_string(rect.Bottom);
}

} // namespace yotsubane
