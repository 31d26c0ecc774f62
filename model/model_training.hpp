// Training the form model on a range's training races: lambda chosen on a later part of
// them (the lambda split), then the weights fitted on all of them with it. Which races
// train and which are held out is the caller's (day_split.hpp); so are the figures on the
// held-out races, which the chances and Mean_Log_Loss give.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "model/fit_data.hpp"
#include "model/logit_fit.hpp"

namespace model {

inline constexpr int Lambda_Count = 7;
// 10^-4, 10^-3.5, ..., 10^-1, each the double nearest its power of ten.
inline constexpr std::array<double, Lambda_Count> Lambdas = {
    1e-4, 3.1622776601683794e-4, 1e-3, 3.1622776601683794e-3, 1e-2, 3.1622776601683794e-2, 1e-1};

// Fewer one-winner training races than this are too few to learn 36 weights from.
inline constexpr std::int64_t Fewest_Training_Races = 200;

// Scores this close count as equal: the larger lambda, the plainer model, is taken.
inline constexpr double Lambda_Tie = 1e-12;

// The lambda of the lowest score, given each lambda's score in Lambdas' order: the largest
// lambda whose score is within Lambda_Tie of the lowest.
int Best_Lambda(std::span<const double, Lambda_Count> scores);

// Asked after every step of every fit with the fits finished so far (of Training_Fits);
// false stops the training there.
inline constexpr int Training_Fits = Lambda_Count + 1;
using Training_Progress = std::function<bool(int fits_done)>;

struct Model_Training {
    Race_Range Fitted;                         // the training races each lambda is fitted on
    Race_Range Scored;                         // the later training races that score it
    std::int64_t Scored_Races = 0;             // of those, the one-winner races
    std::array<double, Lambda_Count> Scores{}; // each lambda's mean -ln(the winner's chance)
    int Chosen = 0;                            // the lambda taken, its place in Lambdas
    double Lambda = 0;
    Fit_Result Fit;       // on every training race, with Lambda
    bool Stopped = false; // progress stopped it: nothing above is complete
};

// Chooses lambda on the training races and fits them with it; each fit starts from the
// last one's weights. Nothing when there is no race to score lambda on (no day where the
// lambda split falls, or no one-winner race after it).
std::optional<Model_Training> Train_Model(const Fit_Data& data, Race_Range training,
                                          const Training_Progress& progress = {});

} // namespace model
