// A runner's chance under the form model: exp(w . x) over the sum of the same over every
// runner of its race, so that a race's chances add up to 1. Worked in double whatever the
// features were stored as.
#pragma once

#include <span>
#include <vector>

#include "model/form_features.hpp"

namespace model {

// w . x.
double Score(const Feature_Values& features, const Weights& weights);

// The chances of a field, in its order. The largest score is taken off every score before
// exp, which leaves the ratios alone and keeps every exp within 0..1, so no weights can
// overflow them. An empty field gives none.
std::vector<double> Chances(std::span<const Feature_Values> field, const Weights& weights);

// The same from scores already worked out, in place.
void Chances_Of_Scores(std::span<double> scores);

} // namespace model
