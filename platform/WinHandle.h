// SPDX-License-Identifier: MIT
#pragma once
// Win32 handles that close themselves.

#include <windows.h>

#include <memory>

namespace yotsubane {

struct HandleCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
struct FindCloser {
    void operator()(HANDLE h) const { FindClose(h); }
};

// Empty for INVALID_HANDLE_VALUE, so that `if (handle)` tells whether the call worked.
using UniqueHandle = std::unique_ptr<void, HandleCloser>;
using UniqueFindHandle = std::unique_ptr<void, FindCloser>;

inline UniqueHandle AdoptHandle(HANDLE h) { return UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h); }
inline UniqueFindHandle AdoptFindHandle(HANDLE h) {
    return UniqueFindHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

} // namespace yotsubane
