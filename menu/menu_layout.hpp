// The menu definition and its drawing: Parse_Menu turns the caller's lines into the table of
// main picks (or ends the program with a menu error); the layout places the bar, its titles
// and a drop-down; the Draw_ operations paint them. Reading keys is run_menu's.
// Every draw leaves the cursor at the first column of the pick it drew last.
#pragma once

#include <cstdint>
#include <string_view>

#include "menu/menu_state.hpp"

namespace menu {

inline constexpr int Menu_Error_Exit_Code = 12;

// Fills State.Entries and State.Main_Count, or ends the program with menu error 1..6.
// Lines longer than 30 characters are read as their first 30.
void Parse_Menu(const Menu_Definition& definition);

// Writes an empty line and the error's message at the cursor, then ends the program with
// exit code 12 (the console prints the message again once the terminal is back).
[[noreturn]] void Menu_Error(int code);

// The first character A..Z of the text and its 1-based position; a space and 0 when none.
std::uint8_t Hot_Letter(std::string_view text, std::uint8_t& position);

// The layout of the parsed menu under the current settings.
int Bar_Width();
int Title_Column(int k); // first column of title k
int Bar_Right_Edge();    // the column of the bar's right border
bool Bar_Fits();         // the check Draw_Bar makes

// The bar with every title plain and then title current highlighted; menu error 7 when the
// bar does not fit.
void Draw_Bar(int current);
void Draw_Main_Pick(int k, bool highlighted);

// Draws main pick m's drop-down joined to the bar, and highlights in it the sub pick it
// last had (sub pick 1 when that is none of its own), which becomes sub. Nothing when m
// has no sub picks.
void Open_Drop_Down(int m, std::uint8_t& sub);
// Sub pick k of the drop-down on screen.
void Draw_Sub_Pick(int k, bool highlighted);
// Takes main pick m's drop-down away by copying back the cells the run found, mends the
// bar's bottom border, and remembers sub as m's Last_Sub.
void Close_Drop_Down(int m, std::uint8_t sub);

} // namespace menu
