// The back-test's figures: a hand-made season worked out race by race (joint tops, joint
// favourites, a dead heat, missing prices, a race nobody finished), the ranks of the chart,
// and the tissue fit over races drawn from known chances, whose strike rates and log-losses
// are known before the fit is run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "backtest/backtest.hpp"
#include "backtest/backtest_text.hpp"
#include "tests/common/race_test_helpers.hpp"

namespace {

using backtest::Backtest_Runner;
using backtest::Field_Ratings;
using backtest::Selection_Figures;
using race_test::Expect_Figures;

struct Hand_Race {
    std::vector<Backtest_Runner> Field;
    Field_Ratings Ratings;
};

// Finish 0: did not finish; price 0: not known.
const std::vector<Hand_Race> Season = {
    // A: 2 and 3 joint top; 4 has no price.
    {{{1, 3.0}, {2, 2.0}, {3, 5.0}, {4, 0}}, {50, 60, 60, 10}},
    // B: 1 and 2 dead-heat for first, 2 has no price; 3 (the favourite) did not finish.
    {{{1, 4.0}, {1, 0}, {0, 2.5}}, {30, 20, 10}},
    // C: nobody finished, no prices, a joint top.
    {{{0, 0}, {0, 0}}, {40, 40}},
    // D: 1 and 2 joint favourites.
    {{{2, 3.0}, {1, 3.0}, {3, 6.0}}, {70, 65, 0}},
};

backtest::Backtest Run_Season() {
    backtest::Backtest backtest(1);
    for (const Hand_Race& hand : Season)
        backtest.Add_Race(hand.Field, std::span<const Field_Ratings>(&hand.Ratings, 1));
    return backtest;
}

// Each sum is written race by race, A + B + C + D, from the comments above.
TEST(Backtest, Hand_Made_Season_Race_By_Race) {
    const backtest::Backtest backtest = Run_Season();
    EXPECT_EQ(backtest.Races, 4);
    SCOPED_TRACE("top-rated");
    Expect_Figures(backtest.Settings[0],
                   {.Races = 4,
                    .Stakes = 4,
                    .Wins = 0 + 0.5 + 0 + 0,
                    .Placed = 1 + 1 + 0 + 1,
                    .Place_Sum = (0.5 * 2 + 0.5 * 3) + 1 + (0.5 * 2 + 0.5 * 2) + 2,
                    .Bets = 1 + 1 + 0 + 1,
                    .Returns = 0 + 0.5 * 4.0 + 0 + 0});
}

TEST(Backtest, Hand_Made_Season_Baselines) {
    const backtest::Backtest backtest = Run_Season();
    {
        SCOPED_TRACE("favourite: C has no price and is not counted");
        Expect_Figures(backtest.Favourite, {.Races = 3,
                                            .Stakes = 3,
                                            .Wins = 0 + 0 + 0.5,
                                            .Placed = 1 + 0 + 1,
                                            .Place_Sum = 2 + 3 + (0.5 * 2 + 0.5 * 1),
                                            .Bets = 3,
                                            .Returns = 0 + 0 + 0.5 * 3.0});
    }
    {
        SCOPED_TRACE("every runner");
        Expect_Figures(backtest.Every_Runner,
                       {.Races = 4,
                        .Stakes = 4 + 3 + 2 + 3,
                        .Wins = 1 + (0.5 + 0.5) + 0 + 1,
                        .Placed = 3 + 2 + 0 + 3,
                        .Place_Sum = (1 + 2 + 3 + 4) + (1 + 1 + 3) + (2 + 2) + (2 + 1 + 3),
                        .Bets = 3 + 2 + 0 + 3,
                        .Returns = 3.0 + 0.5 * 4.0 + 0 + 3.0});
    }
    const Selection_Figures& every = backtest.Every_Runner;
    EXPECT_DOUBLE_EQ(every.Strike_Rate(), 3.0 / 12);
    EXPECT_DOUBLE_EQ(every.Average_Place(), 25.0 / 12);
    EXPECT_DOUBLE_EQ(backtest.Favourite.Roi(), (1.5 - 3) / 3);
}

TEST(Backtest, Ranks_Share_Ties_And_Skip_Small_Fields) {
    std::array<Selection_Figures, backtest::Chart_Ranks> ranks;
    // Race A: ranks 1 and 2 are the two rated 60, rank 3 the winner, rank 4 the last.
    backtest::Count_Rating_Ranks(ranks, Season[0].Field, Season[0].Ratings);
    for (int rank : {0, 1}) {
        EXPECT_EQ(ranks[rank].Races, 1) << rank;
        EXPECT_DOUBLE_EQ(ranks[rank].Place_Sum, 0.5 * 2 + 0.5 * 3) << rank;
    }
    EXPECT_DOUBLE_EQ(ranks[2].Wins, 1);
    EXPECT_DOUBLE_EQ(ranks[3].Place_Sum, 4);
    EXPECT_EQ(ranks[4].Races, 0);
    EXPECT_EQ(ranks[5].Races, 0);
}

// The model's pick: the highest score, joint highest sharing; scores that are no number
// (weights of absurd size) have no order, so the race is still counted, every runner
// sharing the stake as the every-runner baseline does.
TEST(Backtest, Top_Scored_Shares_Joint_And_Unordered_Scores) {
    const std::vector<Backtest_Runner>& field = Season[0].Field; // race A: runner 1 won
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* Name;
        std::vector<double> Scores;
        double Wins;
    };
    const Case cases[] = {{"the winner alone on top", {0.9, 0.2, 0.1, -1}, 1},
                          {"the winner joint top with runner 3", {0.9, 0.2, 0.9, -1}, 0.5},
                          {"a score that is no number", {0.9, nan, 0.2, -1}, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Selection_Figures figures;
        backtest::Count_Top_Scored(figures, field, c.Scores);
        EXPECT_EQ(figures.Races, 1);
        EXPECT_DOUBLE_EQ(figures.Stakes, 1);
        EXPECT_DOUBLE_EQ(figures.Wins, c.Wins);
    }
}

// Ratings 0..100 at random, the winner drawn with chances exp(beta x rating); prices that
// are those chances with a bookmaker's margin on top. Everything the figures should come
// to follows from the chances alone.
struct Drawn_Season {
    backtest::Backtest Backtest{1};
    double Entropy = 0;   // the expected log-loss of the true chances, per race
    double True_Loss = 0; // what the true chances lost on the winners drawn
    double Equal_Loss = 0;
    std::array<double, backtest::Chart_Ranks> Rank_Chance{}; // expected wins at each rank
    std::array<int, backtest::Chart_Ranks> Rank_Races{};
    int Races = 0;
};

Drawn_Season Draw_Season(double beta, int races, unsigned seed) {
    Drawn_Season season;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> size_of(4, 14), rating_of(0, 100);
    for (int r = 0; r < races; ++r) {
        const int size = size_of(random);
        Field_Ratings ratings{};
        std::vector<double> weights;
        for (int k = 0; k < size; ++k) {
            ratings[k] = static_cast<std::uint8_t>(rating_of(random));
            weights.push_back(std::exp(beta * ratings[k]));
        }
        const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
        std::discrete_distribution<int> winner_of(weights.begin(), weights.end());
        const int winner = winner_of(random);
        std::vector<Backtest_Runner> field(size);
        int place = 2;
        for (int k = 0; k < size; ++k) {
            const double chance = weights[k] / total;
            field[k] = {static_cast<std::uint8_t>(k == winner ? 1 : place++), 1 / (chance * 1.2)};
            season.Entropy -= chance * std::log(chance);
        }
        season.True_Loss -= std::log(weights[winner] / total);
        season.Equal_Loss += std::log(size);
        // The expected wins of rank j: the mean chance of the horses sharing it.
        std::vector<int> order(size);
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return ratings[a] > ratings[b]; });
        for (int j = 0; j < backtest::Chart_Ranks && j < size; ++j) {
            double sum = 0;
            int shared = 0;
            for (int k = 0; k < size; ++k)
                if (ratings[k] == ratings[order[j]]) sum += weights[k] / total, ++shared;
            season.Rank_Chance[j] += sum / shared;
            ++season.Rank_Races[j];
        }
        season.Backtest.Add_Race(field, std::span<const Field_Ratings>(&ratings, 1));
        ++season.Races;
    }
    season.Entropy /= races;
    season.True_Loss /= races;
    season.Equal_Loss /= races;
    return season;
}

