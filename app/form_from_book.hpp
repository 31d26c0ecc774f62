// The runners' form filled from the form book when the names screens are done, and the
// marks the runner list shows for it. A runner is filled when its name is new or changed
// in this pass of the names screens and its form is still as a new race leaves it. A form
// the book filled stands for its horse on the race's day, at its meeting, over its
// distance: once any of those changes (the race's date, meeting or distance, or the
// runner's name) it is filled again for what they are now, or emptied to a new race's
// form where the book does not know the horse then. A form the user has opened is never
// filled, so Continue with current race, which passes the names screens again, loses
// nothing typed.
#pragma once

#include "race/race_record.hpp"

namespace app {

// A new race or a loaded one: no runner filled or opened yet (as after start-up).
void Forget_Book_Fills();

// Whether there is a form book (the file is there), whatever it holds.
bool Form_Book_Present();

// The form as New race leaves it (or as start-up does, before any New race): no run
// entered by anyone.
bool Form_Untouched(const race::Runner_Form& form);

// After the names screens, whose names before they ran are names_before: fills each runner
// the rule above allows and the book knows on the race's day, empties each stale one it
// does not know, marks the filled runners' list lines " -Book", and keeps the race for
// recovery when any form changed. A book that cannot be read is said once and changes no
// form after the failure: a stale one keeps its mark, to be filled on a later pass.
void Fill_Forms_From_Book(const race::Numbered<race::Runner_Name, race::Max_Runners>& names_before);

// The form window of runner r has been opened: it is the user's now.
void Note_Form_Opened(int r);

} // namespace app
