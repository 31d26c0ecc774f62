// Escaping for a person's terminal. libunistring decides what valid UTF-8 is (no overlong
// forms, no surrogates, nothing past U+10FFFF), so a broken sequence is escaped byte by byte,
// and which characters are format controls or line and paragraph separators.
#include "support/shown_text.hpp"

#include <algorithm>
#include <cstdint>
#include <unictype.h>
#include <unistr.h>

namespace support {

namespace {

bool Needs_Care(unsigned char byte) {
    return (byte < 0x20 && byte != '\t') || byte == 0x7F || byte >= 0x80 || byte == '\\';
}

// "\xNN" for a byte or a code point up to U+00FF, "\uNNNN" up to U+FFFF, else
// "\UNNNNNNNN".
void Append_Escape(std::string& out, unsigned value) {
    constexpr char Hex[] = "0123456789abcdef";
    const int digits = value <= 0xFF ? 2 : value <= 0xFFFF ? 4 : 8;
    out += digits == 2 ? "\\x" : digits == 4 ? "\\u" : "\\U";
    for (int digit = digits - 1; digit >= 0; --digit) out += Hex[(value >> (4 * digit)) & 0xF];
}

// A character that is invisible yet changes what a terminal shows around it: a format
// control (U+202E turns the text after it right to left, U+200B is nothing at all) or a
// line or paragraph separator, which some terminals take for a line end.
bool Is_Hidden(ucs4_t code) {
    return uc_is_general_category_withtable(code, UC_CATEGORY_MASK_Cf | UC_CATEGORY_MASK_Zl |
                                                      UC_CATEGORY_MASK_Zp);
}

// One piece of a shown text, never to be split: an escape (as long as it looks) or one
// UTF-8 character; its bytes and how many characters a person reads in it.
struct Piece {
    std::size_t Bytes, Characters;
};

Piece Piece_At(std::string_view shown, std::size_t at) {
    if (shown[at] == '\\') {
        const char kind = shown[at + 1];
        const std::size_t length = kind == 'x' ? 4 : kind == 'u' ? 6 : kind == 'U' ? 10 : 2;
        return {length, length};
    }
    const int length =
        u8_mblen(reinterpret_cast<const std::uint8_t*>(shown.data() + at), shown.size() - at);
    return {length > 0 ? static_cast<std::size_t>(length) : 1, 1};
}

} // namespace

std::string Shown_Text(std::string_view text) {
    // Most texts (a plain file name) need nothing: copy them whole.
    const auto first = std::find_if(
        text.begin(), text.end(), [](char c) { return Needs_Care(static_cast<unsigned char>(c)); });
    std::string out(text.begin(), first);
    out.reserve(text.size() + 8);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t at = static_cast<std::size_t>(first - text.begin()); at < text.size();) {
        const std::uint8_t byte = bytes[at];
        if (!Needs_Care(byte)) {
            out += static_cast<char>(byte);
            ++at;
        } else if (byte == '\\') {
            out += "\\\\";
            ++at;
        } else if (byte < 0x80) {
            Append_Escape(out, byte);
            ++at;
        } else {
            ucs4_t code = 0;
            const int length = u8_mbtoucr(&code, bytes + at, text.size() - at);
            if (length <= 0) { // broken or cut short: this byte alone, then go on
                Append_Escape(out, byte);
                ++at;
            } else if (code <= 0x9F || Is_Hidden(code)) { // C1 and the like, by code point
                Append_Escape(out, code);
                at += static_cast<std::size_t>(length);
            } else {
                out.append(text.substr(at, static_cast<std::size_t>(length)));
                at += static_cast<std::size_t>(length);
            }
        }
    }
    return out;
}

std::size_t Utf8_Characters(std::string_view text) {
    return u8_mbsnlen(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string Shown_Token(std::string_view text) {
    std::string shown = Shown_Text(text);
    std::size_t at = 0, characters = 0, cut = 0;
    while (at < shown.size()) {
        const Piece piece = Piece_At(shown, at);
        if (characters + piece.Characters > Shown_Token_Length) {
            shown.resize(cut);
            shown += "\u2026";
            return shown;
        }
        characters += piece.Characters;
        at += piece.Bytes;
        // Where the text ends if it is too long: room for the ellipsis after it.
        if (characters <= Shown_Token_Length - 1) cut = at;
    }
    return shown;
}

} // namespace support
