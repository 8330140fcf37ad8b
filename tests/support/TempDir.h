#pragma once
// A real temporary folder for a test, removed with everything in it at the end.

#include <cstdint>
#include <set>
#include <string>

namespace yotsubane::test {

class TempDir {
public:
    // Under $TMPDIR (or /tmp) unless `parent` is given.
    explicit TempDir(const std::string& parent = {});
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes `content` to a new file (replacing any).
void WriteFile(const std::string& path, const std::string& content);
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

// Makes a folder refuse new and removed entries: by its mode for a normal
// user, by the immutable flag for root, whom modes do not stop. False when
// neither works here.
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
