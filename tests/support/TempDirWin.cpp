// SPDX-License-Identifier: MIT
// The Windows side of TempDir.h, in the wide API. Listing and removal go
// through "\\?\" paths so that names Windows would not make (final dots and
// blanks) are still seen and removed; std::filesystem can loop on them.
#ifdef _WIN32

#include <windows.h>

#include <aclapi.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/WinFileTime.h"
#include "platform/WinHandle.h"
#include "platform/WinPath.h"
#include "platform/WinText.h"
#include "support/TempDir.h"

#ifdef _MSC_VER
#pragma comment(lib, "advapi32")
#endif

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
// Headers without this name still build; MakeSymlink passes the flag so that links can be made
// without the symbolic link privilege where Windows allows it.
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

namespace yotsubane::test {
namespace {

// What an unwritable folder refuses: entries made in it or taken out of it.
constexpr DWORD kDeniedInFolder = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD;

// Reads GetLastError itself, so it must be called straight after the failing call, before another
// system call can replace the code.
std::runtime_error SystemError(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": error " + std::to_string(GetLastError()));
}

// Keeps every character of a name, where WidePath lets Windows tidy it. Throws when the conversion
// gives no value, so callers get a usable path or an exception.
std::wstring LiteralPath(const std::string& path) {
    auto wide = ToLiteralPath(path);
    if (!wide) throw std::runtime_error("not a path: " + path);
    return *wide;
}

// As another program makes a path: Windows' own rules (final dots and blanks
// of a name dropped, device names), the "\\?\" prefix only where the path is
// too long without it.
std::wstring WidePath(const std::string& path) {
    const auto wide = Widen(path);
    if (!wide || wide->empty()) throw std::runtime_error("not a path: " + path);
    // With no buffer the call returns the size needed with the final null; with one it returns the
    // length without it. For "C:\a" that is 5, then 4, so a length equal to or above size means
    // the path no longer fits, for instance because the current folder changed in between.
    const DWORD size = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size == 0 ? 0 : GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) throw SystemError("GetFullPathNameW", path);
    full.resize(length);
    // MAX_PATH - 12 is 248, the limit for creating a folder, which is lower than the one for
    // files. A path that already carries the prefix is returned as it is, since a second prefix
    // would break it.
    if (full.size() < MAX_PATH - 12 || full.rfind(L"\\\\?\\", 0) == 0) return full;
    // A share needs the UNC form: "\\server\share" loses its two leading backslashes and becomes
    // "\\?\UNC\server\share". This test must come after the one for "\\?\", which also starts with
    // two backslashes.
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// Holds the bare name without its folder, and the attributes the listing gave, so that ContentsOf
// can pick out plain files without asking for each one again.
struct Entry {
    std::wstring name;
    DWORD attributes;
};

// Returns the full list rather than visiting entries one by one, so the search handle is closed
// before RemoveLiteral starts to delete what was listed. The folder must be in literal form; shown
// is only for the error text.
std::vector<Entry> EntriesOf(const std::wstring& literalFolder, const std::string& shown) {
    WIN32_FIND_DATAW data;
    const auto find = AdoptFindHandle(FindFirstFileExW((literalFolder + L"\\*").c_str(), FindExInfoBasic,
                                                       &data, FindExSearchNameMatch, nullptr, 0));
    if (!find) throw SystemError("FindFirstFileExW", shown);
    std::vector<Entry> entries;
    // The find call has already filled data with the first entry, so it is handled before
    // FindNextFileW is asked for another. "." and ".." are left out, as following them would make
    // RemoveLiteral recurse into the folder itself or its parent.
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") entries.push_back({name, data.dwFileAttributes});
    } while (FindNextFileW(find.get(), &data));
    return entries;
}

