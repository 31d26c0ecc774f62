// The top two of a race as the rules of the rating give them, worked out again here from
// the race record alone, without the program's rating code, so that a soak that reaches
// the result window can tell a right answer from a wrong one.
#pragma once

#include <array>
#include <string>

#include "race/race_record.hpp"
#include "race/rating_settings.hpp"

namespace soak {

struct Rated_Runner {
    std::string Name;
    int Rating = 0;
};

// Runners 1 and 2 of the order, highest rating first, equal ratings in entry order, with
// the numbers of the settings (read as data: the weights, bands, bonus and limits). The
// record needs two runners or more.
std::array<Rated_Runner, 2> Expected_Top_Two(const race::Race_Record& race,
                                             const race::Rating_Settings& numbers);

} // namespace soak
