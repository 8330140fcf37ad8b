// SPDX-License-Identifier: MIT
// Real yotsubane-cli processes killed or interrupted at random points of a
// batch, then recovered or undone: the folder must come back exactly, on
// tmpfs and on disk, whatever moment the batch stopped at. The workloads
// "undo" and "redo" kill the undo (redo) of a batch that ran whole: after
// --recover the folder must be what the undo (redo) was making.
//
// YOTSUBANE_CRASH_CASES sets the cases per workload, YOTSUBANE_CRASH_SEED the
// first seed (one case alone reruns a failure), YOTSUBANE_CRASH_MAX_FILES the
// largest folder. YOTSUBANE_CRASH_SHM and YOTSUBANE_CRASH_DISK choose the
// folders the cases are made in; YOTSUBANE_CRASH_DETAILS=1 shows every failing
// case in full, not the first few alone; YOTSUBANE_CRASH_KEEP names a folder
// that gets every run's journals (runs.txt). The volumes that $YOTSUBANE_VOLUMES
// lists (exFAT, FAT32, NTFS, sshfs through FUSE) get a few cases each, or
// YOTSUBANE_CRASH_CASES when it is set.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>

#include "CrashCase.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"
#include "volumes/TestVolumes.h"

namespace yotsubane::crash {
namespace {

constexpr std::uint64_t kDefaultCases = 48;
// FUSE volumes are slow, and each has many cases on tmpfs and disk behind it.
constexpr std::uint64_t kDefaultVolumeCases = 3;
constexpr std::uint64_t kDefaultFirstSeed = 1;
constexpr int kDefaultMaxFiles = 60;
constexpr int kDetailedFailures = 3;
constexpr std::size_t kProblemsShown = 12;

// An unset or empty variable gives the fallback. Text without leading digits reads as 0 instead,
// as strtoull does.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

std::string FolderFromEnvironment(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// Uses stat and not lstat, so a link to a folder counts as one.
bool WritableFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), W_OK) == 0;
}

// A scratch folder on each medium that is here, removed at the end.
class Media {
public:
    Media() = default;
    static Media Local() {
        Media media;
        media.Add("tmpfs", FolderFromEnvironment("YOTSUBANE_CRASH_SHM", "/dev/shm"));
        media.Add("disk", FolderFromEnvironment("YOTSUBANE_CRASH_DISK", CRASH_DISK_FOLDER));
        return media;
    }
    const std::vector<Medium>& List() const { return list_; }

    void Add(const std::string& name, const std::string& parent) {
        if (!WritableFolder(parent)) return;
        folders_.push_back(std::make_unique<test::TempDir>(parent));
        list_.push_back({name, folders_.back()->Path(), test::KeepsModes(parent)});
    }

private:
    // Owns the folders whose paths stand in list_, so those paths are good only while this object
    // lives.
    std::vector<std::unique_ptr<test::TempDir>> folders_;
    std::vector<Medium> list_;
};

struct Tally {
    int cases = 0;
    int failed = 0;
    int recoveriesKilled = 0;
    int lost = 0;
    int midway = 0;
    std::map<Cut, std::pair<int, int>> byCut; // failed, run

    void Add(const CaseResult& r) {
        ++cases;
        recoveriesKilled += r.recoveryKilled;
        lost += r.lost;
        midway += r.midway;
        ++byCut[r.cut].second;
        if (r.problems.empty()) return;
        ++failed;
        ++byCut[r.cut].first;
    }

    std::string Summary(const std::string& workload) const {
        std::string text = "crash " + workload + ": " + std::to_string(cases) + " cases, " +
                           std::to_string(cases - failed) + " recovered exactly, " + std::to_string(failed) +
                           " failed (";
        for (const Cut cut : kCuts) {
            const auto found = byCut.find(cut);
            const auto [bad, run] = found == byCut.end() ? std::pair{0, 0} : found->second;
            text += (cut == kCuts[0] ? "" : ", ") + CutName(cut) + " " + std::to_string(bad) + "/" +
                    std::to_string(run);
        }
        return text + "; " + std::to_string(midway) + " cut midway, " + std::to_string(recoveriesKilled) +
               " with a killed --recover; " + std::to_string(lost) + " files lost)";
    }
};

std::string Rerun(std::uint64_t seed, const std::string& workload, const std::string& suite) {
    std::string line = "YOTSUBANE_CRASH_SEED=" + std::to_string(seed) + " YOTSUBANE_CRASH_CASES=1";
    if (const char* files = std::getenv("YOTSUBANE_CRASH_MAX_FILES"))
        line += std::string(" YOTSUBANE_CRASH_MAX_FILES=") + files;
    return line + " crash_tests --gtest_filter='" + suite + "/*/" + workload + "'";
}