void WriteWide(const std::wstring& path, const std::string& content, const std::string& shown) {
    // CREATE_ALWAYS empties an existing file, and share mode 0 keeps others from opening it during
    // the write. Windows refuses this call on an existing hidden file, because the attributes
    // given here do not include hidden.
    const auto file = AdoptHandle(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw SystemError("open", shown);
    DWORD written = 0;
    // The leading :: picks the Windows function; without it the name would find this namespace's
    // own WriteFile.
    if (!::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
        written != content.size())
        throw SystemError("write", shown);
}

std::string ReadWide(const std::wstring& path, const std::string& shown) {
    // Sharing read, write and delete lets a test read a file that other code still holds open,
    // provided that code shares reading.
    const auto file = AdoptHandle(CreateFileW(path.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw SystemError("open", shown);
    std::string content;
    char buffer[65536];
    DWORD got = 0;
    // Zero bytes read with success marks the end of the file. A file of 100000 bytes arrives as
    // 65536, then 34464, then 0.
    while (::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        content.append(buffer, got);
    return content;
}

// For memory the security functions allocate with LocalAlloc: the descriptor from
// GetNamedSecurityInfoW and the list from SetEntriesInAclW.
struct LocalFreer {
    void operator()(void* p) const { LocalFree(p); }
};

// The buffer keeps its maximum size, since a SID carries its own length. An empty result means
// failure, and both callers test for it before using the pointer.
std::vector<BYTE> EveryoneSid() {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(WinWorldSid, nullptr, sid.data(), &size)) return {};
    return sid;
}

// Adds one deny rule for Everyone to the folder's present access list and leaves the other rules
// in force. True means only that the list was stored; MakeUnwritable checks the effect.
bool DenyNewEntries(const std::wstring& folder) {
    auto sid = EveryoneSid();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (sid.empty() || GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                             nullptr, nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return false;
    // dacl points into this descriptor and is not freed by itself, so the owner must live until
    // SetEntriesInAclW has read the old list.
    const std::unique_ptr<void, LocalFreer> sdOwner(sd);
    EXPLICIT_ACCESS_W rule{};
    rule.grfAccessPermissions = kDeniedInFolder;
    rule.grfAccessMode = DENY_ACCESS;
    // The rule holds for this folder alone; its subfolders do not inherit it and stay writable.
    rule.grfInheritance = NO_INHERITANCE;
    rule.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    rule.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    // With TRUSTEE_IS_SID the name field carries a pointer to the SID, not text, so sid must
    // outlive the call that reads the rule.
    rule.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid.data());
    PACL denied = nullptr;
    if (SetEntriesInAclW(1, &rule, dacl, &denied) != ERROR_SUCCESS) return false;
    const std::unique_ptr<void, LocalFreer> deniedOwner(denied);
    return SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION, nullptr, nullptr, denied,
                                 nullptr) == ERROR_SUCCESS;
}

// Takes out only the rule DenyNewEntries put in.
void AllowNewEntries(const std::wstring& folder) {
    auto sid = EveryoneSid();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (sid.empty() || GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                             nullptr, nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return;
    const std::unique_ptr<void, LocalFreer> sdOwner(sd);
    // A null list means that no access control applies, so there is no rule to take out.
    if (!dacl) return;
    bool changed = false;
    // Runs from the last entry down because DeleteAce moves later entries forward. With three
    // entries it visits 2, 1, 0, and a deletion never shifts one still to be visited.
    for (DWORD i = dacl->AceCount; i-- > 0;) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) continue;
        const auto* denied = static_cast<const ACCESS_DENIED_ACE*>(ace);
        // The type is tested first because the other fields are laid out this way only for a deny
        // entry. Mask and SID must both match exactly, so a deny rule for other rights or another
        // account stays.
        if (denied->Header.AceType == ACCESS_DENIED_ACE_TYPE && denied->Mask == kDeniedInFolder &&
            EqualSid(const_cast<DWORD*>(&denied->SidStart), sid.data()) && DeleteAce(dacl, i))
            changed = true;
    }
    if (changed)
        SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, dacl, nullptr);
}

// Tries to create a real file, which tests the folder's rules as Windows applies them. The handle
// is a temporary that closes at the end of the statement, and delete-on-close then removes the
// probe.
bool AcceptsNewEntries(const std::wstring& folder) {
    const std::wstring probe = folder + L"\\.probe";
    return static_cast<bool>(
        AdoptHandle(CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr)));
}

DWORD AttributesOf(const std::string& path) {
    const DWORD attr = GetFileAttributesW(WidePath(path).c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) throw SystemError("GetFileAttributesW", path);
    return attr;
}

