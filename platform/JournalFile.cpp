// SPDX-License-Identifier: MIT
#include "JournalFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "Messages.h"
#ifndef _WIN32
#include "PosixVolume.h"
#endif

#ifdef _WIN32
#include <windows.h>

#include "Utf8.h"
#include "WinHandle.h"
#include "WinPath.h"
#include "WinText.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace yotsubane {
namespace {

// Gives the program its journal files, whole-file reads, private folders and lock files, with a
// Windows and a POSIX body for most functions. A journal starts in Replace, which fills and syncs
// a ".new" file before renaming it over the real name, or in OpenForAppend; Append and Sync then
// work on the handle kept open. Journals and locks own their handle, with -1 meaning none, so a
// moved-from object closes nothing. Failures come back as false or an empty value, not as
// exceptions of the file's own.
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

#ifdef _WIN32
HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
#else
// A new entry is durable only once its folder is synced too.
void SyncFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // The slash is kept so that a file in the root still names a folder: "/x" gives "/", "a/b"
    // gives "a/" and a bare "x" gives ".".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}
#endif

} // namespace

#ifdef _WIN32
std::optional<TJournalFile> TJournalFile::Replace(const std::string& path, std::string_view text,
                                                  std::size_t /*room*/) {
    const auto wide = ToLiteralPath(path);
    const auto fresh = ToLiteralPath(path + ".new");
    if (!wide || !fresh) return std::nullopt;
    // Shared for deletion, so that the open file can be renamed into place.
    const HANDLE h =
        CreateFileW(fresh->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    TJournalFile file(reinterpret_cast<std::intptr_t>(h), path);
    if (!file.Append(text) || !file.Sync() ||
        !MoveFileExW(fresh->c_str(), wide->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(fresh->c_str());
        return std::nullopt;
    }
    return file;
}

std::optional<TJournalFile> TJournalFile::OpenForAppend(const std::string& path) {
    const auto wide = ToLiteralPath(path);
    if (!wide) return std::nullopt;
    // Append access without general write access makes the system put each write at the end of the
    // file. OPEN_EXISTING makes a missing journal a failure instead of creating an empty one.
    const HANDLE h =
        CreateFileW(wide->c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    return TJournalFile(reinterpret_cast<std::intptr_t>(h), path);
}

TJournalFile::~TJournalFile() {
    if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

bool TJournalFile::Reserve(std::size_t /*extra*/) { return true; }

bool TJournalFile::Write(std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
        if (!WriteFile(AsHandle(handle_), text.data(), chunk, &written, nullptr) || written == 0)
            return false;
        size_ += written;
        text.remove_prefix(written);
    }
    return true;
}

bool TJournalFile::Sync() { return FlushFileBuffers(AsHandle(handle_)) != 0; }

bool TJournalFile::SyncData() { return Sync(); }
#else
// Written beside it and renamed over it, so that a journal is never seen
// half-written and a link in its place is replaced, not followed.
std::optional<TJournalFile> TJournalFile::Replace(const std::string& path, std::string_view text,
                                                  std::size_t room) {
    const std::string fresh = path + ".new";
    unlink(fresh.c_str());
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    TJournalFile file(fd, path);
    file.room_ = room;
    if (!file.Append(text) || fsync(fd) != 0 || rename(fresh.c_str(), path.c_str()) != 0) {
        unlink(fresh.c_str());
        return std::nullopt;
    }
    SyncFolderOf(path);
    return file;
}

std::optional<TJournalFile> TJournalFile::OpenForAppend(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    TJournalFile file(fd, path);
    struct stat st {};
    if (fstat(fd, &st) == 0) file.size_ = static_cast<std::uint64_t>(st.st_size);
    return file;
}

TJournalFile::~TJournalFile() {
    if (handle_ != -1) close(static_cast<int>(handle_));
}

// The blocks are allocated past the end without changing the size
// (FALLOC_FL_KEEP_SIZE): the text stays as it was for every reader, and
// writing into them needs no new block. Reserved a page at a time, so that
// records written one by one cost a call per page.
bool TJournalFile::Reserve(std::size_t extra) {
#ifdef __linux__
    const std::uint64_t want = size_ + extra + room_;
    if (room_ == 0 || want <= reserved_) return true;
    constexpr std::uint64_t kPage = 4096;
    const std::uint64_t to = (want + kPage - 1) / kPage * kPage;
    if (fallocate(static_cast<int>(handle_), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(size_),
                  static_cast<off_t>(to - size_)) == 0) {
        reserved_ = to;
        return true;
    }
    // Where nothing can be reserved the records go on as before.
    if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) {
        room_ = 0;
        return true;
    }
    return false;
#else
    (void)extra;
    return true;
#endif
}

bool TJournalFile::Write(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(static_cast<int>(handle_), text.data(), text.size());
        if (written <= 0) return false;
        size_ += static_cast<std::uint64_t>(written);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool TJournalFile::Sync() {
    const bool ok = fsync(static_cast<int>(handle_)) == 0;
    SyncFolderOf(path_);
    return ok;
}

bool TJournalFile::SyncData() { return fsync(static_cast<int>(handle_)) == 0; }
#endif

bool TJournalFile::Append(std::string_view text) { return Reserve(text.size()) && Write(text); }

bool TJournalFile::AppendLast(std::string_view text) {
    room_ = 0;
    return Write(text);
}

TJournalFile::TJournalFile(TJournalFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), path_(std::move(other.path_)), size_(other.size_),
      reserved_(other.reserved_), room_(other.room_) {}

TJournalFile& TJournalFile::operator=(TJournalFile&& other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(path_, other.path_);
    std::swap(size_, other.size_);
    std::swap(reserved_, other.reserved_);
    std::swap(room_, other.room_);
    return *this;
}

#ifdef _WIN32
namespace {

std::optional<std::string> ReadThrough(const std::string& path, DWORD flags) {
    const auto wide = ToLiteralPath(path);
    if (!wide) return std::nullopt;
    // Sharing for writing is needed to read a journal that a writer still holds open.
    const UniqueHandle file = AdoptHandle(CreateFileW(wide->c_str(), GENERIC_READ,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                      nullptr, OPEN_EXISTING, flags, nullptr));
    if (!file) return std::nullopt;
    std::string text;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
        // At the end of the file ReadFile succeeds with zero bytes. Only then is the text
        // returned; a failed read drops what was gathered.
        if (got == 0) return text;
        text.append(buffer, got);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    return ReadThrough(path, FILE_ATTRIBUTE_NORMAL);
}
#else
std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
#endif

#ifdef _WIN32
TStateFile ReadStateFile(const std::string& path, unsigned /*user*/) {
    const auto attributes = GetFileAttributesW(ToLiteralPath(path).value_or(L"").c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {std::nullopt, Text("リンクです")};
    return {ReadThrough(path, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT), {}};
}

std::string StateFileProblem(const std::string& path, unsigned /*user*/) {
    const auto attributes = GetFileAttributesW(ToLiteralPath(path).value_or(L"").c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return Text("リンクです");
    return {};
}

// The profile's folders are the user's by their access lists.
std::string StateFolderProblem(const std::string& /*path*/, unsigned /*user*/) { return {}; }
unsigned CurrentUser() { return 0; }
bool IsUsersFolder(const std::string& /*parent*/, const std::string& path) {
    const auto wide = ToLiteralPath(path);
    const DWORD attributes = wide ? GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
#else
namespace {

std::string ParentFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why an entry, as lstat or fstat saw it, cannot be trusted as `user`'s own.
// A volume that keeps no modes (exFAT, FAT, NTFS through FUSE) shows every
// entry as the mounting user's with the mount's mode: its owners and modes
// tell nothing, and `volumeFolder`, a folder on it, tells so.
std::string TrustProblem(const struct stat& st, bool folder, uid_t user, const std::string& volumeFolder) {
    if (S_ISLNK(st.st_mode)) return Text("リンクです");
    if (folder && !S_ISDIR(st.st_mode)) return Text("フォルダではありません");
    if (!folder && !S_ISREG(st.st_mode)) return Text("通常のファイルではありません");
    std::string problem;
    if (st.st_uid != user)
        problem = Text("別のユーザーのものです");
    else if (st.st_mode & S_IWOTH)
        problem = Text("ほかのユーザーが書き込めます");
    else if (st.st_mode & S_IWGRP)
        problem = Text("グループのユーザーが書き込めます");
    if (problem.empty() || !LearnPosixVolume(volumeFolder).keepsModes) return {};
    return problem;
}

} // namespace

// Opened without blocking, so that a fifo put in its place cannot hang the run.
TStateFile ReadStateFile(const std::string& path, unsigned user) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {std::nullopt, errno == ELOOP ? Text("リンクです") : std::string()};
    struct stat st {};
    std::string problem =
        fstat(fd, &st) == 0 ? TrustProblem(st, false, user, ParentFolder(path)) : Text("読み取れません");
    if (!problem.empty()) {
        close(fd);
        return {std::nullopt, std::move(problem)};
    }
    std::string text;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    if (n < 0) return {};
    return {std::move(text), {}};
}

std::string StateFileProblem(const std::string& path, unsigned user) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return {};
    return TrustProblem(st, false, user, ParentFolder(path));
}

std::string StateFolderProblem(const std::string& path, unsigned user) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return Format(Text("記録フォルダ %1 を作成できません"), {path});
    const std::string reason = TrustProblem(st, true, user, path);
    if (reason.empty()) return {};
    return Format(Text("記録フォルダ %1 は信頼できません（%2）"), {path, reason});
}

unsigned CurrentUser() { return geteuid(); }

bool IsUsersFolder(const std::string& parent, const std::string& path) {
    struct stat st {};
    struct stat above {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == geteuid() || (lstat(parent.c_str(), &above) == 0 && st.st_uid == above.st_uid);
}
#endif

std::optional<std::string> ReadOwnFile(const std::string& path) {
    return ReadStateFile(path, CurrentUser()).text;
}

#ifdef _WIN32
std::optional<std::string> ReadOwnFileEnds(const std::string& path, std::size_t /*each*/) {
    return ReadOwnFile(path);
}
#else
std::optional<std::string> ReadOwnFileEnds(const std::string& path, std::size_t each) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !TrustProblem(st, false, CurrentUser(), ParentFolder(path)).empty()) {
        close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    std::string text(size <= 2 * each ? size : 2 * each, '\0');
    const auto readAt = [&](std::size_t into, std::size_t bytes, off_t from) {
        for (std::size_t done = 0; done < bytes;) {
            const ssize_t n =
                pread(fd, text.data() + into + done, bytes - done, from + static_cast<off_t>(done));
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    const bool read = size <= 2 * each
                          ? readAt(0, size, 0)
                          : readAt(0, each, 0) && readAt(each, each, static_cast<off_t>(size - each));
    close(fd);
    if (!read) return std::nullopt;
    return text;
}
#endif

#ifdef _WIN32
bool PathExists(const std::string& path) {
    const auto wide = ToLiteralPath(path);
    return wide && GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RemoveFile(const std::string& path) {
    const auto wide = ToLiteralPath(path);
    return wide && DeleteFileW(wide->c_str());
}
#else
bool PathExists(const std::string& path) {
    std::error_code error;
    // The status is that of the link itself, so a link whose target is gone still counts as
    // existing.
    return std::filesystem::symlink_status(PathOf(path), error).type() !=
               std::filesystem::file_type::not_found &&
           !error;
}

bool RemoveFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::remove(PathOf(path), error);
}
#endif

#ifdef _WIN32
bool MakeFolders(const std::string& path) {
    std::error_code error;
    const auto p = PathOf(path);
    std::filesystem::create_directories(p, error);
    return std::filesystem::is_directory(p, error);
}

std::string PrepareStateFolder(const std::string& path) {
    if (MakeFolders(path)) return {};
    return Format(Text("記録フォルダ %1 を作成できません"), {path});
}
#else
namespace {

bool Present(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The folders from the first missing one down to `path`, each made with
// mode 0700 (one that appears meanwhile is taken as found); empty when one
// cannot be made. `path` itself is the last, made or found.
std::optional<std::vector<std::string>> MakeMissing(const std::string& path) {
    std::vector<std::string> missing;
    for (std::string at = path; at != "." && at != "/" && !Present(at); at = ParentFolder(at))
        missing.push_back(at);
    std::vector<std::string> made(missing.rbegin(), missing.rend());
    for (const auto& folder : made)
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (made.empty()) made.push_back(path);
    return made;
}

} // namespace

bool MakeFolders(const std::string& path) {
    struct stat st {};
    return MakeMissing(path) && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder that someone else can write to could hold a journal of theirs,
// which a recovery would follow: it is refused, not mended, since what is in
// it already cannot be told from the user's own.
std::string PrepareStateFolder(const std::string& path) {
    const auto made = MakeMissing(path);
    if (!made) return Format(Text("記録フォルダ %1 を作成できません"), {path});
    for (const auto& folder : *made)
        if (std::string problem = StateFolderProblem(folder, CurrentUser()); !problem.empty()) return problem;
    return {};
}
#endif

bool EnsurePrivateFolder(const std::string& path) { return PrepareStateFolder(path).empty(); }

#ifdef _WIN32
// Opened without sharing: a second holder cannot open it at all.
std::optional<TFileLock> TFileLock::TryLock(const std::string& path, bool* heldByAnother) {
    if (heldByAnother) *heldByAnother = false;
    const auto wide = ToLiteralPath(path);
    if (!wide) return std::nullopt;
    const HANDLE h = CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (heldByAnother) *heldByAnother = GetLastError() == ERROR_SHARING_VIOLATION;
        return std::nullopt;
    }
    return TFileLock(reinterpret_cast<std::intptr_t>(h));
}

TFileLock::~TFileLock() {
    if (handle_ != -1) CloseHandle(AsHandle(handle_));
}
#else
std::optional<TFileLock> TFileLock::TryLock(const std::string& path, bool* heldByAnother) {
    if (heldByAnother) *heldByAnother = false;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    // Someone else's lock file is theirs to hold or to take away.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !TrustProblem(st, false, geteuid(), ParentFolder(path)).empty()) {
        close(fd);
        return std::nullopt;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (heldByAnother) *heldByAnother = errno == EWOULDBLOCK;
        close(fd);
        return std::nullopt;
    }
    return TFileLock(fd);
}

TFileLock::~TFileLock() {
    if (handle_ != -1) close(static_cast<int>(handle_));
}
#endif

TFileLock::TFileLock(TFileLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
    // A lock held before the assignment passes to `other` and stays held until that object is
    // destroyed.
    std::swap(handle_, other.handle_);
    return *this;
}

std::string DefaultStateFolder() {
#ifdef _WIN32
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (!local || !*local) return {};
    return Narrow(local) + "\\yotsubane";
#else
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative value is ignored, and the choice falls through to HOME, so the result does not
    // depend on the working folder through this variable.
    if (state && *state == '/') return std::string(state) + "/yotsubane";
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::string(home) + "/.local/state/yotsubane";
#endif
}

} // namespace yotsubane
