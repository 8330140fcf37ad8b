#include "Trash.h"

namespace yotsubane {

std::optional<std::string> ITrash::MoveToTrash(const std::string& path) {
    const auto slot = Reserve(path);
    if (!slot) return std::nullopt;
    if (Commit(*slot, path)) return slot->filesPath;
    Release(*slot);
    return std::nullopt;
}

// The Recycle Bin keeps no path that a program could restore from: no trash
// here, and overwritten files are replaced as before.
std::unique_ptr<ITrash> MakeNativeTrash(std::string) { return nullptr; }

} // namespace yotsubane
