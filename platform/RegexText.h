// SPDX-License-Identifier: MIT
#pragma once
// PCRE2's messages in the user's language: Japanese for the errors a
// pattern typed by hand most often has, PCRE2's own English text otherwise
// and in the English program.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace yotsubane {

std::string RegexErrorText(int code);

// The character an error offset points at, counted from 1; an error at the
// end names the last character.
std::size_t CharacterAt(std::string_view text, std::size_t offset);

// A pattern that does not compile: the message names the character where
// PCRE2 stopped, counted from 1.
std::string RegexSyntaxMessage(std::string_view pattern, std::size_t offset, int code);

// Finds a PCRE2 pattern (UTF-8, Perl's syntax) anywhere in a name; one
// thread at a time, as it keeps the room for its match.
class TRegexSearch {
public:
    // Throws std::invalid_argument with RegexSyntaxMessage's text.
    explicit TRegexSearch(std::string_view pattern);
    ~TRegexSearch();
    TRegexSearch(const TRegexSearch&) = delete;
    TRegexSearch& operator=(const TRegexSearch&) = delete;

    // Bytes that are not UTF-8 never match; a runaway match is no match.
    bool Found(std::string_view text) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

} // namespace yotsubane
