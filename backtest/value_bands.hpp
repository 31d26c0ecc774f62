// Value bands taken from the form book's own races, for money of any size: a book whose
// prizes run to millions puts every past race in the top default band, where the value
// columns of the weights tell nothing apart. The bands are the races' values at the 80th,
// 60th, 40th and 20th percentiles (nearest rank: the value at place ceil(p x n / 100) of
// the n values in rising order), each rounded down to two significant figures; where one
// comes out no lower than the band before it, it takes the next lower value of two
// significant figures, so the bands fall strictly from left to right.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "book/form_book.hpp"
#include "race/rating_settings.hpp"

namespace backtest {

// The bands of values, in any order. Nothing when there is no value, or when the values
// are too low for four strictly falling bands of 0 or more (every race worth 2 or less).
std::optional<race::Band_Floors> Value_Bands_Of(std::vector<std::int32_t> values);

// The value of every race the book holds, in the book's order.
[[nodiscard]] storage::File_Result Race_Values(book::Form_Book& book,
                                               std::vector<std::int32_t>& values);

} // namespace backtest
