// Screen writing: the only code that puts characters and colours into the screen's cells,
// the frame the console is given to show.
// Texts at a position, colour changes, cleared rectangles, boxes by style number, a box
// that grows from its centre, vertical lines. Positions are 1-based, column then row.
// Texts are CP437 bytes; every writer takes at most the first 80 of them. Writes that
// would fall outside the 80 x 25 cells are cut off there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.hpp"

namespace screen {

// The console's cells and size, as the layers above know them: they reach the console only
// through this layer and the keys'.
using Cell = platform::Cell;
inline constexpr int Screen_Columns = platform::Screen_Columns;
inline constexpr int Screen_Lines = platform::Screen_Lines;

inline constexpr int Max_Text = 80;

// One open window: the cells it covers (with its shadow) and the cursor when it opened.
struct Window_Record {
    std::vector<platform::Cell> Saved;
    std::uint8_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::uint8_t Cursor_Column = 1, Cursor_Row = 1;
    std::uint8_t Cursor_Start = 0, Cursor_End = 0;
};

inline constexpr int Max_Windows = 10;

// Everything this subsystem remembers. Find_Screen resets the screen-writing half,
// Init_Windows the window half.
struct Screen_State {
    // what the display shows: the cells every writer writes and the cursor
    platform::Frame Frame;
    // screen writing
    bool Colour_Screen = true;
    bool Snow_Check = false;
    std::uint8_t Current_Foreground = 15;
    std::uint8_t Current_Background = 0;
    std::int32_t Explode_Delay = 200;
    // windows and the cursor
    std::vector<Window_Record> Windows; // the stack; Windows.size() is the count open
    std::uint16_t Window_Error = 0;
    bool Fatal_Window_Errors = false;
    std::uint8_t Shadow_Colour = 8;
    std::uint8_t Screen_Rows = 25;
    std::uint16_t Saved_Video_Mode = platform::Colour_Text_Mode;
    std::uint8_t Saved_Cursor_Start = 6;
    std::uint8_t Saved_Cursor_End = 7;

    std::uint8_t Window_Count() const { return static_cast<std::uint8_t>(Windows.size()); }
};

extern Screen_State State;

std::uint8_t Make_Attribute(int fg, int bg);

// The cell a write at (x, y) lands on. Video memory is one run of 80 x 25 cells, so a column
// past 80 is a cell of the next row; nullptr before the first cell or after the last.
platform::Cell* Cell_At(int x, int y);

void Write_Attr(int x, int y, std::uint8_t attribute, std::string_view text);
void Write_At(int x, int y, int fg, int bg, std::string_view text);
void Write_Current(int x, int y, std::string_view text);
void Write_Centred(int x1, int x2, int y, int fg, int bg, std::string_view text);
void Write_Chars(int x, int y, std::string_view text);
// One cell, character and colour: Write_At of a one-character text.
void Write_Cell(int x, int y, int fg, int bg, std::uint8_t character);
void Paint_Cells(int x, int y, std::uint8_t attribute, std::uint16_t count);
void Paint_Area(int x1, int y1, int x2, int y2, int fg, int bg);

std::string Repeat_Char(int count, std::uint8_t character);
void Clear_Area(int x1, int y1, int x2, int y2, int fg, int bg);

void Draw_Box(int x1, int y1, int x2, int y2, int fg, int bg, std::uint16_t style);
void Filled_Box(int x1, int y1, int x2, int y2, int fg, int bg, std::uint16_t style);
void Growing_Box(int x1, int y1, int x2, int y2, int fg, int bg, std::uint16_t style);
void Vertical_Line(int x, int y1, int y2, int fg, int bg, int style);

// The real-time pause between two steps of a growing box.
inline constexpr int Growing_Step_Ms = 3;

// Start-up: gives the console a blank frame to show and decides Colour_Screen.
void Find_Screen();
bool Is_Ega_Or_Vga();

// The speaker: a tone of the given pitch for the given time (a terminal rings its bell).
void Sound_Tone(int hertz, int milliseconds);
// Ends the program through the console, which gives the terminal back first and then
// prints the message on stderr.
[[noreturn]] void Exit_Program(int code, std::string_view message = {});

} // namespace screen
