// The window a pass over the whole form book runs in: Race > Back-test, the tissue beta's
// refit and the form model's fit. Its frame over the backdrop's work area, a status row
// that holds the progress bar while the pass runs (Esc or the right button stops it),
// centred lines for what the pass could not do, and a footer in the bottom border that
// waits for a key. What each pass shows in the rows between is its own screen's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keys/key_codes.hpp"

namespace app::book_window {

// The work area inside the backdrop's frame, its shadow on the frame's inner column and
// the row above the frame's bottom line, as Configure's; the full width, for the tables.
inline constexpr int Left = 3, Top = 4, Right = 79, Bottom = 23;
inline constexpr int Text_Column = 5;
inline constexpr int Text_Width = Right - 1 - Text_Column;
inline constexpr int Status_Row = 5;
inline constexpr int Heading_Row = 7;     // where a pass's table, or what it could not do, starts
inline constexpr int Footer_Row = Bottom; // in the bottom border, as the whole field window's

int Window_Fg();
int Window_Bg();
int Strong_Fg(); // headings, the status after a stop, the footer

void Open(const std::string& title);
void Close();

// The row's text from Text_Column, padded over the window's width; fg < 0: Window_Fg.
void Write_Row(int row, const std::string& text, int fg = -1);

// "What  ████░░░░  Esc stops" on the status row, the bar done of total, shown at once.
void Show_Progress(std::string_view what, std::int64_t done, std::int64_t total);

// How many races a pass reads between two looks at the keys and the bar: a cell of the
// bar's.
std::int64_t Progress_Step(std::int64_t total);

// Whether the keys typed since the last look ask to go on: Esc (or the right button)
// stops the pass; any other key is dropped.
[[nodiscard]] bool Go_On();

// The footer, then the key that answers it.
keys::Key Wait_For_Key(const std::string& footer);

// The lines centred from row on, then "Press any key to close" and its key.
void Say_Lines(const std::vector<std::string>& lines, int row = Heading_Row);

// "1 race", "12,345 races"; and the count's digits alone, grouped alike.
std::string Races_Text(std::int64_t count);
std::string Grouped(std::int64_t count);

} // namespace app::book_window
