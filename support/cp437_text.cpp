// The conversions, over the CP437 table.
#include "support/cp437_text.hpp"

#include "support/cp437.hpp"

namespace support {

namespace {

// The code point that starts at text[at], and how many bytes it takes; a broken sequence
// is one byte of U+FFFD.
char32_t Decode_Utf8(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    length = 1;
    if (first < 0x80) return first;
    std::size_t extra = 0;
    char32_t code = 0;
    if ((first & 0xE0) == 0xC0) {
        extra = 1;
        code = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        extra = 2;
        code = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        extra = 3;
        code = first & 0x07;
    } else {
        return 0xFFFD;
    }
    if (at + extra >= text.size()) return 0xFFFD; // cut short
    for (std::size_t i = 1; i <= extra; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    length = extra + 1;
    return code;
}

} // namespace

std::string Utf8_From_Cp437(std::string_view cp437) {
    return support::Cp437_To_Utf8(cp437);
}

char* Write_Utf8_From_Cp437(std::string_view cp437, char* out) {
    for (const char byte : cp437) {
        // Blank to tilde are the same in both; the rest goes through the table, whose
        // characters all lie below U+10000: two or three bytes.
        if (byte >= ' ' && byte <= '~') {
            *out++ = byte;
            continue;
        }
        const char32_t c = support::Cp437_To_Unicode[static_cast<unsigned char>(byte)];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void Append_Utf8_From_Cp437(std::string& out, std::string_view cp437) {
    const std::size_t before = out.size();
    out.resize(before + cp437.size() * Max_Utf8_Per_Cp437);
    out.resize(
        static_cast<std::size_t>(Write_Utf8_From_Cp437(cp437, out.data() + before) - out.data()));
}

Cp437_Text Cp437_From_Utf8(std::string_view utf8) {
    Cp437_Text out;
    out.Text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        if (utf8[at] >= ' ' && utf8[at] <= '~') { // the same in both: no table needed
            out.Text += utf8[at++];
            continue;
        }
        std::size_t length = 1;
        const char32_t code = Decode_Utf8(utf8, at, length);
        const int byte = support::Unicode_To_Cp437(code);
        if (byte < 0) {
            out.Ok = false;
            out.Missing = code;
            out.Missing_Utf8 = std::string(utf8.substr(at, length));
            return out;
        }
        out.Text += static_cast<char>(byte);
        at += length;
    }
    return out;
}

std::string Cp437_Shown(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length = 1;
        const int byte = support::Unicode_To_Cp437(Decode_Utf8(utf8, at, length));
        out += byte < 0 ? '?' : static_cast<char>(byte);
        at += length;
    }
    return out;
}

} // namespace support
