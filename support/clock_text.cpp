// Time_Text and Date_Text, built by hand rather than through printf: they run on every idle
// pass, and the formatting machinery would be the only thing there that needs it.
#include "support/clock_text.hpp"

#include <array>
#include <string_view>

#include "support/strings.hpp"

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

// Two digits with a leading 0, for the minute and the second.
void Append_Two_Digits(std::string& text, int value) {
    if (value >= 0 && value < 10) text += '0';
    text += Number_To_Text(value);
}

} // namespace

std::string Time_Text(const Clock_Reading& now) {
    // The hour after midnight reads 24, the way the clock has always been shown here.
    const int hour = now.Hour == 0 ? 24 : now.Hour > 12 ? now.Hour - 12 : now.Hour;
    std::string text;
    text.reserve(16);
    if (now.Hour > 12 && hour < 10) text += ' '; // afternoon hours are padded, morning ones not
    text += Number_To_Text(hour);
    text += ':';
    Append_Two_Digits(text, now.Minute);
    text += ':';
    Append_Two_Digits(text, now.Second);
    text += now.Hour >= 12 ? " p.m." : " a.m.";
    return text;
}

std::string Date_Text(const Clock_Reading& now) {
    std::string text;
    text.reserve(32);
    text += Name_In(Day_Names, now.Day_Of_Week);
    text += ' ';
    text += Name_In(Month_Names, now.Month - 1);
    text += ' ';
    text += Number_To_Text(now.Day);
    text += ", ";
    text += Number_To_Text(now.Year);
    return text;
}

} // namespace support
