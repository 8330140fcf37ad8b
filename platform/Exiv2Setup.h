// SPDX-License-Identifier: MIT
#pragma once
// exiv2's process-wide state, set up once for every reader of it.

namespace yotsubane {

// Call before any use of exiv2; cheap after the first call.
void PrepareExiv2();

} // namespace yotsubane
