// Time_Text and Date_Text: the clock on the menu bar and the date on the bottom line.
#include "support/clock_text.hpp"

#include <array>
#include <cstdio>
#include <string_view>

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

std::string Time_Text(const Clock_Reading& now) {
    // The hour after midnight reads 24, the way the clock has always been shown here, and
    // afternoon hours are padded to two places, morning ones not.
    const int hour = now.Hour == 0 ? 24 : now.Hour > 12 ? now.Hour - 12 : now.Hour;
    char text[48];
    std::snprintf(text, sizeof text, now.Hour > 12 ? "%2d:%02d:%02d %s" : "%d:%02d:%02d %s", hour,
                  now.Minute, now.Second, now.Hour >= 12 ? "p.m." : "a.m.");
    return text;
}

std::string Date_Text(const Clock_Reading& now) {
    const std::string_view day = Name_In(Day_Names, now.Day_Of_Week);
    const std::string_view month = Name_In(Month_Names, now.Month - 1);
    char text[64];
    std::snprintf(text, sizeof text, "%.*s %.*s %d, %d", static_cast<int>(day.size()), day.data(),
                  static_cast<int>(month.size()), month.data(), now.Day, now.Year);
    return text;
}

} // namespace support
