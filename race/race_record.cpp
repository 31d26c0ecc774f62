// The race record's reset for a new race and the form it leaves.
#include "race/race_record.hpp"

namespace race {

// Clears the header fields of one race, then all Max_Runners slots whatever Field_Size was, so a
// larger field entered next finds no leftovers from an earlier one.
void Reset_For_New_Race(Race_Record& race) {
    race.Details.Race_Time = "";
    race.Details.Handicap = "";
    race.Details.Field_Size = 0;
    race.Details.Date.reset();
    race.Details.Distance.reset();
    race.Details.Value.reset();
    for (int i = 1; i <= Max_Runners; ++i) {
        race.Runner_Names[i] = "";
        race.Runner_Numbers[i] = 0;
        race.Runner_Form[i] = New_Race_Form();
        race.Ratings[i] = 0;
    }
}

// Differs from a value-initialised form, whose texts are empty and goings 0. With Runners and
// Result 0, the preset Going earns neither score nor going bonus.
Runner_Form New_Race_Form() {
    Runner_Form form;
    form.Days_Since_Run = 0;
    form.Course_Winner = "n";
    form.Distance_Winner = "n";
    for (Past_Race& past : form.Past_Races)
        past = Past_Race{.Value = 0, .Runners = 0, .Going = Going_Good, .Result = 0, .Score = 0};
    return form;
}

} // namespace race
