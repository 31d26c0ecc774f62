// The selection rules and the tissue fit. A rule comes down to a stake on some runners of
// a race; Count_Stake settles one such stake, so the rules differ only in whom they back.
#include "backtest/backtest.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace backtest {

namespace {

// How many runners share first place: 0 in a race nobody finished.
int Winner_Count(std::span<const Backtest_Runner> field) {
    return static_cast<int>(std::ranges::count_if(
        field, [](const Backtest_Runner& runner) { return runner.Finish == 1; }));
}

void Count_Stake(Selection_Figures& figures, const Backtest_Runner& runner, double stake,
                 int field_size, int winners) {
    figures.Stakes += stake;
    const bool won = runner.Finish == 1;
    const double win_share = won ? stake / winners : 0;
    figures.Wins += win_share;
    if (runner.Finish >= 1 && runner.Finish <= 3) figures.Placed += stake;
    figures.Place_Sum += stake * (runner.Finish == 0 ? field_size : runner.Finish);
    if (runner.Starting_Price > 0) {
        figures.Bets += stake;
        figures.Returns += win_share * runner.Starting_Price;
    }
}

// Backs every runner for which chosen(k) holds, sharing one unit between them.
template <typename Chosen>
void Count_Shared(Selection_Figures& figures, std::span<const Backtest_Runner> field,
                  Chosen chosen) {
    int count = 0;
    for (std::size_t k = 0; k < field.size(); ++k) count += chosen(k) ? 1 : 0;
    if (count == 0) return;
    ++figures.Races;
    const int size = static_cast<int>(field.size());
    const int winners = Winner_Count(field);
    for (std::size_t k = 0; k < field.size(); ++k)
        if (chosen(k)) Count_Stake(figures, field[k], 1.0 / count, size, winners);
}

// -ln(the winner's chance) for chances exp(beta x rating), and the first two derivatives
// of ln(chance) with respect to beta: rating - mean and -variance, the field weighted by
// its chances. Ratings are taken from the field's highest so the exponentials cannot
// overflow at any beta of the range.
struct Race_Likelihood {
    double Loss = 0, Slope = 0, Curvature = 0;
};

Race_Likelihood Likelihood(std::span<const std::uint8_t> ratings, std::size_t winner, double beta) {
    const double top = *std::ranges::max_element(ratings);
    double sum = 0, first = 0, second = 0;
    for (const std::uint8_t rating : ratings) {
        const double below = rating - top;
        const double weight = std::exp(beta * below);
        sum += weight;
        first += weight * below;
        second += weight * below * below;
    }
    const double mean = first / sum;
    const double winner_below = ratings[winner] - top;
    return {.Loss = std::log(sum) - beta * winner_below,
            .Slope = winner_below - mean,
            .Curvature = -(second / sum - mean * mean)};
}

} // namespace

void Count_Top_Rated(Selection_Figures& figures, std::span<const Backtest_Runner> field,
                     const Field_Ratings& ratings) {
    if (field.empty()) return;
    const std::uint8_t top = *std::max_element(ratings.begin(), ratings.begin() + field.size());
    Count_Shared(figures, field, [&](std::size_t k) { return ratings[k] == top; });
}

void Count_Rating_Ranks(std::array<Selection_Figures, Chart_Ranks>& ranks,
                        std::span<const Backtest_Runner> field, const Field_Ratings& ratings) {
    const std::size_t size = field.size();
    // The field's ratings highest first: rank r falls to the horses rated as the r-th of them.
    std::array<std::uint8_t, race::Max_Runners> order{};
    std::copy_n(ratings.begin(), size, order.begin());
    std::sort(order.begin(), order.begin() + size, std::greater<>());
    for (std::size_t rank = 0; rank < std::min<std::size_t>(size, Chart_Ranks); ++rank) {
        const std::uint8_t rated = order[rank];
        Count_Shared(ranks[rank], field, [&](std::size_t k) { return ratings[k] == rated; });
    }
}

void Count_Favourite(Selection_Figures& figures, std::span<const Backtest_Runner> field) {
    double shortest = 0;
    for (const Backtest_Runner& runner : field)
        if (runner.Starting_Price > 0 && (shortest == 0 || runner.Starting_Price < shortest))
            shortest = runner.Starting_Price;
    if (shortest == 0) return;
    Count_Shared(figures, field,
                 [&](std::size_t k) { return field[k].Starting_Price == shortest; });
}

void Count_Every_Runner(Selection_Figures& figures, std::span<const Backtest_Runner> field) {
    if (field.empty()) return;
    ++figures.Races;
    const int size = static_cast<int>(field.size());
    const int winners = Winner_Count(field);
    for (const Backtest_Runner& runner : field) Count_Stake(figures, runner, 1, size, winners);
}

