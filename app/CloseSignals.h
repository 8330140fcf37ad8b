// SPDX-License-Identifier: MIT
#pragma once
// While it lives, SIGTERM and SIGHUP (the session ending, the terminal gone)
// no longer end the process: they emit Received from the event loop, so that
// the window closes as a close would, its settings saved and a running batch
// finished first. The handler only writes a byte to a socket pair, the one
// thing a handler may safely do; a notifier reads it. The handlers it found
// come back when it goes, and a signal ignored from the start (nohup) stays
// ignored. On Windows it does nothing: the session's end reaches the window
// as a close of its own.
//
// One at a time: a signal handler can reach nothing but global state.

#include <QObject>
#include <memory>

#ifndef _WIN32
#include <signal.h>
#endif

class QSocketNotifier;

namespace yotsubane {

class TCloseSignals : public QObject {
    Q_OBJECT
public:
    explicit TCloseSignals(QObject* parent = nullptr);
    ~TCloseSignals() override;
    TCloseSignals(const TCloseSignals&) = delete;
    TCloseSignals& operator=(const TCloseSignals&) = delete;

Q_SIGNALS:
    // Once for the signals that came since the last time.
    void Received();

private:
#ifndef _WIN32
    void Drain();

    int ends_[2] = {-1, -1}; // read, write
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_[2];
#endif
};

} // namespace yotsubane
