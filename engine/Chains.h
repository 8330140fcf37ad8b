// SPDX-License-Identifier: MIT
#pragma once
// Files of a batch that take each other's names and nothing else: chains
// (a takes b's name, b takes c's, c a name no file has) and cycles (the last
// takes the first one's name). A chain renamed from its end needs no spare
// name; a cycle of k files is k-1 exchanges of two names, or k+1 moves with
// one file set aside where the file system cannot exchange.

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace yotsubane {

class TChains {
public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    struct Group {
        bool cycle = false;
        // A chain from its end (the file whose new name is free) to its head;
        // a cycle from its first listed file, each taking the next one's name.
        std::span<const std::uint32_t> files;
    };

    TChains() = default;
    // `next[i]`: the file whose old name file i takes, or kNone. `loose[i]`:
    // file i is not to be renamed with others (it meets a question, changes
    // only case, shares its new name ...), and neither is any file linked to
    // it. `freeName[i]`: no file has file i's new name, so a chain may end
    // at it. Only groups of two files or more are kept, in the list order of
    // their first file.
    TChains(const std::vector<std::uint32_t>& next, const std::vector<bool>& loose,
            const std::vector<bool>& freeName);

    std::size_t size() const { return ends_.size(); }
    Group operator[](std::size_t k) const;

private:
    std::vector<std::uint32_t> files_; // every group's files, one after another
    std::vector<std::uint32_t> ends_;
    std::vector<bool> cycle_;
};

} // namespace yotsubane
