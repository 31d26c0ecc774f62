// The conversions, over the CP437 table.
#include "support/cp437_text.hpp"

#include <unictype.h>
#include <uninorm.h>
#include <unistr.h>

#include <array>
#include <cstdint>

#include "support/broken_utf8.hpp"
#include "support/cp437.hpp"
#include "support/owners.hpp"

namespace support {

namespace {

// The code point that starts at text[at], and how many bytes it takes, as libunistring
// reads UTF-8: an overlong form, a surrogate or a sequence cut short is broken, U+FFFD,
// as far as it could have been a character (Broken_Utf8_Length).
char32_t Decode_Utf8(std::string_view text, std::size_t at, std::size_t& length) {
    const std::string_view rest = text.substr(at);
    ucs4_t code = 0;
    const int used =
        u8_mbtoucr(&code, reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
    if (used > 0) {
        length = static_cast<std::size_t>(used);
        return code;
    }
    length = Broken_Utf8_Length(rest);
    return 0xFFFD;
}

// The letters that have no decomposition but an obvious plain form. Of code page 437's own
// letters only æ is here, for a case-folded text (Æ folds to it, ß to ss).
struct Letter_And_Plain {
    char32_t Letter;
    std::string_view Plain;
};
constexpr std::array<Letter_And_Plain, 11> Plain_Letters = {{
    {U'Ø', "O"},
    {U'Þ', "Th"},
    {U'æ', "ae"},
    {U'ø', "o"},
    {U'þ', "th"},
    {U'Đ', "D"},
    {U'đ', "d"},
    {U'Ł', "L"},
    {U'ł', "l"},
    {U'Œ', "OE"},
    {U'œ', "oe"},
}};

bool Is_Mark(char32_t code_point) {
    return uc_is_general_category(code_point, UC_CATEGORY_M);
}

// A character's own CP437 byte or its letter from the table, appended to out; false when
// it has neither.
bool Append_Letter(std::string& out, char32_t code_point) {
    if (const int byte = Unicode_To_Cp437(code_point); byte >= 0) {
        out += static_cast<char>(byte);
        return true;
    }
    const std::string_view plain = Plain_Letter(code_point);
    out += plain;
    return !plain.empty();
}

} // namespace

std::string_view Plain_Letter(char32_t letter) {
    for (const Letter_And_Plain& row : Plain_Letters) {
        if (row.Letter == letter) return row.Plain;
    }
    return {};
}

std::string Cp437_Plain_Form(char32_t code_point) {
    std::string out;
    if (Append_Letter(out, code_point)) return out;
    // The full canonical decomposition is at most four code points; the buffer is only
    // outgrown (and the result then allocated) by a library that decides otherwise.
    std::array<std::uint32_t, 8> buffer{};
    std::size_t length = buffer.size();
    const std::uint32_t input = code_point;
    std::uint32_t* decomposed = u32_normalize(UNINORM_NFD, &input, 1, buffer.data(), &length);
    if (decomposed == nullptr) return {};
    const Unique_Malloc<std::uint32_t> owned(decomposed != buffer.data() ? decomposed : nullptr);
    for (std::size_t i = 0; i < length; ++i) {
        if (Is_Mark(decomposed[i])) continue;
        if (!Append_Letter(out, decomposed[i])) return {};
    }
    return out;
}

std::string Utf8_From_Cp437(std::string_view cp437) {
    std::string out;
    Append_Utf8_From_Cp437(out, cp437);
    return out;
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

Cp437_Text Cp437_Plain_From_Utf8(std::string_view utf8) {
    Cp437_Text strict = Cp437_From_Utf8(utf8);
    if (strict.Ok) return strict; // nearly every text: nothing to compose or replace
    // Composed, a letter typed as a base and a combining mark is the one character a
    // composed text has, and so gets the same CP437 byte. Only the text before a broken
    // sequence is composed (the library would make it U+FFFD); the reading stops there.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::uint8_t* broken = u8_check(bytes, utf8.size());
    const std::size_t valid = broken ? static_cast<std::size_t>(broken - bytes) : utf8.size();
    std::size_t length = 0;
    const Unique_Malloc<std::uint8_t> composed(
        u8_normalize(UNINORM_NFC, bytes, valid, nullptr, &length));
    const std::string_view text =
        composed ? std::string_view(reinterpret_cast<const char*>(composed.get()), length)
                 : utf8.substr(0, valid);

    Cp437_Text out;
    out.Text.reserve(text.size());
    const auto refuse = [&](std::string_view from, std::size_t at) {
        std::size_t code_length = 1;
        out.Ok = false;
        out.Missing = Decode_Utf8(from, at, code_length);
        out.Missing_Utf8 = std::string(from.substr(at, code_length));
        return out;
    };
    for (std::size_t at = 0; at < text.size();) {
        std::size_t code_length = 1;
        const char32_t code = Decode_Utf8(text, at, code_length);
        const std::string plain = Cp437_Plain_Form(code);
        // A mark that NFC could not join to the character before it is dropped, as the
        // marks of a decomposition are; one with nothing before it marks nothing.
        const bool dropped_mark = plain.empty() && Is_Mark(code) && !out.Text.empty();
        if (plain.empty() && !dropped_mark) return refuse(text, at);
        out.Text += plain;
        at += code_length;
    }
    if (valid < utf8.size()) return refuse(utf8, valid);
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
