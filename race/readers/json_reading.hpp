// What the two JSON readers (the race file and the rating settings file) share: a refusal
// thrown as its problem and caught where the file's one message is made, simdjson's own
// errors as the text's, and a value's token as the file has it. Internal to race/.
#pragma once

#include <simdjson.h>
#include <string>
#include <string_view>

namespace race::json {

struct Refused {
    std::string Problem;
};

// An error of simdjson's where the text itself is broken.
[[noreturn]] inline void Refuse_Text(simdjson::error_code error) {
    throw Refused{error == simdjson::UTF8_ERROR ? "not valid UTF-8" : "not valid JSON"};
}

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

} // namespace race::json
