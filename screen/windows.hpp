// The window stack and the cursor. Opening a window saves the cells it covers (with its
// shadow) and the cursor, then draws a bordered box growing from its centre; closing the
// latest window puts both back. Also the pieces other subsystems use on their own: saved
// rectangles, filled areas, a one-line message that waits for a key, the cursor's shape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "keys/key_codes.hpp"
#include "platform/console.hpp"

namespace screen {

// Window_Error codes that can arise here.
inline constexpr std::uint16_t Error_Max_Windows = 2;
inline constexpr std::uint16_t Error_No_Memory = 3;

void Open_Window(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void Close_Window();

// The number of cells Save_Area copies for this rectangle.
int Area_Cells(int x1, int y1, int x2, int y2);
// Copy a rectangle, row after row, into or out of a buffer; never beyond the buffer. Columns
// past 80 are cells of the next row, as the writers put them there.
void Save_Area(int x1, int y1, int x2, int y2, std::span<platform::Cell> buffer);
void Restore_Area(int x1, int y1, int x2, int y2, std::span<const platform::Cell> buffer);
void Fill_Area(int x1, int y1, int x2, int y2, int fg, int bg, std::uint8_t character);
void Show_Message(int x, int y, int fg, int bg, std::string_view text, keys::Key& key);

void Goto_XY(int x, int y);
// Plain output at the cursor, in 7 on 0, for a report made as the program ends: then the
// cursor moves to column 1 of the next row, or stays on the last row.
void Write_Line(std::string_view text);
void Get_Cursor(std::uint8_t& column, std::uint8_t& row, std::uint8_t& start_line,
                std::uint8_t& end_line);
void Set_Cursor_Position(int column, int row);
void Set_Cursor_Shape(int start_line, int end_line);
void Normal_Cursor();
void Block_Cursor();
void Hide_Cursor();

void Init_Windows();
void Restore_Video();

// The largest block of memory free, which a window, the menu's copy of the screen and the
// field tables are checked against before they are made.
std::size_t Largest_Free_Block();

// The message of a window error code, as the fatal report shows it.
std::string_view Window_Error_Text(std::uint16_t code);

} // namespace screen
