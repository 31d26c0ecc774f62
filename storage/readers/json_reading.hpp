// What the JSON readers of our files (the race file, the rating settings file, and the
// form model file's reader, which is to use it too) share: one limit to how deep a text
// may nest, a refusal thrown as its problem and caught where the file's one message is
// made, simdjson's own errors as the text's, a value's token as the file has it, the check
// of a value no key of ours names, the keys of an object seen once, and where a broken
// text first goes wrong. For those readers only, not for the rest of the program.
//
// The readers take a text as JSON only as a whole: simdjson checks every value they visit
// (and they visit them all, those of unknown keys too), and a refused text is looked at
// once more by First_Syntax_Problem, so that a broken file is named by its first bad byte
// rather than by whatever the reader met before it.
#pragma once

#include <cstddef>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <unordered_set>

namespace storage::json {

struct Refused {
    std::string Problem;
};

// How many objects and arrays deep a text may nest, the text's own object being depth 1:
// no file of ours nests more than 5 deep, and a value no key of ours names is checked by recursion,
// one stack frame a level, so that a hostile file cannot run the stack out. simdjson's own checks
// (in a debug build) hold below its limit of 1024. Every reader of ours uses this.
inline constexpr int Max_Depth = 64;
inline constexpr std::string_view Nested_Too_Deeply = "nested too deeply";

// An error of simdjson's where the text itself is broken (or nested deeper than it goes).
[[noreturn]] void Refuse_Text(simdjson::error_code error);

inline void Check(simdjson::error_code error) {
    if (error != simdjson::SUCCESS) Refuse_Text(error);
}

template <typename T> T Get(simdjson::simdjson_result<T>&& result) {
    T value{};
    Check(std::move(result).get(value));
    return value;
}

// A number's token without the blanks simdjson leaves after it.
inline std::string Trimmed(std::string_view token) {
    while (!token.empty() && (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' ||
                              token.back() == '\t'))
        token.remove_suffix(1);
    return std::string(token);
}

// The keys of one object, so that a key given twice is refused. Only keys the reader has
// no bit for come here, and an object of ours has none, so a file as written never fills
// one. The views point into the parser's string buffer, which holds the whole document.
class Key_Set {
public:
    // False when the key was there already.
    [[nodiscard]] bool Insert(std::string_view key) {
        if (!Keys_) Keys_.emplace();
        return Keys_->insert(key).second;
    }

private:
    std::optional<std::unordered_set<std::string_view>> Keys_;
};

// The problem of a key seen twice, as "\"meeting\" appears twice".
std::string Twice(std::string_view key);

// Checks a value the reader has no use for as JSON, whole: every string, number and
// literal in it, no key twice in any of its objects, and no object or array in it deeper
// than Max_Depth. depth is the value's own (2 for a key of the text's object). prefix starts a
// refusal's problem with where the value is ("runner 3: ").
void Check_Value(simdjson::ondemand::value& value, int depth, std::string_view prefix);

// A field's key as the file has it, without a copy where it has no escapes.
std::string_view Key_Of(simdjson::ondemand::field& field);

// Where a text first stops being JSON (RFC 8259) or UTF-8.
struct Syntax_Problem {
    std::size_t Offset = 0; // of the first bad byte; the text's size where it ends early
    bool Utf8 = false;      // a byte that is not UTF-8, rather than UTF-8 that is not JSON
};
std::optional<Syntax_Problem> First_Syntax_Problem(std::string_view text);

// "line 12, column 5: not valid JSON" for the problem, lines counted from 1 by '\n',
// columns in characters from 1.
std::string Syntax_Problem_Text(std::string_view text, const Syntax_Problem& problem);

// The text without a byte-order mark at its start.
std::string_view Without_Byte_Order_Mark(std::string_view text);

// The message of a refusal of text: the first syntax problem if it has one (a broken file
// is named by that, whatever the reader met first), else the reader's own.
std::string Refusal_Problem(std::string_view text, const Refused& refused);

} // namespace storage::json
