// SPDX-License-Identifier: MIT
#pragma once
// One file put in the place of another, the other kept in the trash.

#include <functional>
#include <string>

#include "RenameHost.h"

namespace yotsubane {

class IFileSystem;
class ITrash;

enum class TReplaceResult {
    Replaced,    // the file took the place; the other is in the trash (or gone, without one)
    NotTrashed,  // the trash could not take the other file: nothing moved
    NotRecorded, // its place in the trash could not be recorded: nothing moved
    MoveFailed,  // the file could not take the place: the other is back
};

// The file at `from` takes the place of the existing file at `to`. That file
// goes to the trash, `record` told of it (with an empty place) before a place
// is reserved and of its place before it moves; it comes back when the move
// fails. Without a trash it is replaced in one step.
// `trashed` gets its place in the trash.
// Where the file at `path` would go if it were replaced, as the question
// about it says: the trash, the program's own folder on a volume without
// one, or nowhere without a trash.
TOverwriteFate FateOfReplaced(ITrash* trash, const std::string& path);

[[nodiscard]] TReplaceResult ReplaceThroughTrash(const std::string& from, const std::string& to,
                                                 IFileSystem& fs, ITrash* trash,
                                                 const std::function<bool(const std::string&)>& record,
                                                 std::string& trashed);

} // namespace yotsubane
