// Texts and numbers as JSON, for the files and outputs written straight into a buffer: the
// one JSON writer of the program (a tree of a race first would cost its size again).
#pragma once

#include <string>
#include <string_view>

namespace support {

// How a text's control characters and broken bytes are written. Both forms are valid JSON
// and read back as the same text but for the count of U+FFFD; each output keeps the form it
// has always had.
enum class Json_Escapes {
    // \n, \t and \r by name, the other control characters as \u00XX, each byte of a broken
    // UTF-8 sequence as its own U+FFFD: the race files and rate --json.
    Per_Byte,
    // \b and \f by name too, and each broken sequence (support::Broken_Utf8_Length) as one
    // U+FFFD: the back-test's JSON.
    Per_Sequence,
};

// The text in quotes by JSON's rules: the quote, the backslash and the control characters
// escaped, everything else as it is. A text that is not UTF-8 (a file name may be
// anything) has its broken bytes as U+FFFD, so the result is always valid JSON.
void Append_Json_String(std::string& out, std::string_view text,
                        Json_Escapes escapes = Json_Escapes::Per_Byte);

// A number so that it reads back exactly: the shortest digits that do (std::to_chars), laid
// out as the settings file has always had them. Plain decimals while at most 15 digits come
// before the point ("2.0", "0.1", "100000000000000.0": a whole number keeps ".0") and down to
// 0.0001; beyond, one digit before the point and a signed exponent of at least two digits
// ("1e-05", "1e+15", "1.5e+16"). Zero is "0.0" or "-0.0"; a value that is not finite is
// "null", as no JSON number can hold it.
void Append_Json_Number(std::string& out, double value);

} // namespace support
