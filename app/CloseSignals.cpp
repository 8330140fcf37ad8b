// SPDX-License-Identifier: MIT
#include "CloseSignals.h"

#ifndef _WIN32
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <type_traits>
#include <unistd.h>

#include "platform/SignalActions.h"
#endif

namespace yotsubane {

#ifdef _WIN32

TCloseSignals::TCloseSignals(QObject* parent) : QObject(parent) {}

TCloseSignals::~TCloseSignals() = default;

#else

namespace {

static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// The socket's write end while a TCloseSignals lives, else -1.
std::atomic<int> gWriteEnd{-1};

void OnSignal(int /*signal*/) {
    const int saved = errno; // the code the signal cut into may be reading it
    const char byte = 1;
    // Non-blocking: with bytes already waiting, one more adds nothing.
    if (const int end = gWriteEnd.load(); end >= 0) (void)!write(end, &byte, 1);
    errno = saved;
}

void NonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

} // namespace

TCloseSignals::TCloseSignals(QObject* parent) : QObject(parent) {
    static_assert(std::size(kSignals) == std::extent_v<decltype(previous_)>);
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_) != 0) return;
    NonBlocking(ends_[0]);
    NonBlocking(ends_[1]);
    notifier_ = std::make_unique<QSocketNotifier>(ends_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TCloseSignals::Drain);
    gWriteEnd.store(ends_[1]);
    // The batch runs on this thread: its file calls go on rather than fail.
    InstallSignalHandler(kSignals, OnSignal, previous_);
}

TCloseSignals::~TCloseSignals() {
    if (ends_[0] < 0) return;
    RestoreSignalActions(kSignals, previous_);
    gWriteEnd.store(-1);
    notifier_.reset();
    close(ends_[0]);
    close(ends_[1]);
}

void TCloseSignals::Drain() {
    char bytes[64];
    while (read(ends_[0], bytes, sizeof bytes) > 0) {}
    Q_EMIT Received();
}

#endif

} // namespace yotsubane
