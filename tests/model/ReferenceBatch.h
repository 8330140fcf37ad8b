// SPDX-License-Identifier: MIT
#pragma once
// The batch written plainly from its rules over an in-memory folder: what the
// real run must leave, given the same fault decisions.

#include "ModelCase.h"
#include "engine/BatchObserver.h"

namespace yotsubane::test {

Outcome PredictBatch(const ModelCase& c, TBatchStrategy strategy = TBatchStrategy::AllThroughTemp);

// The name a new entry is stored under, and whether it can be one entry.
std::string RefStoredName(const std::string& name);
bool RefIsValidName(const std::string& name);

} // namespace yotsubane::test
