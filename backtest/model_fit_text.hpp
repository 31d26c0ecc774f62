// The fit's outputs: the held-out table as CSV, JSON lines and aligned for a person, and
// the fit in words (or its JSON line). Rates with four decimals, as the back-test's; a
// figure over no race is empty in CSV and null in JSON.
#pragma once

#include <span>
#include <string>

#include "backtest/model_fit.hpp"

namespace backtest {

std::string Fit_Csv(std::span<const Held_Out_Row> rows);
// A line per row, then the fit's line.
std::string Fit_Json(std::span<const Held_Out_Row> rows, const Model_Fit& fit);
// The headings' line and a line per row, each ended by a newline.
std::string Fit_Table(std::span<const Held_Out_Row> rows);
// The training and held-out days and races, lambda and the largest effects.
std::string Fit_Words(const Model_Fit& fit);

// The JSON number of a double that reads back as the same double (the shortest such).
std::string Shortest_Number(double value);

} // namespace backtest
