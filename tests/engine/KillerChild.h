// SPDX-License-Identifier: MIT
#pragma once
// Runs the batch_killer program on a folder and tells whether it died by the
// kill it was told to make, or ended first.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern char** environ;

namespace yotsubane::test {

// batch_killer FOLDER STATE TRASH MODE K NAMES...
inline bool KilledChild(const std::string& folder, const std::string& state, const std::string& trash,
                        const std::string& mode, int k, const std::vector<std::string>& names) {
    std::vector<std::string> args = {BATCH_KILLER, folder, state, trash, mode, std::to_string(k)};
    args.insert(args.end(), names.begin(), names.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    EXPECT_EQ(posix_spawn(&child, BATCH_KILLER, nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace yotsubane::test
