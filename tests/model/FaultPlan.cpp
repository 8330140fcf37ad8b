// SPDX-License-Identifier: MIT
#include "FaultPlan.h"

namespace yotsubane::test {
namespace {

// FNV-1a, then a finaliser that spreads the low bits.
struct Hash {
    std::uint64_t value = 1469598103934665603ull;
    void Add(const std::string& text) {
        for (const char c : text) AddByte(static_cast<unsigned char>(c));
        // The closing zero keeps neighbouring texts apart: "ab", "c" and "a", "bc" would otherwise
        // feed in the same bytes.
        AddByte(0);
    }
    void Add(std::uint64_t number) {
        // Low byte first by shifting, so the hash doesn't depend on the machine's byte order.
        for (int i = 0; i < 8; ++i) AddByte(static_cast<unsigned char>(number >> (8 * i)));
    }
    void AddByte(unsigned char b) {
        value ^= b;
        value *= 1099511628211ull;
    }
    std::uint64_t Final() const {
        std::uint64_t z = value + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

} // namespace

bool FaultPlan::Fails(FsOp op, const std::string& path, const std::string& to, int nth) const {
    // An operation whose value is 3 is looked up as bit 8 of ops.
    if ((ops & (1u << static_cast<unsigned>(op))) == 0 || perMille <= 0) return false;
    Hash h;
    h.Add(seed);
    h.Add(static_cast<std::uint64_t>(op));
    h.Add(path);
    h.Add(to);
    h.Add(static_cast<std::uint64_t>(nth));
    // The remainder is 0 to 999, so a perMille of 250 fails the calls that land on 0 to 249, and
    // 1000 fails each chosen call.
    return static_cast<int>(h.Final() % 1000) < perMille;
}

bool FaultDecider::Decide(FsOp op, const std::string& path, const std::string& to) {
    // Counts from 0 and moves on whether or not the call fails, so a retry of the same call is
    // hashed with a new nth and may fare differently.
    const int nth = seen_[{op, path, to}]++;
    if (!plan_.Fails(op, path, to, nth)) return false;
    fired_.push_back({op, path, to, nth});
    return true;
}

const char* OpName(FsOp op) {
    static constexpr const char* kNames[] = {
        "FileExists",        "FolderExists", "MakeFolder",      "RemoveFolder",    "MoveEntry",
        "ReplaceEntry",      "DeleteEntry",  "ReadAttributes",  "WriteAttributes", "ReadModifiedTime",
        "WriteModifiedTime", "ListFolder",   "ExchangeEntries",
    };
    // Indexed by the enumerator's value: the names must stay in the order of FsOp, and a new
    // operation needs its name here.
    return kNames[static_cast<int>(op)];
}

} // namespace yotsubane::test
