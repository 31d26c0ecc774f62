// The window stack, saved rectangles, filled areas, the one-line message and the cursor.
// Failures are only recorded in Window_Error: nothing in this program turns them fatal,
// and a window that could not be pushed is still drawn.
#include "screen/windows.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "keys/keys.hpp"
#include "screen/screen.hpp"

namespace screen {

namespace {

using platform::Con;

constexpr int Record_Bytes = 12; // what a window record costs beyond its saved cells

// Styles 5 to 9 are box styles 0 to 4 with a shadow added, so Open_Window takes 5 off before it
// draws: style 6 is box style 1 with a shadow.
bool Has_Shadow(int style) {
    return style >= 5 && style <= 9;
}

// Returns to the caller unless Fatal_Window_Errors is set, so callers must carry on sensibly after
// it. When fatal, the text goes on the screen at the cursor, stays for five seconds, and is passed
// on again as the exit message.
void Report_Window_Error(std::uint16_t code) {
    State.Window_Error = code;
    if (!State.Fatal_Window_Errors) return;
    std::string message = "Fatal Error (Vitrel -- ";
    message += Window_Error_Text(code);
    Write_Attr(State.Frame.Cursor.Column, State.Frame.Cursor.Row, 0x07, message);
    Con().Delay(5000);
    platform::Exit_Program(11, message);
}

// Save_Area's and Restore_Area's one loop: the rectangle's cells row after row, each with
// its place in the buffer, as the writers address them (columns past 80 run on into the next
// row; cells off the screen are skipped). copy(cell, index) moves one cell either way.
template <typename Copy>
void Copy_Area(int x1, int y1, int x2, int y2, std::size_t buffer_size, Copy copy) {
    // The width wraps to a byte exactly as in Area_Cells; the two must agree, or a buffer sized by
    // one would not fit the loop of the other. A right column just left of x1 gives width 0 and
    // copies nothing.
    const int width = static_cast<std::uint8_t>(x2 - x1 + 1);
    for (int y = y1; y <= y2; ++y) {
        for (int i = 0; i < width; ++i) {
            // Cells off the screen still use up their index, so saving and restoring the same
            // rectangle pair the same places. With width 10, the fourth cell of the third row is 2
            // * 10 + 3 = 23.
            const auto index = static_cast<std::size_t>((y - y1) * width + i);
            if (index >= buffer_size) return;
            if (Cell* cell = Cell_At(x1 + i, y)) copy(*cell, index);
        }
    }
}

} // namespace

std::string_view Window_Error_Text(std::uint16_t code) {
    // The position in the table is the error code, so the empty entry must stay to keep 13 in its
    // place. Codes beyond the table get entry 0.
    static constexpr std::array<std::string_view, 14> Texts = {
        "?) -- Utterly confused",
        "Max screens exceeded",
        "Max Windows Exceeded",
        "Insufficient memory to create screen",
        "Screen not saved cannot activate.",
        "Screen has not been created - cannot activate",
        "Screen has not been created - cannot dispose",
        "Screen has not been created - cannot restore",
        "Screen does not exist cannot clear",
        "Insufficient memory for Screen Copy/Move",
        "Visible screen must be active for Window operations",
        "Visible screen must be active for Message operations",
        "",
        "Can only save 25 screen lines - check CONST SavedLines",
    };
    return code < Texts.size() ? Texts[code] : Texts[0];
}

// Columns 10 to 20 on rows 5 to 7 give 11 * 3 = 33. Crossed rows give 0, matching a copy loop that
// never runs, where the product could turn negative.
int Area_Cells(int x1, int y1, int x2, int y2) {
    const int width = static_cast<std::uint8_t>(x2 - x1 + 1);
    return y1 > y2 ? 0 : width * (y2 - y1 + 1);
}

// Buffer entries for cells off the screen keep what they held before.
void Save_Area(int x1, int y1, int x2, int y2, std::span<Cell> buffer) {
    Copy_Area(x1, y1, x2, y2, buffer.size(),
              [buffer](const Cell& cell, std::size_t index) { buffer[index] = cell; });
}

void Restore_Area(int x1, int y1, int x2, int y2, std::span<const Cell> buffer) {
    Copy_Area(x1, y1, x2, y2, buffer.size(),
              [buffer](Cell& cell, std::size_t index) { cell = buffer[index]; });
}

// On either failure the window is drawn but no record is pushed; Window_Error then tells the
// caller that the top of the stack is not this window.
void Open_Window(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
    State.Window_Error = 0;
    // The shadow lies in the column left of the box, so a box starting at column 1 goes without
    // one.
    const bool shadow = Has_Shadow(style) && x1 > 1;
    if (State.Windows.size() >= Max_Windows) {
        Report_Window_Error(Error_Max_Windows);
    } else if (Con().Largest_Free_Block() < Record_Bytes) {
        Report_Window_Error(Error_No_Memory);
    } else {
        Window_Record record;
        // The saved rectangle takes in the shadow's column and row: a shadowed box from (10, 5) to
        // (30, 12) is saved as (9, 5) to (30, 13).
        record.X1 = static_cast<std::uint8_t>(shadow ? x1 - 1 : x1);
        record.Y1 = static_cast<std::uint8_t>(y1);
        record.X2 = static_cast<std::uint8_t>(x2);
        record.Y2 = static_cast<std::uint8_t>(shadow ? y2 + 1 : y2);
        const int cells = Area_Cells(record.X1, record.Y1, record.X2, record.Y2);
        // Each cell is counted as two bytes, so the 22 * 9 = 198 cells of that example need 396.
        if (Con().Largest_Free_Block() < static_cast<std::size_t>(cells) * 2) {
            Report_Window_Error(Error_No_Memory);
        } else {
            record.Saved.resize(static_cast<std::size_t>(cells));
            // This must come before Growing_Box, which overwrites the cells being kept.
            Save_Area(record.X1, record.Y1, record.X2, record.Y2, record.Saved);
            Get_Cursor(record.Cursor_Column, record.Cursor_Row, record.Cursor_Start,
                       record.Cursor_End);
            State.Windows.push_back(std::move(record));
        }
    }

    Growing_Box(x1, y1, x2, y2, fg, bg,
                static_cast<std::uint16_t>(Has_Shadow(style) ? style - 5 : style));
    if (shadow) {
        // The shadow starts one row below the box's top and ends one row below its bottom. The
        // strip under the box then runs from x1 to x2 - 2, columns 10 to 28 for a box from 10 to
        // 30.
        for (int y = y1 + 1; y <= y2 + 1; ++y) Write_Cell(x1 - 1, y, State.Shadow_Colour, 0, 219);
        Write_At(x1, y2 + 1, State.Shadow_Colour, 0, Repeat_Char(x2 - x1 - 1, 219));
    }
}

void Close_Window() {
    State.Window_Error = 0;
    if (State.Windows.empty()) return;
    const Window_Record& record = State.Windows.back();
    Restore_Area(record.X1, record.Y1, record.X2, record.Y2, record.Saved);
    Set_Cursor_Position(record.Cursor_Column, record.Cursor_Row);
    Set_Cursor_Shape(record.Cursor_Start, record.Cursor_End);
    // The record is a reference into the stack, so it can be dropped only after its cells and
    // cursor are back.
    State.Windows.pop_back();
}

// Colours go in first, then characters alone, since Write_Chars leaves each cell's attribute as it
// is.
void Fill_Area(int x1, int y1, int x2, int y2, int fg, int bg, std::uint8_t character) {
    State.Window_Error = 0;
    Paint_Area(x1, y1, x2, y2, fg, bg);
    for (int y = y1; y <= y2; ++y) Write_Chars(x1, y, Repeat_Char(x2 - x1 + 1, character));
}

void Show_Message(int x, int y, int fg, int bg, std::string_view text, keys::Key& key) {
    // Cutting here keeps the text within the 80 cells of the local buffer. An empty text saves and
    // draws nothing but still waits for a key.
    text = text.substr(0, Max_Text);
    const int n = static_cast<int>(text.size());
    std::array<Cell, Max_Text> saved{};
    State.Window_Error = 0;
    Save_Area(x, y, x + n - 1, y, saved);
    Write_At(x, y, fg, bg, text);
    key = keys::Read_Key();
    Restore_Area(x, y, x + n - 1, y, saved);
}

void Goto_XY(int x, int y) {
    Set_Cursor_Position(x, y);
}

void Write_Line(std::string_view text) {
    const auto& cursor = State.Frame.Cursor;
    Write_At(cursor.Column, cursor.Row, 7, 0, text);
    // The row goes up by one even if the text ran on past column 80; from row 25, min(26, 25)
    // stays at 25.
    Goto_XY(1, std::min(cursor.Row + 1, static_cast<int>(State.Screen_Rows)));
}

void Get_Cursor(std::uint8_t& column, std::uint8_t& row, std::uint8_t& start_line,
                std::uint8_t& end_line) {
    const auto& cursor = State.Frame.Cursor;
    column = cursor.Column;
    row = cursor.Row;
    start_line = cursor.Start_Line & 0x0F;
    end_line = cursor.End_Line & 0x0F;
}

void Set_Cursor_Position(int column, int row) {
    State.Frame.Cursor.Column = static_cast<std::uint8_t>(column);
    State.Frame.Cursor.Row = static_cast<std::uint8_t>(row);
}

void Set_Cursor_Shape(int start_line, int end_line) {
    State.Frame.Cursor.Start_Line = static_cast<std::uint8_t>(start_line);
    State.Frame.Cursor.End_Line = static_cast<std::uint8_t>(end_line);
}

void Normal_Cursor() {
    if (State.Colour_Screen) {
        Set_Cursor_Shape(6, 7);
    } else {
        Set_Cursor_Shape(12, 13);
    }
}

void Block_Cursor() {
    Set_Cursor_Shape(0, State.Colour_Screen ? 7 : 13);
}

// The former shape is not kept: a caller that wants it back must read it with Get_Cursor first.
void Hide_Cursor() {
    Set_Cursor_Shape(0, 0);
}

// Needs Find_Screen to have run, because the cursor shape kept for Restore_Video is read from the
// frame. Open windows are forgotten without their cells being put back.
void Init_Windows() {
    State.Windows.clear();
    State.Saved_Video_Mode = static_cast<std::uint16_t>(Con().Video_Mode());
    State.Screen_Rows = platform::Screen_Lines;
    std::uint8_t column = 0, row = 0;
    Get_Cursor(column, row, State.Saved_Cursor_Start, State.Saved_Cursor_End);
    State.Window_Error = 0;
    State.Fatal_Window_Errors = false;
    State.Shadow_Colour = 8;
}

std::size_t Largest_Free_Block() {
    return Con().Largest_Free_Block();
}

void Restore_Video() {
    Con().Set_Video_Mode(State.Saved_Video_Mode);
    State.Frame.Cells.fill(platform::Cell{' ', 0x07}); // setting a mode clears the screen
    Set_Cursor_Shape(State.Saved_Cursor_Start, State.Saved_Cursor_End);
}

} // namespace screen
