// Gathering a fit's races: the checks that keep the rows and the races in step.
#include "model/fit_data.hpp"

#include <algorithm>
#include <stdexcept>

namespace model {

void Fit_Data::Reserve(std::size_t races, std::size_t runs) {
    Races_.reserve(races);
    Rows_.reserve(runs * Feature_Count);
}

void Fit_Data::Add_Race(Day_Number day, std::span<const Feature_Values> field,
                        std::span<const std::uint8_t> finishes) {
    // Equal days pass, so races of one day may follow each other. Both checks run before anything
    // is stored, so a refused race leaves the data as it was.
    if (!Races_.empty() && day < Races_.back().Day)
        throw std::invalid_argument("a fit's races must come in date order");
    if (field.size() < 2 || field.size() > static_cast<std::size_t>(race::Max_Runners) ||
        finishes.size() != field.size())
        throw std::invalid_argument("a fit's race needs 2..40 runners, each with its place");
    // Runs() must be read before this race's rows go in: after races of 8 and 10 runners, the
    // third gets First_Row 18.
    Fit_Race race{.Day = day,
                  .First_Row = static_cast<std::uint32_t>(Runs()),
                  .Runners = static_cast<std::uint8_t>(field.size())};
    // Places 3, 1, 2 give Winner 1, counted from 0; a dead heat 1, 1, 3 keeps -1.
    if (std::count(finishes.begin(), finishes.end(), std::uint8_t{1}) == 1)
        race.Winner = static_cast<std::int8_t>(
            std::find(finishes.begin(), finishes.end(), std::uint8_t{1}) - finishes.begin());
    for (const Feature_Values& runner : field)
        for (double value : runner) Rows_.push_back(static_cast<float>(value));
    Races_.push_back(race);
}

// A day repeats for each of its races, so an index here is also a race index.
std::vector<Day_Number> Fit_Data::Days() const {
    std::vector<Day_Number> days;
    days.reserve(Races_.size());
    for (const Fit_Race& race : Races_) days.push_back(race.Day);
    return days;
}

// The range must lie within the data, with First not above Last, as subspan checks neither.
std::int64_t One_Winner_Races(const Fit_Data& data, Race_Range range) {
    const auto races = data.Races().subspan(range.First, range.Count());
    return std::count_if(races.begin(), races.end(),
                         [](const Fit_Race& race) { return race.Winner >= 0; });
}

} // namespace model
