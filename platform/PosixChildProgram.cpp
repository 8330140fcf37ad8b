// SPDX-License-Identifier: MIT
#include "ChildProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace yotsubane {

TChildExit RunChildProgram(const std::vector<std::string>& args) {
    if (args.empty()) return {};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return {};
    // The shell's way: 127 is a program the child could not run.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return {};
    if (WIFSIGNALED(status)) return {true, 128 + WTERMSIG(status)};
    return {true, WEXITSTATUS(status)};
}

std::optional<std::string> MakePrivateTempFile(std::string_view prefix, std::string_view suffix,
                                               std::string_view contents) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = tmp && *tmp ? tmp : "/tmp";
    if (path.back() != '/') path += '/';
    path.append(prefix).append("XXXXXX").append(suffix);
    // mkstemps makes it 0600 and never opens a file that is there.
    const int fd = mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return std::nullopt;
    std::string_view rest = contents;
    while (!rest.empty()) {
        const ssize_t written = write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    const bool closed = close(fd) == 0;
    if (!rest.empty() || !closed) {
        unlink(path.c_str());
        return std::nullopt;
    }
    return path;
}

} // namespace yotsubane