TEST(Backtest, Figures_Of_A_Season_Drawn_From_Known_Chances) {
    constexpr double Beta = 0.04;
    const Drawn_Season season = Draw_Season(Beta, 20000, 2026);
    const backtest::Tissue_Figures tissue = season.Backtest.Tissue.Fit();

    // The fit's standard error here is about 0.0003 and a log-loss's about 0.007: the
    // tolerances are several of those, and far below what a wrong formula is off by.
    EXPECT_NEAR(tissue.Beta, Beta, 0.002);
    EXPECT_FALSE(tissue.At_Bound);
    EXPECT_EQ(tissue.Races, season.Races);
    EXPECT_NEAR(tissue.Log_Loss, season.Entropy, 0.04);
    // The fit maximises the likelihood, so it can only do better than the true chances on
    // the winners drawn, and only by a little.
    EXPECT_LE(tissue.Log_Loss, season.True_Loss);
    EXPECT_GT(tissue.Log_Loss, season.True_Loss - 0.001);
    EXPECT_NEAR(tissue.Equal_Chances, season.Equal_Loss, 1e-9);
    // The margin is taken out: the prices' chances are the true ones.
    EXPECT_EQ(tissue.Sp_Races, season.Races);
    EXPECT_NEAR(tissue.Starting_Prices, season.True_Loss, 1e-9);

    for (int j = 0; j < backtest::Chart_Ranks; ++j) {
        const Selection_Figures& rank = season.Backtest.Ranks[j];
        ASSERT_EQ(rank.Races, season.Rank_Races[j]);
        EXPECT_NEAR(rank.Strike_Rate(), season.Rank_Chance[j] / season.Rank_Races[j], 0.015)
            << "rank " << j + 1;
    }
    // The favourite is the highest chance, so the top-rated; both as the first rank.
    const double top = season.Rank_Chance[0] / season.Rank_Races[0];
    EXPECT_NEAR(season.Backtest.Settings[0].Strike_Rate(), top, 0.015);
    EXPECT_NEAR(season.Backtest.Favourite.Strike_Rate(), top, 0.015);
    // A fair price returns 1/1.2 of the stake on average, whatever is backed.
    EXPECT_NEAR(season.Backtest.Every_Runner.Roi(), 1 / 1.2 - 1, 0.03);
}

