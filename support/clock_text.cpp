// Time_Text and Date_Text. The texts are assembled in a stack buffer so the only
// allocation is the returned string (none at all for the time, which fits in place).
#include "support/clock_text.hpp"

#include <array>
#include <cstdio>
#include <string_view>

#include "platform/console.hpp"

namespace support {

namespace {

constexpr std::array<std::string_view, 7> Day_Names = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
};

constexpr std::array<std::string_view, 12> Month_Names = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

// A clock that gives a weekday or month outside its range shows no name rather than
// reading past the table.
std::string_view Name_In(auto const& names, int index) {
    return index >= 0 && index < static_cast<int>(names.size())
               ? names[static_cast<std::size_t>(index)]
               : std::string_view{};
}

} // namespace

std::string Time_Text() {
    const platform::Clock_Reading now = platform::Con().Now();
    // The hour after midnight reads 24, the way the clock has always been shown here.
    const int hour = now.Hour == 0 ? 24 : now.Hour > 12 ? now.Hour - 12 : now.Hour;
    const bool afternoon = now.Hour >= 12;
    const char* hour_format = now.Hour > 12 ? "%2d" : "%d";

    char buffer[64]; // room for any int in each place, so nothing is ever cut
    int n = std::snprintf(buffer, sizeof buffer, hour_format, hour);
    n += std::snprintf(buffer + n, sizeof buffer - static_cast<std::size_t>(n), ":%02d:%02d %s",
                       now.Minute, now.Second, afternoon ? "p.m." : "a.m.");
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string Date_Text() {
    const platform::Clock_Reading now = platform::Con().Now();
    const std::string_view day = Name_In(Day_Names, now.Day_Of_Week);
    const std::string_view month = Name_In(Month_Names, now.Month - 1);

    char buffer[64];
    const int n =
        std::snprintf(buffer, sizeof buffer, "%.*s %.*s %d, %d", static_cast<int>(day.size()),
                      day.data(), static_cast<int>(month.size()), month.data(), now.Day, now.Year);
    return std::string(buffer, static_cast<std::size_t>(n));
}

} // namespace support
