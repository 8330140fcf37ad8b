// SPDX-License-Identifier: MIT
#pragma once
// "from<TAB>to" lines on standard input, for the raw loops that
// cli_vs_rename.sh sets beside yotsubane-cli.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace yotsubane::bench {

struct TNamePair {
    const char* From;
    const char* To;
};

// Owns the text; the pairs point into it, their tab and line end made NULs
// so the names go to the system calls as they are.
class TNamePairs {
public:
    // Reads all of standard input.
    TNamePairs() {
        char chunk[1 << 16];
        ssize_t got;
        while ((got = read(STDIN_FILENO, chunk, sizeof chunk)) > 0)
            text_.append(chunk, static_cast<size_t>(got));
        if (got < 0) Fail("cannot read standard input");
        Split();
    }

    // Not movable: the pairs point into the text, which may be stored inline.
    TNamePairs(const TNamePairs&) = delete;
    TNamePairs& operator=(const TNamePairs&) = delete;

    const std::vector<TNamePair>& Pairs() const { return pairs_; }

    [[noreturn]] static void Fail(const std::string& what) {
        std::fprintf(stderr, "%s\n", what.c_str());
        std::exit(1);
    }

private:
    void Split() {
        char* line = text_.data();
        char* const end = text_.data() + text_.size();
        while (line < end) {
            char* lineEnd = std::find(line, end, '\n');
            char* tab = std::find(line, lineEnd, '\t');
            if (tab == lineEnd) Fail("a line without a tab: " + std::string(line, lineEnd));
            *tab = '\0';
            if (lineEnd != end) *lineEnd = '\0';
            pairs_.push_back({line, tab + 1});
            line = lineEnd + 1;
        }
    }

    std::string text_;
    std::vector<TNamePair> pairs_;
};

} // namespace yotsubane::bench
