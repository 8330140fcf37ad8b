// SPDX-License-Identifier: MIT
#pragma once
// The wildcard matcher of the filter mask: "*", "?", "[...]" sets, ASCII
// letters matched without regard to case. Matching is linear in the name's
// length for any mask. A mask that begins with "re:" is instead one regular
// expression (PCRE2, as the replace step's), found anywhere in the name.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/RegexText.h"

namespace yotsubane {

// A mask piece that the matcher rejects; what() is the message the user sees.
class TMaskError : public std::runtime_error {
public:
    TMaskError(const std::string& piece, std::size_t position);
    // A regular expression that does not compile, with PCRE2's message.
    TMaskError(std::size_t position, const std::string& message);
    std::size_t Position() const { return position_; }

private:
    std::size_t position_;
};

// One mask piece. It is checked the first time it is tested against a name,
// and every test after a rejection throws again.
class TMask {
public:
    explicit TMask(std::string piece);
    ~TMask();
    TMask(TMask&&) noexcept;
    TMask& operator=(TMask&&) noexcept;

    const std::string& Piece() const { return piece_; }
    // Throws TMaskError when the piece is malformed.
    bool Matches(std::string_view name) const;

private:
    struct Compiled;
    std::string piece_;
    mutable std::unique_ptr<Compiled> compiled_;
    mutable std::unique_ptr<TRegexSearch> regex_; // for a piece of "re:"
    mutable std::string regexError_;
};

inline constexpr std::string_view kRegexMaskPrefix = "re:";

// Whether the mask text is one regular expression.
bool IsRegexMask(std::string_view text);

// One-off test of `name` against a single piece.
bool MatchesMask(std::string_view name, std::string_view piece);

} // namespace yotsubane
