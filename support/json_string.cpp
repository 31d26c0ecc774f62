// The JSON writer's texts and numbers: libunistring tells valid UTF-8 from broken bytes,
// std::to_chars finds a number's shortest digits; this file only lays them out.
#include "support/json_string.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <unistr.h>

#include "support/broken_utf8.hpp"

namespace support {

void Append_Json_String(std::string& out, std::string_view text, Json_Escapes escapes) {
    constexpr char Hex[] = "0123456789abcdef";
    const bool per_sequence = escapes == Json_Escapes::Per_Sequence;
    out += '"';
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        const std::uint8_t c = bytes[at];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (per_sequence && c == '\b') {
            out += "\\b";
        } else if (per_sequence && c == '\f') {
            out += "\\f";
        } else if (c < 0x20) {
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        } else if (c >= 0x80) {
            ucs4_t code = 0;
            const int length = u8_mbtoucr(&code, bytes + at, text.size() - at);
            if (length > 0) {
                out.append(text.substr(at, static_cast<std::size_t>(length)));
                at += static_cast<std::size_t>(length);
            } else {
                out += "\uFFFD";
                at += per_sequence ? Broken_Utf8_Length(text.substr(at)) : 1;
            }
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++at;
    }
    out += '"';
}

void Append_Json_Number(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (std::signbit(value)) out += '-';
    if (value == 0) {
        out += "0.0";
        return;
    }
    // The shortest digits in scientific form, "d.ddde+XX", taken apart into the digits and
    // the place of the point: the value is 0.digits times ten to the point.
    char scientific[32];
    const std::to_chars_result written =
        std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                      std::chars_format::scientific);
    const std::string_view text(scientific, static_cast<std::size_t>(written.ptr - scientific));
    const std::size_t e_at = text.find('e');
    std::string digits(text.substr(0, e_at));
    if (digits.size() > 1) digits.erase(1, 1); // the point after the first digit
    const std::string_view exponent = text.substr(e_at + 1);
    int power = 0;
    std::from_chars(exponent.data() + (exponent.front() == '+'), exponent.data() + exponent.size(),
                    power);
    const int count = static_cast<int>(digits.size());
    const int point = power + 1;
    constexpr int Most_Whole_Digits = 15, Fewest_Places = -4;

    if (count <= point && point <= Most_Whole_Digits) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
        out += ".0";
    } else if (0 < point && point <= Most_Whole_Digits) {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    } else if (Fewest_Places < point && point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out += digits.front();
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += exponent; // to_chars's own: a sign and at least two digits
    }
}

} // namespace support
