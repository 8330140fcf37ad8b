// SPDX-License-Identifier: MIT
#include "RegexReplace.h"
#include "platform/Messages.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/RegexText.h"
#include "platform/Utf8.h"

namespace yotsubane {
namespace {

// Limits far above what any file name needs, low enough that a pattern
// which backtracks without end stops within a moment.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kHeapLimitKiB = 16 * 1024;

std::string ErrorText(int code) { return RegexErrorText(code); }

bool IsLimit(int code) {
    return code == PCRE2_ERROR_MATCHLIMIT || code == PCRE2_ERROR_DEPTHLIMIT ||
           code == PCRE2_ERROR_HEAPLIMIT || code == PCRE2_ERROR_JIT_STACKLIMIT;
}

} // namespace

struct TRegexReplace::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_match_data* match = nullptr; // made once: most names need no replacing
    ~Compiled() {
        pcre2_match_data_free(match);
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

TRegexReplace::TRegexReplace(std::string_view pattern, std::string replacement, bool firstOnly)
    : compiled_(std::make_unique<Compiled>()), replacement_(std::move(replacement)), firstOnly_(firstOnly) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    compiled_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                    PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    if (!compiled_->code) throw TRegexError(RegexSyntaxMessage(pattern, offset, error));
    // Without JIT (a platform it does not know) the interpreter matches.
    pcre2_jit_compile(compiled_->code, PCRE2_JIT_COMPLETE);
    compiled_->context = pcre2_match_context_create(nullptr);
    if (!compiled_->context) throw std::bad_alloc();
    pcre2_set_match_limit(compiled_->context, kMatchLimit);
    pcre2_set_depth_limit(compiled_->context, kDepthLimit);
    pcre2_set_heap_limit(compiled_->context, kHeapLimitKiB);
    compiled_->match = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
    if (!compiled_->match) throw std::bad_alloc();
}

TRegexReplace::~TRegexReplace() = default;

std::string TRegexReplace::Apply(std::string_view text) {
    // PCRE2 takes no null subject, even an empty one.
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
    // The first match alone, then the replacing goes on from it.
    const int found =
        pcre2_match(compiled_->code, subject, text.size(), 0, 0, compiled_->match, compiled_->context);
    if (found == PCRE2_ERROR_NOMATCH) return std::string(text);
    if (found < 0) {
        if (IsLimit(found)) Fail(found, PCRE2_UNSET);
        throw TRegexError(Format(Text("正規表現で照合できません: %1"), {ErrorText(found)}));
    }
    const std::uint32_t options =
        PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | (firstOnly_ ? 0u : PCRE2_SUBSTITUTE_GLOBAL);
    std::string out(text.size() + replacement_.size() + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Only the first attempt may start from the match above: a global
        // replace leaves the match data at its last try.
        const std::uint32_t from = attempt == 0 ? PCRE2_SUBSTITUTE_MATCHED : 0u;
        PCRE2_SIZE length = out.size();
        const int rc =
            pcre2_substitute(compiled_->code, subject, text.size(), 0, options | from, compiled_->match,
                             compiled_->context, reinterpret_cast<PCRE2_SPTR>(replacement_.data()),
                             replacement_.size(), reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
        if (rc >= 0) {
            out.resize(length);
            return out;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) Fail(rc, length);
        out.assign(length, '\0'); // the length it needs, with the final zero
    }
    throw TRegexError(Text("置換の結果を作れません"));
}

void TRegexReplace::Fail(int code, std::size_t replacementOffset) const {
    if (IsLimit(code))
        throw TRegexError(Format(Text("正規表現の照合が限度を超えました: %1"), {ErrorText(code)}));
    if (replacementOffset != PCRE2_UNSET)
        throw TRegexError(
            Format(Text("置換文字列が正しくありません（%1 文字目）: %2"),
                   {std::to_string(CharacterAt(replacement_, replacementOffset)), ErrorText(code)}));
    throw TRegexError(Format(Text("置換文字列が正しくありません: %1"), {ErrorText(code)}));
}

} // namespace yotsubane
