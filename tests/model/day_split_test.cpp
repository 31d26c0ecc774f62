// The day splits on hand-made lists of race days: the held-out races from the first day with
// three quarters of the races before it, lambda's scoring races from the first with four
// fifths; never inside a day.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "model/day_split.hpp"

namespace {

TEST(Day_Split, Falls_At_The_First_Day_With_Its_Share_Before_It) {
    using Split = std::size_t (*)(std::span<const model::Day_Number>);
    struct Case {
        const char* Name;
        Split Split_At;
        std::vector<model::Day_Number> Days;
        std::size_t Expected;
    };
    const Case cases[] = {
        // 4 x earlier >= 3 x races.
        {"3/4: four days of one race: exactly 3 of 4 before",
         model::Held_Out_Split,
         {1, 2, 3, 4},
         3},
        {"3/4: 6 of 7 before day 4 (5 before day 3 is too few)",
         model::Held_Out_Split,
         {1, 1, 2, 3, 3, 3, 4},
         6},
        {"3/4: the share is reached inside day 9: held out from day 10",
         model::Held_Out_Split,
         {1, 1, 1, 1, 1, 1, 9, 9, 9, 10},
         9},
        {"3/4: not inside a day: none", model::Held_Out_Split, {1, 1, 1, 1, 2, 2, 2, 2}, 8},
        {"3/4: one day: none", model::Held_Out_Split, {5, 5, 5}, 3},
        {"3/4: one race: none", model::Held_Out_Split, {5}, 1},
        {"3/4: no race", model::Held_Out_Split, {}, 0},
        {"3/4: days not one apart", model::Held_Out_Split, {10, 40, 41, 300}, 3},
        // 5 x earlier >= 4 x races.
        {"4/5: five days: exactly 4 of 5 before", model::Lambda_Split, {1, 2, 3, 4, 5}, 4},
        {"4/5: ten days: 8 of 10 before", model::Lambda_Split, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 8},
        {"4/5: 3 of 4 is too few", model::Lambda_Split, {1, 2, 3, 4}, 4},
        {"4/5: the last day's 5 races are half: none",
         model::Lambda_Split,
         {1, 1, 2, 2, 2, 3, 3, 3, 3, 3},
         10},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Split_At(c.Days), c.Expected) << c.Name;
}

} // namespace
