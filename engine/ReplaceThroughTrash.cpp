#include "ReplaceThroughTrash.h"

#include "platform/FileSystem.h"
#include "platform/Trash.h"

namespace yotsubane {

std::optional<std::string> ReplaceThroughTrash(const std::string& from, const std::string& to,
                                               IFileSystem& fs, ITrash* trash) {
    const auto trashed = trash ? trash->MoveToTrash(to) : std::nullopt;
    if (!trashed) {
        if (!fs.ReplaceEntry(from, to)) return std::nullopt;
        return std::string();
    }
    if (fs.MoveEntry(from, to)) return trashed;
    trash->Restore(*trashed, to);
    return std::nullopt;
}

} // namespace yotsubane
