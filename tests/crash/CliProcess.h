// SPDX-License-Identifier: MIT
#pragma once
// yotsubane-cli run as a real child process with the kill library preloaded,
// in a case folder of its own that holds the state folder, the trash and the
// child's output.

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace yotsubane::crash {

// How a run is cut off. Nothing set: it runs to its end.
struct KillPlan {
    std::string op;              // a call of the library, or "any"; empty: no call stops it
    unsigned long at = 0;        // the op's Nth call
    bool after = false;          // stop once the call has been made
    std::string raised = "KILL"; // the signal raised there: KILL, INT, TERM or HUP
    int sentSignal = 0;          // sent by the driver after `delay`; 0: none
    std::chrono::microseconds delay{0};
    long slowMicroseconds = 0; // added to every call
    bool count = false;        // report the calls made

    std::string Describe() const;
};

using CallCounts = std::map<std::string, unsigned long>;

struct RunResult {
    bool signaled = false;
    int status = 0; // the exit status, or the signal that ended the run
    std::string out;
    std::string err;
    CallCounts counts; // when the plan asked for them and the run ended by itself
    std::chrono::microseconds elapsed{0};

    bool KilledBy(int signal) const { return signaled && status == signal; }
    bool Exited(int code) const { return !signaled && status == code; }
    // "exit N" or "killed by SIGNAME".
    std::string Outcome() const;
    // The outcome with what the run wrote on standard error.
    std::string Describe() const;
};

class CliProcess {
public:
    // `caseRoot` gets the data/ and home/ folders of the child, and its
    // output and state/ unless `outputs` is given: a file written over at
    // every run is best kept off a FUSE volume (fusefat hangs on removing
    // one), and the journals live where a user's do, on the local disk
    // (fusefat refuses to write a short file opened again).
    CliProcess(std::string cli, std::string preload, std::string caseRoot, std::string outputs = {});

    RunResult Run(const std::vector<std::string>& args, const KillPlan& plan = {}) const;

    std::string StateHome() const { return outputs_ + "/state"; }
    std::string Trash() const { return root_ + "/data/Trash"; }
    // Makes the folders the child's environment names.
    void MakeHomes() const;

private:
    std::vector<std::string> Environment(const KillPlan& plan) const;

    std::string cli_;
    std::string preload_;
    std::string root_;
    std::string outputs_;
};

std::string SignalName(int signal);

} // namespace yotsubane::crash
