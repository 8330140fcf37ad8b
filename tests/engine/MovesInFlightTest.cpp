// SPDX-License-Identifier: MIT
// A share's moves side by side: those into the temporary folder and out of
// it (a change of case goes through it) are recorded as one group before
// any is made, made by the real file system's threads, undone as any batch
// is, and a group cut off at any point is recovered whatever its moves did.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "JournalFixture.h"
#include "engine/Journal.h"
#include "support/ShareFileSystem.h"

namespace yotsubane::test {
namespace {

class MovesInFlightTest : public JournalTest {
protected:
    MovesInFlightTest() : JournalTest(share) {}

    static std::vector<std::string> Names(int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back("f" + std::to_string(100 + i) + ".txt");
        return names;
    }
    static std::string Upper(std::string name) {
        for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        return name;
    }
    static TRenameSettings UpperCase() {
        TRenameSettings s = ClearedRenameSettings();
        s.UpperLower = true;
        s.UpperLowerIndex = 0;
        return s;
    }
    std::string JournalPath() { return JournalPathFor(state.Path(), dir.Path(), fs); }
    std::string JournalText() {
        std::ifstream in(JournalPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ShareFileSystem share{*native};
};

TEST_F(MovesInFlightTest, MovesThroughTheTemporaryFolderGoAsGroupsAndAreUndone) {
    const std::vector<std::string> names = Names(40);
    MakeFiles(names);
    ASSERT_TRUE(Run(names, UpperCase()));
    std::map<std::string, std::string> renamed;
    for (const auto& name : names) renamed[Upper(name)] = name + "#";
    EXPECT_EQ(Files(), renamed);
    // One group in, one group out.
    const std::string text = JournalText();
    const auto in = text.find(TogetherRecord(40));
    ASSERT_NE(in, std::string::npos) << text;
    EXPECT_NE(text.find(TogetherRecord(40), in + 1), std::string::npos) << text;
    const TReverseResult undone = Undo();
    EXPECT_EQ(undone.status, TBatchStatus::Done);
    EXPECT_TRUE(undone.leftAlone.empty());
    EXPECT_EQ(Files(), Made(names));
}

// The listing said the name was free; another program took it since. The
// move out of the temporary folder fails inside its group and is cancelled
// by its place; the stranger's file is never replaced, and ours goes home.
TEST_F(MovesInFlightTest, ANameTakenMeanwhileIsNeverReplaced) {
    const std::vector<std::string> names = Names(12);
    MakeFiles(names);
    std::vector<std::string_view> listed(names.begin(), names.end());
    WriteFile(dir / "F105.TXT", "stranger");
    const TRenameSettings settings = UpperCase();
    const TBatchStatus status = RunBatch({.folder = dir.Path(),
                                          .fs = fs,
                                          .place = Place(),
                                          .host = &host,
                                          .names = &names,
                                          .settings = &settings,
                                          .folderFiles = &listed});
    EXPECT_EQ(status, TBatchStatus::Done);
    EXPECT_EQ(ReadFile(dir / "F105.TXT"), "stranger");
    EXPECT_EQ(ReadFile(dir / "f105.txt"), "f105.txt#");
    EXPECT_NE(JournalText().find(CancelledFromRecord("tmp0000/f105.txt")), std::string::npos)
        << JournalText();
    EXPECT_EQ(Undo().status, TBatchStatus::Done);
    std::map<std::string, std::string> back = Made(names);
    back["F105.TXT"] = "stranger";
    EXPECT_EQ(Files(), back);
}

// Cut off right after the group out of the temporary folder was recorded:
// some moves made, some not, some with the link made and the unlink not.
// Recovery settles each, and the temporary folder goes.
TEST_F(MovesInFlightTest, AGroupCutOffIsRecoveredWhateverEachMoveDid) {
    const std::vector<std::string> names = Names(30);
    MakeFiles(names);
    ASSERT_TRUE(Run(names, UpperCase()));
    const std::string text = JournalText();
    const auto group = text.find(TogetherRecord(30), text.find(TogetherRecord(30)) + 1);
    ASSERT_NE(group, std::string::npos);
    std::size_t end = group;
    for (int line = 0; line <= 30; ++line) end = text.find('\n', end) + 1;
    {
        std::ofstream out(JournalPath(), std::ios::trunc);
        out << text.substr(0, end);
    }
    const std::string temp = dir / "tmp0000";
    ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string landed = dir / Upper(names[i]);
        const std::string waiting = temp + "/" + names[i];
        if (i % 3 == 1) {
            ASSERT_EQ(rename(landed.c_str(), waiting.c_str()), 0);
        } else if (i % 3 == 2) {
            ASSERT_EQ(link(landed.c_str(), waiting.c_str()), 0);
        }
    }
    const TReverseResult recovered = Recover();
    EXPECT_EQ(recovered.status, TBatchStatus::Done);
    EXPECT_TRUE(recovered.leftAlone.empty());
    EXPECT_TRUE(recovered.tempLeft.empty());
    EXPECT_EQ(Files(), Made(names));
    EXPECT_FALSE(native->FolderExists(temp));
}

} // namespace
} // namespace yotsubane::test
