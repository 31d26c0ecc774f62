// The race date and distance window, a race facts form of two lines; what it ends with is
// the race's.
#include "app/race_date_screen.hpp"

#include <array>

#include "app/program.hpp"
#include "app/race_facts_form.hpp"
#include "platform/console.hpp"

namespace app {

race::Calendar_Day Today_On_The_Clock() {
    const platform::Clock_Reading now = platform::Con().Now();
    return race::Calendar_Day{now.Year, now.Month, now.Day};
}

void Date_If_Undated(race::Race_Record& race) {
    if (!race.Details.Date) race.Details.Date = Today_On_The_Clock();
}

void Input_Race_Date_And_Distance() {
    Date_If_Undated(Program.Race);
    Race_Fact_Texts texts = Race_Fact_Texts_Of(Program.Race.Details);
    constexpr std::array<Race_Fact, 2> Facts = {Race_Fact::Date, Race_Fact::Distance};
    Run_Race_Facts_Form("Race date and distance", Facts, texts);
    if (const auto date = Date_Of(texts.Date.view())) Program.Race.Details.Date = date;
    Program.Race.Details.Distance = Distance_Of(texts.Distance.view());
}

} // namespace app
