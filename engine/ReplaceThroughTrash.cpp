// SPDX-License-Identifier: MIT
#include "ReplaceThroughTrash.h"

#include "platform/FileSystem.h"
#include "platform/Trash.h"

namespace yotsubane {
namespace {

// The file in the way is in the trash at `place`: the file takes its name.
TReplaceResult Placed(const std::string& from, const std::string& to, IFileSystem& fs, ITrash& trash,
                      const std::string& place, std::string& trashed) {
    if (fs.MoveEntry(from, to)) {
        trashed = place;
        return TReplaceResult::Replaced;
    }
    // Not brought back, the file stays at its place in the trash, which the
    // journal recorded: the undo brings it home.
    (void)trash.Restore(place, to);
    return TReplaceResult::MoveFailed;
}

} // namespace

TOverwriteFate FateOfReplaced(ITrash* trash, const std::string& path) {
    if (!trash) return {TOverwriteFate::Kind::Deleted, {}};
    if (auto folder = trash->OwnFolderFor(path)) return {TOverwriteFate::Kind::Folder, std::move(*folder)};
    return {};
}

TReplaceResult ReplaceThroughTrash(const std::string& from, const std::string& to, IFileSystem& fs,
                                   ITrash* trash, const std::function<bool(const std::string&)>& record,
                                   std::string& trashed) {
    trashed.clear();
    if (!trash) return fs.ReplaceEntry(from, to) ? TReplaceResult::Replaced : TReplaceResult::MoveFailed;
    // Told twice: before a place is reserved, and with the place.
    if (!record({})) return TReplaceResult::NotRecorded;
    // A trash that finds the volume refusing it offers another place once.
    for (int attempt = 0;; ++attempt) {
        const auto slot = trash->Reserve(to);
        if (!slot) return TReplaceResult::NotTrashed;
        if (!record(slot->filesPath)) {
            trash->Release(*slot);
            return TReplaceResult::NotRecorded;
        }
        if (trash->Commit(*slot, to)) return Placed(from, to, fs, *trash, slot->filesPath, trashed);
        trash->Release(*slot);
        if (attempt > 0 || !trash->OffersAnotherPlace(to)) return TReplaceResult::NotTrashed;
    }
}

} // namespace yotsubane
