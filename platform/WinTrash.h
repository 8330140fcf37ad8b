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
    // The top folder of a full path's volume, where the program keeps its own
    // trash for a volume without a Recycle Bin; none when empty.
    std::function<std::optional<std::wstring>(const std::wstring&)> topOf;
    // Whether the shell can recycle at all; taken as yes when empty.
    std::function<bool()> recycles;
};

// MakeNativeTrash gives this with SendToRecycleBin, RecycleFolderOf,
// VolumeTopOf and ShellRecycles.
std::unique_ptr<ITrash> MakeRecycleBinTrash(TRecycleBin bin);

} // namespace yotsubane
