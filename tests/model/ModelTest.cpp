// SPDX-License-Identifier: MIT
// Random batches, each run for real through a fault-injecting file system and
// through the reference model of the same strategy: everything the folder and
// the host see must agree, and no file may be lost.
//
// YOTSUBANE_MODEL_BATCHES sets the number of batches (split over the shards),
// YOTSUBANE_MODEL_FIRST_SEED the first seed; one seed alone reruns one case.

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "Invariants.h"
#include "ModelCase.h"
#include "ModelSeeds.h"
#include "RealBatch.h"
#include "ReferenceBatch.h"
#include "support/ZoneScope.h"

namespace yotsubane::test {
namespace {

constexpr int kDefaultBatches = 4000;
constexpr int kMaxReported = 3;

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
    int withGroups = 0;
};

std::string TreeDifferences(const Tree& expected, const Tree& actual) {
    std::string out;
    for (const auto& [path, item] : expected) {
        const auto found = actual.find(path);
        if (found == actual.end())
            out += "  missing " + Printable(path) + "\n";
        else if (!(found->second == item))
            out += "  other " + Printable(path) + ": " + Printable(found->second.content) + " mtime " +
                   std::to_string(found->second.modified.seconds) +
                   (found->second.readOnly ? " read-only" : "") + "\n";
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
    if (expected.tree != actual.tree)
        out += "folders differ:\n" + TreeDifferences(expected.tree, actual.tree);
    note(expected.progress == actual.progress, "progress values");
    note(expected.questions == actual.questions, "questions");
    note(expected.filesLeft == actual.filesLeft, "reports of files left");
    note(expected.finished == actual.finished, "file outcomes");
    note(expected.faults == actual.faults, "faults fired");
    return out;
}

void Count(const RealRun& run, const InvariantReport& invariants, Totals& totals) {
    ++totals.batches;
    totals.faults += run.outcome.faults.size();
    totals.filesChecked += invariants.filesChecked;
    totals.losses += invariants.losses;
    totals.questions += run.outcome.questions.size();
    totals.filesLeft += run.outcome.filesLeft.empty() ? 0 : 1;
    totals.threw += run.outcome.end == Outcome::End::Threw ? 1 : 0;
    totals.refused += run.outcome.end == Outcome::End::False ? 1 : 0;
}

// One run of `c` for real and through the reference with the same strategy;
// a difference or a broken invariant is a failure, the first few described.
void Compare(ModelCase c, TBatchStrategy strategy, Totals& totals) {
    const RealRun run = RunBatch(c, strategy);
    c.unwritable = run.unwritable;
    const Outcome expected = PredictBatch(c, strategy);
    const InvariantReport invariants = CheckInvariants(c, run);
    Count(run, invariants, totals);
    totals.withGroups += expected.groups > 0 ? 1 : 0;
    std::string problems = Differences(expected, run.outcome);
    for (const auto& v : invariants.violations) problems += v + "; ";
    if (problems.empty()) return;
    if (++totals.failures <= kMaxReported)
        ADD_FAILURE() << problems << "\n--- case\n"
                      << Describe(c) << "\n--- expected\n"
                      << Describe(expected) << "--- actual\n"
                      << Describe(run.outcome);
}

template <typename Each> void ForEachBatch(int shard, Each each) {
    ForEachSeed(shard, "YOTSUBANE_MODEL_BATCHES", kDefaultBatches, each);
}

void Summarise(const char* what, int shard, const Totals& totals) {
    EXPECT_EQ(totals.failures, 0);
    EXPECT_EQ(totals.losses, 0);
    std::cout << what << " shard " << shard << ": " << totals.batches << " batches, " << totals.faults
              << " faults injected, " << totals.filesChecked << " files checked, " << totals.losses
              << " losses; " << totals.questions << " questions, " << totals.filesLeft << " with files left, "
              << totals.threw << " host errors, " << totals.refused << " without a temporary folder, "
              << totals.withGroups << " with chains or cycles\n";
}

class ModelBatches : public ::testing::TestWithParam<int> {};

TEST_P(ModelBatches, AgreeWithTheReferenceAndLoseNothing) {
    const ZoneScope utc("UTC");
    Totals totals;
    ForEachBatch(GetParam(), [&](std::uint64_t seed) {
        Compare(MakeCase(seed), TBatchStrategy::AllThroughTemp, totals);
    });
    Summarise("model", GetParam(), totals);
}

INSTANTIATE_TEST_SUITE_P(Shards, ModelBatches, ::testing::Range(0, kShards));

// The strategy that ships, against its own reference: each case without
// faults, where the direct renames show plainly, and with them.
class DirectBatches : public ::testing::TestWithParam<int> {};

TEST_P(DirectBatches, AgreeWithTheDirectReferenceAndLoseNothing) {
    const ZoneScope utc("UTC");
    Totals totals;
    ForEachBatch(GetParam(), [&](std::uint64_t seed) {
        const ModelCase faulted = MakeCase(seed);
        ModelCase clean = faulted;
        clean.faults.perMille = 0;
        Compare(clean, TBatchStrategy::DirectWherePossible, totals);
        Compare(faulted, TBatchStrategy::DirectWherePossible, totals);
    });
    Summarise("direct", GetParam(), totals);
}

INSTANTIATE_TEST_SUITE_P(Shards, DirectBatches, ::testing::Range(0, kShards));

// What the user sees of a batch, progress aside: the strategy that ships
// reports 0 % before each chain or cycle, and so a host that throws at a
// given report throws elsewhere.
std::string SeenDifferences(const Outcome& written, const Outcome& shipped) {
    std::string out;
    if (written.tree != shipped.tree)
        out += "folders differ:\n" + TreeDifferences(written.tree, shipped.tree);
    if (written.questions != shipped.questions) out += "questions differ; ";
    if (written.answersGiven != shipped.answersGiven) out += "answers differ; ";
    if (written.filesLeft != shipped.filesLeft) out += "reports of files left differ; ";
    if (written.finished != shipped.finished) out += "file outcomes differ; ";
    return out;
}

// Without faults, the direct strategy leaves the folder as the written one,
// every file through the temporary folder, and tells the host the same.
class SameAsWritten : public ::testing::TestWithParam<int> {};

TEST_P(SameAsWritten, DirectBatchesLeaveWhatTheWrittenOneLeaves) {
    const ZoneScope utc("UTC");
    int compared = 0;
    int withGroups = 0;
    int failures = 0;
    ForEachBatch(GetParam(), [&](std::uint64_t seed) {
        ModelCase c = MakeCase(seed);
        c.faults.perMille = 0;
        c.throwAtProgress = -1;
        const Outcome written = PredictBatch(c, TBatchStrategy::AllThroughTemp);
        // Without a temporary folder the written batch does nothing.
        if (written.end == Outcome::End::False) return;
        const RealRun shipped = RunBatch(c, TBatchStrategy::DirectWherePossible);
        ++compared;
        if (PredictBatch(c, TBatchStrategy::DirectWherePossible).groups > 0) ++withGroups;
        const std::string problems = SeenDifferences(written, shipped.outcome);
        if (!problems.empty() && ++failures <= kMaxReported)
            ADD_FAILURE() << problems << "\n--- case\n"
                          << Describe(c) << "\n--- written\n"
                          << Describe(written) << "--- direct\n"
                          << Describe(shipped.outcome);
    });
    EXPECT_EQ(failures, 0);
    std::cout << "same-as-written shard " << GetParam() << ": " << compared << " batches compared, "
              << withGroups << " with chains or cycles\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, SameAsWritten, ::testing::Range(0, kShards));

} // namespace
} // namespace yotsubane::test
