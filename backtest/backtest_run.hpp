// The back-test's pass over the form book: every race in date order, its field's form filled
// by the one form rule as the book knew it before the race's day. The walk hands each race
// of the days asked for, filled as a card of its day would be, to a visitor: the back-test
// rates it by each settings in turn (so a race's form is filled once however many settings
// are compared), and the form model's fit (model_fit.hpp) takes its features from it.
//
// The walk keeps one Horse_Form per horse and the runs of the day it is in; nothing of a
// race outlives its day unless the visitor keeps it, so a decade's book costs little more
// than a season's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "backtest/backtest.hpp"
#include "book/form_book.hpp"
#include "model/form_features.hpp"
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

// One race of the days walked, as the visitor is handed it.
struct Filled_Race {
    const book::Streamed_Race& Streamed;
    // The field as a new race leaves it, then each horse the book knows filled in with its
    // form before the race's day, and the racecard numbers.
    const race::Race_Record& Record;
    // What each runner did, in the record's order (at most race::Max_Runners).
    std::span<const Backtest_Runner> Field;
};
using Race_Visitor = std::function<void(const Filled_Race&)>;

// Walks the book's races, handing visit each race within days. stopped tells whether
// progress stopped the walk.
[[nodiscard]] storage::File_Result Walk_Races(book::Form_Book& book, const Backtest_Days& days,
                                              const Race_Visitor& visit, bool& stopped,
                                              const Backtest_Progress& progress = {});

// The form model as a back-test ranks by it: its chances, on the races after the last day
// it was fitted on (a model has seen every race up to that day).
struct Backtest_Model {
    model::Weights Weights{};
    book::Day_Number Trained_To = 0;
};

// Rates the book's races within days into backtest, whose Settings has one row per
// settings; with a model, its chances rank the races after its Trained_To into
// backtest.Model. stopped tells whether progress stopped the pass; the figures are those of
// the races rated until then.
[[nodiscard]] storage::File_Result
Run_Backtest(book::Form_Book& book, std::span<const race::Rating_Settings> settings,
             const Backtest_Days& days, Backtest& backtest, bool& stopped,
             const Backtest_Progress& progress = {},
             const std::optional<Backtest_Model>& model = std::nullopt);

} // namespace backtest
