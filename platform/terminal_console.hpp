// The program's console on a real terminal: the cells shown through the renderer, keys and
// the mouse read through the key decoder, waiting in poll. The class itself lives in the
// .cpp; the program only opens it and installs it.
#pragma once

#include <memory>

#include "platform/console.hpp"

namespace platform {

// What the terminal can show, judged from the environment.
struct Terminal_Capabilities {
    bool Colour = true;        // false: shown the monochrome way, video mode 7
    bool True_Colour = false;  // the exact VGA palette as 24-bit colour
    bool Cursor_Shapes = true; // DECSCUSR understood
    friend bool operator==(const Terminal_Capabilities&, const Terminal_Capabilities&) = default;
};

// From TERM, COLORTERM and NO_COLOR as found (nullptr when unset).
Terminal_Capabilities Capabilities_Of(const char* term, const char* colorterm,
                                      const char* no_color);

inline constexpr int Not_A_Terminal_Exit_Code = 2;

// Opens the console on the terminal the program runs in (/dev/tty) and takes the terminal
// over; the caller installs it. When standard input or output is not a terminal it prints
// why on stderr and ends the program with Not_A_Terminal_Exit_Code, before anything on the
// terminal has changed. argv[1..] become the Parameters.
std::unique_ptr<Console> Open_Terminal_Console(int argc, char** argv);

} // namespace platform
