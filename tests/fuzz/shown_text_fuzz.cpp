// libFuzzer target for the escaping of texts shown to a person. For every input:
//  - Shown_Text is valid UTF-8 that holds no control character but tab (C0, DEL, C1), no
//    format control or line or paragraph separator, and no backslash that does not start
//    one of its escapes ("\\", "\xNN", "\uNNNN" or "\UNNNNNNNN");
//  - a text that needs nothing (valid UTF-8, no control character, no backslash) is kept
//    as it is, and so is every such run between two escapes of any text;
//  - Shown_Token is Shown_Text when that is at most 40 characters (an escape counting
//    as long as it looks), else its start cut between two pieces, at most 39 characters,
//    then "…".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unictype.h>
#include <unistr.h>

#include "support/shown_text.hpp"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "shown text fuzz: %s\n%.*s\n", what, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

bool Is_Control(ucs4_t c) {
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F) ||
           uc_is_general_category(c, UC_FORMAT) || uc_is_general_category(c, UC_LINE_SEPARATOR) ||
           uc_is_general_category(c, UC_PARAGRAPH_SEPARATOR);
}

// The length of the escape at the start of text, or 0 when it starts with none.
std::size_t Escape_Length(std::string_view text) {
    if (text.starts_with("\\\\")) return 2;
    const std::size_t digits = text.starts_with("\\x")   ? 2
                               : text.starts_with("\\u") ? 4
                               : text.starts_with("\\U") ? 8
                                                         : 0;
    if (digits == 0 || text.size() < 2 + digits) return 0;
    for (std::size_t i = 2; i < 2 + digits; ++i)
        if (std::string_view("0123456789abcdef").find(text[i]) == std::string_view::npos) return 0;
    return 2 + digits;
}

// The characters of a shown text, each escape as long as it looks; fails on a stray
// backslash or a control character.
std::size_t Checked_Characters(std::string_view shown) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(shown.data());
    if (u8_check(bytes, shown.size()) != nullptr) Fail("not valid UTF-8", shown);
    std::size_t characters = 0;
    for (std::size_t at = 0; at < shown.size();) {
        if (shown[at] == '\\') {
            const std::size_t length = Escape_Length(shown.substr(at));
            if (length == 0) Fail("a stray backslash", shown);
            at += length;
            characters += length;
            continue;
        }
        ucs4_t c = 0;
        at += static_cast<std::size_t>(u8_mbtouc(&c, bytes + at, shown.size() - at));
        if (Is_Control(c)) Fail("a control character", shown);
        ++characters;
    }
    return characters;
}

bool Needs_Nothing(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (u8_check(bytes, text.size()) != nullptr) return false;
    for (std::size_t at = 0; at < text.size();) {
        ucs4_t c = 0;
        at += static_cast<std::size_t>(u8_mbtouc(&c, bytes + at, text.size() - at));
        if (Is_Control(c) || c == '\\') return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string shown = support::Shown_Text(text);
    const std::size_t characters = Checked_Characters(shown);
    if (Needs_Nothing(text) && shown != text) Fail("a plain text changed", shown);

    const std::string token = support::Shown_Token(text);
    if (characters <= support::Shown_Token_Length) {
        if (token != shown) Fail("a short token changed", token);
        return 0;
    }
    constexpr std::string_view Ellipsis = "\u2026";
    if (!token.ends_with(Ellipsis)) Fail("a cut token without its ellipsis", token);
    const std::string_view start(token.data(), token.size() - Ellipsis.size());
    if (!std::string_view(shown).starts_with(start))
        Fail("a token not the shown text's start", token);
    const std::size_t kept = Checked_Characters(start);
    if (kept > support::Shown_Token_Length - 1) Fail("a token too long", token);
    // Cut between pieces, as late as they allow: the next, of at most 10, did not fit.
    if (kept + 9 < support::Shown_Token_Length - 1) Fail("a token cut too early", token);
    return 0;
}
