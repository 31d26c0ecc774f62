// What the racing side's tests share: a day from its text, a race of the form book built from
// its horses in finishing order, and the check that two sets of back-test figures agree.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backtest/backtest.hpp"
#include "book/form_book.hpp"
#include "book/form_on_date.hpp"

namespace race_test {

inline book::Day_Number Day(const char* text) {
    return book::Day_From_Text(text).value();
}

// The starting price of the runner that finished in place.
using Price_Of_Place = double (*)(std::uint8_t place);

// A race of the horses named in finishing order (the first wins), numbered in that order.
inline book::Book_Race Race(const char* day, const char* course, const char* time,
                            std::vector<std::string> horses, Price_Of_Place price,
                            std::optional<std::string> distance = "1m", std::int32_t value = 5000) {
    book::Book_Race race;
    race.Day = Day(day);
    race.Course = course;
    race.Time = time;
    race.Going = 3;
    race.Distance = std::move(distance);
    race.Value = value;
    std::uint8_t place = 1;
    for (std::string& horse : horses) {
        race.Runners.push_back({place, std::move(horse), place, price(place)});
        ++place;
    }
    return race;
}

inline void Expect_Figures(const backtest::Selection_Figures& got,
                           const backtest::Selection_Figures& want) {
    EXPECT_EQ(got.Races, want.Races);
    EXPECT_DOUBLE_EQ(got.Stakes, want.Stakes);
    EXPECT_DOUBLE_EQ(got.Wins, want.Wins);
    EXPECT_DOUBLE_EQ(got.Placed, want.Placed);
    EXPECT_DOUBLE_EQ(got.Place_Sum, want.Place_Sum);
    EXPECT_DOUBLE_EQ(got.Bets, want.Bets);
    EXPECT_DOUBLE_EQ(got.Returns, want.Returns);
}

} // namespace race_test
