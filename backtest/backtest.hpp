// The back-test's figures: how a selection rule did over past races whose results are
// known. Pure arithmetic on what each race's field did and what each rating made of it; the
// pass over the form book that rates the races is backtest_run.hpp's, the texts of the
// table backtest_text.hpp's.
//
// Every figure is per unit staked. A selection of k joint horses stakes 1/k on each, the
// "every runner" baseline 1 on each runner. A dead heat of k for first counts each of them
// as 1/k of a win returning 1/k of its odds, as the bookmakers settle it. Only stakes on a
// runner with a starting price are bets; a selection without one still counts in the
// race's figures (wins, places), since the rating picked it all the same.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "race/race_record.hpp"
#include "race/rating_settings.hpp"

namespace backtest {

// What the book holds of one runner of a past race.
struct Backtest_Runner {
    std::uint8_t Finish = 0;   // 1.. its place, 0 did not finish
    double Starting_Price = 0; // decimal odds of 1 or more; 0 not known
};

// A field's ratings by one settings, in the field's order.
using Field_Ratings = std::array<std::uint8_t, race::Max_Runners>;

// One selection rule's sums over the races it took part in.
struct Selection_Figures {
    std::int64_t Races = 0;
    double Stakes = 0;    // units staked
    double Wins = 0;      // stakes on winners, a dead heat's share counted
    double Placed = 0;    // stakes on runners placed 1st to 3rd
    double Place_Sum = 0; // stake x finishing place, a non-finisher placed last
    double Bets = 0;      // stakes on runners with a starting price
    double Returns = 0;   // what those bets returned, stakes included

    double Strike_Rate() const { return Stakes > 0 ? Wins / Stakes : 0; }
    double Placed_Rate() const { return Stakes > 0 ? Placed / Stakes : 0; }
    double Average_Place() const { return Stakes > 0 ? Place_Sum / Stakes : 0; }
    double Profit() const { return Returns - Bets; }
    double Roi() const { return Bets > 0 ? Profit() / Bets : 0; }
};

// The ranks of the bar chart: top-rated, 2nd ... 6th.
inline constexpr int Chart_Ranks = 6;

// The rules applied to one race. field is the race's runners; ratings[k] what the
// settings k made of them, in the same order.

// The top-rated horse, a joint top sharing the stake.
void Count_Top_Rated(Selection_Figures& figures, std::span<const Backtest_Runner> field,
                     const Field_Ratings& ratings);
// The horse at each rank of the rating 1..Chart_Ranks. Horses of equal rating share the
// ranks they fill between them: three joint second share 2nd, 3rd and 4th, each of those
// ranks staking 1/3 on each. A field smaller than a rank does not count for it.
void Count_Rating_Ranks(std::array<Selection_Figures, Chart_Ranks>& ranks,
                        std::span<const Backtest_Runner> field, const Field_Ratings& ratings);
// The starting-price favourite, joint favourites sharing; a race where no runner has a
// price is not counted.
void Count_Favourite(Selection_Figures& figures, std::span<const Backtest_Runner> field);
// A stake of 1 on every runner.
void Count_Every_Runner(Selection_Figures& figures, std::span<const Backtest_Runner> field);
// The runner of the highest score (the form model's chance), joint highest sharing the
// stake; scores in the field's order.
void Count_Top_Scored(Selection_Figures& figures, std::span<const Backtest_Runner> field,
                      std::span<const double> scores);

// The tissue: a runner's chance is exp(beta x rating) over its field's sum. Fitted by
// maximum likelihood over the races with exactly one winner, within the range a settings
// file may hold (Tissue_Beta_Lowest..Tissue_Beta_Highest), so that every fit can be stored.
struct Tissue_Figures {
    double Beta = 0;
    bool At_Bound = false;      // the best fit lies at 0 or 5, or beyond
    std::int64_t Races = 0;     // races with exactly one winner: the fit's and equal chances'
    double Log_Loss = 0;        // the fit's mean of -ln(the winner's chance)
    double Equal_Chances = 0;   // the same with 1/n each
    std::int64_t Sp_Races = 0;  // of those, the races where every runner has a price
    double Starting_Prices = 0; // the same with the prices' implied chances, normalised
};

// A fitted beta as the rating settings keep it: to the four decimals every output prints,
// so the file says what the output said.
double Beta_As_Stored(double beta);

// The chances of a field at beta, in the field's order, summing to 1.
std::vector<double> Tissue_Chances(std::span<const std::uint8_t> ratings, double beta);

// Gathers the races of a fit. The fit needs every race's ratings again at each step, so it
// keeps them: one byte a runner (the races themselves are not kept).
class Tissue_Fit {
public:
    void Add_Race(std::span<const Backtest_Runner> field, const Field_Ratings& ratings);
    // Newton's method on the log-likelihood, which is concave in beta, kept inside the
    // bounds by bisection.
    Tissue_Figures Fit() const;

private:
    std::vector<std::uint8_t> Ratings_; // every fitted race's field, one after another
    std::vector<std::uint8_t> Field_Sizes_;
    std::vector<std::uint8_t> Winners_; // the winner's index in its field
    double Equal_Loss_ = 0;
    std::int64_t Sp_Races_ = 0;
    double Sp_Loss_ = 0;
};

// Everything one pass over the book gathers: a row per settings, the two baselines, the
// first settings' ranks and tissue, and the form model's row where a model ranked races.
struct Backtest {
    explicit Backtest(std::size_t settings_count) : Settings(settings_count) {}

    // ratings holds one Field_Ratings per settings, in Settings' order.
    void Add_Race(std::span<const Backtest_Runner> field, std::span<const Field_Ratings> ratings);

    std::vector<Selection_Figures> Settings;
    Selection_Figures Favourite;
    Selection_Figures Every_Runner;
    std::array<Selection_Figures, Chart_Ranks> Ranks;
    Tissue_Fit Tissue;
    std::int64_t Races = 0;
    std::optional<Selection_Figures> Model; // counted by the pass, not by Add_Race
};

} // namespace backtest
