// SPDX-License-Identifier: MIT
#pragma once
// A main window as the program starts one: made, then its start folder read.

#include <memory>

#include "app/Main.h"

namespace yotsubane {

inline std::unique_ptr<TfrmMain> StartWindow(IFileSystem& fs, TStartup startup) {
    auto window = std::make_unique<TfrmMain>(fs, std::move(startup));
    window->OpenStartFolder();
    return window;
}

} // namespace yotsubane
