// SPDX-License-Identifier: MIT
#pragma once
// Just enough of JSON to read back what the command line writes: objects,
// arrays, strings, integers, true, false and null. Strict: anything else,
// a raw control character in a string or text after the value fails.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace yotsubane::test {

// Parses JSON text by recursive descent into a tree of JsonValue, which tests then query by key
// and type. JsonReader::Parse is the way in: it reads one value, and Value picks the method for
// its kind from the first character, with Object and Array calling Value again for their members.
// The methods share one position that only moves forward. A failure is returned as an empty
// optional and passed straight up, so no partial tree gets out.
struct JsonValue;
using JsonObject = std::map<std::string, JsonValue>;
using JsonArray = std::vector<JsonValue>;

struct JsonValue {
    // The alternative held is the JSON type. The accessors below use std::get, so asking for the
    // wrong type throws std::bad_variant_access, which fails the test instead of yielding a
    // default.
    std::variant<std::nullptr_t, bool, long long, std::string, JsonArray, JsonObject> value;

    const std::string& Text() const { return std::get<std::string>(value); }
    bool Bool() const { return std::get<bool>(value); }
    long long Number() const { return std::get<long long>(value); }
    const JsonObject& Object() const { return std::get<JsonObject>(value); }
    // Throws std::out_of_range when the key is absent; use Has first where that is a valid case.
    const JsonValue& operator[](const std::string& key) const { return Object().at(key); }
    // True for a key whose value is null as well.
    bool Has(const std::string& key) const { return Object().contains(key); }
};

// Each reading method starts at pos_ and leaves it just past what it took. After a failure pos_ is
// not put back, so a caller must give up and not try another reading.
class JsonReader {
public:
    // The one value `text` holds; none when it is not JSON.
    static std::optional<JsonValue> Parse(std::string_view text) {
        JsonReader reader(text);
        auto value = reader.Value();
        reader.Blank();
        // Text left after the value fails the whole parse, so "1 2" gives none.
        if (!value || reader.pos_ != text.size()) return std::nullopt;
        return value;
    }

private:
    explicit JsonReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end matches nothing the callers look for, so they can test a character
    // without checking for the end first.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    void Blank() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++pos_;
    }
    // Skips blanks even when it then fails, but never passes a character other than c.
    bool Take(char c) {
        Blank();
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    // What follows the word isn't checked here: in "truex" the word is taken, and the caller fails
    // on the "x".
    bool Word(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    std::optional<JsonValue> Value() {
        Blank();
        const char c = Peek();
        if (c == '{') return Object();
        if (c == '[') return Array();
        if (c == '"') {
            auto text = String();
            if (!text) return std::nullopt;
            return JsonValue{std::move(*text)};
        }
        if (Word("true")) return JsonValue{true};
        if (Word("false")) return JsonValue{false};
        if (Word("null")) return JsonValue{nullptr};
        // Whatever matched nothing above, the end of the text included, fails in Integer for want
        // of a digit.
        return Integer();
    }

    std::optional<JsonValue> Integer() {
        const std::size_t start = pos_;
        if (Peek() == '-') ++pos_;
        while (Peek() >= '0' && Peek() <= '9') ++pos_;
        // Fails without a digit, be it nothing at all or a lone minus. A fraction such as "1.5"
        // stops after the 1, and the caller then fails on the dot.
        if (pos_ == start || text_[pos_ - 1] == '-') return std::nullopt;
        return JsonValue{std::stoll(std::string(text_.substr(start, pos_ - start)))};
    }

    std::optional<JsonValue> Object() {
        ++pos_;
        JsonObject object;
        if (Take('}')) return JsonValue{std::move(object)};
        do {
            Blank();
            // String expects the quote right at pos_ and skips no blanks itself.
            auto key = String();
            if (!key || !Take(':')) return std::nullopt;
            auto value = Value();
            // A repeated key fails, since the map would otherwise keep the first value and hide
            // the second.
            if (!value || object.contains(*key)) return std::nullopt;
            object.emplace(std::move(*key), std::move(*value));
        } while (Take(','));
        if (!Take('}')) return std::nullopt;
        return JsonValue{std::move(object)};
    }

    std::optional<JsonValue> Array() {
        ++pos_;
        JsonArray array;
        if (Take(']')) return JsonValue{std::move(array)};
        // After a comma another value must follow, so "[1,]" fails: Value finds no value at the
        // bracket.
        do {
            auto value = Value();
            if (!value) return std::nullopt;
            array.push_back(std::move(*value));
        } while (Take(','));
        if (!Take(']')) return std::nullopt;
        return JsonValue{std::move(array)};
    }

    std::optional<unsigned> Hex4() {
        if (pos_ + 4 > text_.size()) return std::nullopt;
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            // Four bits per digit, the highest first: "20AC" gives 0x2, 0x20, 0x20A, 0x20AC.
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return code;
    }

    // The first byte carries the length and the top bits, each later byte six more: 0x3042 becomes
    // E3 81 82. String lets no lone surrogate get here.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::optional<std::string> String() {
        if (Peek() != '"') return std::nullopt;
        ++pos_;
        std::string out;
        while (!AtEnd()) {
            const char c = text_[pos_++];
            if (c == '"') return out;
            // The cast matters where char is signed: the bytes of UTF-8 beyond ASCII would be
            // negative and count as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (AtEnd()) return std::nullopt;
            const char e = text_[pos_++];
            switch (e) {
            case '"':
            case '\\':
            case '/': out += e; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto code = Hex4();
                if (!code) return std::nullopt;
                std::uint32_t full = *code;
                if (full >= 0xD800 && full < 0xDC00) {
                    // A high surrogate is only half a character, so a second escape with the low
                    // half must follow directly.
                    if (!Word("\\u")) return std::nullopt;
                    const auto low = Hex4();
                    if (!low || *low < 0xDC00 || *low >= 0xE000) return std::nullopt;
                    // Each half gives ten bits: D83D and DE00 make 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    full = 0x10000 + ((full - 0xD800) << 10) + (*low - 0xDC00);
                } else if (full >= 0xDC00 && full < 0xE000) {
                    return std::nullopt;
                }
                AppendUtf8(out, full);
                break;
            }
            default: return std::nullopt;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    // Not owned, but Parse copies what it keeps, so the result may outlive the text.
    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace yotsubane::test
