// SPDX-License-Identifier: MIT
#pragma once
// Which seeds a shard of a model test runs: YOTSUBANE_MODEL_FIRST_SEED is the
// first seed, and a count from the environment (or a default) is split over
// the shards.

#include <cstdint>
#include <cstdlib>

namespace yotsubane::test {

inline constexpr int kShards = 8;

inline std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

template <typename Each>
void ForEachSeed(int shard, const char* countVariable, std::uint64_t defaultCount, Each each) {
    const auto count = FromEnvironment(countVariable, defaultCount);
    const auto first = FromEnvironment("YOTSUBANE_MODEL_FIRST_SEED", 1);
    for (auto seed = first + static_cast<std::uint64_t>(shard); seed < first + count; seed += kShards)
        each(seed);
}

} // namespace yotsubane::test
