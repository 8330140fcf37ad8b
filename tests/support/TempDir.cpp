// SPDX-License-Identifier: MIT
// The POSIX side; TempDirWin.cpp is the Windows one.
#ifndef _WIN32

#include "support/TempDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace yotsubane::test {
namespace {

// Creates, inspects and removes files and folders for tests through POSIX and Linux calls. Most
// helpers turn a failed call into an exception with the errno text, while the cleanup helpers
// carry on where they can. TempDir makes a unique folder and hands it to RemoveTree at the end,
// which first undoes what MakeUnwritable may have left behind. Both depend on the effective user,
// because root is stopped by the immutable flag and other users by the mode.
std::runtime_error SystemError(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Lets unique_ptr close the folder on every way out, including an exception while names are
// collected.
struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

std::vector<std::string> RawNames(const std::string& folder) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) throw SystemError("opendir", folder);
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir.get())) {
        // Copied at once, because the entry may be overwritten by the next readdir.
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    return names;
}

bool SetImmutable(const std::string& folder, bool on) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Changes one bit of the flags just read, so the folder's other attributes are kept. File
        // systems without these flags fail in the ioctl and give false.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

// Whether a file can still be made in the folder.
bool AcceptsNewEntries(const std::string& folder) {
    const std::string probe = folder + "/.probe";
    // Tries a real creation, because mode bits alone don't tell what root or the file system will
    // allow.
    const int fd = open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

} // namespace

TempDir::TempDir(const std::string& parent) {
    std::string base = parent;
    if (base.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset.
        base = (tmp && *tmp) ? tmp : "/tmp";
    }
    std::string pattern = base + "/yotsubane-test-XXXXXX";
    // mkdtemp replaces the six X's in place, so `pattern` holds the real path afterwards. If it
    // fails, the constructor throws and no destructor runs.
    if (!mkdtemp(pattern.data())) throw SystemError("mkdtemp", pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    try {
        RemoveTree(path_);
    } catch (const std::exception&) {
        // A test that broke its folder must not also abort the run.
    }
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw SystemError("open", path);
    out << content;
    if (!out) throw SystemError("write", path);
}

void WriteFileExactName(const std::string& folder, const std::string& name, const std::string& content) {
    WriteFile(folder + "/" + name, content);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SystemError("open", path);
    std::ostringstream text;
    // An empty file only sets the fail bit of `text`, and the result is then an empty string.
    text << in.rdbuf();
    return text.str();
}

// Makes one level only; a missing parent or an existing folder throws.
void MakeDir(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0) throw SystemError("mkdir", path);
}

void SetReadOnly(const std::string& path, bool readOnly) {
    if (chmod(path.c_str(), readOnly ? 0444 : 0644) != 0) throw SystemError("chmod", path);
}

bool IsReadOnly(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) throw SystemError("stat", path);
    // Looks at the write bits of owner, group and others rather than at access, so root gets the
    // same answer: 0444 is read-only, 0644 is not.
    return (st.st_mode & 0222) == 0;
}

void MakeHidden(const std::string& path) {
    // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole path is taken as
    // the name.
    const auto name = path.substr(path.rfind('/') + 1);
    if (name.empty() || name.front() != '.')
        throw std::runtime_error("only a dot name is hidden here: " + path);
}

bool MakeSymlink(const std::string& target, const std::string& link) {
    // The target is stored as given and need not exist; a relative one is resolved from the link's
    // folder.
    if (symlink(target.c_str(), link.c_str()) != 0) throw SystemError("symlink", link);
    return true;
}

CurrentDirScope::CurrentDirScope(const std::string& folder) {
    // The buffer is allocated with malloc, hence the deleter `free`. The old folder is saved
    // before the change, so a failed chdir throws with the working directory still as it was.
    const std::unique_ptr<char, decltype(&std::free)> cwd(get_current_dir_name(), &std::free);
    if (!cwd) throw SystemError("getcwd", folder);
    previous_ = cwd.get();
    if (chdir(folder.c_str()) != 0) throw SystemError("chdir", folder);
}

CurrentDirScope::~CurrentDirScope() {
    if (chdir(previous_.c_str()) != 0) std::abort(); // every later test would run elsewhere
}

std::set<std::string> ListNames(const std::string& folder) {
    const auto names = RawNames(folder);
    return {names.begin(), names.end()};
}

std::multiset<std::string> ContentsOf(const std::string& folder) {
    std::multiset<std::string> contents;
    for (const auto& name : RawNames(folder)) {
        struct stat st {};
        const std::string path = folder + "/" + name;
        // lstat does not follow links, so a link to a file is left out. Two files with equal
        // content both count, as the result is a multiset.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) contents.insert(ReadFile(path));
    }
    return contents;
}

void SetMtime(const std::string& path, std::int64_t seconds, long nanoseconds) {
    // The access time is given as it is, not left out with UTIME_OMIT: the
    // exFAT and FAT drivers of FUSE drop such a call whole.
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) throw SystemError("lstat", path);
    timespec times[2];
    times[0] = st.st_atim;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = nanoseconds;
    if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw SystemError("utimensat", path);
}

void RemoveTree(const std::string& path) {
    struct stat st {};
    // A missing path is no error. As links are not followed, a link to a folder is unlinked and
    // the folder's content stays.
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        // The flag has to go first, since an immutable folder refuses the chmod. The chmod in turn
        // gives the owner the rights to list the folder and delete from it.
        if (geteuid() == 0) SetImmutable(path, false);
        chmod(path.c_str(), 0700);
        // The names are collected in full before anything is deleted, so the folder is not read
        // while it changes.
        for (const auto& name : RawNames(path)) RemoveTree(path + "/" + name);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

bool MakeUnwritable(const std::string& folder) {
    if (geteuid() == 0) {
        if (!SetImmutable(folder, true)) return false;
    } else if (chmod(folder.c_str(), 0555) != 0) {
        return false;
    }
    // Setting the flag or mode may succeed without effect on some file systems, so the result is
    // tested and undone if files can still be made.
    if (!AcceptsNewEntries(folder)) return true;
    MakeWritable(folder);
    return false;
}

void MakeWritable(const std::string& folder) {
    // Clears the flag before the chmod, which would be refused otherwise. The mode becomes 0755
    // whatever it was before.
    if (geteuid() == 0) SetImmutable(folder, false);
    chmod(folder.c_str(), 0755);
}

} // namespace yotsubane::test

#endif
