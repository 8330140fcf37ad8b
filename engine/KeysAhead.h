// SPDX-License-Identifier: MIT
#pragma once
// The keys of a run of names, each made a dozen names before its lookup so
// that the table slots it will read are asked for in time, with no key kept
// for every name: a pass over a large folder holds a few keys, not megabytes.

#include <array>
#include <cstddef>

#include "NameTable.h"

namespace yotsubane {

// `keyOf(i)` makes the key of name i (an empty key where there is none);
// `prefetch(key)` asks for the slots the lookups of that key will read.
template <typename KeyOf, typename Prefetch> class TKeysAhead {
public:
    TKeysAhead(std::size_t count, KeyOf keyOf, Prefetch prefetch)
        : count_(count), keyOf_(keyOf), prefetch_(prefetch) {
        for (std::size_t i = 0; i < kAhead && i < count_; ++i) Make(i);
    }

    // The key of name i, for i = 0, 1, 2 … in turn; valid until the next call.
    const TNameTable::Key& At(std::size_t i) {
        if (i + kAhead < count_) Make(i + kAhead);
        return ring_[i % kRing];
    }

private:
    static constexpr std::size_t kAhead = 12;
    static constexpr std::size_t kRing = 16; // more than kAhead: a key outlives the make after it

    void Make(std::size_t i) {
        TNameTable::Key& key = ring_[i % kRing];
        key = keyOf_(i);
        prefetch_(key);
    }

    std::size_t count_;
    KeyOf keyOf_;
    Prefetch prefetch_;
    std::array<TNameTable::Key, kRing> ring_{};
};

} // namespace yotsubane
