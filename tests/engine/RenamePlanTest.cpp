#include <gtest/gtest.h>

#include <random>

#include "BatchFixture.h"
#include "engine/RenamePlan.h"
#include "engine/SequenceDigits.h"

namespace yotsubane::test {
namespace {

std::vector<TFolderEntry> EntriesOf(IFileSystem& fs, const std::string& folder) {
    std::vector<TFolderEntry> entries;
    fs.ListFolder(folder, [&](DirEntry&& e) { entries.push_back({e.name, e.isDirectory}); });
    return entries;
}

class PlanTest : public BatchTest {
protected:
    TPlan Plan(const std::vector<std::string>& listed, const TRenameSettings& s) {
        return PlanRenames(EntriesOf(fs, dir.Path()), listed, s, fs, false);
    }

    // Runs the batch, every question answered No, and checks that each file
    // ended where the plan said.
    void ExpectBatchFollows(const std::vector<std::string>& listed, const TRenameSettings& s,
                            const std::string& label) {
        const auto plan = Plan(listed, s);
        host = {};
        host.fallback = TOverwriteAnswer::oaNo;
        // As the window and the command line do once the question is answered Yes.
        TRenameSettings asked = s;
        if (const int digits = NeededSequenceDigits(s, static_cast<int>(listed.size())))
            asked.NumberLength = digits;
        ASSERT_TRUE(Run(listed, asked)) << label;
        std::size_t asks = 0;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const TPlanStatus status = plan[i].status;
            if (status == TPlanStatus::Exists || status == TPlanStatus::Duplicate) ++asks;
            if (status == TPlanStatus::Missing) continue;
            const std::string at(IsProblem(status) ? listed[i] : plan[i].newName);
            const auto names = ListNames(dir.Path());
            if (!names.count(at)) {
                std::string shown;
                for (std::size_t k = 0; k < listed.size(); ++k)
                    shown += listed[k] + " -> " + std::string(plan[k].newName) + " (" + StatusWord(plan[k].status) + ")\n";
                for (const auto& n : names) shown += "  on disk: " + n + "\n";
                ADD_FAILURE() << label << ": " << listed[i] << " not at " << at << "\n" << shown;
                return;
            }
            EXPECT_EQ(ReadFile(dir / at), listed[i] + "#") << label << ": " << listed[i];
        }
        EXPECT_EQ(host.questions.size(), asks) << label;
    }
};

TEST_F(PlanTest, StatusOfEachKind) {
    MakeFiles({"a.txt", "b.txt", "c.txt", "x1.txt", "keep.txt"});
    MakeDir(dir / "b2.txt");
    TRenameSettings s = Numbering(1, 1);
    s.BaseFileName = "x";
    s.AppendSeq = false;
    const auto plan = Plan({"a.txt", "b.txt", "gone.txt", "c.txt", "keep.txt", "x1.txt"}, s);
    const std::vector<std::pair<std::string, TPlanStatus>> expected = {
        {"x1.txt", TPlanStatus::Renamed},  // x1.txt waits in the temporary folder then
        {"x2.txt", TPlanStatus::Renamed},
        {"", TPlanStatus::Missing},
        {"x3.txt", TPlanStatus::Renamed},
        {"x4.txt", TPlanStatus::Renamed},
        {"x5.txt", TPlanStatus::Renamed},
    };
    ASSERT_EQ(plan.size(), expected.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].newName, expected[i].first) << i;
        EXPECT_EQ(plan[i].status, expected[i].second) << i;
    }
}

