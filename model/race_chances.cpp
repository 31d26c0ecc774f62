// A race's chances from its features, and their texts in C's fixed notation.
#include "model/race_chances.hpp"

#include <charconv>

#include "model/chances.hpp"

namespace model {

namespace {

// C's %.Nf, digit for digit, without printf's cost: rate writes these for every runner of
// a season.
std::string Fixed(double value, int decimals) {
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, end.ptr);
}

} // namespace

std::vector<double> Race_Chances(const race::Race_Record& race, const Weights& weights) {
    if (race.Details.Field_Size == 1) return {1.0};
    const std::vector<Feature_Values> field = Race_Features(race);
    return Chances(field, weights);
}

std::string Chance_Percent_Text(double chance) {
    return Fixed(100 * chance, 1);
}

double Fair_Price(double chance) {
    return chance > 1 / Longest_Price ? 1 / chance : Longest_Price;
}

std::string Fair_Price_Text(double chance) {
    return Fixed(Fair_Price(chance), 2);
}

} // namespace model
