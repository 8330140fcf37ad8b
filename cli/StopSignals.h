// SPDX-License-Identifier: MIT
#pragma once
// While it lives, SIGINT, SIGTERM and SIGHUP (on Windows Ctrl+C, Ctrl+Break
// and closing the console) only ask the run to stop: they set a flag for the
// batch to stop at, instead of ending the process halfway through a rename.
// The handlers it found come back when it goes.
//
// One at a time: a signal handler can reach nothing but global state.

#include <atomic>

#ifndef _WIN32
#include <signal.h>
#endif

namespace yotsubane::cli {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Set once a stop was asked for.
    const std::atomic<bool>* Flag() const;
    // The first signal that came, 0 before any; SIGINT for every console
    // event on Windows.
    int Signal() const;

private:
#ifndef _WIN32
    struct sigaction previous_[3];
#endif
};

} // namespace yotsubane::cli
