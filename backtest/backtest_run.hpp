// The back-test's pass over the form book: every race in date order, its field's form filled
// by the one form rule as the book knew it before the race's day, then rated by each
// settings in turn, so a race's form is filled once however many settings are compared.
//
// The pass keeps one Horse_Form per horse and the runs of the day it is in; nothing of a
// race outlives its day (except the tissue fit's one byte a runner), so a decade's book
// costs little more than a season's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "backtest/backtest.hpp"
#include "book/form_book.hpp"
#include "race/rating_settings.hpp"

namespace backtest {

// The days rated, both included; nothing: no limit. Races before From are still read, as
// the form of the races after them.
struct Backtest_Days {
    std::optional<book::Day_Number> From, To;
};

// Called after each race the pass has read (rated or not) with the number read so far;
// returning false stops the pass there.
using Backtest_Progress = std::function<bool(std::int64_t races_read)>;

// Rates the book's races within days into backtest, whose Settings has one row per
// settings. stopped tells whether progress stopped the pass; the figures are those of the
// races rated until then.
storage::File_Result Run_Backtest(book::Form_Book& book,
                                  std::span<const race::Rating_Settings> settings,
                                  const Backtest_Days& days, Backtest& backtest, bool& stopped,
                                  const Backtest_Progress& progress = {});

} // namespace backtest
