// The time and date texts of a clock reading.
#include <gtest/gtest.h>

#include <string>

#include "support/clock_text.hpp"

namespace {

using support::Clock_Reading;

// Midnight's hour 0 is written as 24 with a.m., noon stays 12 with p.m., and later hours lose 12.
// The padding is uneven: morning hours below 10 stand bare, as in "9:30:00 a.m.", while 13 to 21
// get a leading space, so 13:07:45 gives " 1:07:45 p.m.".
TEST(Clock_Text, Time_Text_Writes_The_Hour_As_The_Clock_Has_Always_Shown_It) {
    struct Case {
        int Hour, Minute, Second;
        std::string Text;
    } cases[] = {
        {0, 5, 9, "24:05:09 a.m."},  {0, 0, 0, "24:00:00 a.m."},   {0, 59, 59, "24:59:59 a.m."},
        {1, 0, 0, "1:00:00 a.m."},   {9, 30, 0, "9:30:00 a.m."},   {11, 59, 59, "11:59:59 a.m."},
        {12, 0, 0, "12:00:00 p.m."}, {12, 30, 0, "12:30:00 p.m."}, {13, 7, 45, " 1:07:45 p.m."},
        {21, 5, 3, " 9:05:03 p.m."}, {22, 0, 0, "10:00:00 p.m."},  {23, 10, 0, "11:10:00 p.m."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Hour) + ":" + std::to_string(c.Minute) + ":" +
                     std::to_string(c.Second));
        // Hundredths stay at 99 to show that they are dropped, not rounded up: 11:59:59 must not
        // turn into noon.
        EXPECT_EQ(support::Time_Text(
                      {.Hour = c.Hour, .Minute = c.Minute, .Second = c.Second, .Hundredths = 99}),
                  c.Text);
    }
}

// Day_Of_Week counts from 0 for Sunday, Month from 1. When neither has a name, their separating
// spaces remain, hence the two blanks before "1, 2024".
TEST(Clock_Text, Date_Text_Names_The_Day_And_The_Month) {
    struct Case {
        Clock_Reading Reading;
        std::string Text;
    } cases[] = {
        {{.Year = 1998, .Month = 3, .Day = 3, .Day_Of_Week = 2}, "Tuesday March 3, 1998"},
        {{.Year = 1998, .Month = 9, .Day = 30, .Day_Of_Week = 3}, "Wednesday September 30, 1998"},
        {{.Year = 2000, .Month = 1, .Day = 1, .Day_Of_Week = 6}, "Saturday January 1, 2000"},
        {{.Year = 2024, .Month = 12, .Day = 1, .Day_Of_Week = 0}, "Sunday December 1, 2024"},
        // A reading out of range names nothing rather than reading past the names.
        {{.Year = 2024, .Month = 13, .Day = 1, .Day_Of_Week = 7}, "  1, 2024"},
    };
    for (const auto& c : cases) EXPECT_EQ(support::Date_Text(c.Reading), c.Text);
}

} // namespace
