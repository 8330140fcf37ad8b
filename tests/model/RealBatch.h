#pragma once
// The case run for real: a folder on disk, the engine's batch through a
// fault-injecting file system, and what it left read back.

#include "ModelCase.h"

namespace yotsubane::test {

struct RealRun {
    Outcome outcome;
    bool unwritable = false;  // whether the folder could be made so here
    Tree outsideBefore;       // a sibling folder the batch must not touch
    Tree outsideAfter;
};

RealRun RunBatch(const ModelCase& c);

} // namespace yotsubane::test
