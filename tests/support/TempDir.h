// SPDX-License-Identifier: MIT
#pragma once
// A real temporary folder for a test, removed with everything in it at the end.

#include <cstdint>
#include <set>
#include <string>

namespace yotsubane::test {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
// FILETIME counts 100-nanosecond steps.
inline constexpr long kTimeStepNs = 100;
#else
inline constexpr char kSeparator = '/';
inline constexpr long kTimeStepNs = 1;
#endif

// A path written with "/" in the platform's separator.
inline std::string NativePath(std::string path) {
    for (char& c : path)
        if (c == '/') c = kSeparator;
    return path;
}

class TempDir {
public:
    // Under $TMPDIR (or /tmp; on Windows the user's temporary folder) unless
    // `parent` is given.
    explicit TempDir(const std::string& parent = {});
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + kSeparator + name; }

private:
    std::string path_;
};

// Writes `content` to a new file (replacing any).
void WriteFile(const std::string& path, const std::string& content);
// Makes `folder`'s file of exactly that name: on Windows through a "\\?\"
// path, which keeps the final dots and blanks that a plain path drops.
void WriteFileExactName(const std::string& folder, const std::string& name, const std::string& content);
// The file's content; throws when it cannot be read.
std::string ReadFile(const std::string& path);
void MakeDir(const std::string& path);
// Names in a folder (files and folders, not "." and ".."), sorted bytewise.
std::set<std::string> ListNames(const std::string& folder);
// The folder's files (not sub-folders) by name with their content.
std::multiset<std::string> ContentsOf(const std::string& folder);
// Sets the modification time, seconds since the epoch, with nanoseconds.
void SetMtime(const std::string& path, std::int64_t seconds, long nanoseconds = 0);
// Removes a tree, giving write permission back where needed.
void RemoveTree(const std::string& path);

// Read-only as the platform has it: no write bit (mode 0444, or 0644 when
// cleared) on POSIX, the read-only attribute on Windows.
void SetReadOnly(const std::string& path, bool readOnly);
bool IsReadOnly(const std::string& path);
// Hidden as the platform has it: on POSIX the name must begin with a dot,
// which is all it takes; on Windows the attribute is set.
void MakeHidden(const std::string& path);
// False where the platform makes no links here (Windows without the
// privilege, wine); throws when the call fails otherwise.
bool MakeSymlink(const std::string& target, const std::string& link);
inline constexpr const char* kNoSymlinks =
    "symbolic links cannot be made here: Windows needs a privilege or developer mode, "
    "and wine makes none";

// The working directory for one scope.
class CurrentDirScope {
public:
    explicit CurrentDirScope(const std::string& folder);
    ~CurrentDirScope();
    CurrentDirScope(const CurrentDirScope&) = delete;
    CurrentDirScope& operator=(const CurrentDirScope&) = delete;

private:
    std::string previous_;
};

// Makes a folder refuse new and removed entries: by its mode for a normal
// user, by the immutable flag for root, whom modes do not stop; on Windows by
// an access rule. False when none works here.
bool MakeUnwritable(const std::string& folder);
void MakeWritable(const std::string& folder);

// Keeps a folder unwritable for one scope.
class UnwritableScope {
public:
    explicit UnwritableScope(std::string folder)
        : folder_(std::move(folder)), active_(MakeUnwritable(folder_)) {}
    ~UnwritableScope() {
        if (active_) MakeWritable(folder_);
    }
    UnwritableScope(const UnwritableScope&) = delete;
    UnwritableScope& operator=(const UnwritableScope&) = delete;
    bool Active() const { return active_; }

private:
    std::string folder_;
    bool active_;
};

} // namespace yotsubane::test
