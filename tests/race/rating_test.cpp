// The rating of a runner from its form and the ordering of the runners by rating: the
// weights, the score of one past race, the scores that count, each adjustment in its order,
// the stable sort, and a random sweep over valid forms for the bounds that must always hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "race/race_record.hpp"
#include "race/rating.hpp"

namespace {

using race::Past_Race;
using race::Race_Record;
using race::Runner_Form;

Past_Race Ran(std::int32_t value, std::uint8_t runners, std::uint8_t result,
              std::uint8_t going = race::Going_Good) {
    return {.Value = value, .Runners = runners, .Going = going, .Result = result, .Score = 0};
}

const Past_Race Not_Entered = Ran(0, 0, 0);

Runner_Form Form(Past_Race p1, Past_Race p2 = Not_Entered, Past_Race p3 = Not_Entered) {
    Runner_Form form;
    form.Past_Races[1] = p1;
    form.Past_Races[2] = p2;
    form.Past_Races[3] = p3;
    return form;
}

// One past race alone scores its score in full, with no bonus, so these forms start the
// adjustments at a known rating (last of 4 or 4th of 5 at weight 5; last of 4 at weight 20).
const Runner_Form Base_5 = Form(Ran(0, 4, 4));
const Runner_Form Base_6 = Form(Ran(0, 5, 4));
const Runner_Form Base_20 = Form(Ran(10001, 4, 4));

TEST(Rating, Score_Weights_By_Result_And_Value_Band) {
    struct Case {
        std::uint8_t Result;
        std::int32_t Value;
        std::uint8_t Weight;
    } cases[] = {
        {1, 10001, 35}, {1, 10000, 30}, {1, 7001, 30}, {1, 7000, 27},  {1, 4001, 27},
        {1, 4000, 25},  {1, 2001, 25},  {1, 2000, 20}, {1, 0, 20},     {1, -50000, 20},
        {2, 99999, 30}, {2, 5000, 25},  {2, 0, 15},    {3, 8000, 22},  {3, 3000, 15},
        {4, 10001, 20}, {4, 7001, 17},  {4, 0, 5},     {5, 10001, 17}, {5, 4001, 10},
        {40, 2001, 5},  {0, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("result " + std::to_string(c.Result) + " value " + std::to_string(c.Value));
        EXPECT_EQ(race::Score_Weight(c.Result, c.Value), c.Weight);
    }
}

TEST(Rating, Place_Factor_Runs_From_Winner_Down_To_1000_For_Last) {
    EXPECT_EQ(race::Place_Factor(1, 8), 1875);
    EXPECT_EQ(race::Place_Factor(33, 40), 1175);
    EXPECT_EQ(race::Place_Factor(40, 40), 1000);
    EXPECT_EQ(race::Place_Factor(1, 3), 1667); // 1000 div 3 truncates
}

TEST(Rating, Score_Of_One_Past_Race) {
    struct Case {
        const char* What;
        Past_Race Race;
        std::uint8_t Score;
        std::uint8_t Result_After;
    } cases[] = {
        {"winner of 2 worth over 10000", Ran(10001, 2, 1), 52, 1},
        {"winner of 8", Ran(10001, 8, 1), 65, 1},
        {"winner of 40", Ran(10001, 40, 1), 69, 1},
        {"33rd of 40", Ran(10001, 40, 33), 19, 33}, // 1175 x 17 div 1000
        {"last of 40", Ran(10001, 40, 40), 17, 40},
        {"did not finish in 2 counts as second", Ran(0, 2, 0), 15, 2},
        {"did not finish in 40 counts as last", Ran(7001, 40, 0), 15, 40},
        {"not entered", Ran(0, 0, 0), 0, 0},
        {"not entered, result kept", Ran(99999, 0, 1), 0, 1},
        // Results past the runners (the form screen lets them through) score less than
        // the weight, and nothing once the place factor is 0 or below.
        {"3rd of 2", Ran(10001, 2, 3), 12, 3}, // place factor 500, weight 25
        {"4th of 2", Ran(10001, 2, 4), 0, 4},  // place factor 0
        {"40th of 2", Ran(10001, 2, 40), 0, 40},
        {"255th of 1", Ran(10001, 1, 255), 0, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Past_Race race = c.Race;
        race.Score = 99;
        EXPECT_EQ(race::Score_Past_Race(race), c.Score);
        EXPECT_EQ(race.Score, c.Score);
        EXPECT_EQ(race.Result, c.Result_After);
    }
}

TEST(Rating, Two_Of_Three_Scores_Count_And_The_Oldest_Decides_Which) {
    struct Case {
        int S1, S2, S3;
        int Points;
    } cases[] = {
        {40, 30, 20, 45}, // improving: 10 + (40 + 30) div 2
        {20, 30, 40, 35}, // S1 left out
        {30, 10, 40, 25}, // S1 left out although S2 is lower
        {40, 10, 30, 35}, // S2 left out
        {30, 40, 30, 35}, // S3 equal to S1 is still the one left out
        {9, 0, 0, 9},     // S2 is 0: S1 in full
        {31, 30, 30, 30}, // equal is not improving
        {30, 30, 30, 30}, {0, 0, 0, 0}, {69, 68, 67, 78},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.S1) + " " + std::to_string(c.S2) + " " +
                     std::to_string(c.S3));
        EXPECT_EQ(race::Form_Points(c.S1, c.S2, c.S3), c.Points);
    }
}

// A race of field_size runners, every one of them with the same form.
Race_Record Race_Of(const Runner_Form& form, std::uint8_t field_size, const char* flat,
                    const char* handicap, std::uint8_t going) {
    Race_Record race;
    race.Details = {.Meeting = "Ascot",
                    .Flat = flat,
                    .Going = going,
                    .Race_Time = "3:15",
                    .Handicap = handicap,
                    .Field_Size = field_size};
    for (int i = 1; i <= field_size; ++i) {
        race.Runner_Names[i] = "Runner " + std::to_string(i);
        race.Runner_Form[i] = form;
    }
    return race;
}

Runner_Form With(Runner_Form form, std::uint16_t days, const char* course = "n",
                 const char* distance = "n") {
    form.Days_Since_Run = days;
    form.Course_Winner = course;
    form.Distance_Winner = distance;
    return form;
}

TEST(Rating, Adjustments_In_Their_Order) {
    struct Case {
        const char* What;
        Runner_Form Form;
        const char* Flat;
        const char* Handicap;
        std::uint8_t Going;
        std::uint8_t Field_Size;
        int Runner;
        std::uint8_t Rating;
    } cases[] = {
        {"flat, off 30 days, 5 stays 5", With(Base_5, 30), "Y", "N", 3, 8, 1, 5},
        {"flat, off 30 days, 6 drops to 1", With(Base_6, 30), "Y", "N", 3, 8, 1, 1},
        {"flat, off 21 days", With(Base_20, 21), "Y", "N", 3, 8, 1, 20},
        {"flat, off 22 days", With(Base_20, 22), "Y", "N", 3, 8, 1, 15},
        {"flat in lower case", With(Base_20, 22), "y", "N", 3, 8, 1, 15},
        {"flat, days as unsigned", With(Base_20, 65535), "Y", "N", 3, 8, 1, 15},
        {"jumps, off 30 days", With(Base_20, 30), "N", "N", 3, 8, 1, 20},
        {"jumps, off 40 days", With(Base_20, 40), "N", "N", 3, 8, 1, 20},
        {"jumps, off 41 days", With(Base_20, 41), "n", "N", 3, 8, 1, 15},
        {"flat neither Y nor N", With(Base_20, 9999), "", "N", 3, 8, 1, 20},
        {"course winner", With(Base_20, 0, "Y"), "Y", "N", 3, 8, 1, 25},
        {"course and distance winner", With(Base_20, 0, "y", "Y"), "Y", "N", 3, 8, 1, 30},
        {"neither winner", With(Base_20, 0, "N", ""), "Y", "N", 3, 8, 1, 20},
        // The absence rule sees 5 before the course win adds to it.
        {"absence before course win", With(Base_5, 30, "Y"), "Y", "N", 3, 8, 1, 10},
        {"handicap of 2: nobody in front", With(Base_20, 0), "N", "Y", 3, 2, 1, 20},
        {"handicap of 3: nobody in front", With(Base_20, 0), "N", "Y", 3, 3, 1, 20},
        {"handicap of 40: runner 10 in front", With(Base_20, 0), "N", "Y", 3, 40, 10, 15},
        {"handicap of 40: runner 11 not", With(Base_20, 0), "N", "Y", 3, 40, 11, 20},
        {"handicap, flat on good", With(Base_20, 0), "Y", "y", 3, 8, 2, 25},
        {"handicap, flat on firm", With(Base_20, 0), "Y", "Y", 1, 8, 2, 25},
        {"handicap, flat on good to soft", With(Base_20, 0), "Y", "Y", 4, 8, 2, 15},
        {"handicap, flat neither", With(Base_20, 0), "", "Y", 3, 8, 2, 15},
        {"handicap takes off only above 5", With(Base_5, 0), "N", "Y", 3, 8, 1, 5},
        {"handicap neither Y nor N", With(Base_20, 0), "N", "", 3, 8, 1, 20},
        // 20, off 22 days: 15; course: 20; handicap on soft: 15
        {"one after the other", With(Base_20, 22, "Y"), "Y", "Y", 5, 40, 1, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Race_Record race = Race_Of(c.Form, c.Field_Size, c.Flat, c.Handicap, c.Going);
        race::Rate_Runners(race);
        EXPECT_EQ(race.Ratings[c.Runner], c.Rating);
    }
}

TEST(Rating, Going_Form_Bonus_For_A_Place_On_Near_Going) {
    // A winner of 2 on value 0 scores 30; second of 2 scores 15.
    struct Case {
        const char* What;
        Runner_Form Form;
        std::uint8_t Race_Going;
        std::uint8_t Rating;
    } cases[] = {
        {"won on good to firm", Form(Ran(0, 2, 1, 2)), 3, 35},
        {"won on good to soft", Form(Ran(0, 2, 1, 4)), 3, 35},
        {"won on good", Form(Ran(0, 2, 1, 3)), 3, 35},
        {"won on soft, two steps off", Form(Ran(0, 2, 1, 5)), 3, 30},
        {"won on firm, two steps off", Form(Ran(0, 2, 1, 1)), 3, 30},
        {"second on heavy, race soft", Form(Ran(0, 2, 2, 6)), 5, 20},
        {"third does not count", Form(Ran(0, 3, 3, 3)), 3, 10},
        {"not finished in 2 counts as second", Form(Ran(0, 2, 0, 3)), 3, 20},
        {"not finished in 3 counts as third", Form(Ran(0, 3, 0, 3)), 3, 10},
        {"runners 0 with result 1 scores 0 but counts", Form(Ran(0, 0, 1, 3)), 3, 5},
        {"left empty as after New race", Form(Not_Entered), 3, 0},
        // S1 15, S2 15, S3 30: S1 is left out
        {"only the oldest race qualifies", Form(Ran(0, 2, 2, 6), Ran(0, 2, 2, 6), Ran(0, 2, 1, 4)),
         3, (15 + 30) / 2 + 5},
        {"three qualifying races give it once", Form(Ran(0, 2, 1), Ran(0, 2, 1), Ran(0, 2, 1)), 3,
         30 + 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Race_Record race = Race_Of(c.Form, 8, "N", "N", c.Race_Going);
        race::Rate_Runners(race);
        EXPECT_EQ(race.Ratings[1], c.Rating);
    }
}

TEST(Rating, A_Result_Past_The_Runners_Gives_A_Sane_Rating) {
    // Fourth and worse of 2 would be a negative score, wrapping the byte to over 200.
    Race_Record race =
        Race_Of(Form(Ran(10001, 2, 40), Ran(10001, 2, 5), Ran(10001, 2, 4)), 8, "N", "N", 3);
    race.Runner_Form[2] = Form(Ran(10001, 2, 1), Ran(10001, 2, 40), Ran(10001, 2, 40));
    race::Rate_Runners(race);
    EXPECT_EQ(race.Ratings[1], 0);
    EXPECT_EQ(race.Ratings[2], 52 + 5); // S2 0: the winner's 52 in full, and the going bonus
}

TEST(Rating, Analysis_Leaves_The_Form_As_Entered) {
    Race_Record race =
        Race_Of(Form(Ran(5000, 2, 0), Ran(0, 0, 2), Ran(9000, 12, 0, 5)), 6, "Y", "Y", 2);
    const Race_Record before = race;
    race::Rate_Runners(race);
    race::Sort_By_Rating(race);
    EXPECT_EQ(race.Runner_Form, before.Runner_Form);
    EXPECT_EQ(race.Runner_Names, before.Runner_Names);
    EXPECT_EQ(race.Details, before.Details);
    EXPECT_NE(race.Ratings, before.Ratings); // the analysis did run
}

TEST(Rating, Field_Size_0_Changes_Nothing) {
    Race_Record race = Race_Of(Form(Ran(10001, 2, 1)), 4, "Y", "N", 3);
    race.Ratings[1] = 77;
    race.Sorted_Names[1] = "Kept";
    race.Details.Field_Size = 0;
    const Race_Record before = race;
    race::Rate_Runners(race);
    race::Sort_By_Rating(race);
    EXPECT_EQ(race, before);
}

TEST(Rating, Slots_Above_The_Field_Are_Left_Alone) {
    Race_Record race = Race_Of(Form(Ran(10001, 2, 1)), 4, "Y", "N", 3);
    race.Runner_Form[5] = race.Runner_Form[1];
    race.Runner_Names[5] = "Not running";
    race.Ratings[5] = 200;
    race.Sorted_Names[5] = "Old";
    race::Rate_Runners(race);
    race::Sort_By_Rating(race);
    EXPECT_EQ(race.Ratings[4], 57);
    EXPECT_EQ(race.Ratings[5], 200);
    EXPECT_EQ(race.Sorted_Names[5], "Old");
}

TEST(Sort_By_Rating, Highest_First_With_Ties_In_Entry_Order) {
    Race_Record race;
    const std::uint8_t ratings[] = {10, 30, 10, 30, 20, 0, 30};
    race.Details.Field_Size = 7;
    for (int i = 1; i <= 7; ++i) {
        race.Runner_Names[i] = std::string(1, static_cast<char>('A' + i - 1));
        race.Ratings[i] = ratings[i - 1];
    }
    race::Sort_By_Rating(race);
    std::string names;
    std::vector<int> sorted;
    for (int i = 1; i <= 7; ++i) {
        names += race.Sorted_Names[i].view();
        sorted.push_back(race.Ratings[i]);
    }
    EXPECT_EQ(names, "BDGEACF");
    EXPECT_EQ(sorted, (std::vector<int>{30, 30, 30, 20, 10, 10, 0}));
    EXPECT_EQ(race.Runner_Names[1], "A"); // the names as entered stay
}

TEST(Sort_By_Rating, One_Runner_Is_Copied_And_Stays) {
    Race_Record race;
    race.Details.Field_Size = 1;
    race.Runner_Names[1] = "Alone";
    race.Ratings[1] = 3;
    race.Ratings[2] = 90; // above the field: never moves up
    race::Sort_By_Rating(race);
    EXPECT_EQ(race.Sorted_Names[1], "Alone");
    EXPECT_EQ(race.Ratings[1], 3);
    EXPECT_EQ(race.Ratings[2], 90);
}

// The breakdown as one line: scores S1 S2 S3, the one left out, the bonus, the adjustments,
// the rating.
std::string Shown(const race::Rating_Breakdown& why) {
    std::string text = "S";
    for (int score : why.Scores) text += " " + std::to_string(score);
    text += " L" + std::to_string(why.Left_Out) + " B" + std::to_string(why.Bonus) + " [" +
            race::Adjustments_Text(why) + "] " + std::to_string(why.Rating);
    return text;
}

// The breakdown names what applied and what did not, and always agrees with Rate_Runners.
TEST(Rating_Breakdown, Names_The_Scores_The_One_Left_Out_The_Bonus_And_Each_Adjustment) {
    // 2nd of 2 on value 0 scores 15, a win of 2 scores 30, a win of 8 over 10000 scores 65
    const Past_Race second_of_2 = Ran(0, 2, 2), won_2 = Ran(0, 2, 1), won_8 = Ran(10001, 8, 1);
    struct Case {
        const char* What;
        Runner_Form Form;
        const char* Flat;
        const char* Handicap;
        std::uint8_t Going;
        int Runner;
        const char* Shown;
    } cases[] = {
        {"improving, the oldest left out", Form(won_8, won_2, second_of_2), "N", "N", 6, 1,
         "S 65 30 15 L3 B10 [] 57"},
        {"the most recent left out", Form(second_of_2, won_2, won_8), "N", "N", 6, 1,
         "S 15 30 65 L1 B0 [] 47"},
        {"the middle one left out", Form(won_8, second_of_2, won_2), "N", "N", 6, 1,
         "S 65 15 30 L2 B0 [] 47"},
        {"S2 0 gives S1 in full", Base_5, "N", "N", 6, 1, "S 5 0 0 L3 B0 [] 5"},
        {"absence taken", With(Base_20, 22), "Y", "N", 6, 1, "S 20 0 0 L3 B0 [A-5] 15"},
        {"absence not taken from 5", With(Base_5, 22), "Y", "N", 6, 1, "S 5 0 0 L3 B0 [] 5"},
        {"course and distance", With(Base_20, 0, "y", "Y"), "Y", "N", 6, 1,
         "S 20 0 0 L3 B0 [C+5 D+5] 30"},
        {"handicap front, flat on good", Base_20, "Y", "Y", 3, 1, "S 20 0 0 L3 B0 [H+5] 25"},
        {"handicap front, jumps", Base_20, "N", "Y", 3, 1, "S 20 0 0 L3 B0 [H-5] 15"},
        {"handicap, behind the front", Base_20, "N", "Y", 3, 3, "S 20 0 0 L3 B0 [] 20"},
        {"going form", Form(Ran(0, 2, 1, 4)), "N", "N", 3, 1, "S 30 0 0 L3 B0 [G+5] 35"},
        {"all in their order", With(Form(Ran(0, 2, 1, 3), Ran(10001, 4, 4)), 50, "Y", "Y"), "Y",
         "Y", 3, 1, "S 30 20 0 L3 B10 [A-5 C+5 D+5 H+5 G+5] 50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Race_Record race = Race_Of(c.Form, 8, c.Flat, c.Handicap, c.Going);
        const race::Rating_Breakdown why = race::Explain_Rating(race, c.Runner);
        EXPECT_EQ(Shown(why), c.Shown);
        race::Rate_Runners(race);
        EXPECT_EQ(race.Ratings[c.Runner], why.Rating);
    }
}

TEST(Rank_Field, Equal_Ratings_Share_The_Place_Of_The_First_In_Entry_Order) {
    // Ratings by runner: 20 (last of 4 over 10000), 35, 35, 5, 20, 5
    const Runner_Form twenty = Base_20, thirty_five = Form(Ran(0, 2, 1, 4)), five = Base_5;
    Race_Record race = Race_Of(twenty, 6, "N", "N", 3);
    race.Runner_Form[2] = thirty_five;
    race.Runner_Form[3] = thirty_five;
    race.Runner_Form[4] = five;
    race.Runner_Form[6] = five;
    const Race_Record before = race;

    const auto field = race::Rank_Field(race);
    std::vector<std::string> shown;
    for (const auto& r : field)
        shown.push_back((r.Joint ? "=" : "") + std::to_string(r.Place) + " #" +
                        std::to_string(r.Number) + " " + std::to_string(r.Breakdown.Rating));
    EXPECT_EQ(shown, (std::vector<std::string>{"=1 #2 35", "=1 #3 35", "=3 #1 20", "=3 #5 20",
                                               "=5 #4 5", "=5 #6 5"}));
    EXPECT_EQ(race, before); // reads the race only

    race::Rate_Runners(race);
    race::Sort_By_Rating(race);
    for (int k = 1; k <= 6; ++k) {
        const auto& r = field[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(race.Sorted_Names[k], race.Runner_Names[r.Number]) << "place " << k;
        EXPECT_EQ(race.Ratings[k], r.Breakdown.Rating) << "place " << k;
    }
    EXPECT_TRUE(race::Rank_Field(Race_Of(twenty, 0, "N", "N", 3)).empty());
}

// One field of a flat handicap on good (front share: runners 1 and 2), each runner built to
// feel one number of the settings. By hand, with the defaults:
//   1  3000, 4th of 4: weight 10, 10; in front, flat on good: H+5                     15
//   2  3000, won of 2 on soft: 1500 x 25 = 37; H+5; soft is 2 off good: no going form  42
//   3  0, won 2 / 2nd of 2 / 3rd of 3, all on heavy: 30 15 10 improving, 10 + 22      32
//   4  10001, 4th of 4: weight 20, 20; off 22 days: A-5                               15
//   5  5000, 4th of 4: weight 15; course winner C+5                                  20
//   6  8000, 4th of 4: weight 17; distance winner D+5                                22
//   7  0, did not finish of 5: counts as 5th, weight 3                                 3
//   8  10001, won of 8 on good: 1875 x 35 = 65; going form G+5                         70
Race_Record Settings_Field(const char* flat) {
    Race_Record race = Race_Of(Form(Ran(3000, 4, 4)), 8, flat, "Y", race::Going_Good);
    race.Runner_Form[2] = Form(Ran(3000, 2, 1, race::Going_Soft));
    race.Runner_Form[3] = Form(Ran(0, 2, 1, race::Going_Heavy), Ran(0, 2, 2, race::Going_Heavy),
                               Ran(0, 3, 3, race::Going_Heavy));
    race.Runner_Form[4] = With(Form(Ran(10001, 4, 4)), 22);
    race.Runner_Form[5] = With(Form(Ran(5000, 4, 4)), 0, "Y");
    race.Runner_Form[6] = With(Form(Ran(8000, 4, 4)), 0, "n", "Y");
    race.Runner_Form[7] = Form(Ran(0, 5, 0));
    race.Runner_Form[8] = Form(Ran(10001, 8, 1));
    return race;
}

// Each number changed alone moves the runners that feel it, and no other runner.
TEST(Rating_Settings, Each_Number_Changed_Alone_Moves_What_It_Should) {
    using Settings = race::Rating_Settings;
    struct Case {
        const char* What;
        void (*Change)(Settings&);
        const char* Flat;
        std::array<int, 8> Ratings;
    } cases[] = {
        {"the defaults", [](Settings&) {}, "Y", {15, 42, 32, 15, 20, 22, 3, 70}},
        {"improving-form bonus 20",
         [](Settings& s) { s.Improving_Form_Bonus = 20; },
         "Y",
         {15, 42, 42, 15, 20, 22, 3, 70}},
        {"adjustment 8",
         [](Settings& s) { s.Adjustment = 8; },
         "Y",
         {18, 45, 32, 12, 23, 25, 3, 73}},
        {"adjustment 0 changes nothing",
         [](Settings& s) { s.Adjustment = 0; },
         "Y",
         {10, 37, 32, 20, 15, 17, 3, 65}},
        {"flat absence 22 days",
         [](Settings& s) { s.Absence_Days_Flat = 22; },
         "Y",
         {15, 42, 32, 20, 20, 22, 3, 70}},
        {"jumps absence is not a flat race's",
         [](Settings& s) { s.Absence_Days_Jumps = 0; },
         "Y",
         {15, 42, 32, 15, 20, 22, 3, 70}},
        // Over jumps the front share loses 5 and 22 days are within the 40.
        {"the defaults over jumps", [](Settings&) {}, "N", {5, 32, 32, 20, 20, 22, 3, 70}},
        {"jumps absence 21 days",
         [](Settings& s) { s.Absence_Days_Jumps = 21; },
         "N",
         {5, 32, 32, 15, 20, 22, 3, 70}},
        {"flat absence is not a jumps race's",
         [](Settings& s) { s.Absence_Days_Flat = 0; },
         "N",
         {5, 32, 32, 20, 20, 22, 3, 70}},
        {"front share n div 8: runner 1 alone",
         [](Settings& s) { s.Handicap_Front_Divisor = 8; },
         "Y",
         {15, 37, 32, 15, 20, 22, 3, 70}},
        {"front share n div 2: runners 1 to 4",
         [](Settings& s) { s.Handicap_Front_Divisor = 2; },
         "Y",
         {15, 42, 37, 20, 20, 22, 3, 70}},
        {"good or firmer up to 2: good is not",
         [](Settings& s) { s.Good_Or_Firmer_Up_To = 2; },
         "Y",
         {5, 32, 32, 15, 20, 22, 3, 70}},
        {"going form within 2 steps",
         [](Settings& s) { s.Going_Form_Distance = 2; },
         "Y",
         {15, 47, 32, 15, 20, 22, 3, 70}},
        // 10001 falls to the second band: weight 17 for 4th, 1875 x 30 = 56 for the win.
        {"first band 10001",
         [](Settings& s) { s.Value_Bands[0] = 10001; },
         "Y",
         {15, 42, 32, 12, 20, 22, 3, 61}},
        // 3000 falls to "otherwise": weight 5 for 4th, 1500 x 20 = 30 for the win.
        {"last band 3000",
         [](Settings& s) { s.Value_Bands[3] = 3000; },
         "Y",
         {10, 35, 32, 15, 20, 22, 3, 70}},
        {"weight of a win in the first band 40",
         [](Settings& s) { s.Score_Weights[0][0] = 40; },
         "Y",
         {15, 42, 32, 15, 20, 22, 3, 80}},
        // 1500 x 24 = 36, and 3rd-of-3's weight is not a winner's
        {"weight of a win otherwise 24",
         [](Settings& s) { s.Score_Weights[0][4] = 24; },
         "Y",
         {15, 42, 35, 15, 20, 22, 3, 70}},
        {"weight of any other result otherwise 9",
         [](Settings& s) { s.Score_Weights[4][4] = 9; },
         "Y",
         {15, 42, 32, 15, 20, 22, 9, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Settings settings;
        c.Change(settings);
        Race_Record race = Settings_Field(c.Flat);
        const auto ranked = race::Rank_Field(race, settings);
        race::Rate_Runners(race, settings);
        std::array<int, 8> ratings{};
        for (int i = 1; i <= 8; ++i) ratings[static_cast<std::size_t>(i - 1)] = race.Ratings[i];
        EXPECT_EQ(ratings, c.Ratings);
        for (const auto& r : ranked) EXPECT_EQ(r.Breakdown.Rating, race.Ratings[r.Number]);
    }
}

TEST(Rating_Settings, An_Adjustment_Of_0_Is_Not_Listed) {
    race::Rating_Settings settings;
    settings.Adjustment = 0;
    const Race_Record race = Settings_Field("Y");
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE("runner " + std::to_string(i));
        EXPECT_EQ(race::Adjustments_Text(race::Explain_Rating(race, i, settings)), "");
    }
}

// With the highest numbers a rating passes its byte: it stays at 255 instead of wrapping.
TEST(Rating_Settings, A_Rating_Past_255_Saturates) {
    race::Rating_Settings settings;
    for (auto& row : settings.Score_Weights) row.fill(99);
    settings.Improving_Form_Bonus = 50;
    settings.Adjustment = 20;
    // Won, 2nd, 3rd of 40 over 10000: 1975, 1950, 1925 x 99 = 195, 193, 190, improving:
    // 50 + 194 = 244; with C, D, H and G +20 each 324. Runner 2 has C alone: 264. Runner 3
    // ran only 2nd of 40: 193 and no bonus, so it stays below; runner 4 has no form.
    const Runner_Form best = Form(Ran(10001, 40, 1), Ran(10001, 40, 2), Ran(10001, 40, 3));
    Race_Record race = Race_Of(With(best, 0, "Y", "Y"), 4, "Y", "Y", race::Going_Good);
    race.Runner_Form[2] =
        With(Form(Ran(10001, 40, 1, 6), Ran(10001, 40, 2, 6), Ran(10001, 40, 3, 6)), 0, "Y");
    race.Runner_Form[3] = Form(Ran(10001, 40, 2, 6));
    race.Runner_Form[4] = Form(Not_Entered);

    const race::Rating_Breakdown why = race::Explain_Rating(race, 1, settings);
    EXPECT_EQ(Shown(why), "S 195 193 190 L3 B50 [C+20 D+20 H+20 G+20] 255");
    race::Rate_Runners(race, settings);
    EXPECT_EQ(race.Ratings[1], 255);
    EXPECT_EQ(race.Ratings[2], 255);
    EXPECT_EQ(race.Ratings[3], 193);
    const auto ranked = race::Rank_Field(race, settings);
    EXPECT_EQ(ranked[0].Place, 1);
    EXPECT_TRUE(ranked[0].Joint && ranked[1].Joint);
    EXPECT_EQ(ranked[2].Number, 3);
}

// Valid forms only: every result at most its race's runners, as the form screen allows
// when the user keeps to the race. The ratings must fit below 100 and the sort must be a
// stable ordering of the runners.
TEST(Rating, Random_Valid_Forms_Rate_At_Most_98_And_Sort_Stably) {
    constexpr std::uint32_t Seed = 19980303;
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 random(Seed);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const char* answers[] = {"Y", "N", "y", "n", ""};
    auto answer = [&] { return answers[pick(0, 4)]; };

    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Race_Record race;
        const auto n = static_cast<std::uint8_t>(pick(2, 40));
        race.Details = {.Meeting = "Random",
                        .Flat = answer(),
                        .Going = static_cast<std::uint8_t>(pick(1, 6)),
                        .Race_Time = "1:00",
                        .Handicap = answer(),
                        .Field_Size = n};
        for (int i = 1; i <= n; ++i) {
            race.Runner_Names[i] = "Runner " + std::to_string(i);
            Runner_Form& form = race.Runner_Form[i];
            form.Days_Since_Run = static_cast<std::uint16_t>(pick(0, 9999));
            form.Course_Winner = answer();
            form.Distance_Winner = answer();
            for (Past_Race& past : form.Past_Races) {
                // Favour the places and big races that give the highest scores.
                const auto runners = static_cast<std::uint8_t>(pick(0, 4) == 0 ? 0 : pick(2, 40));
                const auto result = static_cast<std::uint8_t>(runners == 0      ? 0
                                                              : pick(0, 2) == 0 ? 1
                                                                                : pick(0, runners));
                past = Ran(pick(0, 3) == 0 ? pick(10001, 999999) : pick(-9999, 999999), runners,
                           result, static_cast<std::uint8_t>(pick(1, 6)));
            }
        }
        const Race_Record entered = race;

        race::Rate_Runners(race);
        std::vector<std::pair<int, std::string>> by_runner;
        for (int i = 1; i <= n; ++i) {
            ASSERT_LE(race.Ratings[i], 98) << "runner " << i;
            const race::Rating_Breakdown why = race::Explain_Rating(entered, i);
            int sum = why.Bonus + why.Counted;
            for (int k = 0; k < why.Adjustment_Count; ++k)
                sum += why.Adjustments[static_cast<std::size_t>(k)].Amount;
            ASSERT_EQ(sum, race.Ratings[i]) << "runner " << i << ": the parts add up";
            ASSERT_EQ(why.Rating, race.Ratings[i]) << "runner " << i;
            by_runner.emplace_back(race.Ratings[i], std::string(race.Runner_Names[i]));
        }

        const auto ranked = race::Rank_Field(entered);
        race::Sort_By_Rating(race);
        ASSERT_EQ(ranked.size(), std::size_t{n});
        for (int i = 1; i <= n; ++i) {
            const auto& r = ranked[static_cast<std::size_t>(i - 1)];
            ASSERT_EQ(race.Sorted_Names[i], race.Runner_Names[r.Number]) << "place " << i;
        }
        auto expected = by_runner;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int i = 1; i <= n; ++i) {
            ASSERT_EQ(race.Ratings[i], expected[static_cast<std::size_t>(i - 1)].first)
                << "place " << i;
            ASSERT_EQ(race.Sorted_Names[i], expected[static_cast<std::size_t>(i - 1)].second)
                << "place " << i;
        }
        ASSERT_EQ(race.Runner_Form, entered.Runner_Form);

        // The same form rates the same again, whatever the sort did to Ratings.
        race::Rate_Runners(race);
        for (int i = 1; i <= n; ++i)
            ASSERT_EQ(race.Ratings[i], by_runner[static_cast<std::size_t>(i - 1)].first);
    }
}

} // namespace
