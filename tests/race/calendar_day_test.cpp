// Calendar days: which texts are days, their text again, the days between two of them
// across month, leap-year and century edges, and today's date.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "race/calendar_day.hpp"

namespace {

using race::Calendar_Day;

// Each row pairs a text with the day it must give, or with nullopt where it must be refused. The
// near misses "2026-01-1 " and "+026-01-01" are ten characters long like a real day, so a check of
// the length alone would let them through.
TEST(Calendar_Day, Only_A_Real_Day_Written_YYYY_MM_DD_Is_Read) {
    struct Case {
        const char* Text;
        std::optional<Calendar_Day> Day;
    };
    const Case cases[] = {
        {"2026-12-26", Calendar_Day{2026, 12, 26}},
        {"2024-02-29", Calendar_Day{2024, 2, 29}},
        {"2000-02-29", Calendar_Day{2000, 2, 29}},
        {"0001-01-01", Calendar_Day{1, 1, 1}},
        {"9999-12-31", Calendar_Day{9999, 12, 31}},
        {"2023-02-29", std::nullopt}, // not a leap year
        {"1900-02-29", std::nullopt}, // a century, not a leap year
        {"2026-04-31", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026-01-00", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"2026-1-01", std::nullopt},
        {"2026-01-1 ", std::nullopt},
        {"2026/01/01", std::nullopt},
        {"+026-01-01", std::nullopt},
        {"2026-01-01T00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(race::Parse_Calendar_Day(c.Text), c.Day);
        // Only accepted texts make the way back, which must restore the leading zeros: year 1 is
        // written "0001", not "1".
        if (c.Day) {
            EXPECT_EQ(race::Calendar_Day_Text(*c.Day), c.Text);
        }
    }
}

// The count is signed, To minus From: 0 for the same day, and from 1 March back to 1 January 2026
// it is -(31 + 28) = -59. The longest row is 26 years of 365 days, 7 leap days and the 360 days of
// 2026 up to 26 December: 9490 + 7 + 360 = 9857.
TEST(Calendar_Day, Days_Between_Counts_Across_Months_Leap_Days_And_Centuries) {
    struct Case {
        Calendar_Day From, To;
        int Days;
    };
    const Case cases[] = {
        {{2026, 12, 26}, {2026, 12, 26}, 0},
        {{2026, 12, 31}, {2027, 1, 1}, 1},
        {{2024, 2, 28}, {2024, 3, 1}, 2},
        {{2023, 2, 28}, {2023, 3, 1}, 1},
        {{1900, 2, 28}, {1900, 3, 1}, 1},
        {{2000, 2, 28}, {2000, 3, 1}, 2},
        {{2026, 3, 1}, {2026, 1, 1}, -59},
        {{1999, 12, 31}, {2026, 12, 26}, 9857},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(race::Calendar_Day_Text(c.From) + " to " + race::Calendar_Day_Text(c.To));
        EXPECT_EQ(race::Days_Between(c.From, c.To), c.Days);
    }
    // The year decides before the month and the month before the day, so 31 January comes before 1
    // February although 31 is the larger day.
    EXPECT_LT((Calendar_Day{2026, 1, 31}), (Calendar_Day{2026, 2, 1}));
    EXPECT_LT((Calendar_Day{2025, 12, 31}), (Calendar_Day{2026, 1, 1}));
}

// Whatever the zone, the local date is within a day of the date in UTC.
TEST(Calendar_Day, Today_Is_A_Real_Day_Within_One_Of_The_Date_In_UTC) {
    const auto utc = std::chrono::year_month_day{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    // A chrono month or day converts only to unsigned, hence the second cast to int.
    const Calendar_Day utc_day{static_cast<int>(utc.year()), static_cast<int>(unsigned{utc.month()}),
                               static_cast<int>(unsigned{utc.day()})};
    const Calendar_Day today = race::Today();
    EXPECT_TRUE(race::Parse_Calendar_Day(race::Calendar_Day_Text(today)));
    EXPECT_LE(std::abs(race::Days_Between(utc_day, today)), 1);
}

} // namespace
