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
    // A model file may hold any finite weights, and weights of absurd size overflow a
    // score. Scores that are no number have no order: the field shares its chance equally.
    // Infinite ones share it among the runners at the highest.
    if (std::ranges::any_of(scores, [](double score) { return std::isnan(score); })) {
        std::ranges::fill(scores, 1.0 / static_cast<double>(scores.size()));
        return;
    }
    const double highest = *std::max_element(scores.begin(), scores.end());
    if (std::isinf(highest)) {
        const auto at_highest = static_cast<double>(std::ranges::count(scores, highest));
        for (double& score : scores) score = score == highest ? 1 / at_highest : 0;
        return;
    }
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
