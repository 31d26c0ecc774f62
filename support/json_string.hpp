// A text as a JSON string, for the files and outputs written straight into a buffer.
#pragma once

#include <string>
#include <string_view>

namespace support {

// The text in quotes by JSON's rules: the quote, the backslash and the control characters
// escaped (\n, \t, \r by name, the others as \u00XX), everything else as it is. A text
// that is not UTF-8 (a file name may be anything) has each broken byte as U+FFFD, so the
// result is always valid JSON.
void Append_Json_String(std::string& out, std::string_view text);

} // namespace support
