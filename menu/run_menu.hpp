// Run_Menu: shows the pull-down menu of a definition, lets the user move across the bar and
// through the drop-downs with the cursor keys, hot letters and the mouse, and returns the
// choice. Drawing is menu_layout's; the settings are menu::State's.
#pragma once

#include <cstdint>

#include "menu/menu_state.hpp"

namespace menu {

// main and sub in: the pick to open on (main 0, or one beyond the last title, is taken as
// 1; sub 0 starts on the bar, any other sub opens main's drop-down on its sub pick sub, or
// on sub pick 1 when it has no such sub pick).
// main and sub out: the chosen main pick 1..n and sub pick (0 for a main pick without sub
// picks), or main 0 when the user left with Esc or the right button; sub then means nothing.
// A bad definition, a bar that does not fit, or no memory for the screen copy end the
// program with exit code 12.
void Run_Menu(const Menu_Definition& definition, std::uint8_t& main, std::uint8_t& sub);

} // namespace menu
