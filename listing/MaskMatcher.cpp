// SPDX-License-Identifier: MIT
#include "MaskMatcher.h"
#include "platform/Messages.h"

#include <bitset>
#include <optional>
#include <variant>
#include <vector>

#include "platform/Utf8.h"

namespace yotsubane {
namespace {

constexpr std::size_t kMaxStarRuns = 30;

// The bytes that one position of the piece accepts.
using ByteSet = std::bitset<256>;
// The fixed-length run of positions between two stars.
using Segment = std::vector<ByteSet>;

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

ByteSet AnyByte() { return ByteSet().set(); }

ByteSet OneByte(char c) { return ByteSet().set(Byte(c)); }

ByteSet LetterEitherCase(char c) { return OneByte(AsciiUpper(c)).set(Byte(AsciiLower(c))); }

// The 1-based position, in characters, of the character at `offset`.
std::size_t CharPosition(std::string_view piece, std::size_t offset) {
    return Utf8CharCount(piece.substr(0, offset)) + 1;
}

struct Fault {
    std::size_t offset;
};

// Reads "[...]" starting at its "[". Members are taken in upper case; a
// multi-byte character holds a member's place but adds no byte.
class SetReader {
public:
    SetReader(std::string_view piece, std::size_t open) : piece_(piece), open_(open), at_(open + 1) {}

    // The accepted bytes and the offset past "]", or the faulty offset.
    std::variant<std::pair<ByteSet, std::size_t>, Fault> Read() {
        const bool invert = at_ < piece_.size() && piece_[at_] == '!';
        if (invert) ++at_;
        while (at_ < piece_.size() && piece_[at_] != ']')
            if (const auto fault = ReadMember()) return *fault;
        if (at_ >= piece_.size()) return Fault{open_};
        if (!haveMember_) return Fault{at_};
        return std::pair{Tested(invert), at_ + 1};
    }

private:
    std::optional<Fault> ReadMember() {
        if (piece_[at_] == '-' && !afterSingle_) return Fault{at_};
        const std::size_t first = at_;
        const std::size_t firstLength = Utf8CharLength(piece_, first);
        at_ += firstLength;
        haveMember_ = true;
        if (IsRangeDash()) {
            ReadRangeEnd(first, firstLength);
        } else {
            if (firstLength == 1) members_.set(Byte(AsciiUpper(piece_[first])));
            afterSingle_ = true;
        }
        return std::nullopt;
    }

    // A "-" followed by "]" is a member of its own, not a range.
    bool IsRangeDash() const {
        return at_ + 1 < piece_.size() && piece_[at_] == '-' && piece_[at_ + 1] != ']';
    }

    void ReadRangeEnd(std::size_t first, std::size_t firstLength) {
        const std::size_t last = at_ + 1;
        const std::size_t lastLength = Utf8CharLength(piece_, last);
        at_ = last + lastLength;
        afterSingle_ = false;
        if (firstLength != 1 || lastLength != 1) return;
        const unsigned low = Byte(AsciiUpper(piece_[first]));
        const unsigned high = Byte(AsciiUpper(piece_[last]));
        for (unsigned b = low; b <= high; ++b) members_.set(b);
    }

    // The tested byte is taken in upper case too, so fold that in here.
    ByteSet Tested(bool invert) const {
        ByteSet accepted;
        for (unsigned b = 0; b < 256; ++b)
            accepted[b] = members_[Byte(AsciiUpper(static_cast<char>(b)))] != invert;
        return accepted;
    }

    std::string_view piece_;
    std::size_t open_;
    std::size_t at_;
    ByteSet members_;
    bool haveMember_ = false;
    bool afterSingle_ = false; // a "-" here would have a character before it
};

} // namespace

TMaskError::TMaskError(const std::string& piece, std::size_t position)
    : std::runtime_error(
          Format(Text("%1 番目の文字（'%2'）は正しくないマスク文字です"), {std::to_string(position), piece})),
      position_(position) {}

TMaskError::TMaskError(std::size_t position, const std::string& message)
    : std::runtime_error(message), position_(position) {}

bool IsRegexMask(std::string_view text) { return text.starts_with(kRegexMaskPrefix); }

// The piece as segments separated by stars, or the position of its fault.
struct TMask::Compiled {
    std::vector<Segment> segments; // one more than there are star runs
    std::size_t faultPosition = 0; // 0: the piece is well formed

