// A horse's form on a race day, from the runs the form book holds: the one rule that the
// card, the screen's filling of a race and back-testing all use.
//
// What the book knew before the day: a run strictly earlier than the race's day counts.
// The form is then the last three such runs, the most recent first, as past races (the
// race's value, its number of runners, its going, the horse's finishing place), empty
// slots where there are fewer; the days since the last one; whether the horse has won at
// the race's course; whether it has won over the race's distance (empty where the race's
// distance is not known).
//
// Horse_Form is the state of one horse in a pass over the book in date order: it is fed
// the horse's runs one by one and asked for the form on a later day. It keeps only what
// the rule needs (no list of runs), so a pass over a decade of racing grows with the
// horses, not the races. Courses and distances are small whole-number ids the caller
// chooses (one per course key and distance key, see name_keys.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "race/calendar_day.hpp"
#include "race/race_record.hpp"

namespace book {

// A calendar day as the number of days since 1970-01-01.
using Day_Number = std::int32_t;

// The day of a "YYYY-MM-DD" text, read by Parse_Calendar_Day's one rule: nothing when the
// text is not exactly that form or not a real calendar day (2026-02-29).
std::optional<Day_Number> Day_From_Text(std::string_view text);
// The "YYYY-MM-DD" text of a day.
std::string Day_Text(Day_Number day);

// The same day as the race record's Calendar_Day, and back.
Day_Number Day_Of(race::Calendar_Day day);
race::Calendar_Day Calendar_Day_Of(Day_Number day);

// One run of a horse as the form rule needs it.
struct Form_Run {
    Day_Number Day = 0;
    std::int32_t Course = 0;              // the course's id
    std::optional<std::int32_t> Distance; // the distance's id; nothing: not known
    std::int32_t Value = 0;               // the race's prize to the winner
    std::uint8_t Runners = 0;             // the race's number of runners, 2..40
    std::uint8_t Going = 0;               // the race's going, 1..6
    std::uint8_t Finish = 0;              // 1..Runners, 0: did not finish
};

class Horse_Form {
public:
    // Adds a run. Runs come in date order (the same day in any order); a form asked for a
    // day counts every run added so far, so feed a day's runs only after taking that
    // day's forms.
    void Add_Run(const Form_Run& run);

    // Whether some run has been added: a horse with none is not known and keeps what was
    // typed.
    bool Known() const { return Run_Count_ > 0; }

    // The form on day at course over distance (nothing: the race's distance not known),
    // from the runs added so far. Days_Since_Run is day less the last run's day, at most
    // 65535; Course_Winner and Distance_Winner are "Y" or "N", Distance_Winner empty when
    // distance is nothing. Score stays 0.
    race::Runner_Form Form_On(Day_Number day, std::int32_t course,
                              std::optional<std::int32_t> distance) const;

private:
    std::array<race::Past_Race, race::Past_Race_Count> Last_{}; // the most recent first
    std::uint8_t Run_Count_ = 0;                                // up to Past_Race_Count
    Day_Number Last_Day_ = 0;
    // The ids won at, each once, in the order first won.
    std::vector<std::int32_t> Won_Courses_;
    std::vector<std::int32_t> Won_Distances_;
};

// A pass over a decade's book keeps one of these a horse: small, with the few ids it has
// won at on the heap.
static_assert(sizeof(Horse_Form) <= 128, "a horse's form state should stay small");

} // namespace book
