// The menu's one state struct: the settings callers assign before Run_Menu, and the table of
// main picks, the drop-down's corners and the screen copy of the run in progress. Init_Menu
// resets all of it; the settings' defaults follow screen::State.Colour_Screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "keys/key_codes.hpp"
#include "screen/screen.hpp"
#include "support/bounded_string.hpp"

namespace menu {

inline constexpr int Definition_Lines = 60;
inline constexpr int Line_Length = 30;
inline constexpr int Max_Entries = 8; // backslash lines, the end line included
inline constexpr int Max_Sub_Picks = 10;

using Menu_Line = support::Bounded_String<Line_Length>;

// The caller's description of the menu; line 1 is element 0. Lines beginning with a
// backslash are titles, the lines under a title its sub picks, and "\\" ends the list.
using Menu_Definition = std::array<Menu_Line, Definition_Lines>;

// One main pick, as Parse_Menu builds it.
struct Menu_Entry {
    Menu_Line Title;
    std::array<Menu_Line, Max_Sub_Picks> Sub_Picks{}; // sub pick k is element k - 1
    std::uint8_t Sub_Count = 0;
    std::uint8_t Widest_Sub = 0; // longest sub pick text; the title does not count
    std::uint8_t Last_Sub = 0;   // highlighted when this drop-down opens

    const Menu_Line& Sub_Pick(int k) const { return Sub_Picks[static_cast<std::size_t>(k - 1)]; }
};

// Called with every key the menu reads, before it acts on it; may replace the key.
// sub is 0 while the menu is on the bar.
using Menu_Key_Procedure = std::function<void(keys::Key& key, std::uint8_t main, std::uint8_t sub)>;

// Zero until Init_Menu gives them their defaults.
struct Menu_Settings {
    std::uint8_t Menu_Left = 0;             // left column of the bar
    std::uint8_t Menu_Top = 0;              // top row of the bar
    std::uint8_t Menu_Border = 0;           // 0 none, 1 single line, 2 double line
    std::uint8_t Menu_Gap = 0;              // blanks before the first title and after each
    std::uint8_t Menu_Text_Fg = 0;          // plain titles and sub picks
    std::uint8_t Menu_Back = 0;             // the whole menu
    std::uint8_t Menu_Hot_Fg = 0;           // hot letters
    std::uint8_t Menu_Bar_Select_Back = 0;  // highlighted title
    std::uint8_t Menu_Select_Fg = 0;        // highlighted title and sub pick
    std::uint8_t Menu_Drop_Select_Back = 0; // highlighted sub pick
    std::uint8_t Menu_Border_Fg = 0;        // borders and the blank insides
    std::uint8_t Menu_Mark_Left = 0;        // before the highlighted sub pick
    std::uint8_t Menu_Mark_Right = 0;       // after it
    bool Menu_Esc_Allowed = false;          // Esc may leave the menu
    bool Menu_Restore_Screen = false;       // put the screen back when the menu returns
    bool Menu_Esc_Leaves = false;           // Esc in a drop-down leaves, else only closes it
};

struct Menu_State : Menu_Settings {
    Menu_Key_Procedure Menu_Key_Hook = [](keys::Key&, std::uint8_t, std::uint8_t) {};

    // One run of the menu: rebuilt by every Run_Menu.
    std::array<Menu_Entry, Max_Entries> Entries{}; // main pick k is element k - 1
    std::uint8_t Main_Count = 0;
    bool Drop_Open = false;
    std::uint8_t Drop_Main = 0; // whose drop-down the corners describe
    int Drop_Left = 0, Drop_Top = 0, Drop_Right = 0, Drop_Bottom = 0;
    std::vector<screen::Cell> Screen_Copy; // the whole screen as the run found it
    int Screen_Start = 0;                  // screen::Screen_Start_Count() at Init_Menu

    Menu_Entry& Entry(int k) { return Entries[static_cast<std::size_t>(k - 1)]; }
};

extern Menu_State State;

// The settings' defaults for a colour or a monochrome screen, by screen::State.Colour_Screen;
// the key hook does nothing.
void Set_Menu_Defaults();

// Start-up, after screen::Start_Screen (which a menu started before ends the program): the
// mouse must move more than 4 columns sideways to step across the bar; then every setting
// takes its default. A new start of the screen undoes the mouse step, so a run of the menu
// after one without Init_Menu again ends the program too.
void Init_Menu();

} // namespace menu
