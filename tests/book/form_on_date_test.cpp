// The form rule on its own: which runs count, the order of the past races, and the
// course and distance wins, each worked out by hand from a few runs.
#include <gtest/gtest.h>

#include "book/form_on_date.hpp"
#include "tests/common/race_test_helpers.hpp"

namespace {

using book::Day_From_Text;
using book::Form_Run;
using book::Horse_Form;
using race_test::Day;

// Checks how a written day becomes a day number and back, and what Horse_Form tells about a horse
// after a few runs. A form test makes its own Horse_Form, adds runs built by Past_Run from the
// oldest to the latest, then asks Form_On about a race's day, course and distance. Course and
// distance are bare ids here: the tests depend on whether two of them match, not on their size. No
// state passes from one test to the next.
constexpr std::int32_t Kempton = 1, Ascot = 2;
constexpr std::int32_t Mile = 10, Two_Miles = 11;

// Takes the day as text so the cases stay readable. A finish of 1 is what the tests below count as
// a win, and 0 is carried through unchanged.
Form_Run Past_Run(const char* day, std::int32_t course, std::optional<std::int32_t> distance,
                  std::int32_t value, std::uint8_t runners, std::uint8_t going,
                  std::uint8_t finish) {
    return {Day(day), course, distance, value, runners, going, finish};
}

TEST(Day_From_Text, Takes_Only_Real_Days_In_The_One_Form) {
    const std::pair<const char*, bool> cases[] = {
        {"2026-12-26", true},
        {"2024-02-29", true},
        {"2026-02-29", false},
        {"2026-13-01", false},
        {"2026-00-10", false},
        {"2026-04-31", false},
        {"2026-1-01", false},
        {"2026/01/01", false},
        {"20260101", false},
        {" 2026-01-01", false},
        {"2026-01-0x", false},
        {"", false},
        // The years a race file's date may hold: the book and the race files read one rule.
        {"0001-01-01", true},
        {"0000-01-01", false},
        {"9999-12-31", true},
    };
    for (const auto& [text, real] : cases) {
        EXPECT_EQ(Day_From_Text(text).has_value(), real) << text;
        if (real) {
            // The way back must give the same ten characters, so the leading zeros of "0001-01-01"
            // have to survive.
            EXPECT_EQ(book::Day_Text(Day(text)), text);
        }
    }
    EXPECT_EQ(Day("1970-01-01"), 0);
    EXPECT_EQ(Day("2026-03-01") - Day("2026-02-28"), 1);
    // 2024 is a leap year, so 29 February lies between the two days. The same dates in 2026 are
    // one day apart.
    EXPECT_EQ(Day("2024-03-01") - Day("2024-02-28"), 2);
    // Holds the book's day numbers against the race library's calendar days, both ways. 1899-12-31
    // lies before day 0, so it tries a negative number as well.
    for (const char* text : {"1970-01-01", "2024-02-29", "1899-12-31", "2026-12-26"}) {
        const race::Calendar_Day calendar = race::Parse_Calendar_Day(text).value();
        EXPECT_EQ(book::Day_Of(calendar), Day(text)) << text;
        EXPECT_EQ(book::Calendar_Day_Of(Day(text)), calendar) << text;
    }
}

TEST(Horse_Form, Keeps_The_Last_Three_Runs_Most_Recent_First) {
    Horse_Form horse;
    horse.Add_Run(Past_Run("2026-01-01", Kempton, Mile, 1000, 8, 3, 1));
    horse.Add_Run(Past_Run("2026-02-01", Ascot, Mile, 2000, 9, 4, 2));
    horse.Add_Run(Past_Run("2026-03-01", Ascot, std::nullopt, 3000, 10, 5, 0));
    horse.Add_Run(Past_Run("2026-04-01", Kempton, Two_Miles, 4000, 11, 6, 4));
    const race::Runner_Form form = horse.Form_On(Day("2026-04-11"), Ascot, Mile);
    EXPECT_EQ(form.Days_Since_Run, 10);
    // Past_Races counts from 1, the latest run first. Four runs were added, so the January one has
    // dropped out.
    EXPECT_EQ(form.Past_Races[1], (race::Past_Race{4000, 11, 6, 4, 0}));
    EXPECT_EQ(form.Past_Races[2], (race::Past_Race{3000, 10, 5, 0, 0}));
    EXPECT_EQ(form.Past_Races[3], (race::Past_Race{2000, 9, 4, 2, 0}));
    // The win at Kempton over a mile is no longer among the three, but still counts.
    EXPECT_EQ(form.Course_Winner.view(), "N");
    // The finishes at Ascot were 2 and 0, which gives N for the course. The mile was won in
    // January at another course, which is enough for Y.
    EXPECT_EQ(form.Distance_Winner.view(), "Y");
}

TEST(Horse_Form, Fewer_Runs_Leave_Empty_Past_Races) {
    Horse_Form horse;
    horse.Add_Run(Past_Run("2026-05-01", Kempton, Mile, 5000, 12, 2, 3));
    const race::Runner_Form form = horse.Form_On(Day("2026-05-02"), Kempton, Mile);
    EXPECT_EQ(form.Days_Since_Run, 1);
    EXPECT_EQ(form.Past_Races[1], (race::Past_Race{5000, 12, 2, 3, 0}));
    EXPECT_EQ(form.Past_Races[2], race::Past_Race{});
    EXPECT_EQ(form.Past_Races[3], race::Past_Race{});
}

// Course and Distance are those of the race asked about, not of a past run. Distance_Winner has a
// third answer beside Y and N: an empty text when that race's distance is not known.
struct Win_Case {
    const char* What;
    std::int32_t Course;
    std::optional<std::int32_t> Distance;
    const char* Course_Winner;
    const char* Distance_Winner;
};

TEST(Horse_Form, Wins_At_The_Course_And_Over_The_Distance) {
    // Won at Kempton over a mile and at Ascot over a distance not known; second at Ascot
    // over two miles.
    Horse_Form horse;
    horse.Add_Run(Past_Run("2026-01-01", Kempton, Mile, 1000, 8, 3, 1));
    // This win counts for the course alone. With no distance it cannot help a later race over two
    // miles, which is why the second case expects Y and N.
    horse.Add_Run(Past_Run("2026-01-20", Ascot, std::nullopt, 1000, 8, 3, 1));
    horse.Add_Run(Past_Run("2026-02-01", Ascot, Two_Miles, 1000, 8, 3, 2));
    const Win_Case cases[] = {
        {"Kempton, a mile", Kempton, Mile, "Y", "Y"},
        {"Ascot, two miles (only second)", Ascot, Two_Miles, "Y", "N"},
        {"another course, a mile", 3, Mile, "N", "Y"},
        {"the race's distance not known", Kempton, std::nullopt, "Y", ""},
        {"a distance it never ran", 3, 12, "N", "N"},
    };
    for (const Win_Case& c : cases) {
        const race::Runner_Form form = horse.Form_On(Day("2026-03-01"), c.Course, c.Distance);
        EXPECT_EQ(form.Course_Winner.view(), c.Course_Winner) << c.What;
        EXPECT_EQ(form.Distance_Winner.view(), c.Distance_Winner) << c.What;
    }
}

// From 1800 to 2026 is about 82,500 days, more than the 65,535 that sixteen bits hold. The count
// must stop there: cut to sixteen bits it would come out near 17,000 and look like a real gap.
TEST(Horse_Form, Days_Since_Stop_At_The_Largest_A_Form_Holds) {
    Horse_Form horse;
    horse.Add_Run(Past_Run("1800-01-01", Kempton, Mile, 1000, 8, 3, 5));
    EXPECT_EQ(horse.Form_On(Day("2026-01-01"), Kempton, Mile).Days_Since_Run, 65535);
}

} // namespace
