// SPDX-License-Identifier: MIT
// CP932 through ICU: "windows-31j" is ICU's name for Microsoft's table
// (ibm-943_P15A-2003), where 0x5C is a backslash, 0x8160 "～" is U+FF5E and
// the NEC and IBM extensions are there; "Shift_JIS" may be the JIS table.

#include <cstdint>
#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf8.h>

#include "AnsiText.h"

namespace yotsubane {
namespace {

struct CloseConverter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

void AppendUtf8(std::string& out, UChar32 code) {
    std::uint8_t bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, static_cast<std::uint32_t>(code));
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

} // namespace

std::string AnsiCodePageName() { return "Shift-JIS (CP932)"; }

TAnsiDecoded DecodeAnsiText(std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    const Converter converter(ucnv_open("windows-31j", &status));
    if (U_FAILURE(status)) return {{}, 0};
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    TAnsiDecoded decoded;
    decoded.text.reserve(bytes.size() * 3 / 2);
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* at = begin; at < end;) {
        const char* const start = at;
        status = U_ZERO_ERROR;
        const UChar32 code = ucnv_getNextUChar(converter.get(), &at, end, &status);
        if (U_FAILURE(status) || IsAnsiStandIn(static_cast<char32_t>(code))) {
            decoded.badByte = static_cast<std::size_t>(start - begin);
            decoded.text.clear();
            return decoded;
        }
        AppendUtf8(decoded.text, code);
    }
    return decoded;
}

} // namespace yotsubane
