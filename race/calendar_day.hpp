// A day of the calendar, as a race's date and the form book's dates hold it: year, month
// and day of the Gregorian calendar, written YYYY-MM-DD in the files. Which days there
// are is the C++ library's calendar's business, leap years included, not ours.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace race {

struct Calendar_Day {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    friend bool operator==(const Calendar_Day&, const Calendar_Day&) = default;
    friend auto operator<=>(const Calendar_Day&, const Calendar_Day&) = default;
};

// YYYY-MM-DD exactly (four, two and two digits), and a day the calendar has: 2024-02-29,
// not 2023-02-29. Years 0001..9999.
std::optional<Calendar_Day> Parse_Calendar_Day(std::string_view text);

// YYYY-MM-DD, the form Parse_Calendar_Day reads.
std::string Calendar_Day_Text(Calendar_Day day);

} // namespace race
