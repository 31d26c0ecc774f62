// Where a range of races splits into the races a fit learns from and the later races it is
// judged on: always between two days, never inside one, so no race is scored by a fit
// that saw another race of its own day.
#pragma once

#include <cstddef>
#include <span>

#include "model/fit_data.hpp"

namespace model {

// The first race of the first day D for which
//     earlier x (the races on days before D) >= all x (the races),
// days being the races' days in date order; days.size() when no day qualifies (every race
// on one day, or none).
std::size_t Day_Split(std::span<const Day_Number> days, int earlier, int all);

// The held-out races of a fit begin where three quarters of the range's races lie on
// earlier days.
inline std::size_t Held_Out_Split(std::span<const Day_Number> days) {
    return Day_Split(days, 4, 3);
}

// The races that score each lambda begin where four fifths of the training races lie on
// earlier days.
inline std::size_t Lambda_Split(std::span<const Day_Number> days) {
    return Day_Split(days, 5, 4);
}

} // namespace model
