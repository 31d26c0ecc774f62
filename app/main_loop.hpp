// The program itself: start-up in the order the subsystems need, the backdrop with its
// running clock, the main menu and its commands (the race entry, Analysis, About, the
// manual viewer, Quit), and the exit sequence.
#pragma once

#include <string_view>

#include "menu/menu_state.hpp"

namespace app {

// Runs the whole program on the installed console, from start-up to the exit sequence,
// which ends through the console's Exit with code 0.
[[noreturn]] void Run_Program();

// The main menu as every cycle runs it: its definition, and the settings it assigns just
// before each run (by Program.Mono_Mode).
menu::Menu_Definition Main_Menu_Definition();
void Use_Main_Menu_Settings();

// The pieces of one cycle, for the tests.
void Start_Up();
void Draw_Backdrop();
void Clock_Hook();
void Analysis();
void About();
// Info > Manual: Own_Manual_Program from the folder of this program's own file, or else
// Manual_Viewer from there (along PATH when the system cannot tell the folder).
void Manual();
inline constexpr std::string_view Own_Manual_Program = "manual.exe";
inline constexpr std::string_view Manual_Viewer = "furlonix-manual";
void Quit_Confirmation();

// The entry screens the Race commands run, in order.
void Enter_Race();
// Race > New race: the reset and the entry screens, after asking when the race in memory
// has changed.
void New_Race();

} // namespace app
