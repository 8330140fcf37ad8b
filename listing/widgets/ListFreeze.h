// SPDX-License-Identifier: MIT
#pragma once
// The list does not repaint for one scope, also when it is left by an
// exception; Resume ends it early.

#include <utility>

#include "FileListBoxEx.h"

namespace yotsubane {

class TListFreeze {
public:
    explicit TListFreeze(TFileListBoxEx& list) : list_(&list) { list_->BeginUpdate(); }
    ~TListFreeze() { Resume(); }
    TListFreeze(const TListFreeze&) = delete;
    TListFreeze& operator=(const TListFreeze&) = delete;

    void Resume() {
        if (TFileListBoxEx* list = std::exchange(list_, nullptr)) list->EndUpdate();
    }

private:
    TFileListBoxEx* list_; // null once resumed
};

} // namespace yotsubane
