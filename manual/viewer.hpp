// The manual viewer: the laid-out manual in a framed text area of the 80 x 25 screen, in the
// program's look, scrolled by line, page, Home and End (the mouse wheel arrives as Up and
// Down), searched with / and n, with a contents list of the headings, left with Esc or q.
// The search text is a field of the field engine; the contents are a pick list.
#pragma once

#include <string_view>

#include "manual/markdown_layout.hpp"
#include "support/bounded_string.hpp"

namespace manual {

// The text area: rows 2..24, the text in columns 3..78 (a blank margin on either side).
inline constexpr int Text_Top = 2;
inline constexpr int Text_Rows = 23;
inline constexpr int Text_Left = 3;
inline constexpr int Text_Width = 76;
inline constexpr int Search_Length = 36;

struct Viewer_State {
    Document Manual;
    bool Mono_Mode = false;
    int Top = 0; // index of the line on the first text row
    support::Bounded_String<Search_Length> Search_Text;
    // The match on show: its line and column (0-based), -1 for none.
    int Match_Line = -1;
    int Match_Column = -1;
    bool Done = false;

    int Last_Top() const;
};

extern Viewer_State Viewer;

// Start-up of the screen layers and the viewer's state, with the manual laid out.
void Start_Viewer(std::string_view markdown, bool mono_mode);
void Draw_Viewer();
// Reads keys and acts on them until the user leaves.
void Run_Viewer();
// Puts the screen back as it was found (video mode, cursor) and clears it.
void Leave_Viewer();

// What the keys do, for the loop and the tests.
void Scroll_To(int top);
// Looks for the search text (letter case ignored) from (line, column) on, then from the
// top; true when found, and the match is then shown near the top of the text area.
bool Find_From(int line, int column);
void Search();
void Find_Next();
void Show_Contents();

// The colour attribute of a style in the viewer's scheme.
std::uint8_t Attribute_Of(Style style);
std::uint8_t Match_Attribute();

} // namespace manual
