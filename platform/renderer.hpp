// The renderer: from what the terminal shows to what the program's cells say, as the bytes
// that make the difference. Only changed cells are written, the cursor is moved only where
// the next changed cell is not already under it, and SGR is sent only when the attribute
// changes. Pure: the caller owns the terminal and writes the bytes.
#pragma once

#include <string>

#include "platform/console.hpp"

namespace platform {

enum class Colour_Scheme {
    Ansi,        // the 16 ANSI colours, DOS order mapped onto them
    True_Colour, // the exact VGA palette as 24-bit colour
    Monochrome,  // the MDA's look: bold, underline, reverse, invisible; no colour at all
};

struct Render_Options {
    Colour_Scheme Scheme = Colour_Scheme::Ansi;
    // DECSCUSR (ESC [ n SP q) for block and underline cursors; the Linux console reads it
    // as something else, so it can be left out.
    bool Cursor_Shapes = true;
};

// What the terminal shows, as far as the renderer knows it. A fresh value (Known false)
// makes the next render repaint everything: at start, after a resize, a stop, a child.
struct Shown_Screen {
    Video_Memory Cells{};
    bool Known = false;
    Render_Options Options{};
    int Pen = -1;   // the SGR state the terminal is in, as a pen number; -1 unknown
    int Column = 0; // where the terminal's cursor is; 0 unknown
    int Row = 0;
    int Cursor_Shown = -1; // 0 hidden, 1 visible, -1 unknown
    int Cursor_Shape = -1; // the DECSCUSR number sent last, -1 unknown

    void Forget() { Known = false; }
};

// The bytes that bring the terminal from `shown` to the cells and cursor given; `shown`
// is updated to match.
std::string Render(Shown_Screen& shown, const Video_Memory& cells, const Cursor_State& cursor,
                   const Render_Options& options);

// Cursor shapes as DECSCUSR numbers.
inline constexpr int Block_Cursor_Shape = 2;
inline constexpr int Underline_Cursor_Shape = 4;

} // namespace platform