std::string Report(std::uint64_t seed, const std::string& workload, const std::string& suite,
                   const CaseResult& r, bool detailed) {
    std::string text = "seed " + std::to_string(seed) + ": " + r.description + "\n";
    const std::size_t shown = detailed ? std::min(r.problems.size(), kProblemsShown) : 1;
    for (std::size_t i = 0; i < shown; ++i) text += "    " + r.problems[i] + "\n";
    if (r.problems.size() > shown) text += "    ... " + std::to_string(r.problems.size() - shown) + " more\n";
    if (detailed) {
        text += "    rerun: " + Rerun(seed, workload, suite);
        if (r.cut == Cut::TimedKill || r.cut == Cut::TimedSignal)
            text += " (a delay may land elsewhere on a rerun)";
        text += "\n";
    }
    return text;
}

CaseSetup SetupFor(WorkloadKind kind, const Media& media) {
    CaseSetup setup;
    setup.kind = kind;
    setup.maxFiles = static_cast<int>(FromEnvironment("YOTSUBANE_CRASH_MAX_FILES", kDefaultMaxFiles));
    setup.cli = YOTSUBANE_CLI;
    setup.preload = KILL_PRELOAD;
    setup.media = media.List();
    return setup;
}

// Runs `cases` cases from the first seed; the failures' reports, and the tally printed.
std::string RunCases(CaseSetup setup, std::uint64_t cases, const std::string& suite,
                     const std::string& label) {
    const std::string name = WorkloadName(setup.kind);
    const std::uint64_t first = FromEnvironment("YOTSUBANE_CRASH_SEED", kDefaultFirstSeed);
    const bool allDetails = FromEnvironment("YOTSUBANE_CRASH_DETAILS", 0) != 0;
    Tally tally;
    std::string failures;
    for (std::uint64_t seed = first; seed < first + cases; ++seed) {
        setup.seed = seed;
        const CaseResult result = RunCrashCase(setup);
        tally.Add(result);
        if (!result.problems.empty())
            failures += Report(seed, name, suite, result, allDetails || tally.failed <= kDetailedFailures);
    }
    std::cout << tally.Summary(label) << std::endl;
    return failures;
}

class CrashTest : public ::testing::TestWithParam<WorkloadKind> {};

TEST_P(CrashTest, EveryCutBatchComesBackExactly) {
    const Media media = Media::Local();
    ASSERT_FALSE(media.List().empty()) << "neither tmpfs nor the disk folder is writable";
    const std::string failures =
        RunCases(SetupFor(GetParam(), media), FromEnvironment("YOTSUBANE_CRASH_CASES", kDefaultCases),
                 "Workloads", WorkloadName(GetParam()));
    EXPECT_TRUE(failures.empty()) << failures;
}

INSTANTIATE_TEST_SUITE_P(Workloads, CrashTest, ::testing::ValuesIn(kWorkloads),
                         [](const auto& test) { return WorkloadName(test.param); });

// The same on each real volume, one after the other: a case drawn on one
// volume reruns there with the same seed.
class VolumeCrashTest : public ::testing::TestWithParam<WorkloadKind> {};

TEST_P(VolumeCrashTest, EveryCutBatchComesBackExactly) {
    const test::VolumeList listed = test::ListedVolumes();
    if (listed.volumes.empty()) GTEST_SKIP() << listed.whyNone;
    const std::uint64_t cases = FromEnvironment("YOTSUBANE_CRASH_CASES", kDefaultVolumeCases);
    for (const auto& volume : listed.volumes) {
        Media media;
        media.Add(volume.name, volume.path);
        if (media.List().empty()) continue;
        // Read-only needs modes: on a volume without them the batch must
        // refuse, which the volume scenarios check.
        if (NeedsModes(GetParam()) && !media.List().front().modes) continue;
        // Changes of case where the volume folds it meet the drivers' own
        // ways (exfat-fuse refuses the last file's new name as taken;
        // lowntfs-3g with ignore_case keeps the old case), which the volume
        // scenarios are for; here they are for moves in flight on a share.
        if (GetParam() == WorkloadKind::Upper && MakeNativeFileSystem()->VolumeOf(volume.path).foldsCase)
            continue;
        // Folders are items only where a folder keeps its identity through
        // a rename; elsewhere the batch skips them and says so.
        if (GetParam() == WorkloadKind::Folders && !MakeNativeFileSystem()->VolumeOf(volume.path).stableIds)
            continue;
        const test::HangGuard guard(WorkloadName(GetParam()) + " on " + volume.name,
                                    std::chrono::seconds(60 + 60 * static_cast<long>(cases)));
        const std::string failures = RunCases(SetupFor(GetParam(), media), cases, "Volumes",
                                              WorkloadName(GetParam()) + " on " + volume.name);
        EXPECT_TRUE(failures.empty()) << volume.name << ":\n" << failures;
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, VolumeCrashTest, ::testing::ValuesIn(kWorkloads),
                         [](const auto& test) { return WorkloadName(test.param); });

} // namespace
} // namespace yotsubane::crash
