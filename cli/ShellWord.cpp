// SPDX-License-Identifier: MIT
#include "ShellWord.h"

namespace yotsubane::cli {
namespace {

// Letters, digits, the bytes of non-ASCII characters and the punctuation no
// shell reads specially.
bool Plain(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
#ifdef _WIN32
    constexpr std::string_view kSafe = "/\\._-+:@,=";
#else
    constexpr std::string_view kSafe = "/._-+:@,=%";
#endif
    return kSafe.find(c) != std::string_view::npos;
}

} // namespace

std::string ShellWord(std::string_view word) {
    bool plain = !word.empty();
    for (const char c : word) plain = plain && Plain(c);
    if (plain) return std::string(word);
#ifdef _WIN32
    // cmd and PowerShell both take a name in double quotes, which no file
    // name of Windows holds.
    return "\"" + std::string(word) + "\"";
#else
    std::string out = "'";
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
#endif
}

std::string CliCommand(std::string_view option, std::string_view folder) {
    return "yotsubane-cli " + std::string(option) + " " + ShellWord(folder);
}

} // namespace yotsubane::cli
