// The choice of lambda and the training fit.
#include "model/model_training.hpp"

#include <algorithm>
#include <vector>

#include "model/day_split.hpp"

namespace model {

int Best_Lambda(std::span<const double, Lambda_Count> scores) {
    const double lowest = *std::min_element(scores.begin(), scores.end());
    int best = 0;
    for (int k = 0; k < Lambda_Count; ++k)
        if (scores[k] <= lowest + Lambda_Tie) best = k;
    return best;
}

std::optional<Model_Training> Train_Model(const Fit_Data& data, Race_Range training,
                                          const Training_Progress& progress) {
    Model_Training model;
    const std::vector<Day_Number> all_days = data.Days();
    const std::span<const Day_Number> days =
        std::span(all_days).subspan(training.First, training.Count());
    const std::size_t split = training.First + Lambda_Split(days);
    model.Fitted = {training.First, split};
    model.Scored = {split, training.Last};
    model.Scored_Races = One_Winner_Races(data, model.Scored);
    if (model.Scored_Races == 0) return std::nullopt;

    int fits_done = 0;
    const Fit_Progress step = [&] { return !progress || progress(fits_done); };
    std::array<Weights, Lambda_Count> weights{};
    for (int k = 0; k < Lambda_Count; ++k) {
        const Fit_Result fit =
            Fit_Logit(data, model.Fitted, Lambdas[k], k > 0 ? weights[k - 1] : Weights{}, step);
        ++fits_done;
        if (fit.Stopped || !step()) {
            model.Stopped = true;
            return model;
        }
        model.Scores[k] = *Mean_Log_Loss(data, model.Scored, fit.Feature_Weights);
        weights[k] = fit.Feature_Weights;
    }
    model.Chosen = Best_Lambda(model.Scores);
    model.Lambda = Lambdas[model.Chosen];
    // More races than the chosen lambda's own fit saw, but much the same answer: a short
    // way from there. (Any start gives the same answer, the problem being strictly convex.)
    model.Fit = Fit_Logit(data, training, model.Lambda, weights[model.Chosen], step);
    model.Stopped = model.Fit.Stopped;
    return model;
}

} // namespace model
