#include "support/json_string.hpp"

#include <cstdint>
#include <unistr.h>

namespace support {

void Append_Json_String(std::string& out, std::string_view text) {
    constexpr char Hex[] = "0123456789abcdef";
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
                ++at;
            }
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++at;
    }
    out += '"';
}

} // namespace support
