// SPDX-License-Identifier: MIT
// The limit for a batch where files take each other's names: the pairs of
// standard input ("from<TAB>to", a permutation of the names) split into
// cycles, and each cycle of k files done with k - 1 renameat2 exchanges in
// the current folder, no temporary name needed.
//
//   build/bench/exchange_loop < pairs

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "NamePairs.h"

namespace {

using yotsubane::bench::TNamePair;
using yotsubane::bench::TNamePairs;

// For each pair, the pair whose file now holds its target name.
std::vector<size_t> Successors(const std::vector<TNamePair>& pairs) {
    std::unordered_map<std::string_view, size_t> byName;
    byName.reserve(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        if (!byName.emplace(pairs[i].From, i).second)
            TNamePairs::Fail(std::string("a name twice: ") + pairs[i].From);
    std::vector<size_t> next(pairs.size());
    std::vector<bool> taken(pairs.size(), false);
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto found = byName.find(pairs[i].To);
        if (found == byName.end() || taken[found->second])
            TNamePairs::Fail(std::string("not a permutation at ") + pairs[i].To);
        taken[found->second] = true;
        next[i] = found->second;
    }
    return next;
}

void Exchange(const char* a, const char* b) {
    if (renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) != 0)
        TNamePairs::Fail(std::string("exchange ") + a + " <-> " + b + ": " + std::strerror(errno));
}

} // namespace

int main() {
    const TNamePairs input;
    const auto& pairs = input.Pairs();
    const std::vector<size_t> next = Successors(pairs);
    std::vector<bool> done(pairs.size(), false);
    // Cycle a0 -> a1 -> ... (the file at a_i goes to a_{i+1}'s name):
    // exchanging a0 with a1, then a0 with a2, ... leaves each a_{i+1} holding
    // a_i's file and, after the last, a0 holding the one that closes the cycle.
    for (size_t start = 0; start < pairs.size(); ++start) {
        if (done[start]) continue;
        done[start] = true;
        for (size_t j = next[start]; j != start; j = next[j]) {
            Exchange(pairs[start].From, pairs[j].From);
            done[j] = true;
        }
    }
    return 0;
}
