// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>

#include "BatchFixture.h"
#include "engine/BatchPlan.h"
#include "engine/GivenNames.h"
#include "engine/RenamePlan.h"
#include "engine/SequenceDigits.h"

namespace yotsubane::test {
namespace {

// Checks the plan of a rename batch against worked cases and against the batch itself, then
// TBatchPlanner on its own. PlanTest reads the folder into entries and asks PlanRenames for a name
// and a status per listed file; ExpectBatchFollows then runs the batch and looks for each file
// where the plan put it. Draw makes random cases from a seeded generator for the two comparing
// tests. PlannerTest hands the planner a list and flags for the files that are there, calls
// IndexOldNames before a Direct plan, and compares routes, free names and chains.
std::vector<TFolderEntry> EntriesOf(IFileSystem& fs, const std::string& folder) {
    std::vector<TFolderEntry> entries;
    fs.ListFolder(folder, [&](DirEntry&& e) { entries.push_back({e.name, e.isDirectory}); });
    return entries;
}

class PlanTest : public BatchTest {
protected:
    // Reads the folder anew at each call, so files made between two calls count. The false at the
    // end plans for a volume that tells case apart.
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
            if (status == TPlanStatus::Exists) ++asks;
            if (status == TPlanStatus::Missing) continue;
            const std::string at(IsProblem(status) ? listed[i] : plan[i].newName);
            const auto names = ListNames(dir.Path());
            if (!names.count(at)) {
                std::string shown;
                for (std::size_t k = 0; k < listed.size(); ++k)
                    shown += listed[k] + " -> " + std::string(plan[k].newName) + " (" +
                             StatusWord(plan[k].status) + ")\n";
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
    // With AppendSeq off the number follows the base name in place of the old name. The missing
    // gone.txt uses up no number: b.txt gets x2.txt and c.txt x3.txt. The existing x1.txt does not
    // stand in the way of a.txt, because it is listed itself and moves on to x5.txt.
    TRenameSettings s = Numbering(1, 1);
    s.BaseFileName = "x";
    s.AppendSeq = false;
    const auto plan = Plan({"a.txt", "b.txt", "gone.txt", "c.txt", "keep.txt", "x1.txt"}, s);
    const std::vector<std::pair<std::string, TPlanStatus>> expected = {
        {"x1.txt", TPlanStatus::Renamed}, // x1.txt waits in the temporary folder then
        {"x2.txt", TPlanStatus::Renamed}, {"", TPlanStatus::Missing},       {"x3.txt", TPlanStatus::Renamed},
        {"x4.txt", TPlanStatus::Renamed}, {"x5.txt", TPlanStatus::Renamed},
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
    // Both files become a.x. The first listed gets the name and the second is the duplicate.
    TRenameSettings ext = ClearedRenameSettings();
    ext.Extension = true;
    ext.Extention_Value = "x";
    auto plan = Plan({"a.txt", "a.doc"}, ext);
    EXPECT_EQ(plan[1].status, TPlanStatus::Duplicate);
    // b becomes b1, which is a file of the folder outside the list.
    TRenameSettings seq = Numbering(1, 1);
    plan = Plan({"b"}, seq);
    EXPECT_EQ(plan[0].status, TPlanStatus::Exists);
    TRenameSettings slash = ClearedRenameSettings();
    slash.Prefix = true;
    // The slash would make d/b a path and not a name.
    slash.Prefix_Value = "d/";
    EXPECT_EQ(Plan({"b"}, slash)[0].status, TPlanStatus::Invalid);
    TRenameSettings folder = ClearedRenameSettings();
    folder.Replace = true;
    folder.Replace_Before = "a";
    folder.Replace_After = "dir";
    // Made only now: in the first case of this test it would have been a file in the way of a.txt,
    // which becomes a.x there. Here a.x turns into dir.x, the name of a folder, and that is
    // Invalid where a file would give Exists.
    MakeFiles({"a.x"});
    EXPECT_EQ(Plan({"a.x"}, folder)[0].status, TPlanStatus::Invalid);
    // On a volume that folds case, another name in other case is one name.
    const auto folded = PlanRenames(
        {{"A.TXT", false}, {"b.txt", false}}, {"b.txt"},
        [] {
            // b.txt becomes a.txt and meets A.TXT. The entries are given by hand with folding on,
            // so the result does not hang on the volume the test runs on.
            TRenameSettings r = ClearedRenameSettings();
            r.Replace = true;
            r.Replace_Before = "b";
            r.Replace_After = "a";
            return r;
        }(),
        fs, true);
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
    // The names run from f10 to f21 and their numbers from 0 to 11, which needs two digits: f10
    // and 00 give f1000, where the set width of one would give f100.
    for (int i = 0; i < 12; ++i) names.push_back("f" + std::to_string(10 + i));
    MakeFiles(names);
    const auto plan = Plan(names, Numbering(1, 0));
    EXPECT_EQ(plan[0].newName, "f1000");
    EXPECT_EQ(plan[11].newName, "f2111");
}

// Files, a folder, a list of the files and options, drawn from `random`.
struct DrawnCase {
    // The names are sorted and differ from each other. The list holds them shuffled, perhaps
    // without one of them and perhaps with a name that no file has.
    std::vector<std::string> names;
    std::string folder; // empty: none
    std::vector<std::string> listed;
    TRenameSettings settings = ClearedRenameSettings();
};

DrawnCase Draw(std::mt19937& random) {
    // Each pick uses up one number of the generator, so a draw added, removed or moved changes
    // what the same seed gives from there on.
    const auto pick = [&](std::initializer_list<const char*> options) {
        return std::string(*(options.begin() + random() % options.size()));
    };
    DrawnCase c;
    std::vector<std::string>& names = c.names;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i)
        names.push_back(pick({"a", "b", "a1", "b2", "1", "2", "x.txt", "y.TXT", "z.doc", "1.txt", "2.txt",
                              "photo.jpg", "img001.jpg"}) +
                        (random() % 3 == 0 ? std::to_string(i) : ""));
    // About two in three names get no number at their end, so equal ones do occur. unique drops
    // only neighbours, which is why the sort comes first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const std::string folderName = pick({"a1", "x", "img"});
    // A file and a folder cannot share a name, so the folder is left out when a file has drawn the
    // same one.
    if (random() % 4 == 0 && !std::count(names.begin(), names.end(), folderName)) c.folder = folderName;
    std::vector<std::string>& listed = c.listed;
    listed = names;
    std::shuffle(listed.begin(), listed.end(), random);
    // After the shuffle the last name is a random one. Its file stays in the folder unlisted,
    // where new names can collide with it. With a single file the list becomes empty, and an empty
    // batch has to work too.
    if (random() % 3 == 0) listed.pop_back();
    if (random() % 4 == 0) listed.push_back("not-there");
    TRenameSettings& s = c.settings;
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
    // The slash yields names that are refused, so the drawn cases reach Invalid as well.
    s.Replace_After = pick({"", "b", "2", "/"});
    s.UpperLower = random() % 3 == 0;
    s.UpperLowerIndex = static_cast<int>(random() % 3) - 1;
    s.Extension = random() % 4 == 0;
    s.Extention_Value = pick({"", "txt", ".jpg"});
    return c;
}

TEST_F(PlanTest, EqualsWhatTheBatchDoes) {
    std::mt19937 random(424242);
    for (int round = 0; round < 300; ++round) {
        // What the last round left behind would count as files outside the batch, so each round
        // starts with an empty folder.
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        const DrawnCase c = Draw(random);
        MakeFiles(c.names);
        if (!c.folder.empty()) MakeDir(dir / c.folder);
        ExpectBatchFollows(c.listed, c.settings, "round " + std::to_string(round));
        // Ends at the first round that fails, whose number is in the label; later ones would only
        // bury its listing.
        if (HasFailure()) return;
    }
}

// Numbered conflicts: a name another file holds, a folder has, or an earlier
// file takes gets the first free number before its extension, chains of
// taken numbers passed over; a file that keeps its name keeps it.
TEST_F(PlanTest, ConflictsAreNumberedPastEveryTakenName) {
    const struct {
        const char* label;
        std::vector<std::string> files;
        std::vector<std::string> listed;
        std::vector<std::string> want;
    } cases[] = {
        {"held outside", {"a.jpg", "x.jpg"}, {"x.jpg"}, {"a (2).jpg"}},
        {"two take one", {"x.jpg", "y.jpg"}, {"x.jpg", "y.jpg"}, {"a.jpg", "a (2).jpg"}},
        {"a chain of taken numbers",
         {"a.jpg", "a (2).jpg", "x.jpg", "y.jpg"},
         {"x.jpg", "y.jpg"},
         {"a (3).jpg", "a (4).jpg"}},
        {"a folder holds it",
         {"x.jpg"},
         {"x.jpg"},
         {"a (3).jpg"}}, // "a.jpg" and "a (2).jpg" are folders below
        {"a file keeping its name", {"a.jpg", "x.jpg"}, {"x.jpg", "a.jpg"}, {"a (2).jpg", "a.jpg"}},
        {"a name another file wants as its own",
         {"x.jpg", "y.jpg", "w (2).jpg"},
         {"x.jpg", "y.jpg", "w (2).jpg"},
         {"a.jpg", "a (3).jpg", "a (2).jpg"}},
        {"no extension", {"a", "x"}, {"x"}, {"a (2)"}},
    };
    for (const bool throughTemp : {false, true})
        for (const auto& c : cases) {
            if (throughTemp) AllThroughTemp();
            StartOver(c.files);
            if (std::string(c.label) == "a folder holds it") {
                MakeDir(dir / "a.jpg");
                MakeDir(dir / "a (2).jpg");
            }
            TRenameSettings s = ClearedRenameSettings();
            s.Replace = s.Replace_Regex = s.Replace_First = true;
            s.NumberConflicts = true;
            // x and y become a, "w (2)" becomes "a (2)".
            s.Replace_Before = "^[xyw]";
            s.Replace_After = "a";
            const TPlan plan = Plan(c.listed, s);
            std::vector<std::string> names;
            for (std::size_t i = 0; i < plan.size(); ++i) {
                names.emplace_back(plan[i].newName);
                EXPECT_FALSE(IsProblem(plan[i].status)) << c.label << ": " << names.back();
            }
            EXPECT_EQ(names, c.want) << c.label;
            ExpectBatchFollows(c.listed, s, c.label);
        }
    EXPECT_EQ(WithConflictNumber("a.tar.gz", " (%1)", 12), "a.tar (12).gz");
    EXPECT_EQ(WithConflictNumber("a", "_%1", 2), "a_2");
    EXPECT_EQ(WithConflictNumber("a.jpg", "-", 2), "a-.jpg");
}

// A name typed by hand that another file holds is numbered as a composed
// one is; the files without one keep their names, numbering nothing.
TEST_F(PlanTest, ATypedNameIsNumberedToo) {
    StartOver({"a.jpg", "x.jpg", "y.jpg"});
    TRenameSettings s = ClearedRenameSettings();
    s.NumberConflicts = true;
    TGivenNames given;
    given.Set(0, "a.jpg");
    const std::vector<std::string> listed{"x.jpg", "y.jpg"};
    const TPlan plan = PlanRenames(EntriesOf(fs, dir.Path()), listed, s, fs, false, nullptr, &given);
    EXPECT_EQ(plan[0].newName, "a (2).jpg");
    EXPECT_EQ(plan[0].status, TPlanStatus::Renamed);
    EXPECT_EQ(plan[1].newName, "y.jpg");
    EXPECT_EQ(plan[1].status, TPlanStatus::Unchanged);
}

// With numbered conflicts the batch still goes where the plan says, and the
// plan leaves no name taken twice.
TEST_F(PlanTest, NumberedConflictsAreWhatTheBatchDoes) {
    std::mt19937 random(20270104);
    for (int round = 0; round < 200; ++round) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        DrawnCase c = Draw(random);
        c.settings.NumberConflicts = true;
        if (round % 2) c.settings.ConflictFormat = "_%1";
        MakeFiles(c.names);
        if (!c.folder.empty()) MakeDir(dir / c.folder);
        const TPlan plan = Plan(c.listed, c.settings);
        for (std::size_t i = 0; i < plan.size(); ++i)
            EXPECT_TRUE(plan[i].status != TPlanStatus::Exists && plan[i].status != TPlanStatus::Duplicate)
                << "round " << round << ": " << c.listed[i] << " -> " << plan[i].newName << " "
                << StatusWord(plan[i].status);
        ExpectBatchFollows(c.listed, c.settings, "round " + std::to_string(round));
        if (HasFailure()) return;
    }
}

// A list read with the folder, each listed file there, is planned from the
// folder's other entries alone as from all of them.
TEST_F(PlanTest, AListedPlanEqualsThePlanOfTheWholeFolder) {
    std::mt19937 random(777);
    for (int round = 0; round < 300; ++round) {
        DrawnCase c = Draw(random);
        // PlanListedRenames takes each listed file as being there, so the name without a file has
        // to go. Taking it out after the draw leaves the sequence of random numbers as it was.
        std::erase(c.listed, "not-there");
        // These entries are made up from the drawn names and nothing is written to disk. The
        // folder goes into both lists, as it is never one of the listed files.
        std::vector<TFolderEntry> all, others;
        for (const auto& name : c.names) {
            all.push_back({name, false});
            if (!std::count(c.listed.begin(), c.listed.end(), name)) others.push_back({name, false});
        }
        if (!c.folder.empty()) {
            all.push_back({c.folder, true});
            others.push_back({c.folder, true});
        }
        for (const bool folds : {false, true}) {
            const TPlan whole = PlanRenames(all, c.listed, c.settings, fs, folds);
            const TPlan listed = PlanListedRenames(others, c.listed, c.settings, fs, folds);
            // A shorter plan would be read past its end below, so this has to stop the test.
            ASSERT_EQ(listed.size(), whole.size());
            for (std::size_t i = 0; i < whole.size(); ++i) {
                EXPECT_EQ(listed[i].newName, whole[i].newName) << "round " << round << ": " << c.listed[i];
                EXPECT_EQ(listed[i].status, whole[i].status) << "round " << round << ": " << c.listed[i];
            }
        }
        if (HasFailure()) return;
    }
}

// The planner alone: names, numbers and routes from the listed names and the
// files found there, with no folder to read.
class PlannerTest : public BatchTest {
protected:
    // A plain replace, which ignores case, with the regular expression left off.
    static TRenameSettings Replacing(const char* before, const char* after) {
        TRenameSettings s = ClearedRenameSettings();
        s.Replace = true;
        s.Replace_Before = before;
        s.Replace_After = after;
        return s;
    }
    // The base name and the number take the place of the old name: Base("f", 1, 1) gives f1, f2
    // and so on.
    static TRenameSettings Base(const char* base, int digits, int start) {
        TRenameSettings s = Numbering(digits, start);
        s.AppendSeq = false;
        s.BaseFileName = base;
        return s;
    }
    // Leaves UpperLowerIndex as the cleared settings have it, and the rows below count on that
    // giving capitals.
    static TRenameSettings Upper() {
        TRenameSettings s = ClearedRenameSettings();
        s.UpperLower = true;
        return s;
    }
    static std::vector<bool> AllThere(std::size_t n) { return std::vector<bool>(n, true); }
};

TEST_F(PlannerTest, RoutesOfADirectPlan) {
    using R = TRoute;
    struct Case {
        const char* label;
        std::vector<std::string> listed;
        std::vector<bool> present;
        TRenameSettings settings;
        std::vector<std::string> names;
        std::vector<TRoute> routes;
    };
    const Case cases[] = {
        {"swap", {"2", "1"}, {true, true}, Base("", 1, 1), {"1", "2"}, {R::Chained, R::Chained}},
        // A file that keeps its name never leaves it: the one that wants
        // it meets it where it is.
        {"two names kept and a third file that wants one of them",
         {"2", "1", "x"},
         {true, true, true},
         Replacing("x", "1"),
         {"2", "1", "1"},
         {R::Unchanged, R::Unchanged, R::Direct}},
        {"a later file that keeps its name",
         {"a", "b"},
         {true, true},
         Replacing("a", "b"),
         {"b", "b"},
         {R::Direct, R::Unchanged}},
        {"an earlier file that keeps its name",
         {"b", "a"},
         {true, true},
         Replacing("a", "b"),
         {"b", "b"},
         {R::Unchanged, R::Direct}},
        {"a later file's old name, which it leaves",
         {"a", "ab"},
         {true, true},
         Replacing("a", "ab"),
         {"ab", "abb"},
         {R::Direct, R::ThroughTemp}},
        {"the old name of a missing file",
         {"a", "b"},
         {true, false},
         Replacing("a", "b"),
         {"b", ""},
         {R::Direct, R::Missing}},
        {"only the case changes",
         {"a", "B"},
         {true, true},
         Upper(),
         {"A", "B"},
         {R::ThroughTemp, R::Unchanged}},
        {"another file's old name in other case",
         {"x", "F1"},
         {true, true},
         Base("f", 1, 1),
         {"f1", "f2"},
         {R::Direct, R::ThroughTemp}},
        {"a missing file uses no number",
         {"x", "gone", "y"},
         {true, false, true},
         Numbering(1),
         {"x0", "", "y1"},
         {R::Direct, R::Missing, R::Direct}},
        {"a name that cannot be is refused where the file is",
         {"a"},
         {true},
         Replacing("a", "d/"),
         {"d/"},
         {R::Direct}},
    };
    for (const auto& c : cases) {
        TBatchPlanner planner(c.listed, c.settings, fs);
        ASSERT_TRUE(planner.IndexOldNames()) << c.label;
        const TBatchPlan plan = planner.Plan(c.present, TRouting::Direct);
        ASSERT_EQ(plan.size(), c.listed.size()) << c.label;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan.NewName(i), c.names[i]) << c.label << " " << i;
            EXPECT_EQ(plan.Route(i), c.routes[i]) << c.label << " " << i;
            EXPECT_EQ(plan.ValidName(i), fs.IsValidName(c.names[i])) << c.label << " " << i;
        }
    }
}

