// SPDX-License-Identifier: MIT
#pragma once
// Which file-system calls of a batch fail: a pure function of the call, so
// that the real run and the reference model, making the same calls, see the
// same faults without sharing any state.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "support/FaultyFileSystem.h"

namespace yotsubane::test {

struct FaultPlan {
    std::uint64_t seed = 0;
    int perMille = 0;      // chance that a call of a chosen operation fails
    std::uint32_t ops = 0; // bit (1 << FsOp) for each operation that may fail

    // `nth` counts earlier calls with the same operation and paths.
    bool Fails(FsOp op, const std::string& path, const std::string& to, int nth) const;
};

struct FaultEvent {
    FsOp op;
    std::string path;
    std::string to;
    int nth;
    auto operator<=>(const FaultEvent&) const = default;
};

// One run's decisions: counts repeated calls and keeps the faults that fired.
class FaultDecider {
public:
    explicit FaultDecider(FaultPlan plan) : plan_(plan) {}
    bool Decide(FsOp op, const std::string& path, const std::string& to);
    const std::vector<FaultEvent>& Fired() const { return fired_; }

private:
    FaultPlan plan_;
    std::map<std::tuple<FsOp, std::string, std::string>, int> seen_;
    std::vector<FaultEvent> fired_;
};

const char* OpName(FsOp op);
inline constexpr int kFsOpCount = static_cast<int>(FsOp::ExchangeEntries) + 1;

} // namespace yotsubane::test
