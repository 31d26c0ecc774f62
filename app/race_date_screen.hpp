// The race's date and distance on the screen: a new race takes today's date, a loaded race
// keeps its own (or takes today's), and with a form book present a small window after the
// race details offers both for correction, since the book's form depends on them.
#pragma once

#include "race/calendar_day.hpp"
#include "race/race_record.hpp"

namespace app {

// Today by the program's clock (the console's), the day the screen shows.
race::Calendar_Day Today_On_The_Clock();

// Gives the race today's date if it has none.
void Date_If_Undated(race::Race_Record& race);

// The "Race date and distance" window over the screen: the race's date (a real day) and
// its distance (empty: not known). F10 goes on; Esc asks as the other forms do, and what
// was stored before it stays.
void Input_Race_Date_And_Distance();

} // namespace app
