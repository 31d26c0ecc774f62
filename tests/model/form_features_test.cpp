// The features of two hand-made races, each value worked out here from the formulas of the
// file formats: past races not run, not finished and placed past the field, an unknown
// value, a going not entered, the racecard order with a tie, and the handicap's front.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/form_features.hpp"

namespace {

using std::log;

// Two race records are built by hand, turned into a row of features for each runner by
// Race_Features, and compared with a table of expected values. Past and Set_Runner fill the
// records, counting runners and past races from 1, while the rows that come back count from 0.
// Cases holds the expected values, each with the reason that is printed when it fails. The main
// test also ticks off each feature that a case names, so a feature without a case fails too.
race::Past_Race Past(std::int32_t value, int runners, int going, int result) {
    return {.Value = value,
            .Runners = static_cast<std::uint8_t>(runners),
            .Going = static_cast<std::uint8_t>(going),
            .Result = static_cast<std::uint8_t>(result)};
}

void Set_Runner(race::Race_Record& race, int runner, int number, int days,
                const char* course_winner, const char* distance_winner, race::Past_Race past_1,
                race::Past_Race past_2, race::Past_Race past_3) {
    // A number of 0 stands for none entered; the runner's own index then takes its place in the
    // card order.
    race.Runner_Numbers[runner] = static_cast<std::uint8_t>(number);
    race::Runner_Form& form = race.Runner_Form[runner];
    form.Days_Since_Run = static_cast<std::uint16_t>(days);
    form.Course_Winner = course_winner;
    form.Distance_Winner = distance_winner;
    // The days features count from past race 1. Runner 7 has no run there, so its days_14 is 0
    // although 1 day is entered.
    form.Past_Races[1] = past_1;
    form.Past_Races[2] = past_2;
    form.Past_Races[3] = past_3;
}

// Its result of 1 would count as a win if the 0 runners were not looked at first.
const race::Past_Race Not_Run = Past(3000, 0, 4, 1); // left over from typing: not a run

// A handicap of 8 on good going (3) worth 10000. Racecard numbers 5, none (2), 1, none (4),
// 2, 8, 7, 3: in card order runners 3, 2, 5 (2 and 5 share number 2: the file's order), 8,
// 4, 1, 7, 6. n / 4 = 2, so runners 3 and 2 are the front.
race::Race_Record Handicap() {
    race::Race_Record race{};
    race.Details.Field_Size = 8;
    race.Details.Going = 3;
    race.Details.Handicap = "y";
    // Past values of 5000 and 20000 against this one give log(0.5) and log(2), equal steps down
    // and up.
    race.Details.Value = 10000;
    // Second of 10 is beaten by (2 - 1) / (10 - 1) = 1/9. The next race was run but not finished
    // (result 0), which counts as 1. The mean is then 5/9 and the best 1/9.
    Set_Runner(race, 1, 5, 12, "y", "", Past(5000, 10, 5, 2), Past(20000, 12, 0, 0), Not_Run);
    // A result of 9 among 6 runners counts as last, 1, where the formula alone would give 8/5.
    // Values of 0 and -50 have no logarithm to compare, so class_1 and class_3 stay 0.
    Set_Runner(race, 2, 0, 0, "N", "Y", Past(0, 6, 6, 9), Past(4000, 1, 3, 1), Past(-50, 8, 3, 1));
    Set_Runner(race, 3, 1, 200, "", "", Not_Run, Not_Run, Not_Run);
    // Third of 3 is placed and third of 2 is not, though both are beaten by 1: a result has to lie
    // within the field to count as placed.
    Set_Runner(race, 4, 0, 61, "", "", Past(7000, 3, 3, 3), Past(2000, 2, 3, 3), Not_Run);
    // 181 days is past both bounds, so days_60 and days_180 are both 1; the steps add up and do
    // not exclude each other. Runner 4's 61 days passes the first alone, and runner 8's 60 days
    // passes neither.
    Set_Runner(race, 5, 2, 181, "", "", Past(9000, 2, 1, 2), Not_Run, Not_Run);
    // 14 days is the last that still sets days_14.
    Set_Runner(race, 6, 8, 14, "", "", Past(1000, 40, 2, 40), Not_Run, Not_Run);
    Set_Runner(race, 7, 7, 1, "", "", Not_Run, Past(1000, 5, 4, 4), Not_Run);
    Set_Runner(race, 8, 3, 60, "", "", Past(1000, 5, 4, 1), Not_Run, Not_Run);
    return race;
}

// Not a handicap ("N"), no going entered, its value not known; 3 runners, no numbers.
race::Race_Record Plain_Race() {
    race::Race_Record race{};
    race.Details.Field_Size = 3;
    race.Details.Handicap = "N";
    // The past run has a value and a going of its own, so class_1 and going_1 come out 0 because
    // of what this race lacks. Without numbers the card order is the file's, which puts the three
    // runners at 0, 1/2 and 1.
    for (int runner = 1; runner <= 3; ++runner)
        Set_Runner(race, runner, 0, 30, "", "", Past(5000, 10, 3, 1), Not_Run, Not_Run);
    return race;
}

// One expected value, looked up by the feature's name so that the table does not depend on the
// order of the features. Race is also the index into the test's list of results, and Runner counts
// from 1.
struct Feature_Case {
    int Race; // 0 the handicap, 1 the plain race
    int Runner;
    std::string Feature;
    double Expected;
    const char* Why;
};

// Every feature of past race j of runner is 0: it was not run.
void Not_Run_Cases(std::vector<Feature_Case>& cases, int race, int runner, int j, const char* why) {
    // j is added to each name, so j = 3 gives ran_3 to field_3. The three calls for runner 3 alone
    // give all 24 of these features a case.
    for (const char* name :
         {"ran_", "beaten_", "beaten_sq_", "won_", "placed_", "class_", "going_", "field_"})
        cases.push_back({race, runner, name + std::to_string(j), 0, why});
}

std::vector<Feature_Case> Cases() {
    const double beaten_1 = 1.0 / 9; // runner 1's second of 10
    std::vector<Feature_Case> cases = {
        {0, 1, "ran_1", 1, "a run"},
        {0, 1, "beaten_1", beaten_1, "second of 10"},
        {0, 1, "beaten_sq_1", beaten_1 * beaten_1, "second of 10"},
        {0, 1, "won_1", 0, "second"},
        {0, 1, "placed_1", 1, "second"},
        {0, 1, "class_1", log(5000) - log(10000), "a race worth half"},
        {0, 1, "going_1", 2, "soft against good"},
        {0, 1, "field_1", log(10) - log(8), "10 runners against 8"},
        {0, 1, "ran_2", 1, "did not finish, but ran"},
        {0, 1, "beaten_2", 1, "did not finish: last"},
        {0, 1, "beaten_sq_2", 1, "did not finish: last"},
        {0, 1, "placed_2", 0, "did not finish"},
        {0, 1, "class_2", log(20000) - log(10000), "a race worth twice"},
        {0, 1, "going_2", 0, "the past race's going not entered"},
        {0, 1, "field_2", log(12) - log(8), "12 runners"},
        {0, 1, "beaten_mean", (beaten_1 + 1) / 2, "the two races run"},
        {0, 1, "beaten_best", beaten_1, "the better of the two"},
        {0, 1, "days_log", log(13), "12 days"},
        {0, 1, "days_14", 1, "12 days"},
        {0, 1, "days_60", 0, "12 days"},
        {0, 1, "course_winner", 1, "y"},
        {0, 1, "distance_winner", 0, "not known"},
        {0, 1, "card_position", 5.0 / 7, "sixth on the card"},
        {0, 1, "card_position_sq", 25.0 / 49, "sixth on the card"},
        {0, 1, "card_position_handicap", 5.0 / 7, "a handicap"},
        {0, 1, "front_handicap", 0, "sixth of 8"},

        {0, 2, "beaten_1", 1, "a result past the field: last"},
        {0, 2, "placed_1", 0, "a result past the field"},
        {0, 2, "class_1", 0, "its value not known"},
        {0, 2, "going_1", 3, "heavy against good"},
        {0, 2, "field_1", log(6) - log(8), "6 runners"},
        {0, 2, "won_3", 1, "won"},
        {0, 2, "placed_3", 1, "won"},
        {0, 2, "beaten_3", 0, "won"},
        {0, 2, "class_3", 0, "a value below 0"},
        {0, 2, "going_3", 0, "the same going"},
        {0, 2, "beaten_mean", 0.5, "last and first"},
        {0, 2, "beaten_best", 0, "first"},
        {0, 2, "days_log", 0, "0 days"},
        {0, 2, "days_14", 0, "0 days is not 1..14"},
        {0, 2, "course_winner", 0, "N"},
        {0, 2, "distance_winner", 1, "Y"},
        {0, 2, "card_position", 1.0 / 7, "no number: 2, before runner 5's 2"},
        {0, 2, "front_handicap", 1, "second of 8"},

        {0, 3, "beaten_mean", 0, "no race run"},
        {0, 3, "beaten_best", 0, "no race run"},
        {0, 3, "days_log", 0, "no last run to count from"},
        {0, 3, "days_180", 0, "no last run to count from"},
        {0, 3, "card_position", 0, "number 1"},
        {0, 3, "card_position_sq", 0, "number 1"},
        {0, 3, "front_handicap", 1, "first of 8"},

        {0, 4, "beaten_1", 1, "third of 3"},
        {0, 4, "placed_1", 1, "third of 3"},
        {0, 4, "placed_2", 0, "third of 2: past the field, not placed"},
        {0, 4, "beaten_2", 1, "third of 2: last"},
        {0, 4, "days_60", 1, "61 days"},
        {0, 4, "days_180", 0, "61 days"},
        {0, 4, "card_position", 4.0 / 7, "no number: 4"},

        {0, 5, "placed_1", 1, "second of 2"},
        {0, 5, "days_60", 1, "181 days"},
        {0, 5, "days_180", 1, "181 days"},
        {0, 5, "card_position", 2.0 / 7, "number 2, after runner 2"},
        {0, 5, "front_handicap", 0, "third of 8"},

        {0, 6, "beaten_1", 1, "last of 40"},
        {0, 6, "placed_1", 0, "last of 40"},
        {0, 6, "field_1", log(40) - log(8), "40 runners"},
        {0, 6, "days_14", 1, "14 days"},
        {0, 6, "card_position", 1, "number 8: last"},
        {0, 6, "card_position_sq", 1, "last"},
        {0, 6, "card_position_handicap", 1, "last"},

        {0, 7, "beaten_2", 3.0 / 4, "fourth of 5"},
        {0, 7, "beaten_mean", 3.0 / 4, "one race run, the second"},
        {0, 7, "days_log", 0, "the last race was not run"},
        {0, 7, "days_14", 0, "the last race was not run"},

        {0, 8, "won_1", 1, "won"},
        {0, 8, "days_60", 0, "60 days"},
        {0, 8, "card_position", 3.0 / 7, "number 3"},

        {1, 1, "class_1", 0, "the race's value not known"},
        {1, 1, "going_1", 0, "the race's going not entered"},
        {1, 1, "field_1", log(10) - log(3), "3 runners"},
        {1, 1, "card_position", 0, "first"},
        {1, 1, "front_handicap", 0, "not a handicap"},
        {1, 3, "card_position", 1, "last"},
        {1, 3, "card_position_handicap", 0, "not a handicap"},
    };
    Not_Run_Cases(cases, 0, 1, 3, "runners 0, though result 1");
    // With one runner, beaten would be (1 - 1) / (1 - 1), 0 divided by 0. Such a race is left out
    // of the mean as well: runner 2's is (1 + 0) / 2, over two races and not three.
    Not_Run_Cases(cases, 0, 2, 2, "a race of 1 runner is no race");
    for (int j = 1; j <= 3; ++j) Not_Run_Cases(cases, 0, 3, j, "nothing entered");
    return cases;
}

TEST(Form_Features, Hand_Made_Races_As_Documented) {
    const std::vector<std::vector<model::Feature_Values>> features = {
        model::Race_Features(Handicap()), model::Race_Features(Plain_Race())};
    // The sizes are asserted first, as the loop below indexes by runner without a check of its
    // own.
    ASSERT_EQ(features[0].size(), 8u);
    ASSERT_EQ(features[1].size(), 3u);
    std::vector<bool> checked(model::Feature_Count);
    for (const Feature_Case& c : Cases()) {
        const std::optional<int> index = model::Feature_Index(c.Feature);
        // A misspelt name ends the test here, before the empty optional is read.
        ASSERT_TRUE(index) << c.Feature;
        checked[*index] = true;
        // The tolerance leaves room for logarithms and divisions that round differently when taken
        // in another order.
        EXPECT_NEAR(features[c.Race][c.Runner - 1][*index], c.Expected, 1e-12)
            << "race " << c.Race << ", runner " << c.Runner << ", " << c.Feature << ": " << c.Why;
    }
    for (int k = 0; k < model::Feature_Count; ++k)
        EXPECT_TRUE(checked[k]) << model::Feature_Names[k] << " has no case";
}

TEST(Form_Features, None_For_A_Lone_Runner_Or_A_Name_Not_In_The_Set) {
    race::Race_Record race = Plain_Race();
    // The entries of runners 2 and 3 stay in the record, so the field size decides and not how
    // many runners are filled in. card_position divides by n - 1, which would be 0 here.
    race.Details.Field_Size = 1;
    EXPECT_TRUE(model::Race_Features(race).empty());
    // Past races go up to 3, so this name has the right form but a number too high.
    EXPECT_FALSE(model::Feature_Index("ran_4"));
}

} // namespace
