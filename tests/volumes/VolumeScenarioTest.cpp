// SPDX-License-Identifier: MIT
// What users do to photos on SD cards, USB sticks, NTFS disks and shares,
// done by the real yotsubane-cli on each volume that tests/volumes/volumes.sh
// mounted: every scenario on every volume, each judged by what a safe
// program must do there (rename for real, or refuse with exit 1 and a
// reason; never report success for a change the volume dropped, never lose
// a file).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>

#include "CliProcess.h"
#include "FolderState.h"
#include "support/TempDir.h"
#include "volumes/TestVolumes.h"

namespace yotsubane::test {
namespace {

using crash::CliProcess;
using crash::RunResult;

// What the volumes can hold, by the names volumes.sh gives them.
bool TakesWindowsNamesOnly(const std::string& volume) { return volume != "sshfs"; }

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

struct Stat {
    std::time_t mtime = 0;
    unsigned mode = 0;
};

Stat StatOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) throw std::runtime_error("stat " + path);
    return {st.st_mtim.tv_sec, static_cast<unsigned>(st.st_mode & 07777)};
}

// One scenario on one volume: the photos' folder on the volume, the
// program's state, home and trash on the local disk, as a user has them.
class Scene {
public:
    explicit Scene(const TestVolume& volume)
        : volume_(volume), onVolume_(volume.path), folder_(onVolume_ / "photos"),
          cli_(YOTSUBANE_CLI, "", local_.Path()) {
        MakeDir(folder_);
        cli_.MakeHomes();
    }

    const std::string& Folder() const { return folder_; }
    std::string operator/(const std::string& name) const { return folder_ + "/" + name; }
    const TestVolume& Volume() const { return volume_; }

    void Files(const std::vector<std::pair<std::string, std::string>>& files) const {
        for (const auto& [name, content] : files) WriteFile(*this / name, content);
    }

    RunResult Run(std::vector<std::string> args) const {
        args.insert(args.end(), {"--", folder_});
        return cli_.Run(args);
    }

    // Names and contents, the program's private folders included.
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> contents;
        for (const auto& [name, entry] : crash::ReadFolder(folder_))
            contents[name] = entry.folder ? "<folder>" : entry.content;
        return contents;
    }

    std::string ListFile(const std::string& text) const {
        const std::string path = local_ / "order.list";
        WriteFile(path, text);
        return path;
    }

private:
    TestVolume volume_;
    TempDir local_;
    TempDir onVolume_;
    std::string folder_;
    CliProcess cli_;
};

using Contents = std::map<std::string, std::string>;

std::string Shown(const RunResult& run) {
    return run.Outcome() + "\nstdout:\n" + run.out + "stderr:\n" + run.err;
}

struct Scenario {
    const char* name;
    std::function<void(const Scene&)> check;
    // Where the scenario means something.
    std::function<bool(const TestVolume&)> applies;
};

// How GoogleTest shows a scenario.
[[maybe_unused]] void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

// The failures the current test has recorded so far.
int FailuresSoFar() {
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failures = 0;
    for (int i = 0; i < result.total_part_count(); ++i) failures += result.GetTestPartResult(i).failed();
    return failures;
}

bool Anywhere(const TestVolume&) { return true; }
bool Folding(const TestVolume& volume) { return FoldsCase(volume.path); }
bool WindowsNamesOnly(const TestVolume& volume) { return TakesWindowsNamesOnly(volume.name); }

// Two files take each other's names.
void Swap(const Scene& s) {
    s.Files({{"1.jpg", "one"}, {"2.jpg", "two"}});
    const RunResult run =
        s.Run({"--base", "", "--digits", "1", "--start", "1", "--order", s.ListFile("2.jpg\n1.jpg\n")});
    EXPECT_TRUE(run.Exited(0)) << Shown(run);
    EXPECT_EQ(s.Contents(), (Contents{{"1.jpg", "two"}, {"2.jpg", "one"}}));
}

// Only the letter case of the extension changes.
void CaseOnly(const Scene& s) {
    s.Files({{"a.JPG", "a"}, {"b.JPG", "b"}});
    const RunResult run = s.Run({"--ext", "jpg"});
    EXPECT_TRUE(run.Exited(0)) << Shown(run);
    EXPECT_EQ(s.Contents(), (Contents{{"a.jpg", "a"}, {"b.jpg", "b"}}));
}

// Photo.jpg and photo.jpg are one name on a volume that folds case: the dry
// run must say so, and the real run must not overwrite one file of the
// batch with another.
void CaseClash(const Scene& s) {
    s.Files({{"Photo1.jpg", "first"}, {"photo2.jpg", "second"}});
    const RunResult dry = s.Run({"--dry-run", "--regex", "[0-9]", ""});
    EXPECT_TRUE(dry.Exited(1)) << Shown(dry);
    s.Run({"--regex", "[0-9]", "", "--overwrite", "yes"});
    std::multiset<std::string> contents;
    for (const auto& [name, content] : s.Contents()) contents.insert(content);
    EXPECT_EQ(contents, (std::multiset<std::string>{"first", "second"})) << "a file of the batch was lost";
}

// A name with ':' cannot be made on FAT, exFAT or NTFS (Windows could not
// open it even where the Linux driver takes it).
void NameTheVolumeCannotHold(const Scene& s) {
    s.Files({{"a.jpg", "a"}});
    const RunResult dry = s.Run({"--dry-run", "--suffix", ":x"});
    EXPECT_TRUE(dry.Exited(1)) << Shown(dry);
    EXPECT_NE(dry.out.find("invalid"), std::string::npos) << Shown(dry);
    const RunResult run = s.Run({"--suffix", ":x"});
    EXPECT_TRUE(run.Exited(1)) << Shown(run);
    EXPECT_EQ(s.Contents(), (Contents{{"a.jpg", "a"}}));
}

