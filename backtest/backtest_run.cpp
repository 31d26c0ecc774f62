// The walk: the book streams its races in date order, each horse's form is kept as a
// Horse_Form by the book's horse id, and a day's runs join the forms only once every race
// of that day has been visited, so no race sees its own result or another of its day.
// The back-test's rating of each race is one visitor of it.
#include "backtest/backtest_run.hpp"

#include <vector>

#include "model/chances.hpp"
#include "race/rating.hpp"

namespace backtest {

namespace {

struct Pending_Run {
    std::int64_t Horse = 0;
    book::Form_Run Run;
};

class Walk {
public:
    Walk(const Backtest_Days& days, const Race_Visitor& visit) : Days_(days), Visit_(visit) {}

    // false once the races are past the last day.
    bool Visit(const book::Streamed_Race& streamed) {
        const book::Book_Race& race = streamed.Race;
        if (Days_.To && race.Day > *Days_.To) return false;
        if (race.Day != Day_) Close_Day(race.Day);
        if (!Days_.From || race.Day >= *Days_.From) Fill(streamed);
        for (std::size_t k = 0; k < race.Runners.size(); ++k)
            Pending_.push_back({streamed.Horse_Ids[k], book::Run_Of(streamed, k)});
        return true;
    }

private:
    void Close_Day(book::Day_Number next) {
        for (const Pending_Run& pending : Pending_) Form_Of(pending.Horse).Add_Run(pending.Run);
        Pending_.clear();
        Day_ = next;
    }

    book::Horse_Form& Form_Of(std::int64_t horse) {
        const auto index = static_cast<std::size_t>(horse < 0 ? 0 : horse);
        if (index >= Horses_.size()) Horses_.resize(index + 1);
        return Horses_[index];
    }

    void Fill(const book::Streamed_Race& streamed) {
        const book::Book_Race& race = streamed.Race;
        const int size =
            static_cast<int>(std::min<std::size_t>(race.Runners.size(), race::Max_Runners));
        if (size == 0) return;
        // The field as a new race leaves it, then each horse the book knows filled in: the
        // card's filling, so a back-test rates what a card of that day would have shown.
        race::Reset_For_New_Race(Record_);
        Record_.Details = book::Details_Of(race);
        for (int k = 0; k < size; ++k) {
            const auto horse = static_cast<std::size_t>(streamed.Horse_Ids[k]);
            if (horse < Horses_.size() && Horses_[horse].Known())
                Record_.Runner_Form[k + 1] =
                    Horses_[horse].Form_On(race.Day, streamed.Course_Id, streamed.Distance_Id);
            const book::Book_Runner& runner = race.Runners[k];
            Record_.Runner_Numbers[k + 1] = runner.Number;
            Field_[k] = {runner.Finish, runner.Starting_Price.value_or(0)};
        }
        Visit_({streamed, Record_, std::span(Field_.data(), static_cast<std::size_t>(size))});
    }

    Backtest_Days Days_;
    const Race_Visitor& Visit_;
    std::vector<book::Horse_Form> Horses_; // by the book's horse id
    std::vector<Pending_Run> Pending_;
    book::Day_Number Day_ = 0;
    race::Race_Record Record_;
    std::array<Backtest_Runner, race::Max_Runners> Field_{};
};

} // namespace

storage::File_Result Walk_Races(book::Form_Book& book, const Backtest_Days& days,
                                const Race_Visitor& visit, bool& stopped,
                                const Backtest_Progress& progress) {
    stopped = false;
    Walk walk(days, visit);
    std::int64_t read = 0;
    return book.For_Each_Race([&](const book::Streamed_Race& race) {
        if (!walk.Visit(race)) return false;
        ++read;
        if (progress && !progress(read)) {
            stopped = true;
            return false;
        }
        return true;
    });
}

storage::File_Result Run_Backtest(book::Form_Book& book,
                                  std::span<const race::Rating_Settings> settings,
                                  const Backtest_Days& days, Backtest& backtest, bool& stopped,
                                  const Backtest_Progress& progress,
                                  const std::optional<Backtest_Model>& model) {
    std::vector<Field_Ratings> ratings(settings.size());
    std::array<double, race::Max_Runners> scores{};
    if (model) backtest.Model = Selection_Figures{};
    const Race_Visitor rate = [&](const Filled_Race& race) {
        const std::size_t size = race.Field.size();
        for (std::size_t s = 0; s < settings.size(); ++s)
            for (std::size_t k = 0; k < size; ++k)
                ratings[s][k] =
                    race::Rate_Runner(race.Record, static_cast<int>(k) + 1, settings[s]);
        backtest.Add_Race(race.Field, ratings);
        if (model && race.Streamed.Race.Day > model->Trained_To && size >= 2) {
            // The highest score is the highest chance: the sum over the field divides all alike.
            const std::vector<model::Feature_Values> features = model::Race_Features(race.Record);
            for (std::size_t k = 0; k < size; ++k)
                scores[k] = model::Score(features[k], model->Weights);
            Count_Top_Scored(*backtest.Model, race.Field, std::span(scores.data(), size));
        }
    };
    return Walk_Races(book, days, rate, stopped, progress);
}

} // namespace backtest
