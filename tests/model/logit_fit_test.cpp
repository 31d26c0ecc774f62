// The fit on seasons drawn from known chances (tests/common/form_season.hpp): it finds the
// true weights again, to within what its own standard errors allow, and the same answer
// from any start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/logit_fit.hpp"
#include "tests/common/form_season.hpp"

namespace {

// A book that never knew a distance: distance_winner never varies, and must get weight 0
// while every feature around it is fitted.
constexpr int Constant_Feature = 31;
static_assert(model::Feature_Names[Constant_Feature] == "distance_winner");

model::Weights Truth() {
    model::Weights w = model_test::True_Weights();
    w[Constant_Feature] = 0;
    return w;
}

TEST(Logit_Fit, Finds_The_True_Weights_Within_Three_Standard_Errors) {
    const model::Fit_Data data =
        model_test::Draw_Season({.Races = 6000, .Seed = 2, .Distances_Known = false}, Truth());
    const model::Fit_Result fit = model::Fit_Logit(data, data.All(), 1e-4);
    ASSERT_TRUE(fit.Converged);
    EXPECT_EQ(fit.Races, 6000);
    EXPECT_EQ(fit.Runners, static_cast<std::int64_t>(data.Runs()));
    EXPECT_EQ(fit.Deviation[Constant_Feature], 0);
    EXPECT_EQ(fit.Feature_Weights[Constant_Feature], 0);

    const model::Weights truth = Truth();
    double squares = 0;
    for (int k = 0; k < model::Feature_Count; ++k) {
        if (k == Constant_Feature) continue;
        const double error = fit.Feature_Weights[k] - truth[k];
        ASSERT_GT(fit.Standard_Errors[k], 0) << model::Feature_Names[k];
        EXPECT_LE(std::abs(error), 3 * fit.Standard_Errors[k])
            << model::Feature_Names[k] << ": " << fit.Feature_Weights[k] << " for " << truth[k]
            << ", standard error " << fit.Standard_Errors[k];
        squares += std::pow(error / fit.Standard_Errors[k], 2);
    }
    // The errors in standard errors average 1 squared: standard errors several times too
    // large, which would let any fit pass the test above, show here.
    EXPECT_GT(squares / (model::Feature_Count - 1), 0.25);
    EXPECT_LT(squares / (model::Feature_Count - 1), 3);

    // The fit's own log-loss, on the standardised scale, is the chances' of w.
    EXPECT_NEAR(*model::Mean_Log_Loss(data, data.All(), fit.Feature_Weights), fit.Log_Loss, 1e-9);
}

TEST(Logit_Fit, The_Same_Answer_From_Any_Start) {
    const model::Fit_Data data =
        model_test::Draw_Season({.Races = 800, .Seed = 7, .Distances_Known = false}, Truth());
    model::Weights far{};
    far.fill(3);
    struct Case {
        const char* Name;
        double Lambda;
    };
    for (const Case& c : {Case{"the smallest lambda", 1e-4}, Case{"the largest", 0.1}}) {
        SCOPED_TRACE(c.Name);
        const model::Fit_Result from_zero = model::Fit_Logit(data, data.All(), c.Lambda);
        const model::Fit_Result from_far = model::Fit_Logit(data, data.All(), c.Lambda, far);
        ASSERT_TRUE(from_zero.Converged);
        ASSERT_TRUE(from_far.Converged);
        for (int k = 0; k < model::Feature_Count; ++k)
            EXPECT_NEAR(from_far.Standardised_Weights[k], from_zero.Standardised_Weights[k], 1e-6)
                << model::Feature_Names[k];
        EXPECT_EQ(from_far.Feature_Weights[Constant_Feature], 0);
        EXPECT_NEAR(from_zero.Objective,
                    from_zero.Log_Loss +
                        c.Lambda / 2 *
                            std::inner_product(from_zero.Standardised_Weights.begin(),
                                               from_zero.Standardised_Weights.end(),
                                               from_zero.Standardised_Weights.begin(), 0.0),
                    1e-12);
        // The largest effect is the largest standardised weight.
        const auto largest = std::max_element(
            from_zero.Standardised_Weights.begin(), from_zero.Standardised_Weights.end(),
            [](double a, double b) { return std::abs(a) < std::abs(b); });
        const std::vector<model::Feature_Effect> effects = model::Largest_Effects(from_zero);
        ASSERT_EQ(effects.size(), 5u);
        EXPECT_EQ(effects[0].Feature, largest - from_zero.Standardised_Weights.begin());
        for (std::size_t e = 1; e < effects.size(); ++e)
            EXPECT_GE(effects[e - 1].Effect, effects[e].Effect);
    }
}

TEST(Logit_Fit, Nothing_To_Fit_Without_A_One_Winner_Race) {
    model::Fit_Data data;
    std::vector<model::Feature_Values> field(2);
    field[0][0] = 1;
    data.Add_Race(1, field, std::vector<std::uint8_t>{1, 1});
    const model::Fit_Result fit = model::Fit_Logit(data, data.All(), 1e-3);
    EXPECT_EQ(fit.Races, 0);
    EXPECT_EQ(fit.Feature_Weights, model::Weights{});
    EXPECT_FALSE(model::Mean_Log_Loss(data, data.All(), fit.Feature_Weights));
}

} // namespace
