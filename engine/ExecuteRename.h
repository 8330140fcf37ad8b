#pragma once
// One batch: every listed file renamed through a temporary sub-folder, so that
// new names may reuse old names of the same batch.

#include <optional>
#include <string>
#include <vector>

#include "BatchObserver.h"
#include "RenameHost.h"
#include "RenameSettings.h"

namespace yotsubane {

class IFileSystem;

// "tmp0000" .. "tmp9999".
inline constexpr int kTempFolderCount = 10000;
std::string TempFolderName(int counter);
// Makes the first free one of them in `folder`; its path.
std::optional<std::string> MakeTempFolder(const std::string& folder, IFileSystem& fs);

// False when names were to change but no temporary folder could be made;
// nothing has then been touched.
bool ExecuteRename(const std::string& folder, const std::vector<std::string>& names,
                   const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs);
// The same, watched by `extras.observer` and overwriting into `extras.trash`.
bool ExecuteRename(const std::string& folder, const std::vector<std::string>& names,
                   const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs,
                   const TBatchExtras& extras);

} // namespace yotsubane
