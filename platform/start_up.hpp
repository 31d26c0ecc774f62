// The order of the subsystems' start-ups, kept where it cannot be got wrong quietly: each
// start-up says which it is, and one whose needs have not started (since the screen's
// start-up last began afresh) ends the program at once, naming what it lacks. A start-up
// run again makes every start-up that needs it start again too: the menu's start-up sets
// the keyboard's sideways mouse step, so a keyboard started after it would undo it.
#pragma once

#include <initializer_list>

namespace platform {

enum class Start_Up { Screen, Keyboard, Windows, Menu, Pick_List, Fields };

// Called first thing by each start-up. Start_Up::Screen begins a fresh start.
void Starting(Start_Up stage);
// Ends the program at once unless every one of the stages has started and still stands.
void Require_Started(std::initializer_list<Start_Up> stages);
// Forgets every start-up: installing a console begins from nothing.
void Forget_Start_Ups();

} // namespace platform
