// SPDX-License-Identifier: MIT
#pragma once
// A real write failure for as long as the object lives: the process may
// write no file past `bytes` (RLIMIT_FSIZE), and such a write fails with
// EFBIG instead of raising SIGXFSZ. POSIX only.

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace yotsubane::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        signalBefore_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before_;
        limited.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signalBefore_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*signalBefore_)(int) = SIG_DFL;
};

} // namespace yotsubane::test
