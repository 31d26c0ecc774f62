// Small functions on texts and numbers that the application, the field engine and the pick
// list share. Texts are CP437 bytes; every function takes its text by view, returns a new
// value, keeps no state and reports no error. Returned texts are at most 255 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace support {

inline constexpr int Max_Text_Length = 255;

// Letters a..z become A..Z; every other byte, accented letters included, stays as it is.
std::uint8_t Upper_Char(std::uint8_t c);
std::string Upper_Case(std::string_view text);

// The text without blanks (spaces) at either end; a tab or any other byte counts as text.
std::string Trimmed(std::string_view text);

// Exactly length bytes (0..255): the start of the text, then fill up to length.
std::string Pad_Right(std::string_view text, int length, char fill);

// Exactly length bytes (0..255) of fill with the text in the middle; an odd spare fill
// byte goes to the right. A text longer than length keeps its middle.
std::string Centre_Text(std::string_view text, int length, char fill);

// 1-based position of the first byte A..Z, or 0 when there is none.
int First_Capital_Position(std::string_view text);
// That byte, or '\0' when there is none.
char First_Capital(std::string_view text);

// Decimal, a leading "-" when negative, no padding.
std::string Number_To_Text(std::int32_t number);
// Decimal with its digits grouped in threes by the thousands separator: "12,500",
// "-1,500"; a separator of '\0' groups nothing.
std::string Grouped_Number(long long number, char thousands);
// A count and its noun, singular for exactly one: "1 row", "0 rows", "3 runners"; with a
// thousands separator, its digits grouped: "12,500 races".
std::string Count_Text(long long count, std::string_view one, std::string_view many,
                       char thousands = '\0');

// Decimal rounded to decimals places (half away from zero), no leading blanks.
std::string Real_To_Text(double number, int decimals);

// The number a text holds: leading blanks, an optional sign, then decimal digits or (when
// hex_allowed) "$" and hexadecimal digits, and nothing after the last digit. Nothing when
// the text is no number or one beyond the 32-bit signed range.
std::optional<std::int32_t> Read_Number(std::string_view text, bool hex_allowed);
// Read_Number with "$" allowed, and 0 for no number. Text_To_Integer keeps the low 16 bits.
std::int16_t Text_To_Integer(std::string_view text);
std::int32_t Text_To_Long(std::string_view text);

} // namespace support