TEST_F(PlanTest, CollisionsDuplicatesAndRefusedNames) {
    MakeFiles({"a.txt", "a.doc", "b", "b1"});
    MakeDir(dir / "dir.x");
    TRenameSettings ext = ClearedRenameSettings();
    ext.Extension = true;
    ext.Extention_Value = "x";
    auto plan = Plan({"a.txt", "a.doc"}, ext);
    EXPECT_EQ(plan[1].status, TPlanStatus::Duplicate);
    TRenameSettings seq = Numbering(1, 1);
    plan = Plan({"b"}, seq);
    EXPECT_EQ(plan[0].status, TPlanStatus::Exists);
    TRenameSettings slash = ClearedRenameSettings();
    slash.Prefix = true;
    slash.Prefix_Value = "d/";
    EXPECT_EQ(Plan({"b"}, slash)[0].status, TPlanStatus::Invalid);
    TRenameSettings folder = ClearedRenameSettings();
    folder.Replace = true;
    folder.Replace_Before = "a";
    folder.Replace_After = "dir";
    MakeFiles({"a.x"});
    EXPECT_EQ(Plan({"a.x"}, folder)[0].status, TPlanStatus::Invalid);
    // On a volume that folds case, another name in other case is one name.
    const auto folded = PlanRenames({{"A.TXT", false}, {"b.txt", false}}, {"b.txt"}, [] {
        TRenameSettings r = ClearedRenameSettings();
        r.Replace = true;
        r.Replace_Before = "b";
        r.Replace_After = "a";
        return r;
    }(), fs, true);
    EXPECT_EQ(folded[0].status, TPlanStatus::Case);
    // Its own name in other case is no other file's.
    TRenameSettings upper = ClearedRenameSettings();
    upper.UpperLower = true;
    upper.UpperLowerIndex = 0;
    const auto own = PlanRenames({{"a.txt", false}, {"b.txt", false}}, {"a.txt"}, upper, fs, true);
    EXPECT_EQ(own[0].newName, "A.TXT");
    EXPECT_EQ(own[0].status, TPlanStatus::Renamed);
    EXPECT_STREQ(StatusWord(TPlanStatus::Exists), "exists");
}

TEST_F(PlanTest, TheWidthTheDigitsQuestionWouldSet) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("f" + std::to_string(10 + i));
    MakeFiles(names);
    const auto plan = Plan(names, Numbering(1, 0));
    EXPECT_EQ(plan[0].newName, "f1000");
    EXPECT_EQ(plan[11].newName, "f2111");
}

TEST_F(PlanTest, EqualsWhatTheBatchDoes) {
    std::mt19937 random(424242);
    const auto pick = [&](std::initializer_list<const char*> options) {
        return std::string(*(options.begin() + random() % options.size()));
    };
    for (int round = 0; round < 300; ++round) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        std::vector<std::string> names;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            names.push_back(pick({"a", "b", "a1", "b2", "1", "2", "x.txt", "y.TXT", "z.doc", "1.txt",
                                  "2.txt", "photo.jpg", "img001.jpg"}) +
                             (random() % 3 == 0 ? std::to_string(i) : ""));
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        MakeFiles(names);
        const std::string folderName = pick({"a1", "x", "img"});
        if (random() % 4 == 0 && !std::count(names.begin(), names.end(), folderName))
            MakeDir(dir / folderName);
        std::vector<std::string> listed = names;
        std::shuffle(listed.begin(), listed.end(), random);
        if (random() % 3 == 0) listed.pop_back();
        if (random() % 4 == 0) listed.push_back("not-there");
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = random() % 2;
        s.AppendSeq = random() % 2;
        s.BaseFileName = pick({"", "a", "img", "x"});
        s.NumberLength = 1 + static_cast<int>(random() % 3);
        s.StartNumber = static_cast<int>(random() % 3);
        s.AutoUpDigit = random() % 2;
        s.Prefix = random() % 3 == 0;
        s.Prefix_Value = pick({"", "a", "p_"});
        s.Suffix = random() % 3 == 0;
        s.Suffix_Value = pick({"", "1", "_s", "..."});
        s.Replace = random() % 3 == 0;
        s.Replace_Before = pick({"a", "TXT", ".", "1"});
        s.Replace_After = pick({"", "b", "2", "/"});
        s.UpperLower = random() % 3 == 0;
        s.UpperLowerIndex = static_cast<int>(random() % 3) - 1;
        s.Extension = random() % 4 == 0;
        s.Extention_Value = pick({"", "txt", ".jpg"});
        ExpectBatchFollows(listed, s, "round " + std::to_string(round));
        if (HasFailure()) return;
    }
}

} // namespace
} // namespace yotsubane::test
