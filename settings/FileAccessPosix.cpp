// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "FileAccess.h"

namespace yotsubane::settingsfile {
namespace {

// Reads, replaces and lists files and makes folders with POSIX calls. Replacing never writes into
// the old file: the content goes to a temporary file beside it, is flushed and closed, and is then
// renamed over the target, so a reader finds either the old content or the new. The descriptor
// wrapper closes on scope exit, or earlier where the result of the close matters. The folder of
// the user's settings comes from the environment.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    // A close that fails can mean that the data did not reach the disk.
    bool Close() {
        // The member is cleared first, so the destructor cannot close the same number again, which
        // by then might belong to another file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A write may take only part of the data, so the rest is offered again until nothing is left.
bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        // A signal arrived before anything was written; the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The file a link names, so that replacing it keeps the link.
std::string Target(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // realpath allocates its result with malloc, hence free as the deleter. When the link does not
    // resolve, the path is used as given.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

// "a.ini" gives ".", "/a.ini" gives "/" and "/etc/a.ini" gives "/etc".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename itself reaches the disk only with its folder.
void SyncFolder(const std::string& folder) {
    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The result is ignored: the file has been replaced by now, and a failure here could not undo
    // that.
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

bool WriteTemporary(Fd& fd, std::string_view content, const struct stat* old) {
    // The new file keeps the old one's permissions; a first file gets the umask's.
    if (old && ::fchmod(fd.Get(), old->st_mode & 07777) != 0) return false;
    // The flush comes before the caller's rename, or a crash could leave the new name on a file
    // whose data never reached the disk. If a step fails, the destructor closes the descriptor.
    return WriteAll(fd.Get(), content) && ::fsync(fd.Get()) == 0 && fd.Close();
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts. Folders and pipes are turned away
    // before the open, which could block on a pipe.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    // Only the input is checked: an empty file inserts nothing and sets the failbit of the output
    // stream, yet it is a valid file with empty content.
    if (in.bad()) return std::nullopt;
    return std::move(content).str();
}

bool ReplaceFileContent(const std::string& path, std::string_view content) {
    // The temporary name is built from the resolved target, which puts both in one folder; rename
    // cannot cross file systems.
    const std::string target = Target(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A rename would replace a read-only file, which refuses a write.
    if (exists && ::access(target.c_str(), W_OK) != 0) return false;
    std::random_device entropy;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::ostringstream name;
        name << target << ".tmp-" << std::hex << entropy() << entropy();
        const std::string temporary = name.str();
        // O_EXCL makes the open fail on a name already taken, so no other file is overwritten.
        // When there is an old file, the new one starts as 0600 and gets the old permissions
        // before any content is written.
        Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666));
        if (fd.Get() < 0) {
            // Only a name clash leads to another attempt with a new random name.
            if (errno == EEXIST) continue;
            return false;
        }
        if (WriteTemporary(fd, content, exists ? &old : nullptr) &&
            ::rename(temporary.c_str(), target.c_str()) == 0) {
            SyncFolder(FolderOf(target));
            return true;
        }
        ::unlink(temporary.c_str());
        // A failed write or rename is final, as another name would not help.
        return false;
    }
    return false;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CanCreateFilesIn(const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }

std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an end iterator and so an
    // empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored)) names.push_back(entry.path().filename().string());
    }
    return names;
}

// Works from the top down by recursion: "/a/b/c" first makes "/a", then "/a/b", then itself. It
// ends at a name whose only slash leads, or that has none.
bool MakeFolder(const std::string& folder) {
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolder(folder.substr(0, slash))) return false;
    struct stat st {};
    // mkdir fails on a folder that exists, so stat decides then; a plain file of that name still
    // gives false. New folders are open to their owner only.
    return ::mkdir(folder.c_str(), 0700) == 0 || (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string ProgramPath() { return {}; }

std::string UserConfigFolderPath() {
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // XDG_CONFIG_HOME goes before HOME: "/x/cfg" gives "/x/cfg/yotsubane". With neither usable the
    // result is empty.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/yotsubane";
    if (home && home[0] != '\0') return std::string(home) + "/.config/yotsubane";
    return {};
}

std::string UserConfigFolder() {
    std::string folder = UserConfigFolderPath();
    if (folder.empty()) return {};
    std::error_code ignored; // a folder that cannot be made fails the save, which says so
    // Makes the parents only, with the default permissions; the last folder is made apart so that
    // it gets 0700.
    std::filesystem::create_directories(folder.substr(0, folder.rfind('/')), ignored);
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

} // namespace yotsubane::settingsfile
