// SPDX-License-Identifier: MIT
// The mask matcher on any piece and name: never crashes, rejects exactly the
// malformed pieces at the same place, and on short inputs agrees with a plain
// backtracking matcher. Its time is bounded by the fuzzer's timeout.

#include <fuzzer/FuzzedDataProvider.h>

#include <bitset>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "FuzzCheck.h"
#include "listing/MaskMatcher.h"
#include "support/ReferenceCompose.h"

namespace {

using namespace yotsubane;
using Bytes = std::bitset<256>;

// Checks MatchesMask against a small matcher written for comparison. Parse turns a piece into
// tokens that each accept one byte, or gives the character position of its fault, and Backtracking
// then runs the tokens over the name. The fault position must agree for pieces of any length,
// while the match result is compared just for short inputs. Names are matched by bytes, but faults
// are reported in characters, and PositionOf converts between the two.
constexpr std::size_t kMaxStars = 30;
// The limit in bytes on both piece and name. It keeps the memo to at most 65 x 65 states.
constexpr std::size_t kCompared = 64;

// One step of a piece: either a star, which takes any run of bytes and leaves accepts unused, or a
// single byte out of accepts.
struct Token {
    bool star = false;
    Bytes accepts;
};

// Folds ASCII letters alone: 'a' (0x61) becomes 0x41, while bytes from 0x80 up stay as they are.
unsigned char Up(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') ? static_cast<unsigned char>(b - 32) : b;
}

Bytes Exactly(unsigned char b) { return Bytes().set(b); }

// The 1-based character position of byte `offset`.
std::size_t PositionOf(std::string_view piece, std::size_t offset) {
    // In "写[x" the bracket is at byte 3 with one character before it, which gives position 2.
    return test::SplitCharacters(piece.substr(0, offset)).size() + 1;
}

// Reads "[...]" at `open`: the accepted bytes and where the set ends, or the
// offset of its fault.
std::variant<std::pair<Bytes, std::size_t>, std::size_t> ReadSet(std::string_view p, std::size_t open) {
    std::size_t j = open + 1;
    const bool invert = j < p.size() && p[j] == '!';
    if (invert) ++j;
    Bytes members;
    bool any = false;
    bool afterSingle = false;
    while (true) {
        // A set that is not closed is blamed on its opening bracket, not on the end of the piece.
        if (j >= p.size()) return open;
        if (p[j] == ']') break;
        // A "-" is a fault at the start of a set or right after a range, as the last one in
        // "[a-c-e]". After a single character it forms a range, or is a plain member when "]"
        // follows, as in "[a-]".
        if (p[j] == '-' && !afterSingle) return j;
        const std::size_t first = j;
        const std::size_t firstLength = test::CharacterLength(p, j);
        j += firstLength;
        any = true;
        if (j + 1 < p.size() && p[j] == '-' && p[j + 1] != ']') {
            const std::size_t last = j + 1;
            const std::size_t lastLength = test::CharacterLength(p, last);
            j = last + lastLength;
            afterSingle = false;
            // Ends longer than one byte are valid syntax but add no members. A reversed range such
            // as "[c-a]" adds none either and is still no fault. The counter is unsigned, not a
            // byte, so that it can pass 255 and end the loop.
            if (firstLength == 1 && lastLength == 1)
                for (unsigned b = Up(p[first]); b <= Up(p[last]); ++b) members.set(b);
        } else {
            if (firstLength == 1) members.set(Up(p[first]));
            afterSingle = true;
        }
    }
    // "[]" and "[!]" are faults at the closing bracket, positions 2 and 3 when they open the
    // piece.
    if (!any) return j;
    Bytes accepts;
    // Members are stored folded and each byte is folded before the lookup, so "[a]" accepts both
    // 'a' and 'A' and "[!a]" accepts the other 254 bytes.
    for (unsigned b = 0; b < 256; ++b) accepts[b] = members[Up(static_cast<char>(b))] != invert;
    return std::pair{accepts, j + 1};
}

// The piece's tokens, or the character position of its fault.
std::variant<std::vector<Token>, std::size_t> Parse(std::string_view p) {
    std::vector<Token> tokens;
    std::size_t stars = 0;
    for (std::size_t i = 0; i < p.size();) {
        if (p[i] == '*') {
            // A star swallows the stars and question marks that follow it, so "**" counts once
            // towards the limit and "*?.txt" still matches ".txt". The star that opens the 31st
            // run is the fault.
            if (++stars > kMaxStars) return PositionOf(p, i);
            while (i < p.size() && (p[i] == '*' || p[i] == '?')) ++i;
            tokens.push_back({true, {}});
        } else if (p[i] == '?') {
            // This takes one byte, not one character: "写" needs three question marks.
            tokens.push_back({false, Bytes().set()});
            ++i;
        } else if (p[i] == '[') {
            const auto set = ReadSet(p, i);
            if (const auto* fault = std::get_if<std::size_t>(&set)) return PositionOf(p, *fault);
            const auto& [accepts, next] = std::get<0>(set);
            tokens.push_back({false, accepts});
            i = next;
        } else {
            const std::size_t length = test::CharacterLength(p, i);
            if (length > 1) {
                // A longer character becomes one token for each of its bytes, so it matches
                // exactly and without case folding.
                for (std::size_t k = 0; k < length; ++k)
                    tokens.push_back({false, Exactly(static_cast<unsigned char>(p[i + k]))});
            } else {
                const char c = p[i];
                const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                // For 'b' this sets 0x42 and 0x62; a byte that is no letter sets just itself.
                tokens.push_back({false, letter ? Exactly(Up(c)).set(Up(c) + 32) : Exactly(Up(c))});
            }
            i += length;
        }
    }
    return tokens;
}

// Answers whether the tokens from t on match the name from byte n on, remembering the result of
// each pair. It keeps a reference to the tokens and a view of the name, so both must outlive it.
class Backtracking {
public:
    Backtracking(const std::vector<Token>& tokens, std::string_view name) : tokens_(tokens), name_(name) {}
    bool Match(std::size_t t, std::size_t n) {
        const auto key = std::pair{t, n};
        if (const auto known = memo_.find(key); known != memo_.end()) return known->second;
        bool result = false;
        if (t == tokens_.size()) {
            result = n == name_.size();
        } else if (tokens_[t].star) {
            // The star first takes nothing, then one byte more each time, up to the whole rest of
            // the name. The recursion moves on to t + 1, so no pair ever waits for itself.
            for (std::size_t k = n; k <= name_.size() && !result; ++k) result = Match(t + 1, k);
        } else {
            result = n < name_.size() && tokens_[t].accepts[static_cast<unsigned char>(name_[n])] &&
                     Match(t + 1, n + 1);
        }
        return memo_[key] = result;
    }

private:
    const std::vector<Token>& tokens_;
    std::string_view name_;
    std::map<std::pair<std::size_t, std::size_t>, bool> memo_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string piece = in.ConsumeRandomLengthString(256);
    const std::string name = in.ConsumeRemainingBytesAsString();
    std::optional<bool> got;
    std::size_t faultAt = 0;
    try {
        got = MatchesMask(name, piece);
    } catch (const TMaskError& e) {
        faultAt = e.Position();
    }
    // A regular expression is PCRE2's to parse; the reference knows the
    // wildcards only.
    if (piece.starts_with("re:")) return 0;
    const auto parsed = Parse(piece);
    if (const auto* fault = std::get_if<std::size_t>(&parsed)) {
        FUZZ_CHECK(faultAt == *fault, "piece [%s]: fault at %zu, want %zu", piece.c_str(), faultAt, *fault);
        return 0;
    }
    FUZZ_CHECK(got.has_value(), "piece [%s] rejected at %zu", piece.c_str(), faultAt);
    if (piece.size() <= kCompared && name.size() <= kCompared) {
        const bool want = Backtracking(std::get<0>(parsed), name).Match(0, 0);
        FUZZ_CHECK(*got == want, "piece [%s] name [%s]: got %d", piece.c_str(), name.c_str(), *got);
    }
    return 0;
}
