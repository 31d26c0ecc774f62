// The renderer's tables (palette, monochrome looks) and its one pass over the cells.
#include "platform/renderer.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "support/cp437.hpp"

namespace platform {

namespace {

// DOS numbers its colours blue-green-red (bit 0 blue), ANSI red-green-blue (bit 0 red):
// DOS 1 blue is ANSI 4, DOS 4 red ANSI 1, DOS 3 cyan ANSI 6, DOS 6 brown ANSI 3.
constexpr std::array<int, 8> Ansi_Of_Dos = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
    int Red, Green, Blue;
};

// The VGA text palette. Brown is not dark yellow: the hardware halves its green.
constexpr std::array<Rgb, 16> Vga_Palette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The attribute's top bit is shown as a bright background rather than blink: terminals
// blink seldom and unevenly (many never do), and a bright background keeps such cells
// distinct and readable, as a VGA with blink switched off showed them.
int Foreground_Of(std::uint8_t attribute) {
    return attribute & 0x0F;
}
int Background_Of(std::uint8_t attribute) {
    return (attribute >> 4) & 0x0F;
}

// Monochrome looks, as bits of a pen number.
constexpr int Mono_Bold = 1, Mono_Underline = 2, Mono_Reverse = 4, Mono_Invisible = 8;

// How an MDA shows an attribute: 0x00 (and its bright and blink forms) shows nothing,
// 0x70 is reverse video, foreground 1 on 0 is underlined, bit 3 is bright; everything else
// is normal text. Blink is not shown (see above).
int Mono_Look(std::uint8_t attribute) {
    const int colours = attribute & 0x77;
    if (colours == 0x00) return Mono_Invisible;
    int look = (attribute & 0x08) != 0 ? Mono_Bold : 0;
    if (colours == 0x70) look |= Mono_Reverse;
    if (colours == 0x01) look |= Mono_Underline;
    return look;
}

// The pen a cell needs: equal pens need no SGR between them.
int Pen_Of(std::uint8_t attribute, Colour_Scheme scheme) {
    if (scheme != Colour_Scheme::Monochrome) return attribute;
    const int look = Mono_Look(attribute);
    return look == Mono_Invisible ? 0 : look; // invisible cells are blanks in the normal pen
}

void Append_Number(std::string& out, int n) {
    out += std::to_string(n);
}

void Append_Colour(std::string& out, bool background, int dos_colour, Colour_Scheme scheme) {
    if (scheme == Colour_Scheme::True_Colour) {
        const Rgb& rgb = Vga_Palette[dos_colour];
        out += background ? "48;2;" : "38;2;";
        Append_Number(out, rgb.Red);
        out += ';';
        Append_Number(out, rgb.Green);
        out += ';';
        Append_Number(out, rgb.Blue);
        return;
    }
    const int base = background ? (dos_colour >= 8 ? 100 : 40) : (dos_colour >= 8 ? 90 : 30);
    Append_Number(out, base + Ansi_Of_Dos[dos_colour & 7]);
}

// SGR from the pen the terminal has to the one wanted; in colour only the half that
// changed is sent.
void Append_Pen(std::string& out, int from, int to, Colour_Scheme scheme) {
    out += "\x1b[";
    if (scheme == Colour_Scheme::Monochrome) {
        out += '0';
        if (to & Mono_Bold) out += ";1";
        if (to & Mono_Underline) out += ";4";
        if (to & Mono_Reverse) out += ";7";
    } else {
        const auto new_attribute = static_cast<std::uint8_t>(to);
        const bool known = from >= 0;
        const bool foreground = !known || Foreground_Of(static_cast<std::uint8_t>(from)) !=
                                              Foreground_Of(new_attribute);
        const bool background = !known || Background_Of(static_cast<std::uint8_t>(from)) !=
                                              Background_Of(new_attribute);
        if (foreground) Append_Colour(out, false, Foreground_Of(new_attribute), scheme);
        if (foreground && background) out += ';';
        if (background) Append_Colour(out, true, Background_Of(new_attribute), scheme);
    }
    out += 'm';
}

void Move_To(std::string& out, Shown_Screen& shown, int column, int row) {
    if (shown.Row == row && shown.Column == column) return;
    out += "\x1b[";
    if (shown.Row == row && shown.Column > 0 && column > shown.Column) {
        // Forward on the same row: shorter than an absolute move.
        if (column - shown.Column > 1) Append_Number(out, column - shown.Column);
        out += 'C';
    } else {
        Append_Number(out, row);
        if (column > 1) {
            out += ';';
            Append_Number(out, column);
        }
        out += 'H';
    }
    shown.Column = column;
    shown.Row = row;
}

} // namespace

std::string Render(Shown_Screen& shown, const Video_Memory& cells, const Cursor_State& cursor,
                   const Render_Options& options) {
    std::string out;
    const Colour_Scheme scheme = options.Scheme;
    const bool everything = !shown.Known || shown.Options.Scheme != scheme ||
                            shown.Options.Cursor_Shapes != options.Cursor_Shapes;
    if (everything) {
        // Reset first so the clear paints in the terminal's own colours (beyond 80 x 25
        // on a larger terminal).
        out += "\x1b[0m\x1b[H\x1b[2J";
        shown.Pen = -1;
        shown.Column = 1;
        shown.Row = 1;
        shown.Cursor_Shown = -1;
        shown.Cursor_Shape = -1;
    }

    const bool hidden = cursor.Start_Line == 0 && cursor.End_Line == 0;
    if (hidden && shown.Cursor_Shown != 0) {
        out += "\x1b[?25l";
        shown.Cursor_Shown = 0;
    }

    for (int row = 1; row <= Screen_Lines; ++row) {
        for (int column = 1; column <= Screen_Columns; ++column) {
            const std::size_t index =
                static_cast<std::size_t>((row - 1) * Screen_Columns + (column - 1));
            const Cell& cell = cells[index];
            if (!everything && cell == shown.Cells[index]) continue;
            Move_To(out, shown, column, row);
            const int pen = Pen_Of(cell.Attribute, scheme);
            if (pen != shown.Pen) {
                Append_Pen(out, shown.Pen, pen, scheme);
                shown.Pen = pen;
            }
            const bool invisible =
                scheme == Colour_Scheme::Monochrome && Mono_Look(cell.Attribute) == Mono_Invisible;
            support::Append_Utf8(out, invisible ? U' ' : support::Cp437_To_Unicode[cell.Character]);
            // After the last column the terminal's cursor waits to wrap; its place is
            // not to be trusted.
            shown.Column = column < Screen_Columns ? column + 1 : 0;
        }
    }
    shown.Cells = cells;
    shown.Known = true;
    shown.Options = options;

    if (!hidden) {
        const int shape = cursor.Start_Line == 0 ? Block_Cursor_Shape : Underline_Cursor_Shape;
        if (options.Cursor_Shapes && shape != shown.Cursor_Shape) {
            out += "\x1b[";
            Append_Number(out, shape);
            out += " q";
            shown.Cursor_Shape = shape;
        }
        Move_To(out, shown, std::clamp<int>(cursor.Column, 1, Screen_Columns),
                std::clamp<int>(cursor.Row, 1, Screen_Lines));
        if (shown.Cursor_Shown != 1) {
            out += "\x1b[?25h";
            shown.Cursor_Shown = 1;
        }
    }
    return out;
}

} // namespace platform
