// SPDX-License-Identifier: MIT
#include "ReplaceThroughTrash.h"

#include "platform/FileSystem.h"
#include "platform/Trash.h"

namespace yotsubane {

TReplaceResult ReplaceThroughTrash(const std::string& from, const std::string& to, IFileSystem& fs,
                                   ITrash* trash, const std::function<bool(const std::string&)>& record,
                                   std::string& trashed) {
    // Stays empty on every path but a replacement through the trash, so a caller's old value
    // cannot pass for a place.
    trashed.clear();
    if (!trash) return fs.ReplaceEntry(from, to) ? TReplaceResult::Replaced : TReplaceResult::MoveFailed;
    // Told twice: before a place is reserved, and with the place.
    if (!record({})) return TReplaceResult::NotRecorded;
    const auto slot = trash->Reserve(to);
    if (!slot) return TReplaceResult::NotTrashed;
    // The place is recorded before Commit moves the file, so a run cut off in between still leaves
    // word of where to look. A refusal gives the reserved place back, `to` being untouched.
    if (!record(slot->filesPath)) {
        trash->Release(*slot);
        return TReplaceResult::NotRecorded;
    }
    if (!trash->Commit(*slot, to)) {
        trash->Release(*slot);
        return TReplaceResult::NotTrashed;
    }
    // Only now is the name `to` vacated for `from`.
    if (fs.MoveEntry(from, to)) {
        trashed = slot->filesPath;
        return TReplaceResult::Replaced;
    }
    trash->Restore(slot->filesPath, to);
    return TReplaceResult::MoveFailed;
}

} // namespace yotsubane
