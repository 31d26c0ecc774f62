// The whole field after Analysis: every runner in rating order with the parts its rating
// was made of, in a window over the result window, scrolled with the pick list.
#pragma once

#include <string>
#include <string_view>

#include "race/rating.hpp"

namespace app {

// The compact form of a breakdown: "S", the three scores (the one left out as "--"), the
// improving-form bonus when given, then each adjustment by its letter, minus signed:
// "S 65 52 -- +10 -A C D". Scores take two columns, so rows of it line up. Packed, the
// scores take only their digits and the letters stand together ("S 150 9 -- +50 -ACD-HG"),
// for the row that would not fit otherwise.
std::string Breakdown_Text(const race::Rating_Breakdown& why, bool packed = false);

// One row of the list: place (joint places as "=3"), the runner's number (its racecard
// number, else its position), name, rating and the breakdown, in columns that line up
// whatever the name's length. A breakdown too long for the row (three-digit scores of own
// weights, every adjustment at once) is packed.
std::string Field_Line(const race::Ranked_Runner& runner, int number, std::string_view name);

// Shows the race's whole field, ranked as Analysis ranked it, until Esc or Enter (or a
// mouse button) closes it; the window is closed again on return.
void Show_Whole_Field();

} // namespace app
