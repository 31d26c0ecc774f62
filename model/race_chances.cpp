// A race's chances from its features, and their texts in C's fixed notation.
#include "model/race_chances.hpp"

#include <cstdio>

#include "model/chances.hpp"

namespace model {

namespace {

std::string Fixed(double value, const char* format) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, format, value);
    return std::string(text, static_cast<std::size_t>(length));
}

} // namespace

std::vector<double> Race_Chances(const race::Race_Record& race, const Weights& weights) {
    if (race.Details.Field_Size == 1) return {1.0};
    const std::vector<Feature_Values> field = Race_Features(race);
    return Chances(field, weights);
}

std::string Chance_Percent_Text(double chance) {
    return Fixed(100 * chance, "%.1f");
}

std::string Chance_Fraction_Text(double chance) {
    return Fixed(chance, "%.4f");
}

std::string Fair_Price_Text(double chance) {
    return Fixed(chance > 1 / Longest_Price ? 1 / chance : Longest_Price, "%.2f");
}

} // namespace model
