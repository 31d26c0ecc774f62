// Calendar days: reading and writing YYYY-MM-DD, on std::chrono's calendar.
#include "race/calendar_day.hpp"

#include <chrono>
#include <cstdio>

namespace race {

namespace {

// The number of n digits at text[at], or -1 when one of them is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t n) {
    // The text must reach at least to at + n; Parse_Calendar_Day checks the length of 10 before it
    // calls this.
    int number = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

} // namespace

std::optional<Calendar_Day> Parse_Calendar_Day(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const Calendar_Day day{Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2)};
    // A -1 from Digits stops here, before the casts to unsigned below would turn it into a huge
    // month or day. Year 0000 stops here too.
    if (day.Year < 1 || day.Month < 1 || day.Day < 1) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{day.Year},
                                           std::chrono::month{static_cast<unsigned>(day.Month)},
                                           std::chrono::day{static_cast<unsigned>(day.Day)}};
    // Catches what the digits alone cannot show: 2023-02-29 and 2024-13-01 get this far and fail
    // here.
    if (!date.ok()) return std::nullopt;
    return day;
}

std::string Calendar_Day_Text(Calendar_Day day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.Year, day.Month, day.Day);
    return text;
}

} // namespace race
