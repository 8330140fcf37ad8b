// SPDX-License-Identifier: MIT
#include "CliProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/TempDir.h"

// Runs the program once as a child process and gathers how it ended, what it wrote, how long it
// took and, if asked, the calls it made. Run builds the arguments and environment, spawns the
// child with its streams on files in the case folder, sends the planned signal if there is one,
// and reads the files only after the child has been reaped. The case folder must exist beforehand,
// and since file names are fixed, a later run in it replaces the output of the one before.
extern char** environ;

namespace yotsubane::crash {
namespace {

// Variables the child gets from the case, never from the test's own run.
bool SetByTheCase(const std::string& entry) {
    // Each prefix is matched at the start of the entry. The "=" keeps "HOME=" from also catching a
    // longer name such as HOMEPAGE, while "YOTSUBANE_" has none and so covers the whole family.
    for (const char* prefix :
         {"LD_PRELOAD=", "XDG_STATE_HOME=", "XDG_DATA_HOME=", "HOME=", "ASAN_OPTIONS=", "YOTSUBANE_"})
        if (entry.rfind(prefix, 0) == 0) return true;
    return false;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadIfThere(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads pairs split by whitespace: "rename 12" followed by "open 3" gives two entries. Reading
// stops at the first incomplete or malformed pair, and a repeated name keeps its last count.
CallCounts ParseCounts(const std::string& text) {
    CallCounts counts;
    std::istringstream lines(text);
    std::string name;
    unsigned long count = 0;
    while (lines >> name >> count) counts[name] = count;
    return counts;
}

// Owns the spawn actions for one call. Copying is off because two copies would destroy the same
// actions twice.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    void Open(int fd, const std::string& path, int flags) {
        posix_spawn_file_actions_addopen(&actions_, fd, path.c_str(), flags, 0644);
    }
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// The pointers lead into the strings' own buffers, so the vector must neither change nor go away
// until the spawn is done. The closing null marks the end of the list, as posix_spawn requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

int Reap(pid_t child) {
    int status = 0;
    // A signal caught by the test itself can interrupt the wait; the child is then still unreaped,
    // so the wait is repeated.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    return status;
}

// With YOTSUBANE_CRASH_KEEP set, every run's command, outcome, the folder
// and the journals it left are appended to $YOTSUBANE_CRASH_KEEP/runs.txt: the case
// folder itself is gone when a failure is read.
void KeepJournals(const std::vector<std::string>& args, const RunResult& result, const std::string& state) {
    const char* keep = std::getenv("YOTSUBANE_CRASH_KEEP");
    if (!keep || !*keep) return;
    std::ofstream out(std::string(keep) + "/runs.txt", std::ios::app | std::ios::binary);
    out << "=== ";
    for (const auto& arg : args) out << arg << ' ';
    out << "-> " << result.Outcome() << "\n" << result.out << result.err;
    std::error_code error;
    namespace fs = std::filesystem;
    // The folder, the last argument: each file's name, size and time.
    for (const auto& entry : fs::recursive_directory_iterator(args.back(), error)) {
        struct stat st {};
        if (lstat(entry.path().c_str(), &st) != 0) continue;
        out << "  " << entry.path().lexically_relative(args.back()).string() << ' ' << st.st_size << ' '
            << st.st_mtim.tv_sec << "\n";
    }
    for (const auto& entry : fs::recursive_directory_iterator(state, error))
        if (entry.path().extension() == ".log")
            out << "--- " << entry.path().filename().string() << "\n" << ReadIfThere(entry.path().string());
}

} // namespace

std::string SignalName(int signal) {
    switch (signal) {
    case SIGKILL: return "SIGKILL";
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
    }
}

std::string KillPlan::Describe() const {
    // The parts that are set are joined by commas, for example "SIGKILL after rename #3, 20 us per
    // call".
    std::string text;
    if (!op.empty())
        text += "SIG" + raised + (after ? " after " : " before ") + op + " #" + std::to_string(at);
    if (sentSignal)
        text += (text.empty() ? "" : ", ") + SignalName(sentSignal) + " sent after " +
                std::to_string(delay.count()) + " us";
    if (slowMicroseconds)
        text += (text.empty() ? "" : ", ") + std::to_string(slowMicroseconds) + " us per call";
    return text.empty() ? "run to its end" : text;
}

std::string RunResult::Outcome() const {
    return signaled ? "killed by " + SignalName(status) : "exit " + std::to_string(status);
}

std::string RunResult::Describe() const {
    // One line, so that a report keeps a problem to a line.
    std::string text = Outcome() + (err.empty() ? "" : ", stderr:");
    std::istringstream lines(err);
    std::string line;
    // Blank lines are dropped and the rest joined by spaces: exit status 1 with "a", an empty line
    // and "b" becomes "exit 1, stderr: a b".
    while (std::getline(lines, line))
        if (!line.empty()) text += " " + line;
    return text;
}

CliProcess::CliProcess(std::string cli, std::string preload, std::string caseRoot, std::string outputs)
    : cli_(std::move(cli)), preload_(std::move(preload)), root_(std::move(caseRoot)),
      outputs_(outputs.empty() ? root_ : std::move(outputs)) {}

// A fresh state folder for every case, as the case root is.
void CliProcess::MakeHomes() const {
    for (const char* name : {"/data", "/home"}) test::MakeDir(root_ + name);
    test::RemoveTree(StateHome());
    test::MakeDir(StateHome());
}

std::vector<std::string> CliProcess::Environment(const KillPlan& plan) const {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
        if (!SetByTheCase(*entry)) env.emplace_back(*entry);
    const char* asan = std::getenv("ASAN_OPTIONS");
    // An instrumented program otherwise refuses a library loaded before the
    // sanitizer's runtime.
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                  "verify_asan_link_order=0");
    env.push_back("XDG_STATE_HOME=" + StateHome());
    env.push_back("XDG_DATA_HOME=" + root_ + "/data");
    env.push_back("HOME=" + root_ + "/home");
    env.push_back("LD_PRELOAD=" + preload_);
    // The answers read are the Japanese ones, whatever the caller's locale.
    env.push_back("YOTSUBANE_LANG=ja");
    if (!plan.op.empty()) {
        env.push_back("YOTSUBANE_KILL_OP=" + plan.op);
        env.push_back("YOTSUBANE_KILL_AT=" + std::to_string(plan.at));
        env.push_back(std::string("YOTSUBANE_KILL_WHEN=") + (plan.after ? "after" : "before"));
        env.push_back("YOTSUBANE_KILL_SIGNAL=" + plan.raised);
    }
    if (plan.slowMicroseconds) env.push_back("YOTSUBANE_SLOW_US=" + std::to_string(plan.slowMicroseconds));
    if (plan.count) env.push_back("YOTSUBANE_COUNT_FILE=" + outputs_ + "/counts.txt");
    return env;
}

RunResult CliProcess::Run(const std::vector<std::string>& args, const KillPlan& plan) const {
    const std::string outPath = outputs_ + "/out.txt";
    const std::string errPath = outputs_ + "/err.txt";
    const std::string countPath = outputs_ + "/counts.txt";
    unlink(countPath.c_str());
    SpawnActions actions;
    actions.Open(STDIN_FILENO, "/dev/null", O_RDONLY);
    actions.Open(STDOUT_FILENO, outPath, O_WRONLY | O_CREAT | O_TRUNC);
    actions.Open(STDERR_FILENO, errPath, O_WRONLY | O_CREAT | O_TRUNC);
    std::vector<std::string> argStrings = {cli_};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = Environment(plan);
    const auto argv = Pointers(argStrings);
    const auto envp = Pointers(envStrings);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (const int error = posix_spawn(&child, cli_.c_str(), actions.Get(), nullptr, argv.data(), envp.data()))
        throw std::runtime_error("posix_spawn " + cli_ + ": " + std::strerror(error));
    if (plan.sentSignal) {
        std::this_thread::sleep_for(plan.delay);
        kill(child, plan.sentSignal); // an exited child stays a zombie until reaped
    }
    const int status = Reap(child);
    RunResult result;
    result.elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    result.signaled = WIFSIGNALED(status);
    result.status = result.signaled ? WTERMSIG(status) : WEXITSTATUS(status);
    result.out = ReadIfThere(outPath);
    result.err = ReadIfThere(errPath);
    if (plan.count) result.counts = ParseCounts(ReadIfThere(countPath));
    KeepJournals(args, result, StateHome());
    return result;
}

} // namespace yotsubane::crash
