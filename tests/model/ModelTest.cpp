// Random batches, each run for real through a fault-injecting file system and
// through the reference model: the folders must agree, and no file may be lost.
//
// YOTSUBANE_MODEL_BATCHES sets the number of batches (split over the shards),
// YOTSUBANE_MODEL_FIRST_SEED the first seed; one seed alone reruns one case.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Invariants.h"
#include "ModelCase.h"
#include "RealBatch.h"
#include "ReferenceBatch.h"
#include "support/ZoneScope.h"

namespace yotsubane::test {
namespace {

constexpr int kShards = 8;
constexpr int kDefaultBatches = 4000;
constexpr int kMaxReported = 3;

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

struct Totals {
    int batches = 0;
    std::size_t faults = 0;
    int filesChecked = 0;
    int losses = 0;
    int failures = 0;
    std::size_t questions = 0;
    int filesLeft = 0;
    int threw = 0;
    int refused = 0;
};

std::string TreeDifferences(const Tree& expected, const Tree& actual) {
    std::string out;
    for (const auto& [path, item] : expected) {
        const auto found = actual.find(path);
        if (found == actual.end())
            out += "  missing " + Printable(path) + "\n";
        else if (!(found->second == item))
            out += "  other " + Printable(path) + ": " + Printable(found->second.content) + " mtime " +
                   std::to_string(found->second.modified.seconds) + (found->second.readOnly ? " read-only" : "") +
                   "\n";
    }
    for (const auto& [path, item] : actual)
        if (!expected.count(path)) out += "  unexpected " + Printable(path) + "\n";
    return out;
}

// The differences between what the model expects and what the run left.
std::string Differences(const Outcome& expected, const Outcome& actual) {
    std::string out;
    const auto note = [&](bool same, const char* what) {
        if (!same) out += std::string(what) + " differ; ";
    };
    note(expected.end == actual.end, "results");
    if (expected.tree != actual.tree) out += "folders differ:\n" + TreeDifferences(expected.tree, actual.tree);
    note(expected.progress == actual.progress, "progress values");
    note(expected.questions == actual.questions, "questions");
    note(expected.filesLeft == actual.filesLeft, "reports of files left");
    note(expected.finished == actual.finished, "file outcomes");
    note(expected.faults == actual.faults, "faults fired");
    return out;
}

class ModelBatches : public ::testing::TestWithParam<int> {};

TEST_P(ModelBatches, AgreeWithTheReferenceAndLoseNothing) {
    const ZoneScope utc("UTC");
    const auto batches = FromEnvironment("YOTSUBANE_MODEL_BATCHES", kDefaultBatches);
    const auto first = FromEnvironment("YOTSUBANE_MODEL_FIRST_SEED", 1);
    Totals totals;
    for (std::uint64_t seed = first + static_cast<std::uint64_t>(GetParam()); seed < first + batches;
         seed += kShards) {
        ModelCase c = MakeCase(seed);
        const RealRun run = RunBatch(c);
        c.unwritable = run.unwritable;
        const Outcome expected = PredictBatch(c);
        const InvariantReport invariants = CheckInvariants(c, run);
        ++totals.batches;
        totals.faults += run.outcome.faults.size();
        totals.filesChecked += invariants.filesChecked;
        totals.losses += invariants.losses;
        totals.questions += run.outcome.questions.size();
        totals.filesLeft += run.outcome.filesLeft.empty() ? 0 : 1;
        totals.threw += run.outcome.end == Outcome::End::Threw ? 1 : 0;
        totals.refused += run.outcome.end == Outcome::End::False ? 1 : 0;
        std::string problems = Differences(expected, run.outcome);
        for (const auto& v : invariants.violations) problems += v + "; ";
        if (problems.empty()) continue;
        if (++totals.failures <= kMaxReported)
            ADD_FAILURE() << problems << "\n--- case\n" << Describe(c) << "\n--- expected\n"
                          << Describe(expected) << "--- actual\n" << Describe(run.outcome);
    }
    EXPECT_EQ(totals.failures, 0);
    EXPECT_EQ(totals.losses, 0);
    std::cout << "model shard " << GetParam() << ": " << totals.batches << " batches, " << totals.faults
              << " faults injected, " << totals.filesChecked << " files checked, " << totals.losses
              << " losses; " << totals.questions << " questions, " << totals.filesLeft
              << " with files left, " << totals.threw << " host errors, " << totals.refused
              << " without a temporary folder\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, ModelBatches, ::testing::Range(0, kShards));

// What a host and the folder see of a batch; the calls made differ by design.
std::string Unlike(const Outcome& present, const Outcome& direct) {
    Outcome a = present;
    Outcome b = direct;
    a.faults.clear();
    b.faults.clear();
    return Differences(a, b);
}

bool InFolder(const std::string& relative) { return relative.find('/') == std::string::npos; }

// Faults under which the direct batch may end otherwise, each for the safer:
// a file that could not go in is left out without a number by the present
// batch, while a direct rename that fails keeps its number (the preview's);
// a file that cannot go home stays in the temporary folder there, while a
// direct one never leaves its name; a batch without a temporary folder
// cannot fail to make or remove one; the direct batch learns which files are
// there from one listing, where a failing check would leave one out, and asks
// whether a new name is taken only when the move is refused, so that a failing
// check falls on another call.
bool ExplainedByFaults(const ModelCase& c, const RealRun& present) {
    if (c.unwritable) return true;
    for (const auto& f : present.outcome.faults) {
        if (f.op == FsOp::FileExists) return true;
        const bool moveIn = f.op == FsOp::MoveEntry && InFolder(f.path) && !InFolder(f.to);
        const bool goHome = f.op == FsOp::MoveEntry && !InFolder(f.path) && InFolder(f.to);
        const bool folder = f.op == FsOp::MakeFolder || f.op == FsOp::FolderExists ||
                            f.op == FsOp::RemoveFolder;
        if (moveIn || goHome || folder) return true;
    }
    return false;
}

class DirectBatches : public ::testing::TestWithParam<int> {};

TEST_P(DirectBatches, EndAsTheAllThroughTempBatchDoes) {
    const ZoneScope utc("UTC");
    const auto batches = FromEnvironment("YOTSUBANE_MODEL_BATCHES", kDefaultBatches);
    const auto first = FromEnvironment("YOTSUBANE_MODEL_FIRST_SEED", 1);
    int failures = 0;
    int explained = 0;
    int compared = 0;
    for (std::uint64_t seed = first + static_cast<std::uint64_t>(GetParam()); seed < first + batches;
         seed += kShards) {
        ModelCase faulted = MakeCase(seed);
        ModelCase clean = faulted;
        clean.faults.perMille = 0;
        for (ModelCase* c : {&clean, &faulted}) {
            const RealRun present = RunBatch(*c, TBatchStrategy::AllThroughTemp);
            const RealRun direct = RunBatch(*c, TBatchStrategy::DirectWherePossible);
            c->unwritable = present.unwritable;
            ++compared;
            std::string problems = Unlike(present.outcome, direct.outcome);
            if (!problems.empty() && ExplainedByFaults(*c, present)) {
                ++explained;
                problems.clear();
            }
            for (const auto& v : CheckInvariants(*c, direct).violations) problems += v + "; ";
            if (problems.empty()) continue;
            if (++failures <= kMaxReported)
                ADD_FAILURE() << problems << "\n--- case\n" << Describe(*c) << "\n--- present\n"
                              << Describe(present.outcome) << "--- direct\n" << Describe(direct.outcome);
        }
    }
    EXPECT_EQ(failures, 0);
    std::cout << "direct shard " << GetParam() << ": " << compared << " runs compared, " << explained
              << " differing under faults that explain it\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, DirectBatches, ::testing::Range(0, kShards));

} // namespace
} // namespace yotsubane::test
