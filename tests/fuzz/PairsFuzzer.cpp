// SPDX-License-Identifier: MIT
// Pairs of old and new names on any text, in both forms: read or refused,
// never anything else; the pairs read come back through PairsText. Any text
// taken as a name comes back through the editor's escape, on one line.

#include <string>

#include "FuzzCheck.h"
#include "cli/EditNames.h"
#include "cli/NamePairs.h"

namespace {

using namespace yotsubane::cli;

void CheckPairs(const std::string& text, bool nul) {
    const PairsRead read = ParsePairs(text, nul);
    if (!read.error.empty()) {
        FUZZ_CHECK(read.pairs.empty(), "[%s] refused with pairs", text.c_str());
        return;
    }
    const PairsRead again = ParsePairs(PairsText(read.pairs, nul), nul);
    FUZZ_CHECK(again.error.empty() && again.pairs == read.pairs, "[%s] does not come back: %s", text.c_str(),
               again.error.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckPairs(text, false);
    CheckPairs(text, true);
    const std::string line = EscapedName(text);
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos, "[%s] escaped over lines", text.c_str());
    FUZZ_CHECK(UnescapedName(line) == text, "[%s] does not come back from [%s]", text.c_str(), line.c_str());
    return 0;
}
