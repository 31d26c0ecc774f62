// The fit's one walk keeps, beside the model's rows, what the other rows of the table need
// of each runner: its finish, its price and its rating, 16 bytes against the row's 144.
// Which races are held out is known only once the walk has seen every day, so nothing is
// counted until then.
#include "backtest/model_fit.hpp"

#include <algorithm>
#include <cmath>

#include "backtest/backtest_text.hpp"
#include "book/form_on_date.hpp"
#include "model/chances.hpp"
#include "model/day_split.hpp"
#include "race/rating.hpp"

namespace backtest {

namespace {

// One entry per runner, in the same order as the rows of the fit's data, so that a race's
// First_Row and Runners find both. The double stands first so the two bytes share its padding; a
// byte on either side of it would usually make 24 bytes of 16.
struct Runner_Result {
    double Starting_Price = 0;
    std::uint8_t Finish = 0;
    std::uint8_t Rating = 0;
};

// One race of the data again as the back-test's figures take it.
struct Race_Field {
    // One Race_Field is refilled for race after race. Entries from Size on are left over from
    // larger fields, so read it through Field and Rated, or with Size at hand.
    std::array<Backtest_Runner, race::Max_Runners> Runners{};
    Field_Ratings Ratings{};
    std::size_t Size = 0;

    // Has no bound check of its own: it relies on the walk having cut every field to
    // race::Max_Runners.
    void Take(std::span<const Runner_Result> results) {
        Size = results.size();
        for (std::size_t k = 0; k < Size; ++k) {
            Runners[k] = {results[k].Finish, results[k].Starting_Price};
            Ratings[k] = results[k].Rating;
        }
    }
    std::span<const Backtest_Runner> Field() const { return {Runners.data(), Size}; }
    std::span<const std::uint8_t> Rated() const { return {Ratings.data(), Size}; }
};

// Both sums grow together, so a row's loss is always compared with equal chances over the very
// same races. A winner given 0.25 in a field of 8 adds 1.386 to Loss_Sum and ln 8 = 2.079 to
// Equal_Sum. The chance must be above 0, or the sum becomes infinite.
void Add_Loss(Held_Out_Row& row, double winner_chance, std::size_t runners) {
    ++row.Log_Loss_Races;
    row.Loss_Sum -= std::log(winner_chance);
    row.Equal_Sum += std::log(static_cast<double>(runners));
}

// days has one entry per race and range.Last is one past the end, hence the - 1. An empty range
// has no such entry and gives default days.
Fit_Days Days_Of(std::span<const model::Day_Number> days, model::Race_Range range) {
    if (range.Empty()) return {};
    return {days[range.First], days[range.Last - 1], static_cast<std::int64_t>(range.Count())};
}

} // namespace

std::optional<double> Held_Out_Row::Log_Loss() const {
    if (Log_Loss_Races == 0) return std::nullopt;
    return Loss_Sum / static_cast<double>(Log_Loss_Races);
}

// The share of the equal-chances loss that the row removes: 1.386 against 2.079 gives 1/3. Equal
// chances give 0, and a row that does worse than them goes negative.
std::optional<double> Held_Out_Row::Pseudo_R2() const {
    if (Log_Loss_Races == 0 || Equal_Sum <= 0) return std::nullopt;
    return 1 - Loss_Sum / Equal_Sum;
}

// The returned result speaks only of the file. A refusal or a stop is told in fit.Refusal and
// fit.Stopped, so a caller must look at those as well before using the rest of fit.
storage::File_Result Fit_Model(book::Form_Book& book, const Fit_Request& request, Model_Fit& fit,
                               const Model_Fit_Progress& progress) {
    fit = Model_Fit{};
    // The positions matter: the structured binding below and Stored_Model find the rows by index,
    // not by name.
    fit.Rows[0].Name = Model_Row_Name;
    fit.Rows[1].Name = Rating_Row_Name;
    fit.Rows[2].Name = Favourite_Row_Name;
    fit.Rows[3].Name = Every_Runner_Row_Name;

    std::int64_t races = 0, runs = 0, walked = 0, ignored = 0;
    if (storage::File_Result counted =
            book.Range_Count(request.Days.From, request.Days.To, races, runs);
        !counted.Ok())
        return counted;
    // Progress counts every race read, including those before From that only build up form, so its
    // total is counted from the start of the book. It is needed for nothing else.
    if (progress) {
        if (storage::File_Result counted =
                book.Range_Count(std::nullopt, request.Days.To, walked, ignored);
            !counted.Ok())
            return counted;
    }

    // The walk: every race of the range, its rows and its runners' results.
    model::Fit_Data data;
    data.Reserve(static_cast<std::size_t>(races), static_cast<std::size_t>(runs));
    std::vector<Runner_Result> results;
    results.reserve(static_cast<std::size_t>(runs));
    std::array<std::uint8_t, race::Max_Runners> finishes{};
    const Race_Visitor gather = [&](const Filled_Race& race) {
        const std::vector<model::Feature_Values> features = model::Race_Features(race.Record);
        // Leaving before either store is touched keeps results and the data's rows in step.
        if (features.size() != race.Field.size()) return; // a field of one: nothing to learn
        for (std::size_t k = 0; k < features.size(); ++k) {
            finishes[k] = race.Field[k].Finish;
            results.push_back(
                {race.Field[k].Starting_Price, race.Field[k].Finish,
                 race::Rate_Runner(race.Record, static_cast<int>(k) + 1, request.Settings)});
        }
        data.Add_Race(race.Streamed.Race.Day, features,
                      std::span(finishes.data(), features.size()));
    };
    // Calls progress unchecked, so it is handed to the walk only when there is one; calling an
    // empty std::function throws.
    const Backtest_Progress reading = [&](std::int64_t read) {
        return progress(Fit_Stage::Reading, read, walked);
    };
    if (storage::File_Result walk = Walk_Races(book, request.Days, gather, fit.Stopped,
                                               progress ? reading : Backtest_Progress{});
        !walk.Ok() || fit.Stopped)
        return walk;

    // The split by day.
    const std::vector<model::Day_Number> days = data.Days();
    const model::Race_Range all = data.All();
    if (all.Empty()) {
        fit.Refusal = Fit_Refusal::No_Race;
        return {};
    }
    // The first race on or after Test_From, found by binary search since the walk delivers days in
    // ascending order. With days 10, 10, 11, 13 and Test_From 11 the split is 2, so a day's races
    // are never divided. A Test_From after the last day leaves nothing held out, which is refused
    // below.
    const std::size_t split =
        request.Test_From ? static_cast<std::size_t>(
                                std::ranges::lower_bound(days, *request.Test_From) - days.begin())
                          : model::Held_Out_Split(days);
    const model::Race_Range training{0, split}, held_out{split, all.Last};
    // The ranges are filled in before the checks, so a refused fit can still say which days it
    // had.
    fit.Range = Days_Of(days, all);
    fit.Training = Days_Of(days, training);
    fit.Held_Out = Days_Of(days, held_out);
    fit.One_Winner_Training = model::One_Winner_Races(data, training);
    if (fit.One_Winner_Training < model::Fewest_Training_Races) {
        fit.Refusal = Fit_Refusal::Too_Few_Training_Races;
        return {};
    }
    if (held_out.Empty()) {
        fit.Refusal = Fit_Refusal::No_Held_Out_Race;
        return {};
    }

    // The training.
    const std::int64_t fits = model::Training_Fits + (request.Fit_Every_Race ? 1 : 0);
    fit.Trained = model::Train_Model(data, training, [&](int done) {
        return !progress || progress(Fit_Stage::Fitting, done, fits);
    });
    if (!fit.Trained) {
        fit.Refusal = Fit_Refusal::No_Lambda_Races;
        return {};
    }
    if (fit.Trained->Stopped) {
        fit.Stopped = true;
        return {};
    }
    fit.Largest = model::Largest_Effects(fit.Trained->Fit);

    // The rating's tissue, fitted on the training races as the back-test fits it.
    const std::span<const model::Fit_Race> fit_races = data.Races();
    const auto results_of = [&](const model::Fit_Race& race) {
        return std::span(results).subspan(race.First_Row, race.Runners);
    };
    Race_Field field;
    Tissue_Fit tissue;
    for (std::size_t r = training.First; r < training.Last; ++r) {
        field.Take(results_of(fit_races[r]));
        tissue.Add_Race(field.Field(), field.Ratings);
    }
    fit.Tissue_Beta = tissue.Fit().Beta;

    // The held-out races, by every rule.
    const model::Weights& weights = fit.Trained->Fit.Feature_Weights;
    const std::span<const float> rows = data.Rows();
    std::array<double, race::Max_Runners> chances{};
    // Follows the order in which the rows were named at the top.
    auto& [by_model, by_rating, favourite, every_runner] = fit.Rows;
    for (std::size_t r = held_out.First; r < held_out.Last; ++r) {
        const model::Fit_Race& race = fit_races[r];
        field.Take(results_of(race));
        const std::size_t size = field.Size;
        for (std::size_t k = 0; k < size; ++k) {
            // The features lie in one flat array, Feature_Count floats to a runner: the third
            // runner of a race with First_Row 20 starts at 22 x Feature_Count.
            const float* row = rows.data() + (race.First_Row + k) * model::Feature_Count;
            double score = 0;
            for (int f = 0; f < model::Feature_Count; ++f) score += weights[f] * row[f];
            chances[k] = score;
        }
        // A view of chances, which holds raw scores until Chances_Of_Scores turns them into
        // chances in place. Picking the top runner needs only their order, so it can come first.
        const std::span<double> model_chances(chances.data(), size);
        Count_Top_Scored(by_model.Figures, field.Field(), model_chances);
        Count_Top_Rated(by_rating.Figures, field.Field(), field.Ratings);
        Count_Favourite(favourite.Figures, field.Field());
        Count_Every_Runner(every_runner.Figures, field.Field());
        // A race without a single winner has counted in the selection figures above but has no
        // winner's chance to take a log of.
        if (race.Winner < 0) continue;
        const auto winner = static_cast<std::size_t>(race.Winner);
        model::Chances_Of_Scores(model_chances);
        Add_Loss(by_model, model_chances[winner], size);
        Add_Loss(by_rating, Tissue_Chances(field.Rated(), fit.Tissue_Beta)[winner], size);
        Add_Loss(every_runner, 1.0 / static_cast<double>(size), size);
        const std::span<const Backtest_Runner> runners = field.Field();
        // One missing price would leave the others' shares wrong, so such a race is left out of
        // the favourite's log-loss, which may therefore cover fewer races than the other rows'.
        if (std::ranges::all_of(runners,
                                [](const Backtest_Runner& r) { return r.Starting_Price > 0; })) {
            // The book's overround is taken out by normalising: (1/odds) / the sum.
            double implied = 0;
            for (const Backtest_Runner& runner : runners) implied += 1 / runner.Starting_Price;
            // Odds of 2, 3 and 4 imply 0.5 + 0.333 + 0.25 = 1.083; a winner at 2 then had a chance
            // of 1 / (2 x 1.083) = 0.46.
            Add_Loss(favourite, 1 / (runners[winner].Starting_Price * implied), size);
        }
    }

    // Comes after the measuring, and leaves the rows alone: their figures belong to the fit on the
    // training races, which had not seen the held-out ones. The lambda found in training is used
    // again.
    if (request.Fit_Every_Race) {
        fit.Every_Race = model::Fit_Logit(data, all, fit.Trained->Lambda, weights, [&] {
            return !progress || progress(Fit_Stage::Fitting, model::Training_Fits, fits);
        });
        // A stop here leaves a value in Every_Race all the same, so Stopped has to be checked
        // before that fit is used. The last progress call's answer is ignored, as no work is left
        // to stop.
        if (fit.Every_Race->Stopped)
            fit.Stopped = true;
        else if (progress)
            (void)progress(Fit_Stage::Fitting, fits, fits);
    }
    return {};
}

// Needs a fit made with Fit_Every_Race that was neither refused nor stopped: Every_Race and
// Trained are dereferenced unchecked. The stored weights come from every race, while the held-out
// record describes the fit on the training races.
model::Form_Model Stored_Model(const Model_Fit& fit) {
    const Held_Out_Row& by_model = fit.Rows[0];
    model::Form_Model stored;
    stored.Feature_Weights = fit.Every_Race->Feature_Weights;
    stored.Lambda = fit.Trained->Lambda;
    stored.Trained = {book::Calendar_Day_Of(fit.Range.From), book::Calendar_Day_Of(fit.Range.To),
                      fit.Range.Races};
    // What the held-out races made of the fit, where they measured it: with no one-winner
    // race among them there is no log-loss to keep, and a 0 would read as a perfect model.
    if (const std::optional<double> log_loss = by_model.Log_Loss())
        stored.Held_Out = model::Held_Out_Record{
            book::Calendar_Day_Of(fit.Held_Out.From), book::Calendar_Day_Of(fit.Held_Out.To),
            by_model.Figures.Races, by_model.Figures.Strike_Rate(), *log_loss};
    return stored;
}

} // namespace backtest
