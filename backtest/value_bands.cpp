// The book's value bands: percentiles by nearest rank, then two significant figures.
#include "backtest/value_bands.hpp"

#include <algorithm>
#include <array>

namespace backtest {

namespace {

constexpr std::array<std::int64_t, race::Value_Band_Count> Percentiles = {80, 60, 40, 20};

// The power of ten of a value's second significant digit (1 below 100).
std::int32_t Second_Digit_Unit(std::int32_t value) {
    std::int32_t unit = 1;
    while (value / unit >= 100) unit *= 10;
    return unit;
}

std::int32_t Two_Figures_Down(std::int32_t value) {
    const std::int32_t unit = Second_Digit_Unit(value);
    return value - value % unit;
}

// The highest value of two significant figures below value (> 0), itself of two: 12000
// gives 11000, 10000 gives 9900, 100 gives 99.
std::int32_t Next_Lower(std::int32_t value) {
    const std::int32_t unit = Second_Digit_Unit(value);
    if (unit == 1) return value - 1;
    return value / unit == 10 ? 99 * (unit / 10) : value - unit;
}

} // namespace

std::optional<race::Band_Floors> Value_Bands_Of(std::vector<std::int32_t> values) {
    if (values.empty()) return std::nullopt;
    std::ranges::sort(values);
    const auto count = static_cast<std::int64_t>(values.size());
    race::Band_Floors bands{};
    for (std::size_t k = 0; k < bands.size(); ++k) {
        const std::int64_t place = (Percentiles[k] * count + 99) / 100; // 1..count
        bands[k] = Two_Figures_Down(std::max(0, values[static_cast<std::size_t>(place - 1)]));
        if (k == 0 || bands[k] < bands[k - 1]) continue;
        if (bands[k - 1] == 0) return std::nullopt;
        bands[k] = Next_Lower(bands[k - 1]);
    }
    return bands;
}

storage::File_Result Race_Values(book::Form_Book& book, std::vector<std::int32_t>& values) {
    values.clear();
    return book.For_Each_Race([&](const book::Streamed_Race& race) {
        values.push_back(race.Race.Value);
        return true;
    });
}

} // namespace backtest
