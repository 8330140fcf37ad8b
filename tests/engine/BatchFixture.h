// SPDX-License-Identifier: MIT
#pragma once
// A folder of files whose contents name them, and the check that a batch lost
// none of them.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ExecuteRename.h"
#include "platform/FileSystem.h"
#include "support/FaultyFileSystem.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

namespace yotsubane::test {

class BatchTest : public ::testing::Test {
protected:
    // Each file's content is "<name>#" so that it can be followed by content.
    void MakeFiles(const std::vector<std::string>& names) {
        for (const auto& name : names) WriteFile(dir / name, name + "#");
    }
    std::string ContentAt(const std::string& name) const { return ReadFile(dir / name); }
    // For the next case of a table: an empty folder with only `names`, and a
    // host that has heard nothing.
    void StartOver(const std::vector<std::string>& names) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        host = {};
        MakeFiles(names);
    }

    bool Run(const std::vector<std::string>& names, const TRenameSettings& settings) {
        return ExecuteRename(dir.Path(), names, settings, host, fs, extras);
    }
    bool Run(const std::vector<std::string>& names, const TRenameSettings& settings, IFileSystem& other) {
        return ExecuteRename(dir.Path(), names, settings, host, other, extras);
    }
    // Tests of what happens in the temporary folder send every file through it.
    void AllThroughTemp() { extras.strategy = TBatchStrategy::AllThroughTemp; }

    // Every file the folder held before is still there once (in the folder, or
    // in a temporary folder that was reported), but for the contents in
    // `mayBeGone`, which an answer allowed to be overwritten.
    void ExpectNothingLost(const std::multiset<std::string>& before,
                           const std::multiset<std::string>& mayBeGone = {}) const {
        std::multiset<std::string> after = ContentsOf(dir.Path());
        for (const auto& temp : host.filesLeft) {
            const auto inTemp = ContentsOf(temp);
            after.insert(inTemp.begin(), inTemp.end());
        }
        std::multiset<std::string> expected = before;
        for (const auto& gone : mayBeGone)
            if (after.count(gone) == 0) expected.erase(expected.find(gone));
        EXPECT_EQ(after, expected);
        for (const auto& name : ListNames(dir.Path())) {
            const bool reported =
                std::find(host.filesLeft.begin(), host.filesLeft.end(), dir / name) != host.filesLeft.end();
            if (name.rfind("tmp", 0) == 0 && name.size() == 7 && !reported)
                ADD_FAILURE() << "temporary folder left unreported: " << name;
        }
    }

    static TRenameSettings Numbering(int digits = 6, int start = 0) {
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = true;
        s.NumberLength = digits;
        s.StartNumber = start;
        return s;
    }

    TempDir dir;
    RecordingHost host;
    TBatchExtras extras;
    std::unique_ptr<IFileSystem> native = MakeNativeFileSystem();
    IFileSystem& fs = *native;
};

} // namespace yotsubane::test