TEST_F(PlannerTest, NamesThatMayBeOneFileCannotBePlannedDirectly) {
    // a.txt and A.TXT could be one file on a volume that folds case, and that possibility is
    // enough for IndexOldNames to answer false.
    const std::vector<std::string> listed = {"a.txt", "b", "A.TXT"};
    TBatchPlanner planner(listed, Numbering(), fs);
    EXPECT_FALSE(planner.IndexOldNames());
    // The two names with a slash would clash with a.txt if the slash were overlooked.
    const std::vector<std::string> distinct = {"a.txt", "b", "../A.TXT", "a.txt/"};
    TBatchPlanner other(distinct, Numbering(), fs);
    EXPECT_TRUE(other.IndexOldNames()) << "names that are no plain names are no files";
}

// Each routing of one batch where a file wants the name of one that keeps it:
// only the direct plan looks at what is in the way (the keeper stays where
// it is), and every file that is there goes through the folder in the
// all-through plan, which the batch then follows for the files that move.
TEST_F(PlannerTest, EachRoutingOfOneBatch) {
    const std::vector<std::string> listed = {"1", "2", "keep", "gone"};
    const std::vector<bool> present = {true, true, true, false};
    TBatchPlanner planner(listed, Replacing("1", "2"), fs);
    ASSERT_TRUE(planner.IndexOldNames());
    using R = TRoute;
    const std::pair<TRouting, std::vector<TRoute>> routings[] = {
        {TRouting::NamesOnly, {R::Direct, R::Unchanged, R::Unchanged, R::Missing}},
        {TRouting::Direct, {R::Direct, R::Unchanged, R::Unchanged, R::Missing}},
        {TRouting::AllThroughTemp, {R::ThroughTemp, R::ThroughTemp, R::ThroughTemp, R::Missing}},
    };
    for (const auto& [routing, routes] : routings) {
        const TBatchPlan plan = planner.Plan(present, routing);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(plan.Route(i), routes[i]) << static_cast<int>(routing) << " " << i;
            EXPECT_EQ(plan.NewName(i), i == 0 ? "2" : i == 3 ? "" : listed[i]);
        }
    }
}

