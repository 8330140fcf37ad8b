// SPDX-License-Identifier: MIT
#include "StopSignals.h"

#include <csignal>
#include <iterator>
#include <type_traits>

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/SignalActions.h"
#endif

namespace yotsubane::cli {
namespace {

// A handler may touch nothing but lock-free atomics.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

std::atomic<bool> gStop{false};
std::atomic<int> gSignal{0};

void AskToStop(int signal) {
    int none = 0;
    gSignal.compare_exchange_strong(none, signal); // the first one is the answer
    gStop.store(true);
}

void Reset() {
    gSignal.store(0);
    gStop.store(false);
}

#ifdef _WIN32

// Made once and never closed: a close handler may still be waiting on it
// while the process ends.
HANDLE gFinished = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: AskToStop(SIGINT); return TRUE;
    case CTRL_CLOSE_EVENT:
        AskToStop(SIGINT);
        // Windows ends the process as soon as this returns: not before the
        // batch has stopped and its journal is written.
        WaitForSingleObject(gFinished, INFINITE);
        return TRUE;
    default: return FALSE;
    }
}

#else

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnSignal(int signal) { AskToStop(signal); }

#endif

} // namespace

#ifdef _WIN32

StopSignals::StopSignals() {
    Reset();
    if (gFinished)
        ResetEvent(gFinished);
    else
        gFinished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopSignals::~StopSignals() {
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    if (gFinished) SetEvent(gFinished);
}

#else

StopSignals::StopSignals() {
    static_assert(std::size(kSignals) == std::extent_v<decltype(previous_)>);
    Reset();
    InstallSignalHandler(kSignals, OnSignal, previous_);
}

StopSignals::~StopSignals() { RestoreSignalActions(kSignals, previous_); }

#endif

const std::atomic<bool>* StopSignals::Flag() const { return &gStop; }

int StopSignals::Signal() const { return gSignal.load(); }

} // namespace yotsubane::cli
