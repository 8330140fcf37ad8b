#include "WinPath.h"

#include <windows.h>

#include "WinText.h"

namespace yotsubane {
namespace {

// CreateDirectoryW stops 12 characters short of MAX_PATH, the lowest limit of
// the calls made here.
constexpr std::size_t kShortPathLimit = MAX_PATH - 12;

bool StartsWith(const std::wstring& text, std::wstring_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsPrefixed(const std::wstring& path) {
    return StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\");
}

std::optional<std::wstring> FullPathOf(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return std::nullopt;
    full.resize(length);
    return full;
}

std::wstring WithPrefix(const std::wstring& full) {
    if (IsPrefixed(full)) return full;
    if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::optional<std::wstring> FullWidePath(std::string_view path) {
    auto wide = Widen(path);
    if (!wide || wide->empty()) return std::nullopt;
    if (IsPrefixed(*wide)) return wide;
    return FullPathOf(*wide);
}

} // namespace

std::optional<std::wstring> ToWinPath(std::string_view path) {
    auto full = FullWidePath(path);
    if (!full || full->size() < kShortPathLimit) return full;
    return WithPrefix(*full);
}

std::optional<std::wstring> ToLiteralPath(std::string_view path) {
    const auto full = FullWidePath(path);
    if (!full) return std::nullopt;
    return WithPrefix(*full);
}

} // namespace yotsubane