// Free: no file had the name when the batch began, and no other file of the
// batch gets it.
TEST_F(PlannerTest, FreeNames) {
    // a.txt and a.doc both get na.txt, nb.txt is a file outside the batch and
    // nc.txt the old name of a listed file; nd.txt and nnc.txt are free.
    const std::vector<std::string> listed = {"a.txt", "a.doc", "b.txt", "c.txt", "d.txt", "nc.txt"};
    TRenameSettings s = ClearedRenameSettings();
    s.Extension = true;
    s.Extention_Value = "txt";
    s.Prefix = true;
    s.Prefix_Value = "n";
    std::vector<std::string> folder = listed;
    folder.push_back("nb.txt");
    // The table holds the whole folder, the listed files as well as nb.txt, since a name is free
    // only if no file at all had it at the start.
    TNameTable files(false, folder.size());
    for (const auto& name : folder) files.Add(files.KeyOf(name), TNameTable::Kind::File);
    TBatchPlanner planner(listed, s, fs);
    ASSERT_TRUE(planner.IndexOldNames());
    const TBatchPlan plan = planner.Plan(AllThere(listed.size()), TRouting::Direct, &files);
    const std::vector<bool> expected = {false, false, false, false, true, true};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(plan.FreeName(i), expected[i]) << plan.NewName(i);
    // c.txt takes nc.txt's name, which takes the free nnc.txt: a chain.
    EXPECT_EQ(plan.Route(3), TRoute::Chained);
    // nnc.txt is free, so nc.txt can move there first and c.txt can then take the name it left,
    // with no stop in the temporary folder.
    EXPECT_EQ(plan.Route(5), TRoute::Chained);
    // Without a reading of the folder no name is known to be free, and no
    // chain can end.
    const TBatchPlan unread = planner.Plan(AllThere(listed.size()), TRouting::Direct);
    // Even nd.txt is not called free here. The pair of the chain falls back to the usual routes:
    // nc.txt steps aside and c.txt goes directly.
    EXPECT_FALSE(unread.FreeName(4));
    EXPECT_EQ(unread.Route(3), TRoute::Direct);
    EXPECT_EQ(unread.Route(5), TRoute::ThroughTemp);
}

