// SPDX-License-Identifier: MIT
#pragma once
// One batch. A file whose old name another file of the batch takes, or whose
// name changes only in case, passes through a temporary sub-folder, so that
// new names may reuse old names of the same batch; the others are renamed
// directly, with the same outcome and half the renames.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BatchObserver.h"
#include "RenameHost.h"
#include "RenameSettings.h"

namespace yotsubane {

class IFileSystem;

// "tmp0000" .. "tmp9999".
inline constexpr int kTempFolderCount = 10000;
std::string TempFolderName(int counter);
// Whether a name may be one of them, in any case (the folder is made on a
// volume that may fold it).
bool LooksLikeTempFolder(std::string_view name);
// Makes the first free one of them in `folder`; its path. `beforeMaking` is
// told each name before it is tried, and false from it gives up.
[[nodiscard]] std::optional<std::string>
MakeTempFolder(const std::string& folder, IFileSystem& fs,
               const std::function<bool(const std::string&)>& beforeMaking = nullptr);

// False when names were to change and the folder could not be listed, or
// some file needed a temporary folder and none could be made; nothing has
// then been touched. A batch that needs no folder makes none.
[[nodiscard]] bool ExecuteRename(const std::string& folder, const std::vector<std::string>& names,
                                 const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs);
// The same, watched by `extras.observer` and overwriting into `extras.trash`.
[[nodiscard]] bool ExecuteRename(const std::string& folder, const std::vector<std::string>& names,
                                 const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs,
                                 const TBatchExtras& extras);

// The same, telling how it ended: stopped through `extras.stop`, or refused
// by the observer before the first file moved.
[[nodiscard]] TBatchStatus RunRenameBatch(const std::string& folder, const std::vector<std::string>& names,
                                          const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs,
                                          const TBatchExtras& extras);

} // namespace yotsubane
