// SPDX-License-Identifier: MIT
#pragma once
// A real temporary folder with a list over it, for the scan and sort tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "listing/FileInfoList.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane::test {

inline std::vector<std::string> NamesOf(const TFileInfoList& list) {
    std::vector<std::string> names;
    for (const auto& e : list.Entries()) names.push_back(e.Name);
    return names;
}

// The folder's entries as the file system enumerates them.
inline std::vector<DirEntry> Enumerate(IFileSystem& fs, const std::string& folder) {
    std::vector<DirEntry> entries;
    fs.ListFolder(folder, [&](DirEntry&& e) { entries.push_back(std::move(e)); });
    return entries;
}

class ListingTest : public ::testing::Test {
protected:
    void Files(const std::vector<std::string>& names) {
        for (const auto& n : names) WriteFileExactName(dir.Path(), n, "");
    }
    void Folders(const std::vector<std::string>& names) {
        for (const auto& n : names) MakeDir(dir / n);
    }

    TempDir dir;
    std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
    TFileInfoList list{*fs};
};

} // namespace yotsubane::test
