// The time and date texts on a clock the test sets.
#include <gtest/gtest.h>

#include <string>

#include "platform/virtual_console.hpp"
#include "support/clock_text.hpp"

namespace {

class Clock_Text : public ::testing::Test {
protected:
    void SetUp() override { platform::Install(console); }
    void Set_Time(int hour, int minute, int second) {
        console.Set_Clock({.Year = 1998,
                           .Month = 3,
                           .Day = 3,
                           .Hour = hour,
                           .Minute = minute,
                           .Second = second,
                           .Hundredths = 99});
    }
    platform::Virtual_Console console;
};

TEST_F(Clock_Text, Time_Text_Writes_The_Hour_As_The_Clock_Has_Always_Shown_It) {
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
        Set_Time(c.Hour, c.Minute, c.Second);
        SCOPED_TRACE(std::to_string(c.Hour) + ":" + std::to_string(c.Minute) + ":" +
                     std::to_string(c.Second));
        EXPECT_EQ(support::Time_Text(), c.Text);
    }
}

TEST_F(Clock_Text, Date_Text_Names_The_Day_And_The_Month) {
    struct Case {
        int Year, Month, Day;
        std::string Text;
    } cases[] = {
        {1998, 3, 3, "Tuesday March 3, 1998"},       {1998, 9, 30, "Wednesday September 30, 1998"},
        {2000, 1, 1, "Saturday January 1, 2000"},    {2024, 12, 1, "Sunday December 1, 2024"},
        {2024, 2, 29, "Thursday February 29, 2024"},
    };
    for (const auto& c : cases) {
        console.Set_Clock({.Year = c.Year, .Month = c.Month, .Day = c.Day, .Hour = 23});
        EXPECT_EQ(support::Date_Text(), c.Text);
    }
}

TEST_F(Clock_Text, Each_Call_Reads_The_Clock_Again) {
    Set_Time(23, 59, 59);
    EXPECT_EQ(support::Time_Text(), "11:59:59 p.m.");
    console.Advance_Clock(10); // into the next day
    EXPECT_EQ(support::Time_Text(), "24:00:00 a.m.");
    EXPECT_EQ(support::Date_Text(), "Wednesday March 4, 1998");
}

} // namespace
