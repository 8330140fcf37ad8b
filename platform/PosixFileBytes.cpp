// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileBytes.h"

namespace yotsubane {
namespace {

class TPosixFileBytes final : public TByteSource {
public:
    TPosixFileBytes(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~TPosixFileBytes() override { close(fd_); }
    TPosixFileBytes(const TPosixFileBytes&) = delete;
    TPosixFileBytes& operator=(const TPosixFileBytes&) = delete;

    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t at, void* into, std::size_t n) const override {
        if (at > size_ || n > size_ - at) return false;
        auto* out = static_cast<char*>(into);
        while (n != 0) {
            const ssize_t got = pread(fd_, out, n, static_cast<off_t>(at));
            if (got <= 0) return false; // an error, or the file shrank meanwhile
            out += got;
            at += static_cast<std::uint64_t>(got);
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_;
};

} // namespace

std::unique_ptr<TByteSource> OpenFileBytes(const std::string& path) {
    // O_NONBLOCK so that a FIFO never blocks the open; it is refused below.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<TPosixFileBytes>(fd, static_cast<std::uint64_t>(st.st_size));
}

} // namespace yotsubane
