// The softmax of a field's scores, taken safely.
#include "model/chances.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace model {

double Score(const Feature_Values& features, const Weights& weights) {
    return std::inner_product(features.begin(), features.end(), weights.begin(), 0.0);
}

void Chances_Of_Scores(std::span<double> scores) {
    if (scores.empty()) return;
    const double highest = *std::max_element(scores.begin(), scores.end());
    double sum = 0;
    for (double& score : scores) {
        score = std::exp(score - highest);
        sum += score;
    }
    // sum is at least 1: the highest score's own term.
    for (double& score : scores) score /= sum;
}

std::vector<double> Chances(std::span<const Feature_Values> field, const Weights& weights) {
    std::vector<double> chances;
    chances.reserve(field.size());
    for (const Feature_Values& runner : field) chances.push_back(Score(runner, weights));
    Chances_Of_Scores(chances);
    return chances;
}

} // namespace model
