// SPDX-License-Identifier: MIT
#include "DotFiles.h"

namespace yotsubane {

std::size_t ExtensionStart(std::string_view name, TDotRule rule) {
    if (rule == TDotRule::WholeName) return std::string_view::npos;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || rule == TDotRule::Windows) return dot;
    return dot < name.find_first_not_of('.') ? std::string_view::npos : dot;
}

std::string_view ExtensionOf(std::string_view name, TDotRule rule) {
    const std::size_t dot = ExtensionStart(name, rule);
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool IsDotFile(std::string_view name, TDotRule rule) {
    return rule == TDotRule::Posix && name.starts_with('.');
}

} // namespace yotsubane
