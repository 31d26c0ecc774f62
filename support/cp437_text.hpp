// Texts between code page 437, the program's own bytes, and UTF-8, the form a file keeps
// them in, over the table in support/cp437.hpp (the terminal shows the same glyphs).
#pragma once

#include <string>
#include <string_view>

namespace support {

// Each byte as the character a PC shows for it (1 as ☺, 178 as ▓, 0 as a blank).
std::string Utf8_From_Cp437(std::string_view cp437);
// The same, appended to out.
void Append_Utf8_From_Cp437(std::string& out, std::string_view cp437);
// The same, written from out on, which has room for Max_Utf8_Per_Cp437 bytes a character;
// returns the end of what was written.
inline constexpr std::size_t Max_Utf8_Per_Cp437 = 3;
char* Write_Utf8_From_Cp437(std::string_view cp437, char* out);

// The CP437 bytes of a UTF-8 text. Ok is false at the first character that code page 437
// cannot show (or a broken UTF-8 sequence, an overlong form among them, taken as U+FFFD);
// Missing is then that character, Missing_Utf8 its bytes in the text, and Text what came
// before it.
struct Cp437_Text {
    std::string Text;
    bool Ok = true;
    char32_t Missing = 0;
    std::string Missing_Utf8;
};
Cp437_Text Cp437_From_Utf8(std::string_view utf8);

// The same, but a character code page 437 lacks takes its plain form: its Unicode canonical
// decomposition with the combining marks dropped, or its Plain_Letter below. The rule is
// fixed, whatever the locale. The text is composed first (NFC), so a letter and its mark
// written apart give what the letter written whole does; a mark left over after a character
// is dropped with the others. Ok is false only for a character with neither form (a lone
// mark among them).
Cp437_Text Cp437_Plain_From_Utf8(std::string_view utf8);

// The CP437 bytes of one character by the same rule: its own byte, or its plain form, or
// empty when it has neither.
std::string Cp437_Plain_Form(char32_t code_point);

// The same for showing a text of the system's (a path, a reason): a character code page 437
// cannot show becomes "?".
std::string Cp437_Shown(std::string_view utf8);

// The plain form of a letter that has no decomposition: L for Ł, O for Ø, D for Đ, OE for Œ,
// Th for Þ (their small letters likewise) and ae for æ; empty for any other character.
std::string_view Plain_Letter(char32_t letter);

} // namespace support
