// The features of "form-1", each as the file formats define it: eight of each past race,
// then the runner's form overall, its card position and the handicap's front.
#include "model/form_features.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace model {

namespace {

// Where each feature sits in Feature_Values. The static_asserts tie these places to the
// names, so that the table and the code cannot drift apart.
constexpr int Per_Past_Race = 8;
enum Past_Race_Feature : int { Ran, Beaten, Beaten_Sq, Won, Placed, Class, Going, Field };
enum Runner_Feature : int {
    Beaten_Mean = race::Past_Race_Count * Per_Past_Race,
    Beaten_Best,
    Days_Log,
    Days_14,
    Days_60,
    Days_180,
    Course_Winner,
    Distance_Winner,
    Card_Position,
    Card_Position_Sq,
    Card_Position_Handicap,
    Front_Handicap
};
static_assert(Feature_Names[Field] == "field_1");
static_assert(Feature_Names[2 * Per_Past_Race + Ran] == "ran_3");
static_assert(Feature_Names[Beaten_Mean] == "beaten_mean");
static_assert(Feature_Names[Course_Winner] == "course_winner");
static_assert(Feature_Names[Front_Handicap] == "front_handicap");
static_assert(Front_Handicap == Feature_Count - 1);

// ln r for a field of r runners, the very numbers std::log gives, looked up: every runner
// of a season has three past fields, and the logs were a good part of its features' cost.
double Log_Of_Runners(int runners) {
    static const std::array<double, race::Max_Runners + 1> Logs = [] {
        std::array<double, race::Max_Runners + 1> logs{};
        for (int r = 1; r <= race::Max_Runners; ++r)
            logs[static_cast<std::size_t>(r)] = std::log(static_cast<double>(r));
        return logs;
    }();
    if (runners > race::Max_Runners) return std::log(static_cast<double>(runners));
    return Logs[static_cast<std::size_t>(runners)];
}

bool Going_Known(int going) {
    return going >= 1 && going <= 6;
}

// What a race of the record says for every runner.
struct Race_Facts {
    int Runners = 0;
    int Going = 0;
    double Log_Value = 0; // ln V; meaningful only when Value_Known
    double Log_Runners = 0;
    bool Value_Known = false;
    bool Handicap = false;
};

// The features of one past race into values[base..base + 7]; all stay 0 for a race not run.
// Returns whether it was run, and its beaten_j.
struct Past_Race_Outcome {
    bool Run = false;
    double Beaten = 0;
};

Past_Race_Outcome Add_Past_Race(const race::Past_Race& past, const Race_Facts& facts,
                                Feature_Values& values, int base) {
    const int runners = past.Runners;
    if (runners < 2) return {};
    const int result = past.Result;
    // A runner that did not finish, or a result past the field, counts as last.
    const int place = result >= 1 && result <= runners ? result : runners;
    const double beaten = static_cast<double>(place - 1) / (runners - 1);
    values[base + Ran] = 1;
    values[base + Beaten] = beaten;
    values[base + Beaten_Sq] = beaten * beaten;
    values[base + Won] = result == 1 ? 1 : 0;
    values[base + Placed] = result >= 1 && result <= std::min(3, runners) ? 1 : 0;
    if (past.Value > 0 && facts.Value_Known)
        values[base + Class] = std::log(static_cast<double>(past.Value)) - facts.Log_Value;
    if (Going_Known(past.Going) && Going_Known(facts.Going))
        values[base + Going] = std::abs(past.Going - facts.Going);
    values[base + Field] = Log_Of_Runners(runners) - facts.Log_Runners;
    return {true, beaten};
}

// Each runner's place 1..n in racecard-number order (element 0 runner 1); equal numbers
// keep the file's order. Sorted once a race: rate works these out for every race of a
// season, and counting the runners before each one took as long as reading the race.
std::vector<int> Card_Places(const race::Race_Record& race) {
    const int runners = race.Details.Field_Size;
    std::vector<int> order(static_cast<std::size_t>(runners));
    for (int runner = 1; runner <= runners; ++runner)
        order[static_cast<std::size_t>(runner - 1)] = runner;
    std::stable_sort(order.begin(), order.end(), [&race](int a, int b) {
        return race::Displayed_Number(race, a) < race::Displayed_Number(race, b);
    });
    std::vector<int> places(static_cast<std::size_t>(runners));
    for (int place = 1; place <= runners; ++place)
        places[static_cast<std::size_t>(order[static_cast<std::size_t>(place - 1)] - 1)] = place;
    return places;
}

Feature_Values Runner_Features(const race::Race_Record& race, const Race_Facts& facts, int runner,
                               int place) {
    Feature_Values values{};
    const race::Runner_Form& form = race.Runner_Form[runner];
    int run = 0;
    double beaten_sum = 0, beaten_best = 1;
    for (int j = 1; j <= race::Past_Race_Count; ++j) {
        const Past_Race_Outcome outcome =
            Add_Past_Race(form.Past_Races[j], facts, values, (j - 1) * Per_Past_Race);
        if (!outcome.Run) continue;
        ++run;
        beaten_sum += outcome.Beaten;
        beaten_best = std::min(beaten_best, outcome.Beaten);
    }
    if (run > 0) {
        values[Beaten_Mean] = beaten_sum / run;
        values[Beaten_Best] = beaten_best;
    }
    if (values[Ran] == 1) {
        const int days = form.Days_Since_Run;
        values[Days_Log] = std::log1p(static_cast<double>(days));
        values[Days_14] = days >= 1 && days <= 14 ? 1 : 0;
        values[Days_60] = days > 60 ? 1 : 0;
        values[Days_180] = days > 180 ? 1 : 0;
    }
    values[Course_Winner] = race::Yes_No_Of(form.Course_Winner.view()) == true ? 1 : 0;
    values[Distance_Winner] = race::Yes_No_Of(form.Distance_Winner.view()) == true ? 1 : 0;
    const double position = static_cast<double>(place - 1) / (facts.Runners - 1);
    values[Card_Position] = position;
    values[Card_Position_Sq] = position * position;
    if (facts.Handicap) {
        values[Card_Position_Handicap] = position;
        values[Front_Handicap] = place <= facts.Runners / 4 ? 1 : 0;
    }
    return values;
}

} // namespace

std::optional<int> Feature_Index(std::string_view name) {
    const auto found = std::find(Feature_Names.begin(), Feature_Names.end(), name);
    if (found == Feature_Names.end()) return std::nullopt;
    return static_cast<int>(found - Feature_Names.begin());
}

std::vector<Feature_Values> Race_Features(const race::Race_Record& race) {
    Race_Facts facts;
    facts.Runners = race.Details.Field_Size;
    if (facts.Runners < 2) return {};
    facts.Going = race.Details.Going;
    facts.Log_Runners = Log_Of_Runners(facts.Runners);
    facts.Value_Known = race.Details.Value.value_or(0) > 0;
    if (facts.Value_Known) facts.Log_Value = std::log(static_cast<double>(*race.Details.Value));
    facts.Handicap = race::Yes_No_Of(race.Details.Handicap.view()) == true;
    std::vector<Feature_Values> field;
    field.reserve(static_cast<std::size_t>(facts.Runners));
    const std::vector<int> places = Card_Places(race);
    for (int runner = 1; runner <= facts.Runners; ++runner)
        field.push_back(
            Runner_Features(race, facts, runner, places[static_cast<std::size_t>(runner - 1)]));
    return field;
}

} // namespace model
