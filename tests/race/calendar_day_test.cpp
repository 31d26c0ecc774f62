// Calendar days: which texts are days, their text again, and their order.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "race/calendar_day.hpp"

namespace {

using race::Calendar_Day;

// A text that is read must also be written back unchanged, which ties the two functions to one
// form.
TEST(Calendar_Day, Only_A_Real_Day_Written_YYYY_MM_DD_Is_Read) {
    struct Case {
        const char* Text;
        std::optional<Calendar_Day> Day;
    };
    // Several refused texts have the right length of ten, so length alone cannot decide: a
    // trailing space, slashes, and a sign where a digit belongs.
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
        // A refused text has no day to write. Year 1 must come back padded, as "0001-01-01".
        if (c.Day) {
            EXPECT_EQ(race::Calendar_Day_Text(*c.Day), c.Text);
        }
    }
}

// In each pair the later fields point the other way: 31 January comes before 1 February although
// 31 is more than 1.
TEST(Calendar_Day, Orders_By_Year_Then_Month_Then_Day) {
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_LT((Calendar_Day{2026, 1, 31}), (Calendar_Day{2026, 2, 1}));
    EXPECT_LT((Calendar_Day{2025, 12, 31}), (Calendar_Day{2026, 1, 1}));
}

} // namespace
