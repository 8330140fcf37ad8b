// SPDX-License-Identifier: MIT
// The limit for a plain batch: one renameat per "from<TAB>to" line of
// standard input, in the current folder, nothing checked beforehand.
//
//   build/bench/rename_loop < pairs

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "NamePairs.h"

int main() {
    using yotsubane::bench::TNamePairs;
    const TNamePairs input;
    for (const auto& pair : input.Pairs()) {
        if (renameat(AT_FDCWD, pair.From, AT_FDCWD, pair.To) != 0)
            TNamePairs::Fail(std::string("rename ") + pair.From + " -> " + pair.To + ": " +
                             std::strerror(errno));
    }
    return 0;
}
