// SPDX-License-Identifier: MIT
#pragma once
// What must hold after any batch, whatever the model says: no file lost or
// doubled, each where it may be, files left reported, nothing outside touched.

#include <string>
#include <vector>

#include "ModelCase.h"
#include "RealBatch.h"

namespace yotsubane::test {

struct InvariantReport {
    std::vector<std::string> violations;
    int filesChecked = 0;
    int losses = 0; // contents gone that no answer let go, or found twice
};

InvariantReport CheckInvariants(const ModelCase& c, const RealRun& run);

} // namespace yotsubane::test
