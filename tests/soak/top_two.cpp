// The rating written out once more from its rules: a score for each past race from its
// place and the weight of its value band, the two scores kept by comparing with the oldest,
// the improving-form bonus, then the adjustments in their order.
#include "tests/soak/top_two.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace soak {

namespace {

// Rows: result 1, 2, 3, 4, any other; columns: the first band the value is above, else the
// last.
int Weight(int result, std::int32_t value, const race::Rating_Settings& numbers) {
    const int row = result >= 1 && result <= 4 ? result - 1 : 4;
    int column = 0;
    while (column < race::Value_Band_Count && !(value > numbers.Value_Bands[column])) ++column;
    return numbers.Score_Weights[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

bool Is(const race::Yes_No& text, char letter) {
    return text.size() == 1 && (text.view()[0] == letter || text.view()[0] == letter + 32);
}

int Rating_Of(const race::Race_Record& race, int i, const race::Rating_Settings& numbers) {
    const auto& details = race.Details;
    const auto& form = race.Runner_Form[i];
    int s[4] = {0, 0, 0, 0};
    bool going_form = false;
    for (int p = 1; p <= 3; ++p) {
        const auto& past = form.Past_Races[p];
        int result = past.Result;
        if (past.Runners != 0) {
            if (result == 0) result = past.Runners; // did not finish: last
            const int place = 2000 - 1000 * result / past.Runners;
            // A result past the runners can score below nothing: the program counts it 0.
            s[p] = std::max(0, place * Weight(result, past.Value, numbers) / 1000);
        }
        if ((result == 1 || result == 2) &&
            std::abs(past.Going - details.Going) <= numbers.Going_Form_Distance)
            going_form = true;
    }
    int rating = s[3] < s[2] && s[2] < s[1] ? numbers.Improving_Form_Bonus : 0;
    if (s[3] <= s[1] && s[3] <= s[2]) {
        rating += s[2] == 0 ? s[1] : (s[1] + s[2]) / 2;
    } else if (s[1] < s[3]) {
        rating += (s[2] + s[3]) / 2;
    } else {
        rating += (s[1] + s[3]) / 2;
    }
    // Up by the adjustment, or down by it where the rating is above it.
    const int a = numbers.Adjustment;
    const bool flat = Is(details.Flat, 'Y');
    const int days = form.Days_Since_Run;
    if (Is(details.Flat, 'N') && days > numbers.Absence_Days_Jumps && rating > a) rating -= a;
    if (flat && days > numbers.Absence_Days_Flat && rating > a) rating -= a;
    if (Is(form.Course_Winner, 'Y')) rating += a;
    if (Is(form.Distance_Winner, 'Y')) rating += a;
    if (Is(details.Handicap, 'Y') && i <= details.Field_Size / numbers.Handicap_Front_Divisor) {
        if (flat && details.Going <= numbers.Good_Or_Firmer_Up_To) {
            rating += a;
        } else if (rating > a) {
            rating -= a;
        }
    }
    if (going_form) rating += a;
    return std::min(rating, 255); // a rating past its byte shows as the highest
}

} // namespace

std::array<Rated_Runner, 2> Expected_Top_Two(const race::Race_Record& race,
                                             const race::Rating_Settings& numbers) {
    std::vector<Rated_Runner> field;
    for (int i = 1; i <= race.Details.Field_Size; ++i)
        field.push_back({std::string(race.Runner_Names[i].view()), Rating_Of(race, i, numbers)});
    std::stable_sort(field.begin(), field.end(), [](const Rated_Runner& a, const Rated_Runner& b) {
        return a.Rating > b.Rating;
    });
    return {field.at(0), field.at(1)};
}

} // namespace soak