void Count_Top_Scored(Selection_Figures& figures, std::span<const Backtest_Runner> field,
                      std::span<const double> scores) {
    if (field.empty() || scores.size() < field.size()) return;
    const std::span<const double> field_scores = scores.first(field.size());
    // Scores that are no number (weights of absurd size) have no order: all share the stake.
    const bool unordered =
        std::ranges::any_of(field_scores, [](double score) { return std::isnan(score); });
    const double top = *std::ranges::max_element(field_scores);
    Count_Shared(figures, field, [&](std::size_t k) { return unordered || scores[k] == top; });
}

double Beta_As_Stored(double beta) {
    return std::round(beta * 10000) / 10000;
}

std::vector<double> Tissue_Chances(std::span<const std::uint8_t> ratings, double beta) {
    std::vector<double> chances(ratings.size());
    if (ratings.empty()) return chances;
    const double top = *std::ranges::max_element(ratings);
    for (std::size_t k = 0; k < ratings.size(); ++k)
        chances[k] = std::exp(beta * (ratings[k] - top));
    const double sum = std::accumulate(chances.begin(), chances.end(), 0.0);
    for (double& chance : chances) chance /= sum;
    return chances;
}

void Tissue_Fit::Add_Race(std::span<const Backtest_Runner> field, const Field_Ratings& ratings) {
    if (field.empty() || Winner_Count(field) != 1) return;
    const auto winner = static_cast<std::uint8_t>(
        std::ranges::find_if(field, [](const Backtest_Runner& r) { return r.Finish == 1; }) -
        field.begin());
    Ratings_.insert(Ratings_.end(), ratings.begin(), ratings.begin() + field.size());
    Field_Sizes_.push_back(static_cast<std::uint8_t>(field.size()));
    Winners_.push_back(winner);
    Equal_Loss_ += std::log(static_cast<double>(field.size()));
    if (std::ranges::all_of(field, [](const Backtest_Runner& r) { return r.Starting_Price > 0; })) {
        double implied = 0;
        for (const Backtest_Runner& runner : field) implied += 1 / runner.Starting_Price;
        // The book's overround is taken out by normalising: the chance is (1/odds) / sum.
        Sp_Loss_ += std::log(implied * field[winner].Starting_Price);
        ++Sp_Races_;
    }
}

Tissue_Figures Tissue_Fit::Fit() const {
    Tissue_Figures figures;
    figures.Races = static_cast<std::int64_t>(Field_Sizes_.size());
    figures.Sp_Races = Sp_Races_;
    if (Sp_Races_ > 0) figures.Starting_Prices = Sp_Loss_ / static_cast<double>(Sp_Races_);
    if (figures.Races == 0) return figures;
    const double races = static_cast<double>(figures.Races);
    figures.Equal_Chances = Equal_Loss_ / races;

    const auto total = [&](double beta) {
        Race_Likelihood sum;
        std::size_t start = 0;
        for (std::size_t race = 0; race < Field_Sizes_.size(); ++race) {
            const std::span<const std::uint8_t> field(Ratings_.data() + start, Field_Sizes_[race]);
            const Race_Likelihood one = Likelihood(field, Winners_[race], beta);
            sum.Loss += one.Loss;
            sum.Slope += one.Slope;
            sum.Curvature += one.Curvature;
            start += field.size();
        }
        return sum;
    };

    // The log-likelihood is concave, so its slope falls with beta: a slope not above 0 at
    // the lower bound or not below 0 at the upper puts the best fit at that bound.
    double low = race::Tissue_Beta_Lowest, high = race::Tissue_Beta_Highest;
    Race_Likelihood at = total(low);
    double beta = low;
    if (at.Slope <= 0) {
        figures.At_Bound = true;
    } else if (Race_Likelihood at_high = total(high); at_high.Slope >= 0) {
        figures.At_Bound = true;
        beta = high;
        at = at_high;
    } else {
        beta = (low + high) / 2;
        at = total(beta);
        for (int step = 0; step < 100; ++step) {
            if (at.Slope > 0)
                low = beta;
            else
                high = beta;
            // A Newton step where it stays inside what is known to hold the best fit,
            // else halve that interval.
            double next = at.Curvature < 0 ? beta - at.Slope / at.Curvature : low - 1;
            if (!(next > low && next < high)) next = (low + high) / 2;
            const bool settled = std::abs(next - beta) < 1e-12 || high - low < 1e-12;
            beta = next;
            at = total(beta);
            if (settled || at.Slope == 0) break;
        }
    }
    figures.Beta = beta;
    figures.Log_Loss = at.Loss / races;
    return figures;
}

void Backtest::Add_Race(std::span<const Backtest_Runner> field,
                        std::span<const Field_Ratings> ratings) {
    if (field.empty()) return;
    ++Races;
    for (std::size_t k = 0; k < Settings.size() && k < ratings.size(); ++k)
        Count_Top_Rated(Settings[k], field, ratings[k]);
    Count_Favourite(Favourite, field);
    Count_Every_Runner(Every_Runner, field);
    if (!ratings.empty()) {
        Count_Rating_Ranks(Ranks, field, ratings[0]);
        Tissue.Add_Race(field, ratings[0]);
    }
}

} // namespace backtest