// The time is set for real, or the run says it was not.
void Time(const Scene& s) {
    s.Files({{"a.jpg", "a"}});
    const RunResult run = s.Run({"--time", "2003/04/05 06:07:08"});
    const std::time_t wanted = LocalTime(2003, 4, 5, 6, 7, 8);
    if (run.Exited(1)) {
        EXPECT_FALSE(run.err.empty()) << "exit 1 without a reason";
        return;
    }
    EXPECT_TRUE(run.Exited(0)) << Shown(run);
    EXPECT_EQ(StatOf(s / "a.jpg").mtime, wanted) << "the run succeeded but the time did not change";
}

// Read-only is set for real, or the run says it was not.
void ReadOnly(const Scene& s) {
    s.Files({{"a.jpg", "a"}});
    const RunResult run = s.Run({"--attr", "R"});
    if (run.Exited(1)) {
        EXPECT_FALSE(run.err.empty()) << "exit 1 without a reason";
        return;
    }
    EXPECT_TRUE(run.Exited(0)) << Shown(run);
    EXPECT_EQ(StatOf(s / "a.jpg").mode & 0222, 0u)
        << "the run succeeded but the file is writable: mode " << std::oct << StatOf(s / "a.jpg").mode;
}

// An overwrite, its undo, and the redo.
void OverwriteUndoRedo(const Scene& s) {
    s.Files({{"a.jpg", "new"}, {"p_a.jpg", "old"}});
    const RunResult run = s.Run({"--mask", "a.jpg", "--prefix", "p_", "--overwrite", "yes"});
    EXPECT_TRUE(run.Exited(0)) << Shown(run);
    EXPECT_EQ(s.Contents(), (Contents{{"p_a.jpg", "new"}}));
    const RunResult undo = s.Run({"--undo"});
    EXPECT_TRUE(undo.Exited(0)) << Shown(undo);
    EXPECT_EQ(s.Contents(), (Contents{{"a.jpg", "new"}, {"p_a.jpg", "old"}}));
    const RunResult redo = s.Run({"--redo"});
    EXPECT_TRUE(redo.Exited(0)) << Shown(redo);
    EXPECT_EQ(s.Contents(), (Contents{{"p_a.jpg", "new"}}));
}

// A file whose new name is its own never moves: the one that wants its
// name meets it as a file in the way, overwrites it into the trash when
// told to, and the undo brings both back.
void KeptName(const Scene& s) {
    s.Files({{"a.jpg", "a"}, {"b.jpg", "b"}});
    const RunResult run = s.Run({"--replace", "a", "b", "--overwrite", "yes"});
    EXPECT_TRUE(run.Exited(0)) << Shown(run);
    EXPECT_EQ(s.Contents(), (Contents{{"b.jpg", "a"}}));
    const RunResult undo = s.Run({"--undo"});
    EXPECT_TRUE(undo.Exited(0)) << Shown(undo);
    EXPECT_EQ(s.Contents(), (Contents{{"a.jpg", "a"}, {"b.jpg", "b"}}));
}

// On a volume that folds case, a change of case comes back to the name it
// left: the file that wants that name fails, and nothing stays in the
// temporary folder.
void ChangeOfCaseKeepsItsName(const Scene& s) {
    s.Files({{"a.jpg", "a"}, {"b.jpg", "b"}});
    const RunResult run = s.Run({"--regex", "^[ab]", "B"});
    EXPECT_TRUE(run.Exited(1)) << Shown(run);
    // ntfs-3g with ignore_case may keep the old case of a name: the name
    // is judged folded.
    Contents folded;
    for (const auto& [name, content] : s.Contents()) folded[name == "b.jpg" ? "B.jpg" : name] = content;
    EXPECT_EQ(folded, (Contents{{"B.jpg", "b"}, {"a.jpg", "a"}})) << Shown(run);
}

const Scenario kScenarios[] = {
    {"swap", Swap, Anywhere},
    {"case_only", CaseOnly, Anywhere},
    {"case_clash", CaseClash, Folding},
    {"invalid_name", NameTheVolumeCannotHold, WindowsNamesOnly},
    {"time", Time, Anywhere},
    {"read_only", ReadOnly, Anywhere},
    {"overwrite_undo_redo", OverwriteUndoRedo, Anywhere},
    {"kept_name", KeptName, Anywhere},
    {"change_of_case_keeps_its_name", ChangeOfCaseKeepsItsName, Folding},
};

class VolumeScenarioTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(VolumeScenarioTest, OnEveryVolume) {
    const VolumeList listed = ListedVolumes();
    if (listed.volumes.empty()) GTEST_SKIP() << listed.whyNone;
    for (const auto& volume : listed.volumes) {
        if (!GetParam().applies(volume)) {
            std::cout << GetParam().name << ": not for " << volume.name << std::endl;
            continue;
        }
        SCOPED_TRACE(volume.name);
        const int before = FailuresSoFar();
        {
            const HangGuard guard(std::string(GetParam().name) + " on " + volume.name,
                                  std::chrono::seconds(120));
            const Scene scene(volume);
            GetParam().check(scene);
        }
        std::cout << GetParam().name << " on " << volume.name << ": "
                  << (FailuresSoFar() == before ? "ok" : "FAILED") << std::endl;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, VolumeScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace yotsubane::test
