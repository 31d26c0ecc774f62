// The form entry, the last step of entering a race: the runners in a pick list beside a
// help window; Enter opens the chosen runner's form window (field table 4), F10 ends the
// entry with advice to run Analysis. The names screens have built Program.Race.Pick_Texts before.
#pragma once

namespace app {

// Runs until F10 in the list, marking each runner " -Done" once its form window has closed,
// and leaves no window open. Main pick 2 and sub pick 0 afterwards, so the next menu opens
// on Analysis.
void Input_Runner_Forms();

// The pick-list settings the runner list is shown with, assigned before every showing.
void Use_Runner_List_Settings();

} // namespace app
