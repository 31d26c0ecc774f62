// The keys over libunistring: case folding with the canonical decomposition, then the
// combining marks dropped and the letters that have no decomposition mapped by hand.
#include "race/name_keys.hpp"

#include <cstdint>
#include <cstdlib>
#include <unicase.h>
#include <unictype.h>
#include <uninorm.h>
#include <unistr.h>

#include "support/cp437_text.hpp"

namespace race {

namespace {

// Letters whose plain form is not their decomposition's base letter, in their folded case.
const char* Plain_Letters(ucs4_t c) {
    switch (c) {
    case U'ł': return "l";
    case U'ø': return "o";
    case U'đ': return "d";
    case U'æ': return "ae";
    case U'œ': return "oe";
    case U'þ': return "th";
    case U'ı': return "i"; // the dotless i folds to itself
    default: return nullptr;
    }
}

bool Is_Blank(ucs4_t c) {
    return c == ' ' || c == '\t' || c == 0xA0 || uc_is_property_space(c);
}

std::string Key(std::string_view cp437, bool keep_blanks) {
    const std::string utf8 = support::Utf8_From_Cp437(cp437);
    std::size_t folded_length = 0;
    // The decomposed case fold: ß becomes ss, É becomes e + U+0301.
    std::uint8_t* folded = u8_casefold(reinterpret_cast<const std::uint8_t*>(utf8.data()),
                                       utf8.size(), nullptr, UNINORM_NFD, nullptr, &folded_length);
    std::string key;
    if (!folded) return key; // out of memory: no key matches another
    key.reserve(folded_length);
    bool blank_pending = false;
    const std::uint8_t* at = folded;
    const std::uint8_t* end = folded + folded_length;
    while (at < end) {
        ucs4_t c = 0;
        const int length = u8_mbtouc(&c, at, static_cast<std::size_t>(end - at));
        const std::uint8_t* next = at + (length > 0 ? length : 1);
        if (Is_Blank(c)) {
            blank_pending = keep_blanks && !key.empty();
        } else if (!uc_is_general_category(c, UC_CATEGORY_M)) {
            if (blank_pending) key += ' ';
            blank_pending = false;
            if (const char* plain = Plain_Letters(c)) {
                key += plain;
            } else {
                key.append(reinterpret_cast<const char*>(at), static_cast<std::size_t>(next - at));
            }
        }
        at = next;
    }
    std::free(folded);
    return key;
}

} // namespace

std::string Name_Key(std::string_view cp437) {
    return Key(cp437, true);
}

std::string Distance_Key(std::string_view cp437) {
    return Key(cp437, false);
}

} // namespace race
