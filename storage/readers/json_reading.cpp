// The readers' shared checks: a value no key of ours names, checked whole through simdjson
// (its numbers by the grammar walk below); and, for a text already refused, where it first
// stops being JSON or UTF-8, found by walking the grammar of RFC 8259 byte by byte
// (simdjson says that a text is broken, not where). libunistring says what valid UTF-8 is.
#include "storage/readers/json_reading.hpp"

#include <cstdint>
#include <unistr.h>
#include <vector>

#include "support/shown_text.hpp"

namespace storage::json {

namespace od = simdjson::ondemand;

void Refuse_Text(simdjson::error_code error) {
    if (error == simdjson::UTF8_ERROR) throw Refused{"not valid UTF-8"};
    if (error == simdjson::DEPTH_ERROR) throw Refused{std::string(Nested_Too_Deeply)};
    throw Refused{"not valid JSON"};
}

std::string Twice(std::string_view key) {
    return "\"" + support::Shown_Token(key) + "\" appears twice";
}

std::string_view Key_Of(od::field& field) {
    // The parser has checked that every string of the text ends in a quote.
    const char* raw = field.key().raw();
    const char* end = raw;
    while (*end != '"' && *end != '\\') ++end;
    if (*end == '"') return {raw, static_cast<std::size_t>(end - raw)};
    return Get(field.unescaped_key());
}

void Check_Value(od::value& value, int depth, std::string_view prefix) {
    const od::json_type type = Get(value.type());
    if ((type == od::json_type::object || type == od::json_type::array) && depth > Max_Depth)
        throw Refused{std::string(prefix) + std::string(Nested_Too_Deeply)};
    switch (type) {
    case od::json_type::object: {
        Key_Set keys;
        for (auto entry : Get(value.get_object())) {
            od::field field = Get(std::move(entry));
            const std::string_view key = Get(field.unescaped_key());
            if (!keys.Insert(key)) throw Refused{std::string(prefix) + Twice(key)};
            od::value item = field.value();
            Check_Value(item, depth + 1, prefix);
        }
        return;
    }
    case od::json_type::array:
        for (auto element : Get(value.get_array())) {
            od::value item = Get(std::move(element));
            Check_Value(item, depth + 1, prefix);
        }
        return;
    case od::json_type::string:
        Get(value.get_string());
        return;
    case od::json_type::number:
        // simdjson's own reading of a number refuses some that are JSON (beyond 64 bits, or
        // past a double's range), which only a key of ours may do; so the grammar judges the
        // token, which starts as a number does, or simdjson would not call it one.
        if (First_Syntax_Problem(Trimmed(value.raw_json_token()))) throw Refused{"not valid JSON"};
        return;
    case od::json_type::boolean:
        Get(value.get_bool());
        return;
    case od::json_type::null:
        if (!Get(value.is_null())) throw Refused{"not valid JSON"};
        return;
    }
}

namespace {

// A walk over the grammar that stops at the first byte no JSON text could have there.
class Syntax_Checker {
public:
    explicit Syntax_Checker(std::string_view text) : Text_(text) {}

    std::optional<Syntax_Problem> Run() {
        enum class Want { Value, Value_Or_Close, Key, Key_Or_Close, Colon, After_Value };
        Want want = Want::Value;
        std::vector<char> open; // the closing bracket of each container we are in
        for (;;) {
            while (At_ < Text_.size() && Is_Blank(Text_[At_])) ++At_;
            if (At_ == Text_.size()) {
                if (want == Want::After_Value && open.empty()) return std::nullopt;
                return Syntax_Problem{At_, false}; // it ends early
            }
            const char c = Text_[At_];
            switch (want) {
            case Want::Value_Or_Close:
            case Want::Key_Or_Close:
                if (c == open.back()) {
                    open.pop_back();
                    ++At_;
                    want = Want::After_Value;
                    continue;
                }
                want = want == Want::Key_Or_Close ? Want::Key : Want::Value;
                break;
            default:
                break;
            }
            switch (want) {
            case Want::Value:
                if (c == '{' || c == '[') {
                    open.push_back(c == '{' ? '}' : ']');
                    ++At_;
                    want = c == '{' ? Want::Key_Or_Close : Want::Value_Or_Close;
                    continue;
                }
                if (!Scalar()) return Problem_;
                want = Want::After_Value;
                break;
            case Want::Key:
                if (c != '"') return Bad();
                if (!String()) return Problem_;
                want = Want::Colon;
                break;
            case Want::Colon:
                if (c != ':') return Bad();
                ++At_;
                want = Want::Value;
                break;
            case Want::After_Value:
                if (open.empty()) return Bad(); // something after the text's one value
                if (c == ',') {
                    ++At_;
                    want = open.back() == '}' ? Want::Key : Want::Value;
                } else if (c == open.back()) {
                    open.pop_back();
                    ++At_;
                } else {
                    return Bad();
                }
                break;
            default:
                break;
            }
        }
    }

private:
    static bool Is_Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

    // The length of the UTF-8 character at at, 0 when the bytes there are none.
    std::size_t Character_Length(std::size_t at) const {
        ucs4_t code = 0;
        const int length = u8_mbtoucr(
            &code, reinterpret_cast<const std::uint8_t*>(Text_.data() + at), Text_.size() - at);
        return length > 0 ? static_cast<std::size_t>(length) : 0;
    }

