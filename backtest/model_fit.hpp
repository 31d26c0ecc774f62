// The form model's fit from the form book, as `furlonix fit` and the screen run it: one
// walk of the book (backtest_run.hpp) makes every race's features from the form known
// before its day, the races split by day into training and held-out ones, the model is
// trained (model/model_training.hpp), and the held-out races are scored by the model, the
// rating with its tissue, the starting-price favourite and every runner. The texts are
// model_fit_text.hpp's; writing the model file is the caller's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "backtest/backtest.hpp"
#include "backtest/backtest_run.hpp"
#include "book/form_book.hpp"
#include "model/logit_fit.hpp"
#include "model/model_file.hpp"
#include "model/model_training.hpp"
#include "race/rating_settings.hpp"

namespace backtest {

struct Fit_Request {
    Backtest_Days Days;                        // the range; races before it are still form
    std::optional<book::Day_Number> Test_From; // the first held-out day; nothing: 3/4 rule
    race::Rating_Settings Settings;            // the rating row's settings
    bool Fit_Every_Race = false;               // then fit every race of the range too
};

// Why no table came of it; the counts in Model_Fit say how far it got.
enum class Fit_Refusal {
    None,
    No_Race,                // the range holds no race
    Too_Few_Training_Races, // fewer than model::Fewest_Training_Races with one winner
    No_Held_Out_Race,
    No_Lambda_Races // no training race to score lambda on
};

// Days of races and how many races: a part of the range.
struct Fit_Days {
    book::Day_Number From = 0, To = 0;
    std::int64_t Races = 0;
};

// A row of the held-out table. The log-loss counts only its Log_Loss_Races.
struct Held_Out_Row {
    std::string_view Name;
    Selection_Figures Figures; // strike rate and roi as the back-test counts them
    std::int64_t Log_Loss_Races = 0;
    double Loss_Sum = 0;  // of -ln(the winner's chance) over those races
    double Equal_Sum = 0; // of ln(runners) over the same races

    std::optional<double> Log_Loss() const;
    // 1 - log-loss / the mean ln(runners): how much better than equal chances.
    std::optional<double> Pseudo_R2() const;
};

inline constexpr std::string_view Model_Row_Name = "model";
inline constexpr std::string_view Rating_Row_Name = "rating";
inline constexpr int Held_Out_Rows = 4; // model, rating, favourite, every runner

struct Model_Fit {
    Fit_Refusal Refusal = Fit_Refusal::None;
    bool Stopped = false; // progress stopped it: nothing below is complete
    Fit_Days Range, Training, Held_Out;
    std::int64_t One_Winner_Training = 0;
    std::optional<model::Model_Training> Trained; // lambda and the training races' fit
    std::array<Held_Out_Row, Held_Out_Rows> Rows;
    double Tissue_Beta = 0;                      // the rating's, fitted on the training races
    std::vector<model::Feature_Effect> Largest;  // of the training fit, the largest first
    std::optional<model::Fit_Result> Every_Race; // with Fit_Every_Race: the weights to keep
};

// What the fit is doing, for a progress bar: the book's races read of those it will read,
// then the fits done of those it will make.
enum class Fit_Stage { Reading, Fitting };
using Model_Fit_Progress =
    std::function<bool(Fit_Stage stage, std::int64_t done, std::int64_t total)>;

// Runs the whole fit into fit. A book that cannot be read is the only failure returned; a
// range that cannot be fitted is fit.Refusal.
[[nodiscard]] storage::File_Result Fit_Model(book::Form_Book& book, const Fit_Request& request,
                                             Model_Fit& fit,
                                             const Model_Fit_Progress& progress = {});

// The model a fit keeps (fit --store, and the screen's fit): the weights fitted on every
// race of the range, the days and races of the range, and what the held-out races made of
// the training fit. fit holds its Every_Race weights.
model::Form_Model Stored_Model(const Model_Fit& fit);

} // namespace backtest
