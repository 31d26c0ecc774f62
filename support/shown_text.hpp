// Texts from outside (file names, a file's tokens, the system's reasons) as they may be
// shown to a person on a terminal: nothing in them can move the cursor, retitle the window
// or otherwise reach the terminal as a command. Machine outputs (JSON, CSV) keep their own
// rules and do not come through here.
#pragma once

#include <string>
#include <string_view>

namespace support {

// The text with every control character (C0 but tab, DEL, and C1), every format control
// and line or paragraph separator, every byte that is not part of valid UTF-8 and every
// backslash shown escaped: "\x1b", "\x9b" (C1 by its code point), "\u202e" (right-to-left
// override), "\U000e0001", "\xff" (a stray byte), "\\". Everything else, and so the whole
// text, is kept.
std::string Shown_Text(std::string_view text);

// The characters of a UTF-8 text (a byte that is not part of valid UTF-8 counts as one), as
// a terminal gives each a column: for lining up texts that are not all ASCII.
std::size_t Utf8_Characters(std::string_view text);

// Shown_Text cut to Shown_Token_Length characters, the last of them "…", for a token of
// someone's file echoed inside a message.
inline constexpr std::size_t Shown_Token_Length = 40;
std::string Shown_Token(std::string_view text);

} // namespace support
