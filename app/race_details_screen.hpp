// The race details screen: the race header (meeting, flat, going, time, handicap, size of
// the field) as one form in field table 1, edited in place in app::Program.Race.
#pragma once

namespace app {

// Runs the form until F10, the Esc question answered with Y, or the right mouse button,
// then closes its window. Whatever the user stored stays in Program.Race.Details.
void Input_Race_Details();

} // namespace app
