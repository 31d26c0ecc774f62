// The result window: the two top-rated runners of the race, shown after Analysis over the
// main screen until a key is pressed.
#pragma once

namespace app {

// Closes the analysing window (which must be the topmost), shows the top two of
// Sorted_Names and Ratings, waits for a key and closes its own window again.
void Show_Top_Two();

} // namespace app