TEST(Backtest, Tissue_Fit_At_Its_Bounds) {
    struct Case {
        const char* What;
        Field_Ratings Ratings;
        std::vector<Backtest_Runner> Field;
        double Beta;
    };
    const std::vector<Case> cases = {
        {"the lowest rated always wins", {10, 50, 90}, {{1, 0}, {2, 0}, {3, 0}}, 0},
        {"equal ratings tell nothing", {40, 40, 40}, {{3, 0}, {1, 0}, {2, 0}}, 0},
        {"the top-rated always wins", {90, 50, 10}, {{1, 0}, {2, 0}, {3, 0}}, 5},
    };
    for (const Case& c : cases) {
        backtest::Tissue_Fit fit;
        for (int r = 0; r < 5; ++r) fit.Add_Race(c.Field, c.Ratings);
        const backtest::Tissue_Figures tissue = fit.Fit();
        EXPECT_EQ(tissue.Beta, c.Beta) << c.What;
        EXPECT_TRUE(tissue.At_Bound) << c.What;
        EXPECT_EQ(tissue.Races, 5) << c.What;
    }
}

TEST(Backtest, Tissue_Counts_Only_Races_With_One_Winner) {
    backtest::Tissue_Fit fit;
    const Field_Ratings ratings{30, 20, 10};
    fit.Add_Race(Season[1].Field, ratings);                              // a dead heat
    fit.Add_Race(std::vector<Backtest_Runner>{{0, 2}, {0, 2}}, ratings); // no finisher
    fit.Add_Race(std::vector<Backtest_Runner>{{2, 2}, {1, 0}}, ratings); // one price missing
    fit.Add_Race(std::vector<Backtest_Runner>{{2, 1.5}, {1, 3}}, ratings);
    const backtest::Tissue_Figures tissue = fit.Fit();
    EXPECT_EQ(tissue.Races, 2);
    EXPECT_EQ(tissue.Sp_Races, 1);
    // Prices 1.5 and 3: implied 2/3 and 1/3, no margin; the winner's chance is 1/3.
    EXPECT_DOUBLE_EQ(tissue.Starting_Prices, std::log(3.0));
    EXPECT_DOUBLE_EQ(tissue.Equal_Chances, std::log(2.0));
}

TEST(Backtest, Tissue_Chances_Follow_The_Ratings) {
    const std::vector<std::uint8_t> ratings = {255, 0, 250};
    const std::vector<double> chances = backtest::Tissue_Chances(ratings, 5);
    EXPECT_NEAR(std::accumulate(chances.begin(), chances.end(), 0.0), 1, 1e-12);
    EXPECT_NEAR(chances[0] / chances[2], std::exp(25.0), 1e-3 * std::exp(25.0));
    for (const double p : backtest::Tissue_Chances(ratings, 0)) EXPECT_DOUBLE_EQ(p, 1.0 / 3);
}

TEST(Backtest_Text, Csv_And_Json_Lines) {
    const backtest::Backtest backtest = Run_Season();
    const std::vector<backtest::Backtest_Row> rows = {{"my, \"own\".json", backtest.Settings[0]},
                                                      {"favourite", backtest.Favourite}};
    EXPECT_EQ(backtest::Backtest_Csv(rows),
              "name,races,wins,strike_rate,placed_rate,average_place,bets,profit,roi\n"
              "\"my, \"\"own\"\".json\",4,0.50,0.1250,0.7500,1.88,3.00,-1.00,-0.3333\n"
              "favourite,3,0.50,0.1667,0.6667,2.17,3.00,-1.50,-0.5000\n");
    backtest::Tissue_Figures none;
    const std::string json = backtest::Backtest_Json(rows, none);
    EXPECT_NE(json.find("{\"name\":\"my, \\\"own\\\".json\",\"races\":4,\"wins\":0.50,"),
              std::string::npos)
        << json;
    EXPECT_TRUE(
        json.ends_with("{\"tissue\": {\"beta\": 0.0000, \"races\": 0, \"log_loss\": null, "
                       "\"equal_chances\": null, \"sp_races\": 0, \"starting_prices\": null}}\n"))
        << json;
}

} // namespace
