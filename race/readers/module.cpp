// The module's one exported symbol: the readers compiled into it.
#include "race/readers/module.hpp"

#include "race/race_file.hpp"
#include "race/rating_settings_file.hpp"

extern "C" [[gnu::visibility("default")]] const race::readers::Table furlonix_readers{
    .Built = {},
    .Read_Race_Text = &race::Read_Race_Text,
    .Read_Rating_Settings_Text = &race::Read_Rating_Settings_Text,
};
