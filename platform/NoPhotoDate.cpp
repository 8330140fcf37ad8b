#include "PhotoDate.h"

namespace yotsubane {

// Until a metadata reader is built in, no file tells its date taken.
std::optional<TPhotoDate> ReadPhotoDate(const std::string&) { return std::nullopt; }

} // namespace yotsubane
