// The fit of the form model: the penalised conditional logit. Each fit standardises every
// feature by its mean and population deviation over the runners it is fitted on, and finds
// the standardised weights b that minimise
//     the mean over its one-winner races of -ln(the winner's chance) + lambda / 2 |b|^2,
// a strictly convex problem, so b is unique and any correct method finds it. The weights
// a model file holds are w = b / deviation (the means cancel within a race). Newton's
// method with a backtracking line search: the gradient and the 36 x 36 Hessian are a few
// matrix products over the rows, done with Eigen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/fit_data.hpp"
#include "model/form_features.hpp"

namespace model {

struct Fit_Result {
    std::int64_t Races = 0; // the one-winner races fitted; 0: nothing was fitted
    std::int64_t Runners = 0;
    double Lambda = 0;
    Weights Standardised_Weights{}; // b
    Weights Feature_Weights{};      // w = b / deviation: what the chances use
    // Over the runners fitted; a feature that never varies there has deviation 0 and
    // weight 0.
    Feature_Values Mean{};
    Feature_Values Deviation{};
    // Of each w, from the inverse of the objective's Hessian at b (0 where the weight is
    // held at 0): the spread a fit on other races drawn from the same chances would show.
    Weights Standard_Errors{};
    double Log_Loss = 0;  // the mean -ln(the winner's chance) over the races fitted
    double Objective = 0; // Log_Loss + lambda / 2 |b|^2
    int Iterations = 0;
    bool Converged = false; // the gradient came below Gradient_Tolerance
    bool Stopped = false;   // the progress hook stopped it before then
};

// Every gradient component of the objective (on the standardised scale) at most this at
// the answer. Within it, b lies within Gradient_Tolerance / lambda of the exact minimum:
// 1e-5 at the smallest lambda, well inside the 1e-4 that two correct fits agree to.
inline constexpr double Gradient_Tolerance = 1e-9;

// Asked after each step of a fit; false stops it there.
using Fit_Progress = std::function<bool()>;

// Fits the one-winner races of range with lambda (above 0), starting from the weights
// start (as w; zeros by default): a fit started from the last one's answer takes a step
// or two.
Fit_Result Fit_Logit(const Fit_Data& data, Race_Range range, double lambda,
                     const Weights& start = {}, const Fit_Progress& progress = {});

// The mean -ln(the winner's chance) with weights w over the one-winner races of range;
// nothing when it has none.
std::optional<double> Mean_Log_Loss(const Fit_Data& data, Race_Range range, const Weights& w);

// A feature's effect: |w| x its deviation, what one deviation of it does to a score.
struct Feature_Effect {
    int Feature = 0; // its place in Feature_Names
    double Effect = 0;
};

// The count features of the largest effect, largest first; equal effects keep the features'
// order.
std::vector<Feature_Effect> Largest_Effects(const Fit_Result& fit, int count = 5);

} // namespace model
