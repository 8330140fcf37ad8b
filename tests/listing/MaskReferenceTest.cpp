// SPDX-License-Identifier: MIT
// The matcher against a plain recursive matcher over hand-made tokens, on
// random short masks and names.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "listing/MaskMatcher.h"

namespace yotsubane {
namespace {

// One position of a mask: a star, a "?", or a test of one byte.
struct RefToken {
    enum Kind { Star, AnyByte, OneByte } kind;
    // The default accepts a byte of whatever value, so a question mark built from its kind alone
    // works in RefMatch without a branch of its own.
    std::function<bool(unsigned char)> accepts = [](unsigned char) { return true; };
};

// A piece of mask text with its meaning, written by hand.
struct Piece {
    std::string text;
    std::vector<RefToken> tokens;
};

RefToken Byte(std::function<bool(unsigned char)> accepts) { return {RefToken::OneByte, std::move(accepts)}; }

// upper must be an ASCII capital: 'A' is 65 and 65 + 32 gives 'a', but '.' would pair with 'N'.
bool Letter(unsigned char b, char upper) { return b == upper || b == upper + 32; }

// Text and tokens must say the same thing, and no piece may leave a bracket open, or joining
// pieces would change their meaning. A set stands for one byte, so the three bytes of ｚ inside
// brackets match nothing by themselves: [ｚa] accepts a or A, and [!ｚ] accepts whatever byte comes.
std::vector<Piece> Pieces() {
    const auto exact = [](unsigned char want) { return Byte([want](unsigned char b) { return b == want; }); };
    return {
        {"a", {Byte([](unsigned char b) { return Letter(b, 'A'); })}},
        {"B", {Byte([](unsigned char b) { return Letter(b, 'B'); })}},
        {".", {exact('.')}},
        {"-", {exact('-')}},
        {"]", {exact(']')}},
        {"!", {exact('!')}},
        {"ｚ", {exact(0xEF), exact(0xBD), exact(0x9A)}},
        {"*", {{RefToken::Star}}},
        {"?", {{RefToken::AnyByte}}},
        {"[ab]", {Byte([](unsigned char b) { return Letter(b, 'A') || Letter(b, 'B'); })}},
        {"[!a-c]",
         {Byte([](unsigned char b) { return !(Letter(b, 'A') || Letter(b, 'B') || Letter(b, 'C')); })}},
        {"[a-]", {Byte([](unsigned char b) { return Letter(b, 'A') || b == '-'; })}},
        {"[ｚa]", {Byte([](unsigned char b) { return Letter(b, 'A'); })}},
        {"[!ｚ]", {Byte([](unsigned char) { return true; })}},
        {"[.-]", {Byte([](unsigned char b) { return b == '.' || b == '-'; })}},
        {"[Z-a]", {Byte([](unsigned char) { return false; })}},
        {"[_]", {exact('_')}},
    };
}

// A star takes the question marks and stars after it along.
bool RefMatch(const std::vector<RefToken>& mask, std::size_t m, const std::string& name, std::size_t n) {
    if (m == mask.size()) return n == name.size();
    if (mask[m].kind == RefToken::Star) {
        // With mask *?a and name a, next moves past the question mark to the letter, so the star
        // may take nothing and the match succeeds.
        std::size_t next = m + 1;
        while (next < mask.size() && mask[next].kind != RefToken::OneByte) ++next;
        // k runs up to name.size() itself so that a star can also swallow the whole rest, as a*
        // does with ab.
        for (std::size_t k = n; k <= name.size(); ++k)
            if (RefMatch(mask, next, name, k)) return true;
        return false;
    }
    // The length test comes first so that name[n] is a real byte. A question mark with no star
    // before it takes exactly one byte, so ｚ needs three of them.
    return n < name.size() && mask[m].accepts(static_cast<unsigned char>(name[n])) &&
           RefMatch(mask, m + 1, name, n + 1);
}

TEST(MatchesMask, AgreesWithARecursiveMatcher) {
    const auto pieces = Pieces();
    const std::vector<std::string> nameChars = {"a", "A", "b", "B", "c", ".", "-", "!", "]", "_", "ｚ"};
    std::mt19937 random(20240101);
    // size must not be zero, since size - 1 would wrap round to the largest value.
    const auto pick = [&random](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    int matches = 0;
    for (int round = 0; round < 20000; ++round) {
        Piece mask;
        // pick runs once per loop here and gives 0 to 6 pieces, so the empty mask can come up too.
        for (std::size_t i = pick(7); i > 0; --i) {
            const Piece& p = pieces[pick(pieces.size())];
            mask.text += p.text;
            mask.tokens.insert(mask.tokens.end(), p.tokens.begin(), p.tokens.end());
        }
        std::string name;
        for (std::size_t i = pick(9); i > 0; --i) name += nameChars[pick(nameChars.size())];
        const bool expected = RefMatch(mask.tokens, 0, name, 0);
        matches += expected;
        ASSERT_EQ(MatchesMask(name, mask.text), expected) << mask.text << " vs " << name;
    }
    EXPECT_GT(matches, 500); // the table tests both answers
}

} // namespace
} // namespace yotsubane
