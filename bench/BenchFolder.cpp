// SPDX-License-Identifier: MIT
#include "BenchFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace yotsubane::bench {
namespace {

// Makes a uniquely named folder, fills it with empty files and deletes it at the end. The names
// are worked out once, before the first filling, and Refill uses them again, so each round starts
// from the same set.
std::string MakeUniqueFolder(const std::string& parent) {
    std::string pattern = parent + "/yotsubane-bench-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder under " + parent);
    return pattern;
}

std::vector<std::string> MakeNames(int count, const std::string& prefix, const std::string& ext) {
    // The highest number is count - 1, so 100 files need two digits, f00.txt to f99.txt, and 101
    // need three.
    const std::size_t width = std::to_string(count > 0 ? count - 1 : 0).size();
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        names.push_back(prefix + std::string(width - number.size(), '0') + number + ext);
    }
    return names;
}

// Closes the folder's descriptor however MakeFiles ends.
class FolderHandle {
public:
    explicit FolderHandle(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_DIRECTORY)) {
        if (fd_ < 0) throw std::runtime_error("cannot open " + path);
    }
    ~FolderHandle() { close(fd_); }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

BenchFolder::BenchFolder(std::string parent, int count, std::string prefix, std::string ext)
    : path_(MakeUniqueFolder(parent)), names_(MakeNames(count, prefix, ext)) {
    // The destructor does not run for an object whose constructor throws, so a partly filled
    // folder is removed here. The error code keeps a failed removal from replacing the first
    // exception.
    try {
        MakeFiles();
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        throw;
    }
}

BenchFolder::~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void BenchFolder::Refill() {
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        std::filesystem::remove_all(entry.path());
    MakeFiles();
}

// openat on one folder descriptor saves resolving the folder path per file.
void BenchFolder::MakeFiles() const {
    const FolderHandle folder(path_);
    for (const auto& name : names_) {
        // O_EXCL turns a file that already exists into an error, which is why Refill empties the
        // folder first.
        const int fd = openat(folder.Fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("cannot make " + path_ + "/" + name);
        close(fd);
    }
}

} // namespace yotsubane::bench
