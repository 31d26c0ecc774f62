// The program's one race, owned by the application for the whole run: every screen edits
// it in place, Analysis rates it.
#pragma once

#include "race/race_record.hpp"

namespace app {

extern race::Race_Record Race;

} // namespace app
