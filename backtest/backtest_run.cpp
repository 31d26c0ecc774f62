// The pass: the book streams its races in date order, each horse's form is kept as a
// Horse_Form by the book's horse id, and a day's runs join the forms only once every race
// of that day has been rated, so no race sees its own result or another of its day.
#include "backtest/backtest_run.hpp"

#include <vector>

#include "race/rating.hpp"

namespace backtest {

namespace {

struct Pending_Run {
    std::int64_t Horse = 0;
    book::Form_Run Run;
};

class Pass {
public:
    Pass(std::span<const race::Rating_Settings> settings, const Backtest_Days& days,
         Backtest& backtest)
        : Settings_(settings), Days_(days), Backtest_(backtest), Ratings_(settings.size()) {}

    // false once the races are past the last day.
    bool Visit(const book::Streamed_Race& streamed) {
        const book::Book_Race& race = streamed.Race;
        if (Days_.To && race.Day > *Days_.To) return false;
        if (race.Day != Day_) Close_Day(race.Day);
        if (!Days_.From || race.Day >= *Days_.From) Rate(streamed);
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

    void Rate(const book::Streamed_Race& streamed) {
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
            Field_[k] = {runner.Finish, runner.Starting_Price.value_or(0)};
        }
        for (std::size_t s = 0; s < Settings_.size(); ++s)
            for (int k = 0; k < size; ++k)
                Ratings_[s][k] = race::Rate_Runner(Record_, k + 1, Settings_[s]);
        Backtest_.Add_Race(std::span(Field_.data(), static_cast<std::size_t>(size)), Ratings_);
    }

    std::span<const race::Rating_Settings> Settings_;
    Backtest_Days Days_;
    Backtest& Backtest_;
    std::vector<book::Horse_Form> Horses_; // by the book's horse id
    std::vector<Pending_Run> Pending_;
    book::Day_Number Day_ = 0;
    race::Race_Record Record_;
    std::array<Backtest_Runner, race::Max_Runners> Field_{};
    std::vector<Field_Ratings> Ratings_;
};

} // namespace

storage::File_Result Run_Backtest(book::Form_Book& book,
                                  std::span<const race::Rating_Settings> settings,
                                  const Backtest_Days& days, Backtest& backtest, bool& stopped,
                                  const Backtest_Progress& progress) {
    stopped = false;
    Pass pass(settings, days, backtest);
    std::int64_t read = 0;
    return book.For_Each_Race([&](const book::Streamed_Race& race) {
        if (!pass.Visit(race)) return false;
        ++read;
        if (progress && !progress(read)) {
            stopped = true;
            return false;
        }
        return true;
    });
}

} // namespace backtest