    explicit Compiled(std::string_view piece);
    bool Matches(std::string_view name) const;

private:
    std::optional<Fault> Parse(std::string_view piece);
    std::size_t ReadStarRun(std::string_view piece, std::size_t at);
    void ReadCharacter(std::string_view piece, std::size_t at, std::size_t length);
};

TMask::Compiled::Compiled(std::string_view piece) {
    if (const auto fault = Parse(piece)) {
        segments.clear();
        faultPosition = CharPosition(piece, fault->offset);
    }
}

std::optional<Fault> TMask::Compiled::Parse(std::string_view piece) {
    segments.emplace_back();
    std::size_t at = 0;
    while (at < piece.size()) {
        const char c = piece[at];
        if (c == '*') {
            if (segments.size() > kMaxStarRuns) return Fault{at};
            at = ReadStarRun(piece, at);
        } else if (c == '?') {
            segments.back().push_back(AnyByte());
            ++at;
        } else if (c == '[') {
            auto set = SetReader(piece, at).Read();
            if (const auto* fault = std::get_if<Fault>(&set)) return *fault;
            const auto& [bytes, next] = std::get<0>(set);
            segments.back().push_back(bytes);
            at = next;
        } else {
            const std::size_t length = Utf8CharLength(piece, at);
            ReadCharacter(piece, at, length);
            at += length;
        }
    }
    return std::nullopt;
}

// A star with the stars and question marks after it: the question marks are
// dropped, so the whole run is one star.
std::size_t TMask::Compiled::ReadStarRun(std::string_view piece, std::size_t at) {
    while (at < piece.size() && (piece[at] == '*' || piece[at] == '?')) ++at;
    segments.emplace_back();
    return at;
}

void TMask::Compiled::ReadCharacter(std::string_view piece, std::size_t at, std::size_t length) {
    auto& segment = segments.back();
    if (length > 1) {
        for (std::size_t i = 0; i < length; ++i) segment.push_back(OneByte(piece[at + i]));
    } else {
        segment.push_back(LetterEitherCase(piece[at]));
    }
}

namespace {

bool MatchesAt(const Segment& segment, std::string_view name, std::size_t at) {
    for (std::size_t i = 0; i < segment.size(); ++i)
        if (!segment[i][Byte(name[at + i])]) return false;
    return true;
}

// The leftmost place in [from, limit] where the segment matches, or npos.
std::size_t FindSegment(const Segment& segment, std::string_view name, std::size_t from, std::size_t limit) {
    for (std::size_t at = from; at <= limit; ++at)
        if (MatchesAt(segment, name, at)) return at;
    return std::string_view::npos;
}

} // namespace

// Segments have fixed lengths, so taking each middle one at its leftmost
// place leaves the most room for the rest: no backtracking is needed.
bool TMask::Compiled::Matches(std::string_view name) const {
    const Segment& first = segments.front();
    if (segments.size() == 1) return name.size() == first.size() && MatchesAt(first, name, 0);
    const Segment& last = segments.back();
    if (name.size() < first.size() + last.size() || !MatchesAt(first, name, 0)) return false;
    const std::size_t tail = name.size() - last.size();
    std::size_t at = first.size();
    for (std::size_t i = 1; i + 1 < segments.size(); ++i) {
        const Segment& middle = segments[i];
        if (at + middle.size() > tail) return false;
        const std::size_t found = FindSegment(middle, name, at, tail - middle.size());
        if (found == std::string_view::npos) return false;
        at = found + middle.size();
    }
    return MatchesAt(last, name, tail);
}

TMask::TMask(std::string piece) : piece_(std::move(piece)) {}
TMask::~TMask() = default;
TMask::TMask(TMask&&) noexcept = default;
TMask& TMask::operator=(TMask&&) noexcept = default;

bool TMask::Matches(std::string_view name) const {
    if (IsRegexMask(piece_)) {
        if (!regex_ && regexError_.empty()) try {
                regex_ =
                    std::make_unique<TRegexSearch>(std::string_view(piece_).substr(kRegexMaskPrefix.size()));
            } catch (const std::invalid_argument& e) {
                regexError_ = e.what();
            }
        if (!regex_) throw TMaskError(kRegexMaskPrefix.size() + 1, regexError_);
        return regex_->Found(name);
    }
    if (!compiled_) compiled_ = std::make_unique<Compiled>(piece_);
    if (compiled_->faultPosition != 0) throw TMaskError(piece_, compiled_->faultPosition);
    return compiled_->Matches(name);
}

bool MatchesMask(std::string_view name, std::string_view piece) {
    return TMask(std::string(piece)).Matches(name);
}

} // namespace yotsubane
