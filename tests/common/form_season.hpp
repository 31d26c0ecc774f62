// A season drawn from known chances, for the form model's tests and its benchmark: races of
// every kind a race file may hold (fields of 2 to 40, handicaps, unknown values and goings,
// racecard numbers or none, runners that did not finish or were not run), each winner
// drawn from exp(w . x) over its field with a known w. A fit of it should find w again.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/chances.hpp"
#include "model/fit_data.hpp"
#include "model/form_features.hpp"
#include "race/race_record.hpp"

namespace model_test {

struct Season_Plan {
    int Races = 1000;
    unsigned Seed = 1;
    // A book that knows no race's distance: distance_winner is then 0 for every runner.
    bool Distances_Known = true;
    int Most_Runners = race::Max_Runners;
    // Races stop before the one that would take the runs past this; 0: no limit.
    std::size_t Most_Runs = 0;
};

// Weights of about the size a real book's fit gives them: form counts most, the most
// recent race most of all.
inline model::Weights True_Weights() {
    model::Weights w{};
    const double recency[3] = {1.0, 0.6, 0.35};
    for (int j = 0; j < 3; ++j) {
        const int base = 8 * j;
        const double r = recency[j];
        w[base + 0] = 0.3 * r;   // ran
        w[base + 1] = -1.2 * r;  // beaten
        w[base + 2] = 0.4 * r;   // beaten_sq
        w[base + 3] = 0.35 * r;  // won
        w[base + 4] = 0.2 * r;   // placed
        w[base + 5] = 0.25 * r;  // class
        w[base + 6] = -0.12 * r; // going
        w[base + 7] = 0.15 * r;  // field
    }
    const double rest[12] = {-0.5, -0.4, -0.1, 0.15, -0.25, -0.3, 0.3, 0.2, -0.4, 0.3, -0.3, 0.2};
    for (int k = 0; k < 12; ++k) w[24 + k] = rest[k];
    return w;
}

class Race_Drawer {
public:
    explicit Race_Drawer(const Season_Plan& plan) : Plan_(plan), Random_(plan.Seed) {}

    race::Race_Record Race() {
        race::Race_Record race{};
        const int runners = Chance(0.1) ? Between(21, Plan_.Most_Runners)
                                        : Between(2, std::min(20, Plan_.Most_Runners));
        race.Details.Field_Size = static_cast<std::uint8_t>(runners);
        race.Details.Going = static_cast<std::uint8_t>(Chance(0.1) ? 0 : Between(1, 6));
        race.Details.Handicap = Yes_No(0.5, 0.4);
        if (!Chance(0.1)) race.Details.Value = Chance(0.05) ? 0 : Value();
        // Half the races have racecard numbers, a few of them missing, so that a runner's
        // position may tie with another's number.
        const bool numbered = Chance(0.5);
        std::vector<int> numbers(static_cast<std::size_t>(runners));
        for (int k = 0; k < runners; ++k) numbers[k] = k + 1;
        std::shuffle(numbers.begin(), numbers.end(), Random_);
        for (int r = 1; r <= runners; ++r) {
            if (numbered && !Chance(0.1))
                race.Runner_Numbers[r] = static_cast<std::uint8_t>(numbers[r - 1]);
            race.Runner_Form[r] = Form();
        }
        return race;
    }

    // The runner who won, drawn from the chances of w.
    int Winner(const std::vector<model::Feature_Values>& field, const model::Weights& w) {
        const std::vector<double> chances = model::Chances(field, w);
        std::discrete_distribution<int> winner(chances.begin(), chances.end());
        return winner(Random_);
    }

private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(Random_) < p; }
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(Random_);
    }
    race::Yes_No Yes_No(double yes, double no) {
        const double u = std::uniform_real_distribution<double>(0, 1)(Random_);
        return u < yes ? "Y" : u < yes + no ? "N" : "";
    }
    std::int32_t Value() {
        return static_cast<std::int32_t>(std::exp(
            std::uniform_real_distribution<double>(std::log(800.0), std::log(2e5))(Random_)));
    }

    race::Runner_Form Form() {
        race::Runner_Form form;
        const double u = std::uniform_real_distribution<double>(0, 1)(Random_);
        form.Days_Since_Run = static_cast<std::uint16_t>(u < 0.4   ? Between(0, 30)
                                                         : u < 0.7 ? Between(31, 120)
                                                                   : Between(121, 400));
        form.Course_Winner = Yes_No(0.15, 0.7);
        form.Distance_Winner = Plan_.Distances_Known ? Yes_No(0.15, 0.7) : race::Yes_No();
        for (int j = 1; j <= race::Past_Race_Count; ++j) {
            race::Past_Race& past = form.Past_Races[j];
            past.Going = static_cast<std::uint8_t>(Chance(0.1) ? 0 : Between(1, 6));
            past.Value = Chance(0.05) ? 0 : Chance(0.02) ? -Between(1, 500) : Value();
            if (Chance(0.1 + 0.1 * j)) continue; // not run: runners 0
            const int runners = Between(2, Chance(0.1) ? 40 : 20);
            past.Runners = static_cast<std::uint8_t>(runners);
            const double outcome = std::uniform_real_distribution<double>(0, 1)(Random_);
            past.Result = static_cast<std::uint8_t>(outcome < 0.1 ? 0
                                                    : outcome < 0.13 && runners < 40
                                                        ? Between(runners + 1, 40)
                                                        : Between(1, runners));
        }
        return form;
    }

    Season_Plan Plan_;
    std::mt19937 Random_;
};

// A season of plan.Races races, one a day, each won by a runner drawn from w's chances
// (so every race has one winner).
inline model::Fit_Data Draw_Season(const Season_Plan& plan, const model::Weights& w) {
    Race_Drawer drawer(plan);
    model::Fit_Data data;
    const std::size_t races = static_cast<std::size_t>(plan.Races);
    data.Reserve(races, plan.Most_Runs > 0 ? plan.Most_Runs : races * race::Max_Runners);
    for (int day = 1; day <= plan.Races; ++day) {
        const race::Race_Record race = drawer.Race();
        const std::vector<model::Feature_Values> field = model::Race_Features(race);
        if (plan.Most_Runs > 0 && data.Runs() + field.size() > plan.Most_Runs) break;
        const int winner = drawer.Winner(field, w);
        std::vector<std::uint8_t> finishes(field.size());
        std::uint8_t place = 2;
        for (std::size_t k = 0; k < field.size(); ++k)
            finishes[k] = static_cast<int>(k) == winner ? 1 : place++;
        data.Add_Race(day, field, finishes);
    }
    return data;
}

} // namespace model_test