// Chains from their ends, cycles from their first listed file; a file that
// meets anything but the names of its own group spoils the group.
TEST_F(PlannerTest, ChainsAndCycles) {
    struct Case {
        const char* label;
        std::vector<std::string> listed;
        TRenameSettings settings;
        // The order in a group goes by who holds the wanted name. In the cycle 2, 3, 1 file 0
        // wants the name 1 held by file 2, which wants 3 held by file 1, which wants 2 held by
        // file 0: hence 0, 2, 1. A chain starts with the file whose new name is free: x, 1, 2
        // become 1, 2, 3, so file 2 goes first. No list here is long enough for 99 to be an index.
        std::vector<std::vector<std::uint32_t>> groups; // cycles marked by a first entry of 99
        std::vector<std::string> outside = {};          // files of the folder not listed
    };
    // The rows with no groups each come close to one. The file 2 outside the list blocks the end
    // of the chain x to 1 to 2. The new name a meets A, which keeps its name. The last row would
    // be a plain swap if its names did not look like those of temporary folders.
    const Case cases[] = {
        {"a cycle of three", {"2", "3", "1"}, Base("", 1, 1), {{99, 0, 2, 1}}},
        {"two swaps", {"2", "1", "4", "3"}, Base("", 1, 1), {{99, 0, 1}, {99, 2, 3}}},
        {"a chain from its end", {"x", "1", "2"}, Base("", 1, 1), {{2, 1, 0}}},
        {"a chain ending at a file outside it", {"x", "1"}, Base("", 1, 1), {}, {"2"}},
        {"a change of case spoils", {"A", "a1"}, Replacing("1", ""), {}},
        {"two files for one name spoil", {"1", "2"}, Replacing("2", "1"), {}},
        {"a temporary folder's name spoils", {"tmp0001", "tmp0000"}, Base("tmp", 4, 0), {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> folder = c.listed;
        folder.insert(folder.end(), c.outside.begin(), c.outside.end());
        // Without this table no name counts as free, and the chain from its end could not be
        // found.
        TNameTable files(false, folder.size());
        for (const auto& name : folder) files.Add(files.KeyOf(name), TNameTable::Kind::File);
        TBatchPlanner planner(c.listed, c.settings, fs);
        ASSERT_TRUE(planner.IndexOldNames()) << c.label;
        const TBatchPlan plan = planner.Plan(AllThere(c.listed.size()), TRouting::Direct, &files);
        std::vector<std::vector<std::uint32_t>> groups;
        for (std::size_t k = 0; k < plan.Chains().size(); ++k) {
            const TChains::Group g = plan.Chains()[k];
            std::vector<std::uint32_t> group(g.files.begin(), g.files.end());
            // The marker goes in front, so a cycle and a chain of the same files do not compare
            // equal.
            if (g.cycle) group.insert(group.begin(), 99);
            groups.push_back(group);
        }
        EXPECT_EQ(groups, c.groups) << c.label;
    }
}

// The batch numbers with the width it is given; a plan made before the digits
// question numbers as the question answered Yes would.
TEST_F(PlannerTest, TheWidthOfTheNumbers) {
    std::vector<std::string> listed;
    // Eleven files numbered from 0 reach 10, one digit more than the set width.
    for (int i = 0; i < 11; ++i) listed.push_back("f" + std::to_string(i));
    const TRenameSettings s = Numbering(1, 0);
    const TBatchPlanner asSet(listed, s, fs);
    const TBatchPlanner asAnswered(listed, s, fs, TDigits::AsAnswered);
    const auto present = AllThere(listed.size());
    // File f1 gets the number 1: as set that is f1 and 1, as answered f1 and 01. IndexOldNames is
    // not called here, as a NamesOnly plan gives the names without it.
    EXPECT_EQ(asSet.Plan(present, TRouting::NamesOnly).NewName(1), "f11");
    EXPECT_EQ(asAnswered.Plan(present, TRouting::NamesOnly).NewName(1), "f101");
    // A number that outgrows its width is written in full and not cut: f10 and 10 give f1010.
    EXPECT_EQ(asSet.Plan(present, TRouting::NamesOnly).NewName(10), "f1010");
}

} // namespace
} // namespace yotsubane::test
