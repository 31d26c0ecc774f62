// Rate_Runners and Sort_By_Rating: the weights table, the score of a past race, the choice
// of the two scores that count, the adjustments, and the stable sort.
#include "race/rating.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "support/strings.hpp"

namespace race {

namespace {

// A value band is the first of these the race's value is strictly above; none: the last.
constexpr std::array<std::int32_t, 4> Value_Bands = {10000, 7000, 4000, 2000};

// Rows by result 1, 2, 3, 4, any other; columns by value band as above.
constexpr std::array<std::array<std::uint8_t, 5>, 5> Score_Weights = {{
    {35, 30, 27, 25, 20},
    {30, 27, 25, 20, 15},
    {25, 22, 20, 15, 10},
    {20, 17, 15, 10, 5},
    {17, 15, 10, 5, 3},
}};

constexpr int Improving_Form_Bonus = 10;
constexpr int Adjustment_Size = 5;
constexpr std::uint16_t Flat_Absence_Days = 21;
constexpr std::uint16_t Jumps_Absence_Days = 40;
constexpr std::uint8_t Firmest_Good_Going = Going_Good;

bool Is(std::string_view answer, std::string_view letter) {
    return support::Upper_Case(answer) == letter;
}

bool Going_Form(const Runner_Form& form, std::uint8_t race_going) {
    return std::any_of(form.Past_Races.begin(), form.Past_Races.end(), [&](const Past_Race& past) {
        return (past.Result == 1 || past.Result == 2) &&
               std::abs(int{past.Going} - int{race_going}) <= 1;
    });
}

} // namespace

std::uint8_t Score_Weight(std::uint8_t result, std::int32_t value) {
    const std::size_t row = result >= 1 && result <= 4 ? result - 1u : 4u;
    const auto band = std::find_if(Value_Bands.begin(), Value_Bands.end(),
                                   [&](std::int32_t floor) { return value > floor; });
    return Score_Weights[row][static_cast<std::size_t>(band - Value_Bands.begin())];
}

std::int32_t Place_Factor(std::uint8_t result, std::uint8_t runners) {
    return 2000 - (1000 * std::int32_t{result}) / std::int32_t{runners};
}

std::uint8_t Score_Past_Race(Past_Race& race) {
    race.Score = 0;
    if (race.Runners == 0) return 0;                  // not entered: place factor 0
    if (race.Result == 0) race.Result = race.Runners; // did not finish: counts as last
    const std::int32_t score =
        Place_Factor(race.Result, race.Runners) * Score_Weight(race.Result, race.Value) / 1000;
    // A result past the runners gets through the form screen (each field checks only its
    // own range) and from twice the runners on makes the score negative, which would wrap
    // the byte into a huge rating. Such a race counts as scoring nothing.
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

int Improving_Bonus(int s1, int s2, int s3) {
    return s3 < s2 && s2 < s1 ? Improving_Form_Bonus : 0;
}

} // namespace

int Form_Points(int s1, int s2, int s3) {
    return Improving_Bonus(s1, s2, s3) + Count_Scores(s1, s2, s3).Points;
}

Rating_Breakdown Explain_Rating(const Race_Record& race, int runner) {
    const Race_Details& details = race.Details;
    Runner_Form form = race.Runner_Form[runner]; // the copy the scoring may change
    Rating_Breakdown why;
    for (int p = 1; p <= Past_Race_Count; ++p)
        why.Scores[static_cast<std::size_t>(p - 1)] = Score_Past_Race(form.Past_Races[p]);

    const int s1 = why.Scores[0], s2 = why.Scores[1], s3 = why.Scores[2];
    const Counted_Scores counted = Count_Scores(s1, s2, s3);
    why.Bonus = Improving_Bonus(s1, s2, s3);
    why.Left_Out = counted.Left_Out;
    why.Counted = counted.Points;
    int rating = why.Bonus + why.Counted;

    auto apply = [&](char code, int amount) {
        rating += amount;
        why.Adjustments[static_cast<std::size_t>(why.Adjustment_Count++)] = {code, amount};
    };
    // Takes 5 off only a rating above 5, so a rating never goes below 0.
    auto take_off = [&](char code) {
        if (rating > Adjustment_Size) apply(code, -Adjustment_Size);
    };

    // The order matters: the take-offs only apply to a rating above 5 at that moment.
    const bool flat = Is(details.Flat, "Y");
    const bool jumps = Is(details.Flat, "N");
    if (jumps && form.Days_Since_Run > Jumps_Absence_Days) take_off('A');
    if (flat && form.Days_Since_Run > Flat_Absence_Days) take_off('A');
    if (Is(form.Course_Winner, "Y")) apply('C', Adjustment_Size);
    if (Is(form.Distance_Winner, "Y")) apply('D', Adjustment_Size);
    if (Is(details.Handicap, "Y") && runner <= details.Field_Size / 4) {
        if (flat && details.Going <= Firmest_Good_Going) {
            apply('H', Adjustment_Size);
        } else {
            take_off('H');
        }
    }
    if (Going_Form(form, details.Going)) apply('G', Adjustment_Size);

    // At most 10 + 69 + 4 x 5 with the scores capped as above, so it fits the byte.
    why.Rating = static_cast<std::uint8_t>(rating);
    return why;
}

std::uint8_t Rate_Runner(const Race_Record& race, int runner) {
    return Explain_Rating(race, runner).Rating;
}

std::string Adjustments_Text(const Rating_Breakdown& why) {
    std::string text;
    for (int k = 0; k < why.Adjustment_Count; ++k) {
        const Adjustment& a = why.Adjustments[static_cast<std::size_t>(k)];
        if (!text.empty()) text += ' ';
        text += a.Code;
        text += a.Amount < 0 ? '-' : '+';
        text += std::to_string(std::abs(a.Amount));
    }
    return text;
}

std::vector<Ranked_Runner> Rank_Field(const Race_Record& race) {
    const int n = std::min<int>(race.Details.Field_Size, Max_Runners);
    std::vector<Ranked_Runner> field;
    field.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        field.push_back({.Number = i, .Breakdown = Explain_Rating(race, i)});
    // Stable, highest first: the order of Sort_By_Rating, equal ratings in entry order.
    std::stable_sort(field.begin(), field.end(),
                     [](const Ranked_Runner& a, const Ranked_Runner& b) {
                         return a.Breakdown.Rating > b.Breakdown.Rating;
                     });
    for (std::size_t k = 0; k < field.size(); ++k) {
        const bool same_as_before =
            k > 0 && field[k].Breakdown.Rating == field[k - 1].Breakdown.Rating;
        field[k].Place = same_as_before ? field[k - 1].Place : static_cast<int>(k) + 1;
        if (same_as_before) field[k].Joint = field[k - 1].Joint = true;
    }
    return field;
}

void Rate_Runners(Race_Record& race) {
    const int n = std::min<int>(race.Details.Field_Size, Max_Runners);
    for (int i = 1; i <= n; ++i) race.Ratings[i] = Rate_Runner(race, i);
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