    // The byte at at_ is wrong here: a broken UTF-8 character, or JSON that is wrong.
    std::optional<Syntax_Problem> Bad() {
        const auto byte = static_cast<unsigned char>(Text_[At_]);
        Problem_ = Syntax_Problem{At_, byte >= 0x80 && Character_Length(At_) == 0};
        return Problem_;
    }
    bool Fail() {
        if (At_ == Text_.size()) {
            Problem_ = Syntax_Problem{At_, false};
        } else {
            Bad();
        }
        return false;
    }

    [[nodiscard]] bool Scalar() {
        const char c = Text_[At_];
        if (c == '"') return String();
        if (c == '-' || Is_Digit(c)) return Number();
        for (const std::string_view literal : {"true", "false", "null"}) {
            if (c != literal[0]) continue;
            for (const char expected : literal) {
                if (At_ == Text_.size() || Text_[At_] != expected) return Fail();
                ++At_;
            }
            return true;
        }
        Bad();
        return false;
    }

    [[nodiscard]] bool Digits() {
        if (At_ == Text_.size() || !Is_Digit(Text_[At_])) return Fail();
        while (At_ < Text_.size() && Is_Digit(Text_[At_])) ++At_;
        return true;
    }

    // What follows a number is for the caller to judge: "01" goes wrong at its "1".
    [[nodiscard]] bool Number() {
        if (Text_[At_] == '-') ++At_;
        if (At_ < Text_.size() && Text_[At_] == '0') {
            ++At_;
        } else if (!Digits()) {
            return false;
        }
        if (At_ < Text_.size() && Text_[At_] == '.') {
            ++At_;
            if (!Digits()) return false;
        }
        if (At_ < Text_.size() && (Text_[At_] == 'e' || Text_[At_] == 'E')) {
            ++At_;
            if (At_ < Text_.size() && (Text_[At_] == '+' || Text_[At_] == '-')) ++At_;
            if (!Digits()) return false;
        }
        return true;
    }

    // Four hex digits of a \u escape, as their value, or -1.
    long Hex4() {
        long value = 0;
        for (int i = 0; i < 4; ++i) {
            if (At_ == Text_.size()) return Fail(), -1;
            const char c = Text_[At_];
            const int digit = Is_Digit(c)              ? c - '0'
                              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : -1;
            if (digit < 0) return Fail(), -1;
            value = value * 16 + digit;
            ++At_;
        }
        return value;
    }

    // A \uXXXX escape at at_ (its backslash), and its low half where it is a high
    // surrogate. An unpaired half is wrong at the backslash of its escape.
    [[nodiscard]] bool Unicode_Escape() {
        const std::size_t escape = At_;
        At_ += 2;
        const long value = Hex4();
        if (value < 0) return false;
        if (value >= 0xDC00 && value <= 0xDFFF) {
            At_ = escape;
            return Fail();
        }
        if (value < 0xD800 || value > 0xDBFF) return true;
        const std::size_t low = At_;
        if (At_ == Text_.size()) return Fail();
        if (Text_[At_] != '\\') return Fail();
        if (++At_ == Text_.size()) return Fail();
        if (Text_[At_] != 'u') {
            At_ = low;
            return Fail();
        }
        ++At_;
        const long second = Hex4();
        if (second < 0) return false;
        if (second < 0xDC00 || second > 0xDFFF) {
            At_ = low;
            return Fail();
        }
        return true;
    }

    [[nodiscard]] bool String() {
        ++At_; // the opening quote
        for (;;) {
            if (At_ == Text_.size()) return Fail();
            const auto byte = static_cast<unsigned char>(Text_[At_]);
            if (byte == '"') {
                ++At_;
                return true;
            }
            if (byte < 0x20) return Fail(); // a control character must be escaped
            if (byte == '\\') {
                if (At_ + 1 == Text_.size()) {
                    ++At_;
                    return Fail();
                }
                const char escaped = Text_[At_ + 1];
                if (escaped == 'u') {
                    if (!Unicode_Escape()) return false;
                    continue;
                }
                ++At_;
                if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos)
                    return Fail();
                ++At_;
                continue;
            }
            if (byte < 0x80) {
                ++At_;
                continue;
            }
            const std::size_t length = Character_Length(At_);
            if (length == 0) return Fail();
            At_ += length;
        }
    }

    std::string_view Text_;
    std::size_t At_ = 0;
    std::optional<Syntax_Problem> Problem_;
};

} // namespace

std::optional<Syntax_Problem> First_Syntax_Problem(std::string_view text) {
    return Syntax_Checker(text).Run();
}

std::string Syntax_Problem_Text(std::string_view text, const Syntax_Problem& problem) {
    const std::string_view before = text.substr(0, problem.Offset);
    std::size_t line = 1, line_start = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    // Every byte before the problem is valid UTF-8: a character is a byte that does not
    // continue one.
    std::size_t column = 1;
    for (std::size_t i = line_start; i < before.size(); ++i)
        if ((static_cast<unsigned char>(before[i]) & 0xC0) != 0x80) ++column;
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
           (problem.Utf8 ? "not valid UTF-8" : "not valid JSON");
}

std::string_view Without_Byte_Order_Mark(std::string_view text) {
    constexpr std::string_view Mark = "\xEF\xBB\xBF";
    return text.starts_with(Mark) ? text.substr(Mark.size()) : text;
}

std::string Refusal_Problem(std::string_view text, const Refused& refused) {
    if (const auto problem = First_Syntax_Problem(text)) return Syntax_Problem_Text(text, *problem);
    return refused.Problem;
}

} // namespace storage::json
