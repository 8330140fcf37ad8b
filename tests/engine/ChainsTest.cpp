// SPDX-License-Identifier: MIT
// The chain planner on its own: which files of a batch take each other's
// names, in which order a chain is renamed and where a cycle starts, and
// what keeps a set of files out of it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Chains.h"

namespace yotsubane::test {
namespace {

constexpr std::uint32_t K = TChains::kNone;

using Groups = std::vector<std::pair<bool, std::vector<std::uint32_t>>>; // cycle, files

Groups GroupsOf(const TChains& chains) {
    Groups groups;
    for (std::size_t k = 0; k < chains.size(); ++k)
        groups.emplace_back(chains[k].cycle,
                            std::vector<std::uint32_t>(chains[k].files.begin(), chains[k].files.end()));
    return groups;
}

TEST(ChainsTest, GroupsChainsFromTheirEndAndCyclesFromTheirFirstListedFile) {
    const struct Case {
        const char* label;
        std::vector<std::uint32_t> next;
        std::vector<bool> loose; // empty: none
        std::vector<bool> freeName;
        Groups groups;
    } cases[] = {
        {"a chain, from the file whose new name is free", {1, 2, K}, {}, {0, 0, 1}, {{false, {2, 1, 0}}}},
        {"a chain listed from its end", {K, 0, 1}, {}, {1, 0, 0}, {{false, {0, 1, 2}}}},
        {"two files swapping", {1, 0}, {}, {0, 0}, {{true, {0, 1}}}},
        {"a cycle of three", {1, 2, 0}, {}, {0, 0, 0}, {{true, {0, 1, 2}}}},
        {"a cycle starts at its first listed file", {K, 3, 1, 2}, {}, {1, 0, 0, 0}, {{true, {1, 3, 2}}}},
        {"groups in the list order of their first file",
         {K, 3, 0, 1},
         {},
         {1, 0, 0, 0},
         {{false, {0, 2}}, {true, {1, 3}}}},
        {"a file alone is no group", {K, K}, {}, {1, 1}, {}},
        {"a chain ending at a name held outside", {1, K}, {}, {0, 0}, {}},
        {"a loose file spoils its whole chain", {1, 2, K}, {0, 1, 0}, {0, 0, 1}, {}},
        {"a loose file spoils its cycle", {1, 2, 0}, {0, 0, 1}, {0, 0, 0}, {}},
        {"a name two files take", {2, 2, K}, {}, {0, 0, 1}, {}},
        {"a chain running into a cycle", {1, 2, 3, 1}, {}, {0, 0, 0, 0}, {}},
        {"a spoilt set leaves the others", {1, K, 3, 2}, {1, 0, 0, 0}, {0, 1, 0, 0}, {{true, {2, 3}}}},
    };
    for (const Case& c : cases) {
        const std::vector<bool> loose = c.loose.empty() ? std::vector<bool>(c.next.size(), false) : c.loose;
        EXPECT_EQ(GroupsOf(TChains(c.next, loose, c.freeName)), c.groups) << c.label;
    }
}

// Every file of a long chain and a long cycle, each once, in order.
TEST(ChainsTest, LongChainsAndCyclesKeepEveryFileOnce) {
    constexpr std::uint32_t n = 10000;
    std::vector<std::uint32_t> chain(n);
    std::vector<std::uint32_t> cycle(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        chain[i] = i + 1 < n ? i + 1 : K;
        cycle[i] = (i + 1) % n;
    }
    std::vector<bool> ends(n, false);
    ends[n - 1] = true;
    const TChains chains(chain, std::vector<bool>(n, false), ends);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_FALSE(chains[0].cycle);
    ASSERT_EQ(chains[0].files.size(), n);
    for (std::uint32_t k = 0; k < n; ++k) EXPECT_EQ(chains[0].files[k], n - 1 - k);
    const TChains ring(cycle, std::vector<bool>(n, false), std::vector<bool>(n, false));
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_TRUE(ring[0].cycle);
    for (std::uint32_t k = 0; k < n; ++k) EXPECT_EQ(ring[0].files[k], k);
}

} // namespace
} // namespace yotsubane::test
