// SPDX-License-Identifier: MIT
#include "EchoText.h"

#include "platform/Messages.h"
#include "platform/Utf8.h"

namespace yotsubane::cli {

std::string Echoed(std::string_view text) {
    // Bytes before characters: a short text costs no walk.
    if (text.size() <= kEchoedCharacters) return std::string(text);
    std::size_t end = 0;
    for (std::size_t kept = 0; kept < kEchoedCharacters && end < text.size(); ++kept)
        end += Utf8CharLength(text, end);
    if (end == text.size()) return std::string(text);
    return Format(TextN("%1…（%2 バイト）", text.size()), {text.substr(0, end), std::to_string(text.size())});
}

} // namespace yotsubane::cli
