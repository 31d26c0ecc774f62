// Parse_Menu and the menu errors, the layout of the bar and of a drop-down, and their
// drawing. Drop-downs are taken away by copying back cells from the screen copy that
// Run_Menu takes, never by redrawing what lay beneath: the menu cannot know what that was.
#include "menu/menu_layout.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "support/strings.hpp"

namespace menu {

namespace {

constexpr char Backslash = '\\';
constexpr std::string_view End_Line = "\\\\";
constexpr int Last_Column = screen::Screen_Columns;

// By code 1..8. The texts are the program's own, misspelling included.
constexpr std::array<std::string_view, 8> Error_Messages = {
    "Menu definiton must start with a Main (\"\\\") description",
    "Main menu definition must be at least 1 character",
    "Too many main menu picks.",
    "Too many sub-menu picks.",
    "No end of menu indicator found",
    "Must be at least two main menu picks",
    "Main menu will not fit in 80 characters",
    "No memory to save screen",
};

// The characters that join a drop-down to the bar.
struct Join_Set {
    std::uint8_t Horizontal, Tee_Down, Tee_Up, Tee_Left, Top_Right, Bottom_Right;
};

// By Menu_Border: 1 single line, 2 double line; any other border joins with blanks.
constexpr std::array<Join_Set, 3> Join_Chars = {{
    {32, 32, 32, 32, 32, 32},       // no border
    {196, 194, 193, 180, 191, 217}, // ─ ┬ ┴ ┤ ┐ ┘
    {205, 203, 202, 185, 187, 188}, // ═ ╦ ╩ ╣ ╗ ╝
}};

const Join_Set& Joins() {
    return State.Menu_Border < Join_Chars.size() ? Join_Chars[State.Menu_Border] : Join_Chars[0];
}

int Border_Rows() {
    return State.Menu_Border > 0 ? 1 : 0;
}
int Title_Row() {
    return State.Menu_Top + Border_Rows();
}
int Bar_Bottom_Row() {
    return State.Menu_Top + 2;
}

void Write_Join(int x, int y, std::uint8_t character) {
    screen::Write_Cell(x, y, State.Menu_Border_Fg, State.Menu_Back, character);
}

// Columns x1..x2 of rows y1..y2 as the run found them.
void Restore_From_Copy(int x1, int y1, int x2, int y2) {
    const std::span<const screen::Cell> copy = State.Screen_Copy;
    x1 = std::max(x1, 1);
    x2 = std::min(x2, Last_Column);
    y1 = std::max(y1, 1);
    y2 = std::min(y2, static_cast<int>(copy.size()) / Last_Column);
    if (x1 > x2) return;
    for (int y = y1; y <= y2; ++y) {
        const auto first = static_cast<std::size_t>((y - 1) * Last_Column + (x1 - 1));
        screen::Restore_Area(x1, y, x2, y,
                             copy.subspan(first, static_cast<std::size_t>(x2 - x1 + 1)));
    }
}

} // namespace

void Menu_Error(int code) {
    const std::string_view message = Error_Messages.at(static_cast<std::size_t>(code - 1));
    screen::Write_Line("");
    screen::Write_Line(message);
    screen::Exit_Program(Menu_Error_Exit_Code, message);
}

void Parse_Menu(const Menu_Definition& definition) {
    State.Entries.fill(Menu_Entry{});
    State.Main_Count = 0;

    if (definition[0].empty() || definition[0].view().front() != Backslash) Menu_Error(1);

    int main_pick = 0;
    int sub = 0;
    std::size_t widest = 0;
    for (const Menu_Line& line : definition) {
        if (line.empty()) continue;
        if (line.view().front() == Backslash) {
            if (main_pick > 0) {
                State.Entry(main_pick).Sub_Count = static_cast<std::uint8_t>(sub);
                State.Entry(main_pick).Widest_Sub = static_cast<std::uint8_t>(widest);
            }
            if (line.size() < 2) Menu_Error(2);
            if (line.view() == End_Line) {
                State.Main_Count = static_cast<std::uint8_t>(main_pick);
                // The end line counts against the eight backslash lines.
                if (main_pick + 1 > Max_Entries) Menu_Error(3);
                break;
            }
            ++main_pick;
            if (main_pick > Max_Entries) Menu_Error(3);
            State.Entry(main_pick).Title = line.view().substr(1);
            sub = 0;
            widest = 0;
        } else {
            // Line 1 is a backslash line, so every sub pick has a main pick above it.
            ++sub;
            if (sub > Max_Sub_Picks) Menu_Error(4);
            State.Entry(main_pick).Sub_Picks[static_cast<std::size_t>(sub - 1)] = line;
            widest = std::max(widest, line.size());
        }
    }
    if (State.Main_Count == 0) Menu_Error(5);
    if (State.Main_Count < 2) Menu_Error(6);
}

std::uint8_t Hot_Letter(std::string_view text, std::uint8_t& position) {
    position = static_cast<std::uint8_t>(support::First_Capital_Position(text));
    return position == 0 ? ' ' : static_cast<std::uint8_t>(text[position - 1]);
}

int Bar_Width() {
    int width = 1 + State.Menu_Gap;
    for (int k = 1; k <= State.Main_Count; ++k) {
        width += static_cast<int>(State.Entry(k).Title.size()) + State.Menu_Gap;
    }
    return width;
}

int Title_Column(int k) {
    int x = State.Menu_Left + 1 + State.Menu_Gap;
    for (int j = 1; j < k; ++j) x += static_cast<int>(State.Entry(j).Title.size()) + State.Menu_Gap;
    return x;
}

int Bar_Right_Edge() {
    return State.Menu_Left + Bar_Width();
}

bool Bar_Fits() {
    const bool drawn_border = State.Menu_Border == 1 || State.Menu_Border == 2;
    return Bar_Right_Edge() - 1 + (drawn_border ? 1 : 0) <= Last_Column;
}

void Draw_Main_Pick(int k, bool highlighted) {
    const std::string_view title = State.Entry(k).Title;
    const int x = Title_Column(k);
    const int y = Title_Row();
    if (highlighted) {
        screen::Write_At(x, y, State.Menu_Select_Fg, State.Menu_Bar_Select_Back, title);
    } else {
        screen::Write_At(x, y, State.Menu_Text_Fg, State.Menu_Back, title);
        std::uint8_t position = 0;
        const std::uint8_t letter = Hot_Letter(title, position);
        if (position > 0)
            screen::Write_Cell(x - 1 + position, y, State.Menu_Hot_Fg, State.Menu_Back, letter);
    }
    screen::Goto_XY(x, y);
}

void Draw_Bar(int current) {
    if (!Bar_Fits()) Menu_Error(7);
    const int right = Bar_Right_Edge();
    if (State.Menu_Border > 0) {
        screen::Filled_Box(State.Menu_Left, State.Menu_Top, right, State.Menu_Top + 2,
                           State.Menu_Border_Fg, State.Menu_Back, State.Menu_Border);
    } else {
        screen::Clear_Area(State.Menu_Left, State.Menu_Top, right, State.Menu_Top,
                           State.Menu_Border_Fg, State.Menu_Back);
    }
    for (int k = 1; k <= State.Main_Count; ++k) Draw_Main_Pick(k, false);
    Draw_Main_Pick(current, true);
}

void Draw_Sub_Pick(int k, bool highlighted) {
    const std::string_view text = State.Entry(State.Drop_Main).Sub_Pick(k);
    const int x = State.Drop_Left + 1;
    const int y = State.Drop_Top + k;
    if (highlighted) {
        std::string marked(1, static_cast<char>(State.Menu_Mark_Left));
        marked += text;
        marked += static_cast<char>(State.Menu_Mark_Right);
        screen::Write_At(x, y, State.Menu_Select_Fg, State.Menu_Drop_Select_Back, marked);
    } else {
        screen::Write_At(x, y, State.Menu_Text_Fg, State.Menu_Back, " " + std::string(text) + " ");
        std::uint8_t position = 0;
        const std::uint8_t letter = Hot_Letter(text, position);
        if (position > 0)
            screen::Write_Cell(x + position, y, State.Menu_Hot_Fg, State.Menu_Back, letter);
    }
    screen::Goto_XY(x, y);
}

void Open_Drop_Down(int m, std::uint8_t& sub) {
    Menu_Entry& entry = State.Entry(m);
    if (entry.Sub_Count == 0) return;

    // Under the bar: with no gap, a title close to the first would put the drop-down left
    // of the bar's inside, where closing it could not take it away again.
    int left = m == 1 ? State.Menu_Left + 1 : std::max(Title_Column(m) - 3, State.Menu_Left + 1);
    int right = left + entry.Widest_Sub + 3;
    if (right > Last_Column) {
        left = Last_Column - (right - left);
        right = Last_Column;
    }
    State.Drop_Main = static_cast<std::uint8_t>(m);
    State.Drop_Left = left;
    State.Drop_Right = right;
    State.Drop_Top = State.Menu_Top + 1 + Border_Rows();
    State.Drop_Bottom = State.Drop_Top + 1 + entry.Sub_Count;

    screen::Filled_Box(left, State.Drop_Top, right, State.Drop_Bottom, State.Menu_Border_Fg,
                       State.Menu_Back, State.Menu_Border);

    const Join_Set& joins = Joins();
    const int bar_right = Bar_Right_Edge();
    Write_Join(left, State.Drop_Top, joins.Tee_Down);
    if (right < bar_right) {
        Write_Join(right, State.Drop_Top, joins.Tee_Down);
    } else if (right == bar_right) {
        Write_Join(right, State.Drop_Top, joins.Tee_Left);
    } else {
        Write_Join(right, Bar_Bottom_Row(), joins.Top_Right);
        Write_Join(bar_right, State.Drop_Top, joins.Tee_Up);
    }

    for (int k = 1; k <= entry.Sub_Count; ++k) Draw_Sub_Pick(k, false);
    sub = entry.Last_Sub;
    if (sub < 1 || sub > entry.Sub_Count) sub = 1;
    Draw_Sub_Pick(sub, true);
}

void Close_Drop_Down(int m, std::uint8_t sub) {
    const bool shown = State.Entry(m).Sub_Count > 0;
    const Join_Set& joins = Joins();
    if (shown) {
        Write_Join(State.Drop_Left, Bar_Bottom_Row(), joins.Horizontal);
        Write_Join(State.Drop_Right, Bar_Bottom_Row(), joins.Horizontal);
    }
    // Everything below the bar, right of its left edge.
    Restore_From_Copy(State.Menu_Left, State.Menu_Top + 1 + 2 * Border_Rows(), Last_Column,
                      screen::State.Screen_Rows);

    // A drop-down that reached the bar's right edge or beyond it changed the bar's
    // bottom-right corner, and perhaps the row to its right. The corner stands at the edge
    // itself, also when the bar ends at column 80 and there is nothing right of it.
    const int bar_right = Bar_Right_Edge();
    if (shown && State.Menu_Border > 0 && State.Drop_Right >= bar_right) {
        Restore_From_Copy(bar_right + 1, Bar_Bottom_Row(), Last_Column, Bar_Bottom_Row());
        Write_Join(bar_right, Bar_Bottom_Row(), joins.Bottom_Right);
    }
    State.Entry(m).Last_Sub = sub;
}

} // namespace menu
