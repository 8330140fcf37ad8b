// SPDX-License-Identifier: MIT
#include "WinPath.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "WinText.h"

namespace yotsubane {
namespace {

// Builds absolute literal paths from UTF-8 ones by text work, asking Windows only for the current
// folder. ToLiteralPath widens the path and unifies its separators, then AbsoluteRoot splits it
// into a root and a rest. A path without such a root first gets one from Anchored and is split
// again. Joined resolves the rest below the root, which "..", however often repeated, cannot
// shorten.
constexpr std::wstring_view kLiteral = L"\\\\?\\";
constexpr std::wstring_view kLiteralUnc = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevice = L"\\\\.\\";

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    // The size test comes first because the comparison reads prefix.size() units from a view that
    // may be shorter.
    return text.size() >= prefix.size() &&
           CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool HasDrive(std::wstring_view path) {
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':';
}

// Where the part of `path` after `count` components from `from` begins.
std::size_t EndOfComponents(std::wstring_view path, std::size_t from, int count) {
    // The separator after a component is skipped with it: in "\\server\share\dir", two components
    // from 2 end at 15, the "d". A path that runs out earlier gives its size.
    std::size_t at = from;
    for (int i = 0; i < count && at < path.size(); ++i) {
        const auto next = path.find(L'\\', at);
        at = next == std::wstring_view::npos ? path.size() : next + 1;
    }
    return at;
}

// A root that ends in "\", in literal form, and the part of the path after it.
struct Rooted {
    std::wstring root;
    // A view into the string given to AbsoluteRoot, which must outlive this struct.
    std::wstring_view rest;
};

std::optional<std::wstring> FullPathOf(const wchar_t* path) {
    // Without a buffer the call returns the size with the terminator, with one the length without
    // it; a length not below size means the result no longer fits.
    const DWORD size = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (size == 0) return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path, size, full.data(), nullptr);
    if (length == 0 || length >= size) return std::nullopt;
    full.resize(length);
    return full;
}

std::wstring EndingInSeparator(std::wstring_view root) {
    std::wstring out(root);
    if (out.empty() || out.back() != L'\\') out += L'\\';
    return out;
}

// `path` is absolute here: literal, UNC or with a drive and a root.
std::optional<Rooted> AbsoluteRoot(std::wstring_view path) {
    // Tested before the plain literal prefix, which matches too and would take "UNC" alone as the
    // root, so that ".." could remove the server and share.
    if (StartsWithNoCase(path, kLiteralUnc)) {
        const auto end = EndOfComponents(path, kLiteralUnc.size(), 2);
        return Rooted{EndingInSeparator(path.substr(0, end)), path.substr(end)};
    }
    if (StartsWith(path, kLiteral)) {
        const auto end = EndOfComponents(path, kLiteral.size(), 1);
        return Rooted{EndingInSeparator(path.substr(0, end)), path.substr(end)};
    }
    if (StartsWith(path, L"\\\\")) {
        const auto end = EndOfComponents(path, 2, 2);
        // "\\server\share\a" gives the root "\\?\UNC\server\share\" and the rest "a".
        return Rooted{std::wstring(kLiteralUnc) + EndingInSeparator(path.substr(2, end - 2)),
                      path.substr(end)};
    }
    if (HasDrive(path) && path.size() >= 3 && path[2] == L'\\')
        return Rooted{std::wstring(kLiteral) + std::wstring(path.substr(0, 3)), path.substr(3)};
    return std::nullopt;
}

// The current folder the path starts from, as Windows has it, then the path
// from there.
std::optional<std::wstring> Anchored(std::wstring_view path) {
    std::wstring_view rest = path;
    std::wstring base;
    if (HasDrive(path)) { // "X:name": from that drive's current folder
        base = path.substr(0, 2);
        rest.remove_prefix(2);
    } else if (StartsWith(path, L"\\")) { // "\name": from the current drive's root
        base = L"\\";
        rest.remove_prefix(1);
    } else {
        base = L".";
    }
    // Only the base goes through Windows, which would strip final dots and blanks from the rest:
    // with C:\work current on C:, "C:a." becomes "C:\work\a.".
    auto full = FullPathOf(base.c_str());
    if (!full) return std::nullopt;
    return *full + L"\\" + std::wstring(rest);
}

std::wstring Joined(const Rooted& rooted) {
    std::vector<std::wstring_view> names;
    std::wstring_view rest = rooted.rest;
    while (!rest.empty()) {
        const auto cut = rest.find(L'\\');
        const std::wstring_view name = rest.substr(0, cut);
        rest = cut == std::wstring_view::npos ? std::wstring_view() : rest.substr(cut + 1);
        if (name.empty() || name == L".") continue;
        if (name == L"..") {
            // At the root there is nothing to drop, so "C:\..\a" ends as "\\?\C:\a".
            if (!names.empty()) names.pop_back();
            continue;
        }
        names.push_back(name);
    }
    std::wstring out = rooted.root;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The root already ends in a separator, so one is added only between names.
        if (i > 0) out += L'\\';
        out += names[i];
    }
    return out;
}

// Longer than any volume holds (255 units a name, 32,767 a path): such a
// path names nothing, whatever a lookup of it might answer.
bool BeyondWindowsLimits(const std::wstring& path) {
    constexpr std::size_t kLongestName = 255;
    constexpr std::size_t kLongestPath = 32767;
    if (path.size() > kLongestPath) return true;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find_first_of(L"\\/", start), path.size());
        if (end - start > kLongestName) return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::optional<std::wstring> ToLiteralPath(std::string_view path) {
    auto wide = Widen(path);
    if (!wide || wide->empty() || BeyondWindowsLimits(*wide)) return std::nullopt;
    if (StartsWith(*wide, kDevice)) return wide; // a device, no file of a folder
    for (wchar_t& c : *wide)
        if (c == L'/') c = L'\\';
    auto rooted = AbsoluteRoot(*wide);
    if (rooted) return Joined(*rooted);
    const auto anchored = Anchored(*wide);
    if (!anchored) return std::nullopt;
    rooted = AbsoluteRoot(*anchored);
    if (!rooted) return std::nullopt;
    return Joined(*rooted);
}

std::optional<std::wstring> ToWinPath(std::string_view path) { return ToLiteralPath(path); }

// A path that ends in a separator has an empty final name, which IsValidName refuses in MoveEntry
// and ReplaceEntry.
std::string_view FinalNameOf(std::string_view path) {
    const auto separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The separator itself is dropped: "C:\a" gives "C:", and a bare name gives an empty view.
std::string_view ParentPathOf(std::string_view path) {
    const auto separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? std::string_view{} : path.substr(0, separator);
}

} // namespace yotsubane
