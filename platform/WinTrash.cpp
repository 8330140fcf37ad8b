#include "Trash.h"

namespace yotsubane {

// The Recycle Bin keeps no path that a program could restore from: without a
// trash the callers replace an overwritten file in one step.
std::unique_ptr<ITrash> MakeNativeTrash(std::string) { return nullptr; }

} // namespace yotsubane
