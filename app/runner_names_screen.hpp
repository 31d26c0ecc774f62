// The runner names screens: the names of runners 1..Field_Size, twenty to a screen in two
// columns of ten, each screen one form bound to Program.Race.Runner_Names. Afterwards every
// runner's pick-list line is rebuilt as not yet done.
#pragma once

namespace app {

// For Field_Size 2..40: one screen (table 2) up to 20 runners, else a first screen of
// runners 1..20 (table 2) and a second of runners 21..Field_Size (table 3). However a
// screen ends, the next one follows; the last window is closed before returning.
void Input_Runner_Names();

} // namespace app
