// The pull-down menu, all of it: the definition and settings (menu_state), the layout and
// drawing (menu_layout), and the key loop (run_menu). Callers include this one header.
#pragma once

#include "menu/menu_layout.hpp"
#include "menu/menu_state.hpp"
#include "menu/run_menu.hpp"
