// SPDX-License-Identifier: MIT
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <random>
#include <sstream>

#include "FileAccess.h"
#include "platform/WinHandle.h"
#include "platform/WinPath.h"
#include "platform/WinText.h"

namespace yotsubane::settingsfile {
namespace {

// Does the file work of the settings with wide Win32 calls, turning each UTF-8 path into its
// literal form first. Replacing a file writes a new one beside it, flushes and closes it, and then
// moves it over the target, so the old content stays until the new is complete. Random suffixes
// keep temporary and probe files clear of existing names. Folders are made parents first, and the
// settings folder lies under APPDATA.
bool WriteAll(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        // WriteFile counts in a DWORD, so a larger size would be cut off. Blocks of at most 1 GiB
        // avoid that: 2.5 GiB goes out as 1, 1 and 0.5.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
        DWORD written = 0;
        // A write that succeeds with 0 bytes counts as a failure, or the loop would never end.
        if (!WriteFile(file, content.data(), chunk, &written, nullptr) || written == 0) return false;
        content.remove_prefix(written);
    }
    return true;
}

// The process id keeps programs running side by side apart, and the two random numbers do so for
// calls within one process.
std::wstring UniqueSuffix(std::random_device& entropy) {
    std::wostringstream name;
    name << L".tmp-" << std::hex << GetCurrentProcessId() << L'-' << entropy() << entropy();
    return name.str();
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const auto wide = ToLiteralPath(path);
    if (!wide) return std::nullopt;
    // Sharing for writing lets the read succeed while another program has the file open to write.
    const UniqueHandle file =
        AdoptHandle(CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::string content;
    char buffer[1 << 16];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
        // A successful read of 0 bytes marks the end of the file, so an empty file gives empty
        // content and not an empty optional.
        if (read == 0) return content;
        content.append(buffer, read);
    }
    // Reached when a read fails; what was read so far is dropped, so the caller never takes a part
    // for the whole.
    return std::nullopt;
}

bool ReplaceFileContent(const std::string& path, std::string_view content) {
    // The literal form takes the appended suffix at any length.
    const auto target = ToLiteralPath(path);
    if (!target) return false;
    std::random_device entropy;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::wstring temporary = *target + UniqueSuffix(entropy);
        // CREATE_NEW refuses a name that exists, and the share mode of 0 keeps others out until
        // the content is complete.
        UniqueHandle file = AdoptHandle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return false;
        }
        const bool written = WriteAll(file.get(), content) && FlushFileBuffers(file.get());
        // The handle must be closed before the move and the delete below, since it was opened
        // without sharing and would block both.
        file.reset();
        // A read-only target refuses the replacement, as it would a write.
        if (written && MoveFileExW(temporary.c_str(), target->c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        DeleteFileW(temporary.c_str());
        // Only a name clash is tried again; a failed write or move ends here with the temporary
        // file removed.
        return false;
    }
    return false;
}

bool FileExists(const std::string& path) {
    const auto wide = ToLiteralPath(path);
    if (!wide) return false;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    // A folder does not count as a file, which MakeFolder relies on not at all for its result: it
    // checks the folder itself.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder's attributes and access rules say little about whether a file can
// be made in it, so a file is made and removed at once.
bool CanCreateFilesIn(const std::string& folder) {
    const auto wide = ToLiteralPath(folder);
    if (!wide) return false;
    std::random_device entropy;
    const std::wstring probe = *wide + L"\\yotsubane" + UniqueSuffix(entropy);
    // The system deletes the probe when its last handle closes, which happens as this function
    // returns, so there is no cleanup step to miss.
    const UniqueHandle file =
        AdoptHandle(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return static_cast<bool>(file);
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    const auto wide = ToLiteralPath(folder + "\\*");
    if (!wide) return names;
    WIN32_FIND_DATAW found{};
    // The first entry arrives with this call, so the loop below handles it before asking for the
    // next.
    const UniqueFindHandle find = AdoptFindHandle(FindFirstFileW(wide->c_str(), &found));
    if (!find) return names;
    do {
        // Leaving out folders also drops the entries "." and "..".
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Narrow(found.cFileName));
    } while (FindNextFileW(find.get(), &found));
    return names;
}

// Makes the parents first and ignores their results, because the creation of the last folder shows
// whether the path is there. The recursion stops at an empty parent, at one equal to the folder
// itself, or at one that is a file.
bool MakeFolder(const std::string& folder) {
    const std::string_view parent = ParentPathOf(folder);
    if (!parent.empty() && parent != folder && !FileExists(std::string(parent)))
        MakeFolder(std::string(parent));
    const auto wide = ToLiteralPath(folder);
    if (!wide) return false;
    // Creation fails on a folder that exists, so the attributes decide then; a file of the same
    // name gives false.
    if (CreateDirectoryW(wide->c_str(), nullptr)) return true;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const std::string& path) {
    const auto wide = ToLiteralPath(path);
    return wide && DeleteFileW(wide->c_str());
}

std::string ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A path that does not fit is cut and the full buffer size is returned, so only a smaller
        // length is complete. Otherwise the buffer doubles, from 260 to 520 and on.
        if (length < path.size()) return Narrow(std::wstring_view(path.data(), length));
        path.resize(path.size() * 2);
    }
}

std::string UserConfigFolderPath() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (!appData || appData[0] == L'\0') return {};
    return Narrow(appData) + "\\yotsubane";
}

// Makes the APPDATA folder before the one inside it, since CreateDirectoryW makes a single level.
// The path is returned even when neither could be made.
std::string UserConfigFolder() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (!appData || appData[0] == L'\0') return {};
    const std::string base = Narrow(appData);
    const std::string folder = base + "\\yotsubane";
    // A folder that cannot be made fails the save, which says so.
    for (const auto& path : {base, folder})
        if (const auto wide = ToLiteralPath(path)) CreateDirectoryW(wide->c_str(), nullptr);
    return folder;
}

} // namespace yotsubane::settingsfile
