// SPDX-License-Identifier: MIT
#include "WinFileSystem.h"

#include <windows.h>

#include <array>

#include "Utf8.h"
#include "WinFileTime.h"
#include "WinHandle.h"
#include "WinPath.h"
#include "WinText.h"
#include "WindowsNames.h"

namespace yotsubane {
namespace {

// The bits the program sets; the others that SetFileAttributesW takes are
// kept as they are.
constexpr DWORD kSettableBits =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD kKeptBits =
    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE;

std::optional<DWORD> AttributesAt(const std::wstring& path) {
    const DWORD attr = GetFileAttributesW(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return attr;
}

std::optional<DWORD> AttributesAt(const std::string& path) {
    const auto wide = ToLiteralPath(path);
    return wide ? AttributesAt(*wide) : std::nullopt;
}

// Opens the entry itself, never what a link points to.
UniqueHandle OpenEntry(const std::wstring& path, DWORD access) {
    return AdoptHandle(
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

std::optional<BY_HANDLE_FILE_INFORMATION> IdentityOf(const std::wstring& path) {
    const auto handle = OpenEntry(path, 0);
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
    return info;
}

// Two names of one file: hard links, not one name in two spellings of case.
bool AreTwoLinksOfOneFile(const std::wstring& from, const std::wstring& to) {
    if (CompareStringOrdinal(from.c_str(), -1, to.c_str(), -1, TRUE) == CSTR_EQUAL) return false;
    const auto a = IdentityOf(from);
    const auto b = IdentityOf(to);
    return a && b && a->dwVolumeSerialNumber == b->dwVolumeSerialNumber &&
           a->nFileIndexHigh == b->nFileIndexHigh && a->nFileIndexLow == b->nFileIndexLow;
}

DirEntry EntryOf(const WIN32_FIND_DATAW& data, std::string name) {
    const bool isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const auto size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return DirEntry{std::move(name),
                    isDirectory,
                    isDirectory ? 0 : static_cast<std::int64_t>(size),
                    FromFiletime(data.ftLastWriteTime),
                    data.dwFileAttributes,
                    data.dwFileAttributes,
                    TFileId{}};
}

bool IsDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// What a Win32 error means to the user.
TFailure FailureOf(DWORD error) {
    switch (error) {
    case ERROR_SUCCESS: return TFailure::None;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return TFailure::Exists;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_INVALID_DRIVE: return TFailure::NotFound;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return TFailure::NameTooLong;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: return TFailure::BadName;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return TFailure::DiskFull;
    case ERROR_WRITE_PROTECT: return TFailure::ReadOnly;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: return TFailure::Denied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY: return TFailure::Busy;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SAME_DEVICE: return TFailure::Unsupported;
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_GEN_FAILURE:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_SEEK:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return TFailure::Io;
    default: return TFailure::Other;
    }
}

TFileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return TFileId{info.dwVolumeSerialNumber,
                   (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Calls `onFound` for every entry of the folder (a literal path) but "." and
// "..". False when the folder cannot be read.
template <typename OnFound> bool ForEachFound(const std::wstring& folder, OnFound onFound) {
    WIN32_FIND_DATAW data;
    const auto find =
        AdoptFindHandle(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    // Only the root of a drive can be a folder with no entry at all.
    if (!find) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
        const auto attr = AttributesAt(folder);
        return attr && (*attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    do {
        if (!IsDotEntry(data.cFileName)) onFound(data);
    } while (FindNextFileW(find.get(), &data));
    return true;
}

// The path of the folder an open handle is on, as the volume has it now.
std::optional<std::wstring> FinalPathOf(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.assign(length, L'\0');
    }
    return std::nullopt;
}

} // namespace

// The listing gives no file index: ListIds asks per entry.
std::optional<TFileId> WinFileSystem::FileIdOf(const std::string& path) {
    const auto wide = ToLiteralPath(path);
    if (!wide) return std::nullopt;
    const auto info = IdentityOf(*wide);
    if (!info) return std::nullopt;
    return IdOf(*info);
}

bool WinFileSystem::ListIds(const std::string& folder,
                            const std::function<void(std::string_view, bool, TFileId)>& onEntry) {
    const auto wide = folder.empty() ? std::nullopt : ToLiteralPath(folder);
    return wide && ForEachFound(*wide, [&](const WIN32_FIND_DATAW& data) {
               const auto info = IdentityOf(*wide + L'\\' + data.cFileName);
               onEntry(Narrow(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       info ? IdOf(*info) : TFileId{});
           });
}

bool WinFileSystem::FileExists(const std::string& path) {
    const auto attr = AttributesAt(path);
    return attr && (*attr & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool WinFileSystem::FolderExists(const std::string& path) {
    const auto attr = AttributesAt(path);
    return attr && (*attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool WinFileSystem::Noted(bool ok) {
    if (ok) return ok;
    lastCode_ = GetLastError();
    last_ = FailureOf(lastCode_);
    return ok;
}

bool WinFileSystem::Refused(TFailure why) {
    last_ = why;
    lastCode_ = 0;
    return false;
}

std::string WinFileSystem::LastFailureText() const {
    if (lastCode_ == 0) return {};
    // The wide form: the narrow one is in the ANSI code page, not UTF-8.
    wchar_t text[512] = {};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  lastCode_, 0, text, static_cast<DWORD>(std::size(text)), nullptr);
    // It ends with a line end and often a full stop.
    while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' ||
                          text[length - 1] == L'.' || text[length - 1] == L'\x3002'))
        --length;
    return Narrow(std::wstring_view(text, length));
}

TFailure WinFileSystem::NameFailure(std::string_view name) const {
    if (IsValidName(name)) return TFailure::None;
    const bool formed = !name.empty() && name != "." && name != ".." && !FirstRefusedCharacter(name);
    const auto units = formed ? Utf16Units(name) : std::nullopt;
    return units && *units > kMaxWindowsNameUnits ? TFailure::NameTooLong : TFailure::BadName;
}

bool WinFileSystem::MakeFolder(const std::string& path) {
    const auto wide = ToLiteralPath(path);
    if (!wide) return Refused(TFailure::BadName);
    return Noted(CreateDirectoryW(wide->c_str(), nullptr));
}

bool WinFileSystem::RemoveFolder(const std::string& path) {
    const auto wide = ToLiteralPath(path);
    if (!wide) return Refused(TFailure::BadName);
    return Noted(RemoveDirectoryW(wide->c_str()));
}

bool WinFileSystem::MoveEntry(const std::string& from, const std::string& to) {
    if (const TFailure bad = NameFailure(FinalNameOf(to)); bad != TFailure::None) return Refused(bad);
    const auto source = ToLiteralPath(from);
    const auto target = ToLiteralPath(to);
    if (!source || !target) return Refused(TFailure::BadName);
    return Noted(MoveFileExW(source->c_str(), target->c_str(), 0));
}

bool WinFileSystem::ReplaceEntry(const std::string& from, const std::string& to) {
    if (const TFailure bad = NameFailure(FinalNameOf(to)); bad != TFailure::None) return Refused(bad);
    const auto source = ToLiteralPath(from);
    const auto target = ToLiteralPath(to);
    if (!source || !target) return Refused(TFailure::BadName);
    // Where the rename between two links of one file changes nothing, the
    // source name alone has to go.
    if (AreTwoLinksOfOneFile(*source, *target)) return Noted(DeleteFileW(source->c_str()));
    return Noted(MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING));
}

bool WinFileSystem::DeleteEntry(const std::string& path) {
    const auto wide = ToLiteralPath(path);
    if (!wide) return Refused(TFailure::BadName);
    return Noted(DeleteFileW(wide->c_str()));
}

std::optional<std::uint32_t> WinFileSystem::ReadAttributes(const std::string& path) {
    const auto attr = AttributesAt(path);
    if (!attr) return std::nullopt;
    return static_cast<std::uint32_t>(*attr);
}

bool WinFileSystem::WriteAttributes(const std::string& path, std::uint32_t attributes) {
    const auto wide = ToLiteralPath(path);
    if (!wide) return Refused(TFailure::BadName);
    const auto current = AttributesAt(*wide);
    if (!Noted(current.has_value())) return false;
    const DWORD wanted = (*current & kKeptBits) | (attributes & kSettableBits);
    if ((*current & (kKeptBits | kSettableBits)) == wanted) return true;
    return Noted(SetFileAttributesW(wide->c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted));
}

std::optional<FileTime> WinFileSystem::ReadModifiedTime(const std::string& path) {
    const auto wide = ToLiteralPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!wide || !GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return FromFiletime(data.ftLastWriteTime);
}

bool WinFileSystem::WriteModifiedTime(const std::string& path, FileTime time) {
    const auto written = ToFiletime(time);
    const auto wide = ToLiteralPath(path);
    if (!wide) return Refused(TFailure::BadName);
    // A time that no FILETIME can hold.
    if (!written) return Refused(TFailure::Unsupported);
    const auto handle = OpenEntry(*wide, FILE_WRITE_ATTRIBUTES);
    return Noted(handle && SetFileTime(handle.get(), nullptr, nullptr, &*written));
}

bool WinFileSystem::ListFolder(const std::string& folder, const std::function<void(DirEntry&&)>& onEntry) {
    const auto wide = folder.empty() ? std::nullopt : ToLiteralPath(folder);
    return wide && ForEachFound(*wide, [&](const WIN32_FIND_DATAW& data) {
               onEntry(EntryOf(data, Narrow(data.cFileName)));
           });
}

// A device name is stored under no name: Windows would open the device, so
// such a name is refused as a new one, while a file that has it (made through
// a literal path) is still a file of the folder.
std::string WinFileSystem::StoredName(std::string name) const { return WindowsStoredName(std::move(name)); }

bool WinFileSystem::IsValidName(std::string_view name) const { return IsValidWindowsName(name); }

std::string WinFileSystem::JoinPath(std::string_view folder, std::string_view name) const {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append(1, '\\').append(name);
    return path;
}

// Opened without FILE_FLAG_OPEN_REPARSE_POINT: a link to a folder is the
// folder it leads to. A folder that cannot be opened keeps its literal path.
// Either is upper-cased as the volume compares names; its ASCII letters then
// go to lower case, one form still for each name, that reads as a path.
std::string WinFileSystem::FolderKey(const std::string& folder) const {
    const auto wide = ToLiteralPath(folder);
    if (!wide) return folder;
    const auto handle = AdoptHandle(CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const auto final = handle ? FinalPathOf(handle.get()) : std::nullopt;
    std::string key = Narrow(UpperOrdinal(final ? *final : *wide));
    for (char& c : key) c = AsciiLower(c);
    return key;
}

std::unique_ptr<IFileSystem> MakeNativeFileSystem() { return std::make_unique<WinFileSystem>(); }

} // namespace yotsubane
