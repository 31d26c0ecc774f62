// Race > Enter result: the race in memory and its result into the form book, where it is
// the form of the next race these horses run.
#pragma once

#include <string>

#include "race/race_record.hpp"

namespace app {

// Refuses a race the book cannot hold, naming what to fill in first; else asks for the
// race's prize to the winner, date and distance where the race does not hold them yet,
// then for each runner's finishing place and starting price, page by page in racecard
// number order. Where the book holds a race of the same day, course and time already, it
// asks first whether to replace it, and No leaves the book as it was. F10 stores the race
// with its result and only then gives the race what was asked for it; Esc asks first, and
// leaving stores nothing.
void Enter_Result();

// What must be filled in before the race can go into the book, as the window says it
// ("its meeting"); empty when nothing must.
[[nodiscard]] std::string Missing_For_The_Book(const race::Race_Record& race);

} // namespace app
