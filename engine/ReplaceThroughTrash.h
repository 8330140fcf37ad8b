#pragma once
// One file put in the place of another, the other kept in the trash.

#include <optional>
#include <string>

namespace yotsubane {

class IFileSystem;
class ITrash;

// The file at `from` takes the place of the existing file at `to`. That file
// goes to the trash where there is one, and comes back when the move fails;
// elsewhere it is replaced in one step. Its path in the trash ("" when it was
// replaced), or nothing when `from` did not move.
std::optional<std::string> ReplaceThroughTrash(const std::string& from, const std::string& to,
                                               IFileSystem& fs, ITrash* trash);

} // namespace yotsubane
