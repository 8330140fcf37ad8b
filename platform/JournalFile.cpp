#include "JournalFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include "Utf8.h"
#include "WinPath.h"
#include "WinText.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace yotsubane {
namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

#ifdef _WIN32
HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
#else
// A new entry is durable only once its folder is synced too.
void SyncFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}
#endif

} // namespace

#ifdef _WIN32
std::optional<TJournalFile> TJournalFile::Create(const std::string& path) {
    const auto wide = ToWinPath(path);
    if (!wide) return std::nullopt;
    const HANDLE h = CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    return TJournalFile(reinterpret_cast<std::intptr_t>(h), path);
}

TJournalFile::~TJournalFile() {
    if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

bool TJournalFile::Append(std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
        if (!WriteFile(AsHandle(handle_), text.data(), chunk, &written, nullptr) || written == 0)
            return false;
        text.remove_prefix(written);
    }
    return true;
}

bool TJournalFile::Sync() { return FlushFileBuffers(AsHandle(handle_)) != 0; }
#else
std::optional<TJournalFile> TJournalFile::Create(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    return TJournalFile(fd, path);
}

TJournalFile::~TJournalFile() {
    if (handle_ != -1) close(static_cast<int>(handle_));
}

bool TJournalFile::Append(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(static_cast<int>(handle_), text.data(), text.size());
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool TJournalFile::Sync() {
    const bool ok = fsync(static_cast<int>(handle_)) == 0;
    SyncFolderOf(path_);
    return ok;
}
#endif

TJournalFile::TJournalFile(TJournalFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), path_(std::move(other.path_)) {}

TJournalFile& TJournalFile::operator=(TJournalFile&& other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(path_, other.path_);
    return *this;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool RemoveFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::remove(PathOf(path), error);
}

bool MakeFolders(const std::string& path) {
    std::error_code error;
    const auto p = PathOf(path);
    std::filesystem::create_directories(p, error);
    if (!std::filesystem::is_directory(p, error)) return false;
#ifndef _WIN32
    std::filesystem::permissions(p, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
#endif
    return true;
}

std::string DefaultStateFolder() {
#ifdef _WIN32
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (!local || !*local) return {};
    return Narrow(local) + "\\yotsubane";
#else
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state == '/') return std::string(state) + "/yotsubane";
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::string(home) + "/.local/state/yotsubane";
#endif
}

} // namespace yotsubane
