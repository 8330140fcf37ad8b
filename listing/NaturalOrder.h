// SPDX-License-Identifier: MIT
#pragma once
// The order file managers show: runs of digits compare as numbers, so that
// IMG_2 comes before IMG_10, and ASCII letters without regard to case.

#include <string_view>

namespace yotsubane {

// Negative, zero or positive as `a` sorts before, with or after `b`. Names
// that differ only in case or in leading zeros compare equal: the caller
// breaks the tie.
int CompareNatural(std::string_view a, std::string_view b);

} // namespace yotsubane
