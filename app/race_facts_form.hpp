// The small forms that ask for what a racecard or the form book knows of a race and the
// entry screens do not: its date, its distance, its prize to the winner. The race date
// and distance window after the race details and the first window of Race > Enter result
// are both this form, each with the facts it needs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "race/calendar_day.hpp"
#include "race/race_record.hpp"
#include "support/bounded_string.hpp"

namespace app {

enum class Race_Fact { Value, Date, Distance };

// What the fields edit, as typed: the value's digits, the date's eight digits behind its
// picture ####-##-##, the distance as the card writes it.
struct Race_Fact_Texts {
    support::Bounded_String<10> Value;
    support::Bounded_String<8> Date;
    support::Bounded_String<race::Distance_Length> Distance;
};

// The eight digits the date field shows a day with.
std::string Date_Digits(race::Calendar_Day day);

// The texts for the race's own value, date and distance (empty where it has none).
Race_Fact_Texts Race_Fact_Texts_Of(const race::Race_Details& details);

// The texts read back; nothing where a text is empty or (for a text the user emptied with
// Alt-D and left) not one the field would take.
std::optional<std::int32_t> Value_Of(std::string_view digits);
std::optional<race::Calendar_Day> Date_Of(std::string_view digits);
std::optional<support::Bounded_String<race::Distance_Length>> Distance_Of(std::string_view text);

// Finished: F10 with every fact one the race can take. Left: Esc answered with Y or the
// right button; what was stored in the texts before then stays in them.
enum class Form_Ending { Finished, Left };

// Runs the window titled title over the screen with a field for each of facts, in that
// order, editing texts in place, and closes it.
Form_Ending Run_Race_Facts_Form(std::string_view title, std::span<const Race_Fact> facts,
                                Race_Fact_Texts& texts);

// The refusals of the fields, as the engine shows them on row 24.
inline constexpr std::string_view Not_A_Day_Message =
    "Error the date must be a real day (year-month-day) - press any key & correct";

} // namespace app
