// SPDX-License-Identifier: MIT
// Model cases run with their journal in a child process killed with SIGKILL
// at a file-system call drawn from the seed, then recovered; and run to their
// end, then undone. Either way the folder must be as it began, to the
// nanosecond and the mode bit, with no temporary folder and an empty trash.
//
// YOTSUBANE_MODEL_CRASHES sets the number of cases (split over the shards);
// YOTSUBANE_MODEL_FIRST_SEED the first seed, as for the other model tests, so
// that YOTSUBANE_MODEL_FIRST_SEED=S YOTSUBANE_MODEL_CRASHES=1 reruns seed S.

#include <gtest/gtest.h>

#include <iostream>

#include "CrashCase.h"
#include "ModelSeeds.h"
#include "support/ZoneScope.h"

namespace yotsubane::test {
namespace {

constexpr int kDefaultCrashes = 400;
constexpr int kMaxReported = 3;

struct CrashTotals {
    int cases = 0;
    int killed = 0;
    int undoFailures = 0;
    int recoveryFailures = 0;
    int reported = 0;
    std::string failingSeeds;
};

void Report(const ModelCase& c, const CrashVerdict& v, CrashTotals& totals) {
    if (v.undoProblems.empty() && v.recoveryProblems.empty()) return;
    totals.failingSeeds += " " + std::to_string(c.seed);
    if (++totals.reported > kMaxReported) return;
    std::string what;
    if (!v.undoProblems.empty()) what += "after the batch ran to its end and was undone:\n" + v.undoProblems;
    if (!v.recoveryProblems.empty())
        what += "after the batch was killed at call " + std::to_string(v.killAt) + " of " +
                std::to_string(v.calls) + " (" + v.killedCall + ") and recovered:\n" + v.recoveryProblems;
    ADD_FAILURE() << what << v.report << "--- case\n" << Describe(c);
}

class ModelCrash : public ::testing::TestWithParam<int> {};

TEST_P(ModelCrash, RecoveryAndUndoLeaveTheFolderAsItBegan) {
    const ZoneScope utc("UTC");
    CrashTotals totals;
    ForEachSeed(GetParam(), "YOTSUBANE_MODEL_CRASHES", kDefaultCrashes, [&](std::uint64_t seed) {
        const ModelCase c = CrashCaseOf(seed);
        const CrashVerdict v = CheckCrashCase(c);
        ++totals.cases;
        totals.killed += v.killAt ? 1 : 0;
        totals.undoFailures += v.undoProblems.empty() ? 0 : 1;
        totals.recoveryFailures += v.recoveryProblems.empty() ? 0 : 1;
        Report(c, v, totals);
    });
    EXPECT_EQ(totals.undoFailures, 0);
    EXPECT_EQ(totals.recoveryFailures, 0);
    std::cout << "crash shard " << GetParam() << ": " << totals.cases << " cases, " << totals.killed
              << " killed and recovered; " << totals.undoFailures << " undo failures, "
              << totals.recoveryFailures << " recovery failures\n";
    if (!totals.failingSeeds.empty()) std::cout << "failing seeds:" << totals.failingSeeds << "\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, ModelCrash, ::testing::Range(0, kShards));

} // namespace
} // namespace yotsubane::test
