// A field of a CSV row: see csv_field.hpp.
#include "support/csv_field.hpp"

#include <algorithm>

namespace support {

// The cast matters where char is signed: bytes from 0x80 up would be negative, pass as control
// characters and get quoted for nothing.
bool Csv_Needs_Quotes(std::string_view field) {
    return std::any_of(field.begin(), field.end(), [](char c) {
        return c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

void Append_Csv_Field(std::string& out, std::string_view field) {
    if (!Csv_Needs_Quotes(field)) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        // Doubled inside the quotes: a"b is written "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

} // namespace support
