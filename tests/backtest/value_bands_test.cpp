// The value bands taken from a book's races: the percentiles by nearest rank, the rounding
// down to two significant figures, and equal bands pushed down to fall strictly. Every
// expected band is worked by hand in its row.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "backtest/value_bands.hpp"

namespace {

std::vector<std::int32_t> Repeated(std::int32_t value, int count) {
    return std::vector<std::int32_t>(static_cast<std::size_t>(count), value);
}

TEST(Value_Bands, Percentiles_Rounded_Down_And_Kept_Falling) {
    struct Case {
        const char* What;
        std::vector<std::int32_t> Values;
        std::optional<race::Band_Floors> Bands;
    } cases[] = {
        // Places 8, 6, 4 and 2 of ten, in whatever order the races come.
        {"ten values, one a thousand apart",
         {5000, 1000, 9000, 3000, 7000, 2000, 10000, 4000, 8000, 6000},
         race::Band_Floors{8000, 6000, 4000, 2000}},
        // Places 4, 3, 2, 1 of five, each cut to two figures.
        {"two figures kept",
         {123456, 98765, 45678, 1234, 99},
         race::Band_Floors{98000, 45000, 1200, 99}},
        // Seven values: places ceil(5.6) = 6, ceil(4.2) = 5, ceil(2.8) = 3, ceil(1.4) = 2.
        {"nearest rank rounds the place up",
         {10, 20, 30, 40, 50, 60, 70},
         race::Band_Floors{60, 50, 30, 20}},
        {"one value: every band its place", {777}, race::Band_Floors{770, 760, 750, 740}},
        // A season of HK$ prizes, each band equal to the one before it taking the next
        // lower value of two figures.
        {"all alike", Repeated(1234567, 10), race::Band_Floors{1200000, 1100000, 1000000, 990000}},
        {"alike at a power of ten", Repeated(10000, 3), race::Band_Floors{10000, 9900, 9800, 9700}},
        {"two pairs",
         {50000, 50000, 50000, 20000, 20000},
         race::Band_Floors{50000, 49000, 20000, 19000}},
        {"the highest value",
         {2147483647},
         race::Band_Floors{2100000000, 2000000000, 1900000000, 1800000000}},
        {"worth 3: the last band 0", Repeated(3, 4), race::Band_Floors{3, 2, 1, 0}},
        {"worth 2: no fourth band", Repeated(2, 4), std::nullopt},
        {"worth nothing", Repeated(0, 9), std::nullopt},
        {"no race", {}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(backtest::Value_Bands_Of(c.Values), c.Bands) << c.What;
}

} // namespace
