// SPDX-License-Identifier: MIT
#pragma once
// The window's states for one scope: each part given back once, at the latest
// when the scope ends, so that an error midway leaves the window usable.

#include <functional>

#include "listing/widgets/ListFreeze.h"

class QWidget;

namespace yotsubane {

// The hourglass.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor() { Restore(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

    void Restore();

private:
    bool shown_ = true;
};

// What a busy scope takes from the window: its flag and its two panels, and
// what to run once the scope has given them back.
struct TBusyParts {
    bool& busy;
    QWidget& left;
    QWidget& right;
    std::function<void()> ended;
};

// Busy, both panels disabled, the hourglass.
class TBusyScope {
public:
    explicit TBusyScope(const TBusyParts& parts);
    ~TBusyScope();
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

    void RestoreCursor() { cursor_.Restore(); }
    void ClearBusy();
    void EnablePanels();

private:
    TBusyParts parts_;
    bool disabled_ = true;
    TWaitCursor cursor_;
};

} // namespace yotsubane
