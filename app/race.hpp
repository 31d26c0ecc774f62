// The program's one race, owned by the application for the whole run: every screen edits
// it in place, Analysis rates it. Beside it the rating settings in force, which Configure
// edits and every rating uses.
#pragma once

#include "race/race_record.hpp"
#include "race/rating_settings.hpp"

namespace app {

extern race::Race_Record Race;
extern race::Rating_Settings Settings;

} // namespace app
