// The chance of the form model: exp(w . x) over the field's sum, worked out here in long
// double (whose exp reaches far past double's) straight from the formula, also for scores
// whose exp in double would overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "model/chances.hpp"

namespace {

TEST(Chances, Are_The_Formula_And_Sum_To_One) {
    // Four runners whose features differ in a few places.
    std::vector<model::Feature_Values> field(4);
    for (int r = 0; r < 4; ++r) {
        field[r][0] = r % 2;
        field[r][1] = r / 3.0;
        field[r][26] = std::log1p(7.0 * r);
    }
    struct Case {
        const char* Name;
        double Scale; // of every weight
    };
    const Case cases[] = {{"no weights: equal chances", 0},
                          {"weights of a fit's size", 1},
                          {"negative weights", -2.5},
                          {"scores near 1200: exp would overflow", 1000},
                          {"scores near -1200", -1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        model::Weights w{};
        w[0] = 0.8 * c.Scale;
        w[1] = -1.3 * c.Scale;
        w[26] = 0.4 * c.Scale;
        const std::vector<double> chances = model::Chances(field, w);
        ASSERT_EQ(chances.size(), field.size());
        EXPECT_NEAR(std::accumulate(chances.begin(), chances.end(), 0.0), 1, 1e-12);
        long double sum = 0;
        std::vector<long double> terms;
        for (const model::Feature_Values& x : field) {
            long double score = 0;
            for (int k = 0; k < model::Feature_Count; ++k)
                score += static_cast<long double>(x[k]) * w[k];
            terms.push_back(std::exp(score));
            sum += terms.back();
        }
        for (std::size_t r = 0; r < field.size(); ++r)
            EXPECT_NEAR(chances[r], static_cast<double>(terms[r] / sum), 1e-14)
                << "runner " << r + 1;
    }
    EXPECT_TRUE(model::Chances({}, model::Weights{}).empty());
}

// A model file may hold any finite weights; a score they overflow still gives chances
// that are numbers and sum to one.
TEST(Chances, Of_Overflowing_Scores_Are_Still_Chances) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* Name;
        std::vector<double> Scores, Chances;
    };
    const Case cases[] = {
        {"one runner at +infinity", {inf, 3, -2}, {1, 0, 0}},
        {"two at +infinity", {inf, 3, inf, 1}, {0.5, 0, 0.5, 0}},
        {"every runner at -infinity", {-inf, -inf}, {0.5, 0.5}},
        {"infinity less infinity: no number", {nan, 3, inf, 1}, {0.25, 0.25, 0.25, 0.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<double> chances = c.Scores;
        model::Chances_Of_Scores(chances);
        EXPECT_EQ(chances, c.Chances);
    }
    // Weights that a reader takes (finite) but whose sum overflows.
    std::vector<model::Feature_Values> field(2);
    field[0][0] = field[0][3] = 1;
    model::Weights w{};
    w[0] = w[3] = 1e308;
    EXPECT_EQ(model::Chances(field, w), (std::vector<double>{1, 0}));
}

} // namespace
