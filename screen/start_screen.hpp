// The start of the layers at the bottom of the screen, in the one order that works, for
// the program, the manual viewer, the bench and the tests alike: Find_Screen (the frame,
// colour or monochrome), Init_Keyboard, Init_Windows (the mode and cursor to give back at
// the end). The layers above check in their own start-up that this has run.
#pragma once

#include <string_view>

namespace screen {

void Start_Screen();

// Every Start_Screen counts one up: a layer above notes the count at its start-up, and
// one that finds it changed has had its settings in the keyboard undone by a new start.
int Screen_Start_Count();

// A start-up out of order is a programming error: it is reported on stderr, naming what
// came too early and what it lacked, and the program aborts (the terminal is given back
// by the crash handlers, as for a missing console).
[[noreturn]] void Start_Up_Out_Of_Order(std::string_view what, std::string_view lacking);
// Start_Up_Out_Of_Order(what, "the screen (Start_Screen)") unless the screen has started.
void Require_Screen_Started(std::string_view what);

} // namespace screen
