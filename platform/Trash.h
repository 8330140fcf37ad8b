#pragma once
// The desktop's trash, where an overwritten file goes so that it can come back.

#include <memory>
#include <optional>
#include <string>

namespace yotsubane {

class ITrash {
public:
    virtual ~ITrash() = default;
    // Moves the file into the trash of its volume. The path it now has there;
    // empty when its volume has no trash or the move failed, the file then
    // being untouched.
    virtual std::optional<std::string> MoveToTrash(const std::string& path) = 0;
    // Puts a trashed file back at `path`, never replacing an entry there; its
    // record in the trash goes with it.
    virtual bool Restore(const std::string& trashedPath, const std::string& path) = 0;
};

// The freedesktop.org trash on POSIX systems: `homeTrash` is the user's own
// trash folder (empty: $XDG_DATA_HOME/Trash, default ~/.local/share/Trash);
// a file on another device goes to its volume's .Trash/$UID or .Trash-$UID.
// Windows has none here: the Recycle Bin gives no path to bring a file back
// from, so overwritten files are replaced as before.
std::unique_ptr<ITrash> MakeNativeTrash(std::string homeTrash = {});

} // namespace yotsubane
