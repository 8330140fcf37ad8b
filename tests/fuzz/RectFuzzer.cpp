// SPDX-License-Identifier: MIT
// StrToRect on any text: a rectangle or the conversion error, never anything
// else; what it reads comes back through RectToStr; four plain integers are
// read as written.

#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "settings/Settings.h"

namespace {

using namespace yotsubane;

// "a,b,c,d" with plain decimal integers of up to nine digits.
bool PlainFour(const std::string& text, TRect& rect) {
    int values[4];
    int used = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%9d,%9d,%9d,%9d%n%c", &values[0], &values[1], &values[2], &values[3],
                    &used, &tail) != 4 ||
        static_cast<std::size_t>(used) != text.size())
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == ',' || c == '-')) return false;
    rect = {values[0], values[1], values[2], values[3]};
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TRect read;
    try {
        read = StrToRect(text);
    } catch (const TConvertError&) {
        return 0;
    }
    FUZZ_CHECK(StrToRect(RectToStr(read)) == read, "[%s] does not come back", text.c_str());
    TRect plain;
    if (PlainFour(text, plain))
        FUZZ_CHECK(read == plain, "[%s] read as %d,%d,%d,%d", text.c_str(), read.Left, read.Top, read.Right,
                   read.Bottom);
    return 0;
}
