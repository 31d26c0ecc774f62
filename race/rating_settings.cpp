// The ranges of the rating's numbers and the one check of a whole set of them.
#include "race/rating_settings.hpp"

#include <cstdio>
#include <type_traits>

namespace race {

// Reads and writes single settings through the member pointers of Number_Settings, and checks a
// whole set against its ranges. First_Problem stops at the first breach and returns it as text
// built with the range helpers, so an empty string means the set passed.
std::int32_t Number_Setting::Get(const Rating_Settings& settings) const {
    return std::visit([&](auto member) { return std::int32_t{settings.*member}; }, Member);
}

void Number_Setting::Set(Rating_Settings& settings, std::int32_t value) const {
    std::visit(
        [&](auto member) {
            using Number = std::remove_reference_t<decltype(settings.*member)>;
            // The cast narrows to the member's own type without a check: 300 put into an 8-bit
            // setting would be stored as 44. Test the value with Range.Holds first.
            settings.*member = static_cast<Number>(value);
        },
        Member);
}

std::string Range_Text(const Setting_Range& range) {
    return std::to_string(range.Minimum) + ".." + std::to_string(range.Maximum);
}

std::string Tissue_Beta_Range_Text() {
    char text[64];
    // %g drops trailing zeros, which std::to_string would print as 0.000000.
    std::snprintf(text, sizeof text, "%g..%g", Tissue_Beta_Lowest, Tissue_Beta_Highest);
    return text;
}

std::string First_Problem(const Rating_Settings& settings) {
    for (std::size_t k = 0; k < settings.Value_Bands.size(); ++k) {
        // Equal floors are refused too: 10000, 7000, 7000 gives "value_bands 3: 7000 is not below
        // 7000".
        const std::int32_t floor = settings.Value_Bands[k];
        const std::string place = "value_bands " + std::to_string(k + 1) + ": ";
        if (!Value_Band_Range.Holds(floor))
            return place + std::to_string(floor) + " is not " + Range_Text(Value_Band_Range);
        // A band not below the one before could never be reached: every value above its
        // floor is above the earlier one's too.
        if (k > 0 && floor >= settings.Value_Bands[k - 1])
            return place + std::to_string(floor) + " is not below " +
                   std::to_string(settings.Value_Bands[k - 1]);
    }
    for (std::size_t row = 0; row < settings.Score_Weights.size(); ++row) {
        for (std::size_t column = 0; column < settings.Score_Weights[row].size(); ++column) {
            const int weight = settings.Score_Weights[row][column];
            if (!Score_Weight_Range.Holds(weight))
                return "score_weights row " + std::to_string(row + 1) + ", column " +
                       std::to_string(column + 1) + ": " + std::to_string(weight) + " is not " +
                       Range_Text(Score_Weight_Range);
        }
    }
    // Problems come out in table order. The minimum of 1 for handicap_front_divisor also keeps
    // Explain_Rating from dividing by zero.
    for (const Number_Setting& number : Number_Settings) {
        const std::int32_t value = number.Get(settings);
        if (!number.Range.Holds(value))
            return std::string(number.Key) + " " + std::to_string(value) + " is not " +
                   Range_Text(number.Range);
    }
    // An unset beta passes. The test is a negated "inside the range" because NaN fails both
    // comparisons and is therefore refused; "below or above" would let it through.
    if (settings.Tissue_Beta && !(*settings.Tissue_Beta >= Tissue_Beta_Lowest &&
                                  *settings.Tissue_Beta <= Tissue_Beta_Highest))
        return std::string(Tissue_Beta_Key) + " " + std::to_string(*settings.Tissue_Beta) +
               " is not " + Tissue_Beta_Range_Text();
    return "";
}

} // namespace race
