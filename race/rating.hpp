// The analysis: one rating per runner from its form, then the runners in order of rating.
// Rate_Runners works on a private copy of each runner's form, so the record's form data is
// the same after an analysis as before and only Ratings is written.
#pragma once

#include <cstdint>

#include "race/race_record.hpp"

namespace race {

// Ratings[1..Field_Size] from the race header and each runner's form; entries above
// Field_Size are left alone, and with Field_Size 0 nothing changes.
void Rate_Runners(Race_Record& race);

// Copies Runner_Names[1..Field_Size] to Sorted_Names, then orders Sorted_Names and Ratings
// together, highest rating first. Equal ratings keep their runner-number order.
void Sort_By_Rating(Race_Record& race);

// The steps of one rating, pure functions of their inputs.

// The weight of a past race by its finishing position (1..4, any other) and value band.
std::uint8_t Score_Weight(std::uint8_t result, std::int32_t value);
// 2000 - 1000 * result / runners: from 2000 - 1000 / runners for the winner down to 1000 for
// last; below that only for a result past the runners. runners must not be 0.
std::int32_t Place_Factor(std::uint8_t result, std::uint8_t runners);
// Scores one past race of a copy of the form: a result of 0 in an entered race becomes
// last place, and Score is set. A race not entered (runners 0) scores 0.
std::uint8_t Score_Past_Race(Past_Race& race);
// The improving-form bonus and the two scores counted of the three (s1 the most recent).
int Form_Points(int s1, int s2, int s3);
// The rating of runner number runner (1..40) of the race.
std::uint8_t Rate_Runner(const Race_Record& race, int runner);

} // namespace race