void SetAttributes(const std::string& path, DWORD attr) {
    // Clearing the last attribute leaves 0, as when a file is only read-only: 0x1 with 0x1
    // removed. "No attributes" is spelled FILE_ATTRIBUTE_NORMAL for this call.
    if (!SetFileAttributesW(WidePath(path).c_str(), attr == 0 ? FILE_ATTRIBUTE_NORMAL : attr))
        throw SystemError("SetFileAttributesW", path);
}

// Looks for backslashes only, so MakeSymlink hands it the path after NativePath.
bool IsAbsolute(const std::string& path) {
    return (path.size() >= 2 && path[1] == ':') || path.rfind("\\\\", 0) == 0;
}

// Removes depth first, since RemoveDirectoryW takes only an empty folder. A path that is not there
// is no error, and a failed delete is passed over, but a folder that cannot be listed throws from
// EntriesOf.
void RemoveLiteral(const std::wstring& path) {
    const DWORD attr = GetFileAttributesW(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return;
    // Windows refuses to delete a read-only file or folder, so the mark goes first.
    if (attr & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if ((attr & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DeleteFileW(path.c_str());
        return;
    }
    // A link to a folder goes by itself; what it points to is not ours.
    if ((attr & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        // Undoes MakeUnwritable before the children are removed, because its rule denies deleting
        // entries through the folder.
        AllowNewEntries(path);
        for (const auto& entry : EntriesOf(path, Narrow(path))) RemoveLiteral(path + L"\\" + entry.name);
    }
    RemoveDirectoryW(path.c_str());
}

std::string TempBase() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) throw SystemError("GetTempPathW", "");
    std::string base = Narrow(std::wstring_view(buffer, length));
    // GetTempPathW ends its answer with a backslash, and the TempDir constructor adds a separator
    // of its own: "C:\Temp\" becomes "C:\Temp".
    if (!base.empty() && base.back() == '\\') base.pop_back();
    return base;
}

std::string RandomSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    // Both bounds are included. The array holds 36 characters and a final null, so sizeof is 37
    // and the highest index is 35, the "9"; the null is never picked.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix) c = kChars[pick(random)];
    return suffix;
}

} // namespace

// Creating the folder is also the test that the name is free, so two runs cannot both claim one.
// Only a taken name leads to another try; other errors throw at once. path_ is set on success
// alone, and a constructor that throws leaves nothing for the destructor to remove.
TempDir::TempDir(const std::string& parent) {
    const std::string base = parent.empty() ? TempBase() : parent;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = base + kSeparator + "yotsubane-test-" + RandomSuffix();
        if (CreateDirectoryW(WidePath(path).c_str(), nullptr)) {
            path_ = path;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw SystemError("CreateDirectoryW", path);
    }
    throw std::runtime_error("no free temporary folder name under " + base);
}

TempDir::~TempDir() {
    try {
        RemoveTree(path_);
    } catch (const std::exception&) {
        // A test that broke its folder must not also abort the run.
    }
}

void WriteFile(const std::string& path, const std::string& content) {
    WriteWide(WidePath(path), content, path);
}

// The name reaches the disk as given: "a." stays "a.", where WriteFile would make "a".
void WriteFileExactName(const std::string& folder, const std::string& name, const std::string& content) {
    const auto wideName = Widen(name);
    if (!wideName) throw std::runtime_error("not UTF-8: " + name);
    WriteWide(LiteralPath(folder) + L"\\" + *wideName, content, folder + "\\" + name);
}

std::string ReadFile(const std::string& path) { return ReadWide(WidePath(path), path); }

void MakeDir(const std::string& path) {
    if (!CreateDirectoryW(WidePath(path).c_str(), nullptr)) throw SystemError("mkdir", path);
}

std::set<std::string> ListNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : EntriesOf(LiteralPath(folder), folder)) names.insert(Narrow(entry.name));
    return names;
}

