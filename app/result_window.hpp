// The result window: the two top-rated runners of the race, shown after Analysis over the
// main screen until a key is pressed; Enter opens the whole field from it.
#pragma once

namespace app {

// Closes the analysing window (which must be the topmost), shows the top two of
// Sorted_Names and Ratings, or that there is no race when no runners are entered, waits
// for a key (Enter: the whole field first) and closes its own window again.
void Show_Top_Two();

} // namespace app
