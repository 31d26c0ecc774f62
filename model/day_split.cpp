// The day split: one walk over the days, counting the races before each new day.
#include "model/day_split.hpp"

#include <cstdint>

namespace model {

std::size_t Day_Split(std::span<const Day_Number> days, int earlier, int all) {
    const std::int64_t wanted = std::int64_t{all} * static_cast<std::int64_t>(days.size());
    for (std::size_t race = 1; race < days.size(); ++race)
        if (days[race] != days[race - 1] &&
            std::int64_t{earlier} * static_cast<std::int64_t>(race) >= wanted)
            return race;
    return days.size();
}

} // namespace model
