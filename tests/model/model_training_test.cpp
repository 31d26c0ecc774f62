// The choice of lambda: the lowest score, a tie within 1e-12 to the larger lambda; and the
// training on tiny hand-made data, where the races that score lambda follow the 4/5 split
// and a field that tells its runners apart by nothing ties every lambda.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "model/model_training.hpp"

namespace {

TEST(Model_Training, Best_Lambda_Is_The_Lowest_Score_Ties_To_The_Larger) {
    struct Case {
        const char* Name;
        std::array<double, model::Lambda_Count> Scores;
        int Expected;
    };
    const double low = 2.3;
    const Case cases[] = {
        {"all equal: the largest", {low, low, low, low, low, low, low}, 6},
        {"one lowest", {2.5, 2.4, low, 2.4, 2.5, 2.6, 2.7}, 2},
        {"the smallest lambda lowest", {low, 2.4, 2.4, 2.4, 2.4, 2.4, 2.4}, 0},
        {"within 1e-12 above the lowest: the larger",
         {2.5, 2.4, low, 2.4, 2.4, low + 0.9e-12, 2.7},
         5},
        {"within 1e-12 below a larger lambda's score: still the larger",
         {2.5, 2.4, low, low - 0.9e-12, 2.4, 2.6, 2.7},
         3},
        {"1e-12 from the lowest is measured from the lowest, not from the last taken",
         {low, low + 0.6e-12, low + 1.2e-12, 2.4, 2.4, 2.4, 2.4},
         1},
        {"2e-12 above: not a tie", {2.5, 2.4, low, 2.4, 2.4, low + 2e-12, 2.7}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(model::Best_Lambda(c.Scores), c.Expected) << c.Name;
}

// days[k] races of three runners, each runner alike in every feature but the first
// (ran_1), which is runner 1's alone when tell_apart; runner 1 wins, or there is a dead
// heat where dead_heat.
model::Fit_Data Tiny_Data(const std::vector<model::Day_Number>& days, bool tell_apart,
                          const std::vector<bool>& dead_heat = {}) {
    model::Fit_Data data;
    for (std::size_t k = 0; k < days.size(); ++k) {
        std::vector<model::Feature_Values> field(3);
        for (model::Feature_Values& x : field) x[26] = 2.5;
        if (tell_apart) field[0][0] = 1;
        const bool heat = k < dead_heat.size() && dead_heat[k];
        const std::vector<std::uint8_t> finishes = {1, std::uint8_t(heat ? 1 : 2), 3};
        data.Add_Race(days[k], field, finishes);
    }
    return data;
}

TEST(Model_Training, Alike_Runners_Tie_Every_Lambda_And_The_Largest_Is_Taken) {
    const model::Fit_Data data = Tiny_Data({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false);
    const std::optional<model::Model_Training> model =
        model::Train_Model(data, {0, data.Races().size()});
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Fitted, (model::Race_Range{0, 8}));
    EXPECT_EQ(model->Scored, (model::Race_Range{8, 10}));
    EXPECT_EQ(model->Scored_Races, 2);
    for (double score : model->Scores) EXPECT_NEAR(score, std::log(3.0), 1e-12);
    EXPECT_EQ(model->Chosen, model::Lambda_Count - 1);
    EXPECT_EQ(model->Lambda, 0.1);
    EXPECT_EQ(model->Fit.Races, 10);
    EXPECT_EQ(model->Fit.Feature_Weights, model::Weights{});
    EXPECT_FALSE(model->Stopped);
}

TEST(Model_Training, A_Feature_That_Picks_Every_Winner_Takes_The_Smallest_Lambda) {
    // The less the penalty, the surer the winners: each larger lambda scores worse.
    const model::Fit_Data data = Tiny_Data({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true);
    const std::optional<model::Model_Training> model =
        model::Train_Model(data, {0, data.Races().size()});
    ASSERT_TRUE(model);
    for (int k = 1; k < model::Lambda_Count; ++k) EXPECT_GT(model->Scores[k], model->Scores[k - 1]);
    EXPECT_EQ(model->Chosen, 0);
    EXPECT_GT(model->Fit.Feature_Weights[0], 0);
}

TEST(Model_Training, Refused_Without_A_Race_To_Score_Lambda_On) {
    struct Case {
        const char* Name;
        std::vector<model::Day_Number> Days;
        std::vector<bool> Dead_Heat;
    };
    const Case cases[] = {
        {"every race on one day", {4, 4, 4, 4, 4}, {}},
        {"the races after the split are dead heats",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {false, false, false, false, false, false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        const model::Fit_Data data = Tiny_Data(c.Days, true, c.Dead_Heat);
        EXPECT_FALSE(model::Train_Model(data, {0, data.Races().size()})) << c.Name;
    }
}

TEST(Model_Training, Stops_When_Progress_Says_So) {
    const model::Fit_Data data = Tiny_Data({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true);
    int asked = 0;
    const std::optional<model::Model_Training> model = model::Train_Model(
        data, {0, data.Races().size()}, [&](int fits_done) { return ++asked, fits_done < 2; });
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->Stopped);
    EXPECT_GT(asked, 2);
    EXPECT_EQ(model->Fit.Races, 0); // the training fit never ran
}

} // namespace
