// The analysis: one rating per runner from its form, then the runners in order of rating.
// Rate_Runners works on a private copy of each runner's form, so the record's form data is
// the same after an analysis as before and only Ratings is written. Every step takes the
// rating's numbers as settings; left out, they are the defaults.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "race/race_record.hpp"
#include "race/rating_settings.hpp"

namespace race {

// One adjustment that applied to a rating, in the rating's order: 'A' absence, 'C' course
// winner, 'D' distance winner, 'H' handicap front share (either sign), 'G' going form.
struct Adjustment {
    char Code = 0;
    int Amount = 0;
    friend bool operator==(const Adjustment&, const Adjustment&) = default;
};

// Why a runner rates as it does: the parts Rate_Runner added up, so that Bonus + Counted +
// every Amount is the rating, or 255 when that sum is above 255 (only other numbers than
// the defaults get there). At most one adjustment of each kind applies; an adjustment of
// size 0 changes nothing and is not listed.
struct Rating_Breakdown {
    std::array<std::uint8_t, Past_Race_Count> Scores{}; // S1 (the most recent) .. S3
    int Left_Out = 3;                                   // the past race whose score did not count
    int Bonus = 0;                                      // improving form: 0 or the bonus
    int Counted = 0;                                    // what the two counted scores gave
    std::array<Adjustment, 5> Adjustments{};
    int Adjustment_Count = 0;
    std::uint8_t Rating = 0;
    friend bool operator==(const Rating_Breakdown&, const Rating_Breakdown&) = default;
};

// A runner of the whole field in rating order. Equal ratings share a place (the place of
// the first of them) and are Joint.
struct Ranked_Runner {
    int Number = 0; // runner number 1..Field_Size
    int Place = 0;
    bool Joint = false;
    Rating_Breakdown Breakdown;
};

// Ratings[1..Field_Size] from the race header and each runner's form; entries above
// Field_Size are left alone, and with Field_Size 0 nothing changes.
void Rate_Runners(Race_Record& race, const Rating_Settings& settings = Default_Rating_Settings);

// Copies Runner_Names[1..Field_Size] to Sorted_Names, then orders Sorted_Names and Ratings
// together, highest rating first. Equal ratings keep their runner-number order.
void Sort_By_Rating(Race_Record& race);

// The steps of one rating, pure functions of their inputs.

// The weight of a past race by its finishing position (1..4, any other) and value band.
std::uint8_t Score_Weight(std::uint8_t result, std::int32_t value,
                          const Rating_Settings& settings = Default_Rating_Settings);
// 2000 - 1000 * result / runners: from 2000 - 1000 / runners for the winner down to 1000 for
// last; below that only for a result past the runners. runners must not be 0.
std::int32_t Place_Factor(std::uint8_t result, std::uint8_t runners);
// Scores one past race of a copy of the form: a result of 0 in an entered race becomes
// last place, and Score is set. A race not entered (runners 0) scores 0.
std::uint8_t Score_Past_Race(Past_Race& race,
                             const Rating_Settings& settings = Default_Rating_Settings);
// The improving-form bonus and the two scores counted of the three (s1 the most recent).
int Form_Points(int s1, int s2, int s3, const Rating_Settings& settings = Default_Rating_Settings);
// The rating of runner number runner (1..40) of the race, with the parts it was made of.
Rating_Breakdown Explain_Rating(const Race_Record& race, int runner,
                                const Rating_Settings& settings = Default_Rating_Settings);
// The rating alone.
std::uint8_t Rate_Runner(const Race_Record& race, int runner,
                         const Rating_Settings& settings = Default_Rating_Settings);

// A place as the whole field and the rate command show it: "1", or "=3" when it is shared.
std::string Place_Text(const Ranked_Runner& runner);

// One adjustment as the rate command writes it: "C+5", "H-5".
std::string Adjustment_Text(const Adjustment& adjustment);
// The adjustments as the rate command writes them, in the rating's order and separated by
// blanks: "A-5 C+5 H-5". Empty when none applied.
std::string Adjustments_Text(const Rating_Breakdown& why);

// Every runner 1..Field_Size, highest rating first, in the order Sort_By_Rating gives them.
// Reads the race only: Ratings and Sorted_Names are not touched.
std::vector<Ranked_Runner> Rank_Field(const Race_Record& race,
                                      const Rating_Settings& settings = Default_Rating_Settings);

} // namespace race
