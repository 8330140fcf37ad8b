// SPDX-License-Identifier: MIT
#pragma once
// Replacement by a Perl-style regular expression (PCRE2, UTF-8). The pattern
// is compiled once and then applied to many names by one thread at a time:
// it keeps the room for its matches.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace yotsubane {

// A pattern that does not compile, a replacement that cannot be made, or a
// match stopped by the limits; the text is the message shown to the user.
class TRegexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRegexReplace {
public:
    // Throws TRegexError when `pattern` does not compile.
    TRegexReplace(std::string_view pattern, std::string replacement, bool firstOnly);
    ~TRegexReplace();
    TRegexReplace(const TRegexReplace&) = delete;
    TRegexReplace& operator=(const TRegexReplace&) = delete;

    // `text` with every match (or the first) replaced; $1, ${name}, $0 and $$
    // in the replacement. Bytes that are not UTF-8 never match and are kept.
    // Throws TRegexError for a runaway match or a bad replacement.
    std::string Apply(std::string_view text);

private:
    [[noreturn]] void Fail(int code, std::size_t replacementOffset) const;

    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
    std::string replacement_;
    bool firstOnly_;
};

} // namespace yotsubane
