#pragma once
// The case run for real: a folder on disk, the engine's batch through a
// fault-injecting file system, and what it left read back.

#include "ModelCase.h"
#include "engine/BatchObserver.h"

namespace yotsubane::test {

struct RealRun {
    Outcome outcome;
    bool unwritable = false;  // whether the folder could be made so here
    Tree outsideBefore;       // a sibling folder the batch must not touch
    Tree outsideAfter;
};

// The direct strategy's moves see the faults of the calls the all-through-temp
// batch makes for them: a file renamed from a to b fails when a -> tmp/a or
// tmp/a -> b would, so that both strategies meet the same faults.
RealRun RunBatch(const ModelCase& c, TBatchStrategy strategy = TBatchStrategy::AllThroughTemp);

} // namespace yotsubane::test
