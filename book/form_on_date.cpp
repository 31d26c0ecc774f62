// The form rule over std::chrono's civil calendar.
#include "book/form_on_date.hpp"

#include <algorithm>
#include <chrono>
#include <string>

namespace book {

namespace {

// Converts race days between text, civil dates and a plain day count, and folds a horse's runs
// into a small state from which its form is read. Add_Run does the folding: it shifts the recent
// runs, moves the last day forward and, for a win, records the course and distance ids through
// Add_Once. Form_On only reads that state, testing the ids with Holds, so its answer depends on
// which runs were added before the call.
void Add_Once(std::vector<std::int32_t>& ids, std::int32_t id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

bool Holds(const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

std::optional<Day_Number> Day_From_Text(std::string_view text) {
    const std::optional<race::Calendar_Day> day = race::Parse_Calendar_Day(text);
    if (!day) return std::nullopt;
    return Day_Of(*day);
}

std::string Day_Text(Day_Number day) {
    // Written digit by digit: a season's import writes one for every race.
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day))};
    // Four digits are all the text has room for: year 12345 is written as 9999 and a negative year
    // as 0000.
    const int year = std::clamp(static_cast<int>(date.year()), 0, 9999);
    const unsigned month = static_cast<unsigned>(date.month()),
                   month_day = static_cast<unsigned>(date.day());
    // The hyphens at 4 and 7 come from this pattern; only the digits are overwritten.
    std::string text = "0000-00-00";
    text[0] = static_cast<char>('0' + year / 1000);
    text[1] = static_cast<char>('0' + year / 100 % 10);
    text[2] = static_cast<char>('0' + year / 10 % 10);
    text[3] = static_cast<char>('0' + year % 10);
    text[5] = static_cast<char>('0' + month / 10);
    text[6] = static_cast<char>('0' + month % 10);
    text[8] = static_cast<char>('0' + month_day / 10);
    text[9] = static_cast<char>('0' + month_day % 10);
    return text;
}

Day_Number Day_Of(race::Calendar_Day day) {
    const std::chrono::year_month_day date{std::chrono::year(day.Year),
                                           std::chrono::month(static_cast<unsigned>(day.Month)),
                                           std::chrono::day(static_cast<unsigned>(day.Day))};
    return static_cast<Day_Number>(std::chrono::sys_days(date).time_since_epoch().count());
}

race::Calendar_Day Calendar_Day_Of(Day_Number day) {
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day))};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

void Horse_Form::Add_Run(const Form_Run& run) {
    // Known() has to be asked before Run_Count_ grows below, or a first run before 1970, a
    // negative day, would lose to the initial 0.
    Last_Day_ = Known() ? std::max(Last_Day_, run.Day) : run.Day;
    // Works from the oldest slot down; going upwards would copy Last_[0] into every slot.
    for (int slot = race::Past_Race_Count - 1; slot > 0; --slot) Last_[slot] = Last_[slot - 1];
    Last_[0] = race::Past_Race{run.Value, run.Runners, run.Going, run.Finish, 0};
    if (Run_Count_ < race::Past_Race_Count) ++Run_Count_;
    if (run.Finish == 1) {
        Add_Once(Won_Courses_, run.Course);
        if (run.Distance) Add_Once(Won_Distances_, *run.Distance);
    }
}

race::Runner_Form Horse_Form::Form_On(Day_Number day, std::int32_t course,
                                      std::optional<std::int32_t> distance) const {
    race::Runner_Form form;
    // Clamped before the narrowing: 70000 days would otherwise wrap to 4464. A day before the last
    // run gives 0.
    const Day_Number since = std::clamp<Day_Number>(day - Last_Day_, 0, 65535);
    form.Days_Since_Run = static_cast<std::uint16_t>(since);
    form.Course_Winner = Holds(Won_Courses_, course) ? "Y" : "N";
    if (distance) form.Distance_Winner = Holds(Won_Distances_, *distance) ? "Y" : "N";
    // Past_Races is filled from index 1, so the latest run, Last_[0], lands in Past_Races[1];
    // slots beyond Run_Count_ keep their defaults.
    for (int slot = 0; slot < Run_Count_; ++slot) form.Past_Races[slot + 1] = Last_[slot];
    return form;
}

} // namespace book
