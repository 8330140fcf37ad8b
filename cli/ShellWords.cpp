// SPDX-License-Identifier: MIT
#include "ShellWords.h"

namespace yotsubane::cli {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// What a backslash keeps inside double quotes; before anything else it is itself.
bool EscapedInDoubleQuotes(char c) { return c == '"' || c == '\\' || c == '$' || c == '`' || c == '\n'; }

class Splitter {
public:
    Splitter(std::string_view text, bool backslashEscapes) : text_(text), escapes_(backslashEscapes) {}

    std::optional<std::vector<std::string>> Words() {
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (IsBlank(c)) {
                EndWord();
            } else if (c == '\'') {
                if (!SingleQuoted()) return std::nullopt;
            } else if (c == '"') {
                if (!DoubleQuoted()) return std::nullopt;
            } else if (c == '\\' && escapes_) {
                if (at_ >= text_.size()) return std::nullopt;
                const char next = text_[at_++];
                // A backslash and a newline join two lines.
                if (next != '\n') Add(next);
            } else {
                Add(c);
            }
        }
        EndWord();
        return std::move(words_);
    }

private:
    void Add(char c) {
        word_ += c;
        inWord_ = true;
    }
    void EndWord() {
        if (inWord_) words_.push_back(std::move(word_));
        word_.clear();
        inWord_ = false;
    }
    bool SingleQuoted() {
        inWord_ = true;
        const std::size_t end = text_.find('\'', at_);
        if (end == std::string_view::npos) return false;
        word_.append(text_.substr(at_, end - at_));
        at_ = end + 1;
        return true;
    }
    bool DoubleQuoted() {
        inWord_ = true;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            if (c == '\\' && escapes_ && at_ < text_.size() && EscapedInDoubleQuotes(text_[at_])) {
                const char next = text_[at_++];
                if (next != '\n') word_ += next;
                continue;
            }
            word_ += c;
        }
        return false;
    }

    std::string_view text_;
    bool escapes_;
    std::size_t at_ = 0;
    std::string word_;
    bool inWord_ = false;
    std::vector<std::string> words_;
};

} // namespace

std::optional<std::vector<std::string>> SplitShellWords(std::string_view text, bool backslashEscapes) {
    return Splitter(text, backslashEscapes).Words();
}

} // namespace yotsubane::cli
