// A race's chances under a form model and the texts the screen shows them as: the chance in
// percent and its fair price (1 / chance as decimal odds). rate writes the same numbers
// straight into its rows.
#pragma once

#include <string>
#include <vector>

#include "model/form_features.hpp"
#include "race/race_record.hpp"

namespace model {

// The chances of runners 1..Field_Size (element 0 is runner 1), adding up to 1. A lone
// runner is certain; an empty field has none.
std::vector<double> Race_Chances(const race::Race_Record& race, const Weights& weights);

// A chance too small to bet on is priced at this, so a text of hundreds of digits never
// reaches a row (the tissue's limit too).
inline constexpr double Longest_Price = 99999.99;

// 1 / chance, at most Longest_Price.
double Fair_Price(double chance);

std::string Chance_Percent_Text(double chance); // "23.4": percent, one decimal
std::string Fair_Price_Text(double chance);     // "4.27": two decimals, at most Longest_Price

} // namespace model
