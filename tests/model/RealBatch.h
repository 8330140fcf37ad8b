// SPDX-License-Identifier: MIT
#pragma once
// The case run for real: a folder on disk, the engine's batch through a
// fault-injecting file system, and what it left read back.

#include "ModelCase.h"
#include "engine/BatchObserver.h"

namespace yotsubane::test {

struct RealRun {
    Outcome outcome;
    bool unwritable = false; // whether the folder could be made so here
    Tree outsideBefore;      // a sibling folder the batch must not touch
    Tree outsideAfter;
};

// Each call fails as the case's fault plan decides for its operation and
// paths, whatever the strategy.
// The case's entries made in `folder`, with their times and modes.
void LayCase(const std::string& folder, const ModelCase& c);

RealRun RunBatch(const ModelCase& c, TBatchStrategy strategy = TBatchStrategy::AllThroughTemp);

} // namespace yotsubane::test
