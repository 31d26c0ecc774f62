// The keys over libunistring: case folding with the canonical decomposition, then the
// combining marks dropped and the letters that have no decomposition given their plain
// form by support's table (of code page 437's letters only æ, Æ's folded case, needs it).
#include "book/name_keys.hpp"

#include <cstdint>
#include <optional>
#include <unicase.h>
#include <unictype.h>
#include <uninorm.h>
#include <unistr.h>

#include "support/cp437_text.hpp"
#include "support/owners.hpp"

namespace book {

namespace {

bool Is_Blank(ucs4_t c) {
    return c == ' ' || c == '\t' || c == 0xA0 || uc_is_property_space(c);
}

// The key of a text of plain ASCII letters, digits and signs, as most names are: no
// decomposition or folding beyond A..Z is wanted for them.
std::optional<std::string> Ascii_Key(std::string_view cp437, bool keep_blanks) {
    std::string key(cp437.size(), '\0');
    std::size_t length = 0;
    bool blank_pending = false;
    for (const char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (byte < 0x20 && byte != '\t')) return std::nullopt; // CP437 glyphs too
        if (c == ' ' || c == '\t') {
            blank_pending = keep_blanks && length > 0;
            continue;
        }
        if (blank_pending) key[length++] = ' ';
        blank_pending = false;
        key[length++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    key.resize(length);
    return key;
}

std::string Key(std::string_view cp437, bool keep_blanks) {
    if (std::optional<std::string> ascii = Ascii_Key(cp437, keep_blanks)) return std::move(*ascii);
    const std::string utf8 = support::Utf8_From_Cp437(cp437);
    std::size_t folded_length = 0;
    // The decomposed case fold: ß becomes ss, É becomes e + U+0301.
    const support::Unique_Malloc<std::uint8_t> folded(
        u8_casefold(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size(), nullptr,
                    UNINORM_NFD, nullptr, &folded_length));
    std::string key;
    if (!folded) return key; // out of memory: no key matches another
    key.reserve(folded_length);
    bool blank_pending = false;
    const std::uint8_t* at = folded.get();
    const std::uint8_t* end = at + folded_length;
    while (at < end) {
        ucs4_t c = 0;
        const int length = u8_mbtouc(&c, at, static_cast<std::size_t>(end - at));
        const std::uint8_t* next = at + (length > 0 ? length : 1);
        if (Is_Blank(c)) {
            blank_pending = keep_blanks && !key.empty();
        } else if (!uc_is_general_category(c, UC_CATEGORY_M)) {
            if (blank_pending) key += ' ';
            blank_pending = false;
            if (const std::string_view plain = support::Plain_Letter(c); !plain.empty()) {
                key += plain;
            } else {
                key.append(reinterpret_cast<const char*>(at), static_cast<std::size_t>(next - at));
            }
        }
        at = next;
    }
    return key;
}

} // namespace

std::string Name_Key(std::string_view cp437) {
    return Key(cp437, true);
}

std::string Distance_Key(std::string_view cp437) {
    return Key(cp437, false);
}

} // namespace book
