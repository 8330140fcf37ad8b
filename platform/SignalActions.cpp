// SPDX-License-Identifier: MIT
#include "SignalActions.h"

namespace yotsubane {

void InstallSignalHandler(std::span<const int> signals, void (*handler)(int),
                          std::span<struct sigaction> previous) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < signals.size() && i < previous.size(); ++i) {
        sigaction(signals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN) sigaction(signals[i], &action, nullptr);
    }
}

void RestoreSignalActions(std::span<const int> signals, std::span<const struct sigaction> previous) {
    for (std::size_t i = 0; i < signals.size() && i < previous.size(); ++i)
        sigaction(signals[i], &previous[i], nullptr);
}

} // namespace yotsubane
