// SPDX-License-Identifier: MIT
// The mask matcher on long names with many stars: its time must grow with the
// name's length, not explode with the number of stars.
//
//   build/bench/bench_mask

#include <benchmark/benchmark.h>

#include <string>

#include "RatioReporter.h"
#include "listing/MaskMatcher.h"

namespace yotsubane::bench {
namespace {

// Thirty stars between pieces that almost match everywhere, and an ending
// that does match: the worst case of a backtracking matcher.
std::string ManyStars() {
    std::string mask;
    for (int i = 0; i < 29; ++i) mask += "*a?c";
    return mask + "*b";
}

void BM_ManyStars(benchmark::State& state) {
    const TMask mask(ManyStars());
    const std::string name = std::string(static_cast<std::size_t>(state.range(0)) - 1, 'a') + "b";
    for (auto _ : state) benchmark::DoNotOptimize(mask.Matches(name));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ManyStars)->Arg(1'000)->Arg(10'000)->Arg(100'000);

} // namespace
} // namespace yotsubane::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    return yotsubane::bench::RunWithRatios({
        {"100,000-byte name / 10,000-byte name", {"BM_ManyStars/100000", "BM_ManyStars/10000"}},
        {"10,000-byte name / 1,000-byte name", {"BM_ManyStars/10000", "BM_ManyStars/1000"}},
    });
}