// A multiset keeps duplicates, so two files with the same content count twice. Subfolders are not
// entered and links are not followed.
std::multiset<std::string> ContentsOf(const std::string& folder) {
    const std::wstring literal = LiteralPath(folder);
    std::multiset<std::string> contents;
    for (const auto& entry : EntriesOf(literal, folder))
        if ((entry.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0)
            contents.insert(ReadWide(literal + L"\\" + entry.name, folder));
    return contents;
}

void SetMtime(const std::string& path, std::int64_t seconds, long nanoseconds) {
    const auto time = ToFiletime({seconds, static_cast<std::int32_t>(nanoseconds)});
    if (!time) throw std::runtime_error("no FILETIME for this time: " + path);
    // FILE_WRITE_ATTRIBUTES is enough to set times and works on a read-only file too. Backup
    // semantics are needed to open a folder, and the reparse flag makes a link get the time itself
    // instead of its target.
    const auto file = AdoptHandle(CreateFileW(
        WidePath(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file || !SetFileTime(file.get(), nullptr, nullptr, &*time)) throw SystemError("SetFileTime", path);
}

void RemoveTree(const std::string& path) { RemoveLiteral(LiteralPath(path)); }

// Starts from the present attributes so that others, such as hidden, are kept.
void SetReadOnly(const std::string& path, bool readOnly) {
    const DWORD attr = AttributesOf(path);
    SetAttributes(path,
                  readOnly ? (attr | FILE_ATTRIBUTE_READONLY) : (attr & ~DWORD{FILE_ATTRIBUTE_READONLY}));
}

bool IsReadOnly(const std::string& path) { return (AttributesOf(path) & FILE_ATTRIBUTE_READONLY) != 0; }

void MakeHidden(const std::string& path) { SetAttributes(path, AttributesOf(path) | FILE_ATTRIBUTE_HIDDEN); }

bool MakeSymlink(const std::string& target, const std::string& link) {
    const std::string native = NativePath(target);
    // A relative target counts from the folder of the link, not from the current one: link
    // "C:\t\l" with target "a" is looked up as "C:\t\a". A link without a separator gives an empty
    // prefix, as npos + 1 is 0.
    const std::string resolved =
        IsAbsolute(native) ? native : link.substr(0, link.find_last_of("\\/") + 1) + native;
    const DWORD targetAttr = GetFileAttributesW(WidePath(resolved).c_str());
    // Windows fixes at creation whether a link is for a file or a folder, so the target should
    // exist beforehand; a missing one gives a file link.
    const bool isFolder =
        targetAttr != INVALID_FILE_ATTRIBUTES && (targetAttr & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The link stores the target as given, not the resolved path, so a relative link stays
    // relative.
    const auto wideTarget = Widen(native);
    const std::wstring linkPath = WidePath(link);
    if (!wideTarget) throw std::runtime_error("not UTF-8: " + target);
    const DWORD flags =
        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (isFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    if (!CreateSymbolicLinkW(linkPath.c_str(), wideTarget->c_str(), flags)) {
        // Without the privilege, or too old a system for the unprivileged flag.
        const DWORD error = GetLastError();
        if (error == ERROR_PRIVILEGE_NOT_HELD || error == ERROR_INVALID_PARAMETER) return false;
        throw SystemError("CreateSymbolicLinkW", link);
    }
    // Some systems answer success and make nothing.
    const DWORD made = GetFileAttributesW(linkPath.c_str());
    return made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Saves the old folder before changing it. If either step throws, the current folder is unchanged
// and the destructor does not run. Nested scopes must end in reverse order, as each restores what
// it found.
CurrentDirScope::CurrentDirScope(const std::string& folder) {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring current(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, current.data());
    if (length == 0 || length >= size) throw SystemError("GetCurrentDirectoryW", folder);
    current.resize(length);
    previous_ = Narrow(current);
    if (!SetCurrentDirectoryW(WidePath(folder).c_str())) throw SystemError("SetCurrentDirectoryW", folder);
}

CurrentDirScope::~CurrentDirScope() {
    const auto previous = Widen(previous_);
    if (!previous || !SetCurrentDirectoryW(previous->c_str()))
        std::abort(); // every later test would run elsewhere
}

// A stored rule does not prove that writing is refused, so a probe follows. If a file can still be
// made, the rule is taken out again and false tells the test that it cannot rely on the folder
// being closed.
bool MakeUnwritable(const std::string& folder) {
    const std::wstring path = WidePath(folder);
    if (!DenyNewEntries(path)) return false;
    if (!AcceptsNewEntries(path)) return true;
    AllowNewEntries(path);
    return false;
}

void MakeWritable(const std::string& folder) { AllowNewEntries(WidePath(folder)); }

} // namespace yotsubane::test

#endif
