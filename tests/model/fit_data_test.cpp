// A fit's data: which races have the one winner a fit learns from, and the rows kept in
// step with them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "model/fit_data.hpp"

namespace {

// Five races go into one Fit_Data, and each is checked as it is added for its winner, counted from
// 0, its first row and its number of runners. The running count runs says where the next race's
// rows must begin. The whole table is then read back by row number, so a row lost, doubled or out
// of place would show. The second test checks that a refused race leaves nothing behind.
TEST(Fit_Data, The_One_Winner_And_The_Rows_Of_Each_Race) {
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Finishes;
        int Winner;
    };
    const Case cases[] = {
        {"the second runner won", {3, 1, 2}, 1},
        {"the last runner won, the others did not finish", {0, 0, 0, 1}, 3},
        {"a dead heat for first", {1, 1, 3}, -1},
        {"nobody finished", {0, 0}, -1},
        {"a dead heat for second only", {2, 2, 1}, 2},
    };
    model::Fit_Data data;
    std::size_t runs = 0;
    for (const Case& c : cases) {
        std::vector<model::Feature_Values> field(c.Finishes.size());
        // Column 5 holds half the row's number counted over all races, so row 7 holds 3.5, which a
        // float keeps exactly.
        for (std::size_t k = 0; k < field.size(); ++k) field[k][5] = 0.5 * (runs + k);
        data.Add_Race(7, field, c.Finishes);
        const model::Fit_Race& race = data.Races().back();
        EXPECT_EQ(race.Winner, c.Winner) << c.Name;
        EXPECT_EQ(race.First_Row, runs) << c.Name;
        EXPECT_EQ(race.Runners, field.size()) << c.Name;
        runs += field.size();
    }
    ASSERT_EQ(data.Runs(), runs);
    for (std::size_t row = 0; row < runs; ++row)
        EXPECT_EQ(data.Rows()[row * model::Feature_Count + 5], static_cast<float>(0.5 * row));
    EXPECT_EQ(model::One_Winner_Races(data, data.All()), 3);
    // Races 2 and 3 have no winner. Race 4 has one but is outside, as the range's end is not
    // counted.
    EXPECT_EQ(model::One_Winner_Races(data, {2, 4}), 0);
}

TEST(Fit_Data, Refuses_A_Race_Out_Of_Order_Or_Of_Unequal_Lists) {
    model::Fit_Data data;
    const std::vector<model::Feature_Values> two(2), one(1), forty_one(41);
    data.Add_Race(10, two, std::vector<std::uint8_t>{1, 2});
    EXPECT_THROW(data.Add_Race(9, two, std::vector<std::uint8_t>{1, 2}), std::invalid_argument);
    EXPECT_THROW(data.Add_Race(10, two, std::vector<std::uint8_t>{1}), std::invalid_argument);
    EXPECT_THROW(data.Add_Race(10, one, std::vector<std::uint8_t>{1}), std::invalid_argument);
    // Both lists have 41 entries and the order is right, so the size of the field is what is
    // refused.
    EXPECT_THROW(data.Add_Race(10, forty_one, std::vector<std::uint8_t>(41, 2)),
                 std::invalid_argument);
    EXPECT_EQ(data.Races().size(), 1u);
    EXPECT_EQ(data.Runs(), 2u);
}

} // namespace
