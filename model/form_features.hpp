// The form model's features (the set "form-1"): 36 numbers per runner, worked out from the
// race record's own fields alone, so that a race filled from a racecard, typed on the
// screen or rebuilt by the back-test from the book gives the same numbers. The chance
// that weighs them is chances.hpp's; the fit that learns the weights logit_fit.hpp's.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "race/race_record.hpp"

namespace model {

// The name a model file gives the feature set, so that a file of another set is refused.
inline constexpr std::string_view Feature_Set_Name = "form-1";

inline constexpr int Feature_Count = 36;

// The features in their one order: eight for each past race, the most recent first, then
// twelve of the runner and the race. A model file names its weights by these.
// clang-format off
inline constexpr std::array<std::string_view, Feature_Count> Feature_Names = {
    "ran_1", "beaten_1", "beaten_sq_1", "won_1", "placed_1", "class_1", "going_1", "field_1",
    "ran_2", "beaten_2", "beaten_sq_2", "won_2", "placed_2", "class_2", "going_2", "field_2",
    "ran_3", "beaten_3", "beaten_sq_3", "won_3", "placed_3", "class_3", "going_3", "field_3",
    "beaten_mean", "beaten_best",
    "days_log", "days_14", "days_60", "days_180",
    "course_winner", "distance_winner",
    "card_position", "card_position_sq", "card_position_handicap", "front_handicap"};
// clang-format on

// The place of a name in Feature_Names; nothing for a name the set does not have.
std::optional<int> Feature_Index(std::string_view name);

// One runner's features, or a weight for each, in Feature_Names' order.
using Feature_Values = std::array<double, Feature_Count>;
using Weights = std::array<double, Feature_Count>;

// The features of runners 1..Field_Size, in runner-number order (element 0 is runner 1).
// A race of fewer than two runners has nothing to rate and gives none.
std::vector<Feature_Values> Race_Features(const race::Race_Record& race);

} // namespace model
