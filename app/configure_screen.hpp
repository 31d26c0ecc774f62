// Configure: the rating's numbers as one form. The user edits a copy of the settings in
// force; F10 puts the copy in force and saves it to the rating settings file, Esc (after
// its question) leaves everything as it was, Alt-R brings the defaults back into the form
// and Alt-V the value bands of the form book's races.
#pragma once

#include <string>

#include "keys/key_codes.hpp"

namespace app {

// Alt-R: scan code 19; Alt-V: 47.
inline constexpr keys::Key Key_Alt_R = keys::Extended_Key(128 + 19);
inline constexpr keys::Key Key_Alt_V = keys::Extended_Key(128 + 47);

void Configure();

// Start-up: the settings file into the settings in force. A file that cannot be used leaves
// the defaults in force; the message why is returned (empty when all is well) for the
// program to show once.
[[nodiscard]] std::string Load_Settings_In_Force();

} // namespace app
