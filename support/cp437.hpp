// Code page 437, the PC's character set, to and from Unicode. Texts inside the program are
// CP437 bytes; UTF-8 exists only at the terminal and in test output.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace support {

extern const std::array<char32_t, 256> Cp437_To_Unicode;

// The CP437 byte that shows this code point, or -1 when code page 437 has none.
int Unicode_To_Cp437(char32_t code_point);

std::string Utf8(char32_t code_point);
// The same, added to the end of out (no string of its own: the renderer does this per cell).
void Append_Utf8(std::string& out, char32_t code_point);

} // namespace support
