// SPDX-License-Identifier: MIT
#include "FileBytes.h"

#include <cstring>

namespace yotsubane {

bool TMemoryBytes::Read(std::uint64_t at, void* into, std::size_t n) const {
    if (at > size_ || n > size_ - at) return false;
    if (n != 0) std::memcpy(into, data_ + at, n);
    return true;
}

} // namespace yotsubane
