// SPDX-License-Identifier: MIT
#include "Chains.h"

#include <algorithm>
#include <numeric>

namespace yotsubane {
namespace {

// The files linked by `next`, taken as one set each, whichever way a link
// points: a loose file spoils its whole set.
class LinkedSets {
public:
    explicit LinkedSets(const std::vector<std::uint32_t>& next) : parent_(next.size()) {
        std::iota(parent_.begin(), parent_.end(), 0u);
        for (std::uint32_t i = 0; i < next.size(); ++i)
            if (next[i] != TChains::kNone) parent_[Root(i)] = Root(next[i]);
    }
    std::uint32_t Root(std::uint32_t i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }

private:
    std::vector<std::uint32_t> parent_;
};

} // namespace

TChains::TChains(const std::vector<std::uint32_t>& next, const std::vector<bool>& loose,
                 const std::vector<bool>& freeName) {
    const auto n = static_cast<std::uint32_t>(next.size());
    std::vector<std::uint8_t> takers(n, 0); // files taking this one's name, up to 2
    for (std::uint32_t i = 0; i < n; ++i)
        if (next[i] != kNone && takers[next[i]] < 2) ++takers[next[i]];
    LinkedSets sets(next);
    std::vector<std::uint32_t> head(n, kNone); // by set: the file no other one follows
    std::vector<bool> spoilt(n, false);        // by set
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t set = sets.Root(i);
        const bool badEnd = next[i] == kNone && !freeName[i];
        if (loose[i] || takers[i] > 1 || badEnd) spoilt[set] = true;
        if (takers[i] == 0) head[set] = i;
    }
    std::vector<bool> taken(n, false); // by set: a group made of it
    for (std::uint32_t i = 0; i < n; ++i) {
        const bool linked = next[i] != kNone || takers[i] > 0;
        const std::uint32_t set = sets.Root(i);
        if (!linked || spoilt[set] || taken[set]) continue;
        taken[set] = true;
        const std::size_t begin = files_.size();
        const bool cycle = head[set] == kNone;
        const std::uint32_t first = cycle ? i : head[set];
        std::uint32_t at = first;
        do {
            files_.push_back(at);
            at = next[at];
        } while (at != kNone && at != first);
        if (!cycle) std::reverse(files_.begin() + static_cast<std::ptrdiff_t>(begin), files_.end());
        ends_.push_back(static_cast<std::uint32_t>(files_.size()));
        cycle_.push_back(cycle);
    }
}

TChains::Group TChains::operator[](std::size_t k) const {
    const std::size_t begin = k == 0 ? 0 : ends_[k - 1];
    return {cycle_[k], std::span<const std::uint32_t>(files_).subspan(begin, ends_[k] - begin)};
}

} // namespace yotsubane
