// The string helpers. Pure functions on their arguments; see strings.hpp for the contract.
#include "support/strings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace support {

namespace {

std::size_t Bounded_Length(int length) {
    // Clamped while still signed: -1 becomes 0 here, where a bare cast would turn it into a huge
    // size.
    return static_cast<std::size_t>(std::clamp(length, 0, Max_Text_Length));
}

bool Is_Capital(char c) {
    return c >= 'A' && c <= 'Z';
}

std::optional<int> Digit_Value(char c, int base) {
    // 99 is beyond either base in use, so a byte that is no digit fails the same test as a digit
    // too large: 'a' is 10, refused in base 10 and taken in base 16.
    int value = 99;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (value >= base) return std::nullopt;
    return value;
}

} // namespace

std::uint8_t Upper_Char(std::uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

std::string Upper_Case(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(Upper_Char(static_cast<std::uint8_t>(c)));
    return result;
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    // The second search cannot fail, since a byte other than a blank was found above.
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string Pad_Right(std::string_view text, int length, char fill) {
    const std::size_t l = Bounded_Length(length);
    std::string result(text.substr(0, l));
    result.resize(l, fill);
    return result;
}

std::string Centre_Text(std::string_view text, int length, char fill) {
    const std::size_t l = Bounded_Length(length);
    const std::size_t d = text.size();
    // Half the excess goes from the front, rounded down: "abcdef" at length 3 starts at (6 - 3) /
    // 2 = 1 and gives "bcd".
    if (d > l) return std::string(text.substr((d - l) / 2, l));
    std::string result(l, fill);
    // As many fill bytes are replaced as the text has, so the length stays l: "ab" in 5 goes in at
    // 1, with one fill byte before it and two after.
    result.replace((l - d) / 2, d, text);
    return result;
}

int First_Capital_Position(std::string_view text) {
    const auto found = std::find_if(text.begin(), text.end(), Is_Capital);
    return found == text.end() ? 0 : static_cast<int>(found - text.begin()) + 1;
}

char First_Capital(std::string_view text) {
    const int position = First_Capital_Position(text);
    return position == 0 ? '\0' : text[static_cast<std::size_t>(position - 1)];
}

std::string Number_To_Text(std::int32_t number) {
    return std::to_string(number);
}

std::string Grouped_Number(long long number, char thousands) {
    const std::string digits = std::to_string(number);
    std::string text;
    const std::size_t sign = digits[0] == '-' ? 1 : 0;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // A separator goes where a multiple of three digits is left, but not before the first
        // digit: in "-123456" six are left at k = 1, which is the sign's own index plus nothing,
        // so k > sign holds it back.
        if (thousands != '\0' && k > sign && (digits.size() - k) % 3 == 0) text += thousands;
        text += digits[k];
    }
    return text;
}

std::string Count_Text(long long count, std::string_view one, std::string_view many,
                       char thousands) {
    std::string text = Grouped_Number(count, thousands);
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}

std::string Real_To_Text(double number, int decimals) {
    // printf rounds a half to even; a message that quotes a range wants 2.5 shown as 3.
    const int d = std::clamp(decimals, 0, 15);
    const double scale = std::pow(10.0, d);
    double rounded = std::round(number * scale) / scale;
    if (!std::isfinite(rounded)) rounded = number; // too large to scale: already whole
    if (rounded == 0.0) rounded = 0.0;             // no "-0"
    // Room for the longest finite double: 309 digits, a sign, a point and 15 decimals. The text
    // returned is still cut to Max_Text_Length.
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", d, rounded);
    return std::string(buffer, static_cast<std::size_t>(std::clamp(n, 0, Max_Text_Length)));
}

std::optional<std::int32_t> Read_Number(std::string_view text, bool hex_allowed) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (hex_allowed && i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // Also reached by a text of blanks, a lone sign or a lone "$".
    if (i == text.size()) return std::nullopt; // no digit at all

    // The magnitude may reach 2^31 only for a negative number; stop as soon as it passes.
    constexpr std::int64_t Limit = std::int64_t{1} << 31;
    // 64 bits wide, because a magnitude of at most 2^31 is multiplied by up to 16 before the limit
    // is tested.
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const auto digit = Digit_Value(text[i], base);
        if (!digit) return std::nullopt; // any other byte, a trailing blank too
        magnitude = magnitude * base + *digit;
        if (magnitude > Limit) return std::nullopt;
    }
    // "-2147483648" passes and "2147483648" does not; "$FFFFFFFF" was refused in the loop, not
    // read as -1.
    if (!negative && magnitude == Limit) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int16_t Text_To_Integer(std::string_view text) {
    // Wraps modulo 65536: "40000" gives -25536 and "$FFFF" gives -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(Text_To_Long(text)));
}

std::int32_t Text_To_Long(std::string_view text) {
    return Read_Number(text, true).value_or(0);
}

} // namespace support
