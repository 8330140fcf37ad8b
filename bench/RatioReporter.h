// SPDX-License-Identifier: MIT
#pragma once
// Runs the registered benchmarks and prints, after the usual table, the ratio
// of each named pair of results, since figures are compared within one run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace yotsubane::bench {

// A ratio to print: its label, then the numerator's and denominator's names.
using RatioPair = std::pair<std::string, std::pair<std::string, std::string>>;

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (!run.error_occurred) seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "label: numerator / denominator = ratio" for pairs found.
    void PrintRatios(const std::vector<RatioPair>& pairs) const {
        std::printf("\nRatios (same run):\n");
        for (const auto& [label, names] : pairs) {
            const auto num = seconds_.find(names.first);
            const auto den = seconds_.find(names.second);
            if (num == seconds_.end() || den == seconds_.end() || den->second == 0) continue;
            std::printf("  %-48s %6.2f\n", label.c_str(), num->second / den->second);
        }
    }

private:
    std::map<std::string, double> seconds_;
};

// Runs what is registered (after benchmark::Initialize) and prints the ratios.
inline int RunWithRatios(const std::vector<RatioPair>& pairs) {
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

} // namespace yotsubane::bench
