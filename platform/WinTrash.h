// SPDX-License-Identifier: MIT
#pragma once
// The Recycle Bin as an ITrash, with the shell's two services passed in so
// that the naming around them can be tried without a shell that recycles.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Trash.h"

namespace yotsubane {

struct TRecycleBin {
    // Sends the entry at a full path there: where it lies now, or empty when
    // it stays where it was.
    std::function<std::optional<std::wstring>(const std::wstring&)> send;
    // The user's folder in the Recycle Bin of a full path's volume.
    std::function<std::optional<std::wstring>(const std::wstring&)> folderOf;
};

// MakeNativeTrash gives this with SendToRecycleBin and RecycleFolderOf.
std::unique_ptr<ITrash> MakeRecycleBinTrash(TRecycleBin bin);

} // namespace yotsubane
