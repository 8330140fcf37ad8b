// SPDX-License-Identifier: MIT
#include "RegexText.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <stdexcept>

#include "Messages.h"
#include "Utf8.h"

namespace yotsubane {
namespace {

// As the replace step's: far above what a name needs.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;

struct TKnownError {
    int code;
    const char* japanese;
};

// The compile errors of patterns typed by hand, and the match limits.
const TKnownError kKnown[] = {
    {PCRE2_ERROR_END_BACKSLASH, "パターンが \\ で終わっています"},
    {PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER, "{} の中の数の順序が逆です"},
    {PCRE2_ERROR_MISSING_SQUARE_BRACKET, "文字クラスを閉じる ] がありません"},
    {PCRE2_ERROR_CLASS_RANGE_ORDER, "文字クラスの範囲の順序が逆です"},
    {PCRE2_ERROR_QUANTIFIER_INVALID, "繰り返しの前に繰り返せるものがありません"},
    {PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS, "閉じる ) がありません"},
    {PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE, "存在しないグループを参照しています"},
    {PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS, "対応する ( のない ) があります"},
    {PCRE2_ERROR_ESCAPE_INVALID_IN_CLASS, "文字クラスの中で使えないエスケープです"},
    {PCRE2_ERROR_UNKNOWN_ESCAPE, "\\ の後ろの文字が認識できません"},
    {PCRE2_ERROR_LOOKBEHIND_NOT_FIXED_LENGTH, "後読みの長さが決まっていません"},
    {PCRE2_ERROR_MISSING_COMMENT_CLOSING, "コメントを閉じる ) がありません"},
    {PCRE2_ERROR_DUPLICATE_SUBPATTERN_NAME, "同じ名前のグループが二つあります"},
    {PCRE2_ERROR_MISSING_NAME_TERMINATOR, "グループ名を閉じる記号がありません"},
    {PCRE2_ERROR_QUANTIFIER_TOO_BIG, "{} の中の数が大きすぎます"},
    {PCRE2_ERROR_MATCHLIMIT, "照合の手数の上限"},
    {PCRE2_ERROR_DEPTHLIMIT, "照合の深さの上限"},
    {PCRE2_ERROR_HEAPLIMIT, "照合に使うメモリの上限"},
    {PCRE2_ERROR_BADREPLACEMENT, "置換文字列の $ の使い方が正しくありません"},
    {PCRE2_ERROR_BADREPESCAPE, "置換文字列のエスケープが正しくありません"},
};

std::string PcreText(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    return length < 0 ? "error " + std::to_string(code)
                      : std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

} // namespace

std::size_t CharacterAt(std::string_view text, std::size_t offset) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size() && i < offset) {
        i += Utf8CharLength(text, i);
        ++count;
    }
    std::size_t total = count;
    for (std::size_t j = i; j < text.size(); j += Utf8CharLength(text, j)) ++total;
    return std::max<std::size_t>(1, std::min(count + 1, total));
}

std::string RegexSyntaxMessage(std::string_view pattern, std::size_t offset, int code) {
    return Format(Text("正規表現が正しくありません（%1 文字目）: %2"),
                  {std::to_string(CharacterAt(pattern, offset)), RegexErrorText(code)});
}

struct TRegexSearch::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_match_data* match = nullptr;
    ~Compiled() {
        pcre2_match_data_free(match);
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

TRegexSearch::TRegexSearch(std::string_view pattern) : compiled_(std::make_unique<Compiled>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    compiled_->code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.empty() ? "" : pattern.data()), pattern.size(),
                      PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    if (!compiled_->code) throw std::invalid_argument(RegexSyntaxMessage(pattern, offset, error));
    pcre2_jit_compile(compiled_->code, PCRE2_JIT_COMPLETE);
    compiled_->context = pcre2_match_context_create(nullptr);
    compiled_->match = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
    if (!compiled_->context || !compiled_->match) throw std::bad_alloc();
    pcre2_set_match_limit(compiled_->context, kMatchLimit);
    pcre2_set_depth_limit(compiled_->context, kDepthLimit);
}

TRegexSearch::~TRegexSearch() = default;

bool TRegexSearch::Found(std::string_view text) const {
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
    return pcre2_match(compiled_->code, subject, text.size(), 0, 0, compiled_->match, compiled_->context) >=
           0;
}

std::string RegexErrorText(int code) {
    if (UsedLanguage() == Language::English) return PcreText(code);
    const auto* known = std::find_if(std::begin(kKnown), std::end(kKnown),
                                     [code](const TKnownError& error) { return error.code == code; });
    return known != std::end(kKnown) ? known->japanese : PcreText(code);
}

} // namespace yotsubane
