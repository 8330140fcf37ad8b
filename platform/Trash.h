// SPDX-License-Identifier: MIT
#pragma once
// The desktop's trash, where an overwritten file goes so that it can come back.

#include <memory>
#include <optional>
#include <string>

namespace yotsubane {

// A place reserved in a trash: its info file is written, the file not moved yet.
// The two steps let a journal record where a file goes before it moves.
struct TTrashSlot {
    std::string filesPath; // where the file will lie
    std::string infoPath;  // its .trashinfo (Windows: its "$I…" record)
};

class ITrash {
public:
    virtual ~ITrash() = default;
    // Reserves a place for `path` in the trash of its volume; empty when no
    // trash can take it (then nothing was changed). Never a place that exists.
    [[nodiscard]] virtual std::optional<TTrashSlot> Reserve(const std::string& path) = 0;
    // Moves the file into its reserved place, never replacing an entry there.
    [[nodiscard]] virtual bool Commit(const TTrashSlot& slot, const std::string& path) = 0;
    // Gives up a reservation whose file did not move: its info file goes.
    virtual void Release(const TTrashSlot& slot) = 0;
    // Puts a trashed file back at `path`, never replacing an entry there; its
    // record in the trash goes with it.
    [[nodiscard]] virtual bool Restore(const std::string& trashedPath, const std::string& path) = 0;
    // The record of a trashed file that came back by other means.
    virtual void Forget(const std::string& trashedPath) = 0;
    // Places reserved for the file at `path` whose file never came: what a
    // run cut off between a reservation and its move leaves.
    virtual void ForgetUnused(const std::string& /*path*/) {}
    // A folder to search by identity for a file whose recorded place
    // `trashedPath` does not hold it, where the trash may leave it elsewhere
    // when a run is cut off inside Commit; none by default.
    virtual std::optional<std::string> SearchFolder(const std::string& /*trashedPath*/) {
        return std::nullopt;
    }
    // After a Commit of `path` that failed: whether Reserve would now give a
    // place in another trash, as the volume turned out to refuse this one.
    virtual bool OffersAnotherPlace(const std::string& /*path*/) { return false; }
    // The folder a file at `path` would go to where it is not the desktop's
    // trash (a volume without one); empty for the desktop's trash.
    virtual std::optional<std::string> OwnFolderFor(const std::string& /*path*/) { return std::nullopt; }
    // Reserve and Commit, released when the move fails: the path in the trash.
    [[nodiscard]] std::optional<std::string> MoveToTrash(const std::string& path);
};

inline std::optional<std::string> ITrash::MoveToTrash(const std::string& path) {
    const auto slot = Reserve(path);
    if (!slot) return std::nullopt;
    if (Commit(*slot, path)) return slot->filesPath;
    Release(*slot);
    return std::nullopt;
}

// The freedesktop.org trash on POSIX systems: `homeTrash` is the user's own
// trash folder (empty: $XDG_DATA_HOME/Trash, default ~/.local/share/Trash);
// a file on another device goes to its volume's .Trash/$UID or .Trash-$UID,
// never copied across devices.
// On Windows the Recycle Bin of the file's volume, `homeTrash` unused: a
// reserved place is a free "$R…" name in the user's Recycle Bin folder, and
// the file, sent there by the shell, takes that name with its "$I…" record.
// Where the volume has no Recycle Bin (removable drives, shares), or the
// shell refuses it (it would delete the file for good, or cannot recycle at
// all), the file goes to the program's own folder at the volume's top,
// "\.yotsubane-trash\<user's SID>\files\": never deleted, never skipped.
std::unique_ptr<ITrash> MakeNativeTrash(std::string homeTrash = {});

} // namespace yotsubane
