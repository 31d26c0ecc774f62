// What a fit learns from: every race of a range in date order, its day, its runners'
// features and which of them won. The features are kept as 32-bit floats, one row of
// Feature_Count a runner, all in one block reserved once: a book of a million runs is 144 MB
// of rows, and a block that grew by doubling would need half as much again while it moved.
// The fit itself is logit_fit.hpp's; the day splits are model_choice.hpp's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/form_features.hpp"

namespace model {

// A day as a whole number, one a day, later days higher (the form book's day numbers).
using Day_Number = std::int32_t;

// One race of the data.
struct Fit_Race {
    Day_Number Day = 0;
    std::uint32_t First_Row = 0; // its first runner's row
    std::uint8_t Runners = 0;
    std::int8_t Winner = -1; // the one winner's place in the field; -1: no winner, or more
};

// Races First..Last-1 of the data, in date order.
struct Race_Range {
    std::size_t First = 0;
    std::size_t Last = 0;
    std::size_t Count() const { return Last - First; }
    bool Empty() const { return Last <= First; }
    friend bool operator==(const Race_Range&, const Race_Range&) = default;
};

class Fit_Data {
public:
    // Room for this many races and runs, so that adding them never moves the rows.
    void Reserve(std::size_t races, std::size_t runs);

    // Adds a race after those already added: its day (not before the last race's), every
    // runner's features and its finishing place in the same order (1 a winner; a dead heat
    // for first has more than one). Throws std::invalid_argument for a day out of order, a
    // field of fewer than 2 or more than race::Max_Runners, or places not one a runner.
    void Add_Race(Day_Number day, std::span<const Feature_Values> field,
                  std::span<const std::uint8_t> finishes);

    std::span<const Fit_Race> Races() const { return Races_; }
    // Row r is Rows()[r * Feature_Count .. r * Feature_Count + Feature_Count - 1].
    std::span<const float> Rows() const { return Rows_; }
    std::size_t Runs() const { return Rows_.size() / Feature_Count; }
    Race_Range All() const { return {0, Races_.size()}; }
    // The days of the races, in their order, for the day splits.
    std::vector<Day_Number> Days() const;

private:
    std::vector<Fit_Race> Races_;
    std::vector<float> Rows_;
};

// The races of the range that have exactly one winner: those a fit learns from and a
// log-loss scores.
std::int64_t One_Winner_Races(const Fit_Data& data, Race_Range range);

} // namespace model
