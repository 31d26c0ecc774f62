// Rate_Runners and Sort_By_Rating: the weights table, the score of a past race, the choice
// of the two scores that count, the adjustments, and the stable sort.
#include "race/rating.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

namespace race {

namespace {

bool Going_Form(const Runner_Form& form, std::uint8_t race_going, int distance) {
    return std::any_of(form.Past_Races.begin(), form.Past_Races.end(), [&](const Past_Race& past) {
        return (past.Result == 1 || past.Result == 2) &&
               std::abs(int{past.Going} - int{race_going}) <= distance;
    });
}

// Only numbers other than the defaults take a rating past its byte; it then shows as the
// highest rating there is rather than wrapping round to a low one.
constexpr int Highest_Rating = 255;

} // namespace

std::uint8_t Score_Weight(std::uint8_t result, std::int32_t value,
                          const Rating_Settings& settings) {
    const std::size_t row = result >= 1 && result <= 4 ? result - 1u : 4u;
    const auto& bands = settings.Value_Bands;
    const auto band =
        std::find_if(bands.begin(), bands.end(), [&](std::int32_t floor) { return value > floor; });
    return settings.Score_Weights[row][static_cast<std::size_t>(band - bands.begin())];
}

std::int32_t Place_Factor(std::uint8_t result, std::uint8_t runners) {
    return 2000 - (1000 * std::int32_t{result}) / std::int32_t{runners};
}

std::uint8_t Score_Past_Race(Past_Race& race, const Rating_Settings& settings) {
    race.Score = 0;
    if (race.Runners == 0) return 0;                  // not entered: place factor 0
    if (race.Result == 0) race.Result = race.Runners; // did not finish: counts as last
    const std::int32_t score = Place_Factor(race.Result, race.Runners) *
                               Score_Weight(race.Result, race.Value, settings) / 1000;
    // A result past the runners gets through the form screen (each field checks only its
    // own range) and from twice the runners on makes the score negative, which would wrap
    // the byte into a huge rating. Such a race counts as scoring nothing. Above, a score
    // is below twice its weight, so at most 197 of the highest weight, 99: it fits.
    race.Score = static_cast<std::uint8_t>(std::max(score, std::int32_t{0}));
    return race.Score;
}

namespace {

// The scores that count: which one is left out, and what the other two give.
struct Counted_Scores {
    int Left_Out;
    int Points;
};

Counted_Scores Count_Scores(int s1, int s2, int s3) {
    // The oldest score decides which one is left out; this is not simply the lowest.
    if (s3 <= s1 && s3 <= s2) return {3, s2 == 0 ? s1 : (s1 + s2) / 2};
    if (s1 < s3) return {1, (s2 + s3) / 2};
    return {2, (s1 + s3) / 2};
}

int Improving_Bonus(int s1, int s2, int s3, const Rating_Settings& settings) {
    return s3 < s2 && s2 < s1 ? settings.Improving_Form_Bonus : 0;
}

} // namespace

int Form_Points(int s1, int s2, int s3, const Rating_Settings& settings) {
    return Improving_Bonus(s1, s2, s3, settings) + Count_Scores(s1, s2, s3).Points;
}

Rating_Breakdown Explain_Rating(const Race_Record& race, int runner,
                                const Rating_Settings& settings) {
    const Race_Details& details = race.Details;
    Runner_Form form = race.Runner_Form[runner]; // the copy the scoring may change
    Rating_Breakdown why;
    for (int p = 1; p <= Past_Race_Count; ++p)
        why.Scores[static_cast<std::size_t>(p - 1)] = Score_Past_Race(form.Past_Races[p], settings);

    const int s1 = why.Scores[0], s2 = why.Scores[1], s3 = why.Scores[2];
    const Counted_Scores counted = Count_Scores(s1, s2, s3);
    why.Bonus = Improving_Bonus(s1, s2, s3, settings);
    why.Left_Out = counted.Left_Out;
    why.Counted = counted.Points;
    int rating = why.Bonus + why.Counted;

    const int size = settings.Adjustment;
    auto apply = [&](char code, int amount) {
        if (amount == 0) return; // an adjustment of size 0 is set to change nothing
        rating += amount;
        why.Adjustments[static_cast<std::size_t>(why.Adjustment_Count++)] = {code, amount};
    };
    // Takes the adjustment off only a rating above it, so a rating never goes below 0.
    auto take_off = [&](char code) {
        if (rating > size) apply(code, -size);
    };

    // The order matters: the take-offs only apply to a rating above the size at that moment.
    const std::optional<bool> flat_race = Yes_No_Of(details.Flat);
    const bool flat = flat_race == true;
    const bool jumps = flat_race == false;
    if (jumps && form.Days_Since_Run > settings.Absence_Days_Jumps) take_off('A');
    if (flat && form.Days_Since_Run > settings.Absence_Days_Flat) take_off('A');
    if (Yes_No_Of(form.Course_Winner) == true) apply('C', size);
    if (Yes_No_Of(form.Distance_Winner) == true) apply('D', size);
    if (Yes_No_Of(details.Handicap) == true &&
        runner <= details.Field_Size / settings.Handicap_Front_Divisor) {
        if (flat && details.Going <= settings.Good_Or_Firmer_Up_To) {
            apply('H', size);
        } else {
            take_off('H');
        }
    }
    if (Going_Form(form, details.Going, settings.Going_Form_Distance)) apply('G', size);

    // With the defaults at most 10 + 69 + 4 x 5; other numbers reach up to 50 + 197 + 4 x 20.
    why.Rating = static_cast<std::uint8_t>(std::min(rating, Highest_Rating));
    return why;
}

std::uint8_t Rate_Runner(const Race_Record& race, int runner, const Rating_Settings& settings) {
    return Explain_Rating(race, runner, settings).Rating;
}

std::string Place_Text(const Ranked_Runner& runner) {
    return (runner.Joint ? "=" : "") + std::to_string(runner.Place);
}

std::string Adjustment_Text(const Adjustment& adjustment) {
    return adjustment.Code + std::string(adjustment.Amount < 0 ? "-" : "+") +
           std::to_string(std::abs(adjustment.Amount));
}

std::string Adjustments_Text(const Rating_Breakdown& why) {
    std::string text;
    for (int k = 0; k < why.Adjustment_Count; ++k) {
        if (!text.empty()) text += ' ';
        text += Adjustment_Text(why.Adjustments[static_cast<std::size_t>(k)]);
    }
    return text;
}

std::vector<Ranked_Runner> Rank_Field(const Race_Record& race, const Rating_Settings& settings) {
    const int n = std::min<int>(race.Details.Field_Size, Max_Runners);
    std::array<Rating_Breakdown, Max_Runners> why;
    // Runner numbers, highest rating first: each goes in after every runner rated as high
    // or higher, so equal ratings keep entry order, as in Sort_By_Rating. An insertion into
    // at most 40 needs no buffer, which a season of races would otherwise allocate anew.
    std::array<int, Max_Runners> order{};
    for (int i = 1; i <= n; ++i) {
        const std::size_t slot = static_cast<std::size_t>(i - 1);
        why[slot] = Explain_Rating(race, i, settings);
        std::size_t k = slot;
        for (; k > 0 && why[static_cast<std::size_t>(order[k - 1] - 1)].Rating < why[slot].Rating;
             --k)
            order[k] = order[k - 1];
        order[k] = i;
    }
    std::vector<Ranked_Runner> field;
    field.reserve(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        const int number = order[k];
        field.push_back({.Number = number, .Breakdown = why[static_cast<std::size_t>(number - 1)]});
        const bool same_as_before =
            k > 0 && field[k].Breakdown.Rating == field[k - 1].Breakdown.Rating;
        field[k].Place = same_as_before ? field[k - 1].Place : static_cast<int>(k) + 1;
        if (same_as_before) field[k].Joint = field[k - 1].Joint = true;
    }
    return field;
}

void Rate_Runners(Race_Record& race, const Rating_Settings& settings) {
    const int n = std::min<int>(race.Details.Field_Size, Max_Runners);
    for (int i = 1; i <= n; ++i) race.Ratings[i] = Rate_Runner(race, i, settings);
}

void Sort_By_Rating(Race_Record& race) {
    const int n = std::min<int>(race.Details.Field_Size, Max_Runners);
    for (int i = 1; i <= n; ++i) race.Sorted_Names[i] = race.Runner_Names[i];
    // Only a strictly higher rating moves up, which keeps equal ratings in entry order.
    for (int i = 1; i <= n - 1; ++i) {
        for (int j = n; j >= i + 1; --j) {
            if (race.Ratings[j] > race.Ratings[j - 1]) {
                std::swap(race.Sorted_Names[j], race.Sorted_Names[j - 1]);
                std::swap(race.Ratings[j], race.Ratings[j - 1]);
            }
        }
    }
}

} // namespace race
