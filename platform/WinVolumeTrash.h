// SPDX-License-Identifier: MIT
#pragma once
// The program's own trash at the top of a volume whose shell keeps no
// Recycle Bin (removable drives, network shares): laid out as a freedesktop
// trash, so that the journal and undo treat it as one.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Trash.h"

namespace yotsubane {

// The top folder ("E:\", "\\server\share\") of the volume holding a full path.
using TVolumeTopOf = std::function<std::optional<std::wstring>(const std::wstring&)>;

// "<top>\.yotsubane-trash\<user's SID>": the top folder hidden, each folder
// made private to the user and refused when it is a link (a reparse point)
// or, where the volume keeps owners, someone else's. A file lies in "files\"
// under its own name (numbered on a clash) with "info\<name>.trashinfo"
// naming where it came from; a reservation is that info file.
class IVolumeFolderTrash : public ITrash {
public:
    // The folder that a file at `path` (a full path, no "\\?\") goes to.
    virtual std::optional<std::string> FolderFor(const std::wstring& path) const = 0;
    // Whether a trashed path lies in a folder of this trash.
    virtual bool Holds(const std::string& trashedPath) const = 0;
};

std::unique_ptr<IVolumeFolderTrash> MakeVolumeFolderTrash(TVolumeTopOf topOf);

} // namespace yotsubane
