// The form model's fit over a real form book: where the range splits into training and
// held-out races (the 3/4 day, --test-from, races before --from kept as form only), each
// refusal with the counts that led to it, the held-out rows counting held-out races only,
// and a stop that keeps nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backtest/model_fit.hpp"
#include "book/form_book.hpp"
#include "tests/common/race_test_helpers.hpp"
#include "tests/common/temporary_folder.hpp"

namespace {

using backtest::Fit_Refusal;
using book::Book_Race;
using book::Form_Book;
using race_test::Day;

// Days of racing: 250 races on the first (the first 20 dead heats), then 30 a day.
struct Racing_Day {
    const char* Date;
    int Races;
};
constexpr Racing_Day Season[] = {{"2026-05-01", 250},
                                 {"2026-05-02", 30},
                                 {"2026-05-03", 30},
                                 {"2026-05-04", 30},
                                 {"2026-05-05", 30}};
constexpr int Dead_Heats = 20;

std::vector<Book_Race> Season_Races() {
    std::vector<Book_Race> races;
    int made = 0;
    for (const Racing_Day& day : Season)
        for (int i = 0; i < day.Races; ++i, ++made) {
            const int runners = 2 + made % 3;
            std::vector<std::string> horses;
            // 40 horses, each in many races, so that form varies from race to race.
            for (int k = 0; k < runners; ++k)
                horses.push_back("Horse " + std::to_string((made * 3 + k * 7) % 40));
            const std::string time = std::to_string(10 + i / 60) + ":" + (i % 60 < 10 ? "0" : "") +
                                     std::to_string(i % 60);
            Book_Race race = race_test::Race(day.Date, "Kempton", time.c_str(), horses,
                                             [](std::uint8_t place) { return 1.5 + place; });
            if (made < Dead_Heats) race.Runners[1].Finish = 1;
            races.push_back(std::move(race));
        }
    return races;
}

class Model_Fit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Form_Book::Open(Folder_ / "formbook.sqlite", Form_Book::Use::Write, Book_).Error,
                  "");
        book::Store_Counts counts;
        ASSERT_EQ(Book_->Store_Races(Season_Races(), counts).Error, "");
    }

    file_test::Temporary_Folder Folder_;
    std::unique_ptr<Form_Book> Book_;
};

struct Split_Case {
    const char* Name;
    std::optional<const char*> From, To, Test_From;
    Fit_Refusal Refusal;
    backtest::Fit_Days Training, Held_Out; // dates as "2026-05-0N" by their N
    std::int64_t One_Winner_Training;
};

TEST_F(Model_Fit, Splits_By_Day_And_Refuses_With_Its_Counts) {
    const auto day = [](int n) { return Day(("2026-05-0" + std::to_string(n)).c_str()); };
    const std::vector<Split_Case> cases = {
        // 370 races: day 3 is the first with 3/4 of them (277.5) on earlier days (280).
        {"the 3/4 day",
         {},
         {},
         {},
         Fit_Refusal::None,
         {day(1), day(2), 280},
         {day(3), day(5), 90},
         260},
        // Training races all on one day: no day splits them to choose lambda.
        {"--test-from",
         {},
         {},
         "2026-05-02",
         Fit_Refusal::No_Lambda_Races,
         {day(1), day(1), 250},
         {day(2), day(5), 120},
         230},
        {"--test-from after the last race",
         {},
         {},
         "2026-05-06",
         Fit_Refusal::No_Held_Out_Race,
         {day(1), day(5), 370},
         {},
         350},
        // From day 2 the range is 120 races; the first day's are form only.
        {"--from",
         "2026-05-02",
         {},
         {},
         Fit_Refusal::Too_Few_Training_Races,
         {day(2), day(4), 90},
         {day(5), day(5), 30},
         90},
        {"--from, --to and --test-from",
         "2026-05-02",
         "2026-05-04",
         "2026-05-04",
         Fit_Refusal::Too_Few_Training_Races,
         {day(2), day(3), 60},
         {day(4), day(4), 30},
         60},
    };
    for (const Split_Case& test : cases) {
        SCOPED_TRACE(test.Name);
        backtest::Fit_Request request;
        if (test.From) request.Days.From = Day(*test.From);
        if (test.To) request.Days.To = Day(*test.To);
        if (test.Test_From) request.Test_From = Day(*test.Test_From);
        backtest::Model_Fit fit;
        ASSERT_EQ(backtest::Fit_Model(*Book_, request, fit).Error, "");
        EXPECT_EQ(fit.Refusal, test.Refusal);
        for (const auto& [got, want] :
             {std::pair(fit.Training, test.Training), std::pair(fit.Held_Out, test.Held_Out)}) {
            EXPECT_EQ(got.Races, want.Races);
            EXPECT_EQ(got.From, want.From);
            EXPECT_EQ(got.To, want.To);
        }
        EXPECT_EQ(fit.One_Winner_Training, test.One_Winner_Training);
        EXPECT_EQ(fit.Trained.has_value(), test.Refusal == Fit_Refusal::None);
    }
}

// The table counts the held-out races alone, each rule as the back-test does; --store's
// fit is of every race of the range.
TEST_F(Model_Fit, The_Rows_Count_The_Held_Out_Races) {
    backtest::Model_Fit fit;
    backtest::Fit_Request every_race;
    every_race.Fit_Every_Race = true;
    ASSERT_EQ(backtest::Fit_Model(*Book_, every_race, fit).Error, "");
    ASSERT_EQ(fit.Refusal, Fit_Refusal::None);
    for (const backtest::Held_Out_Row& row : fit.Rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Figures.Races, 90);
        EXPECT_EQ(row.Log_Loss_Races, 90); // every held-out race has one winner and prices
    }
    // Every runner: a unit on each of the 2, 3 or 4 runners of each race.
    EXPECT_DOUBLE_EQ(fit.Rows[3].Figures.Stakes, 90 * 3);
    EXPECT_NEAR(*fit.Rows[3].Pseudo_R2(), 0, 1e-12);
    ASSERT_TRUE(fit.Every_Race);
    EXPECT_EQ(fit.Every_Race->Races, 370 - Dead_Heats);
    EXPECT_EQ(fit.Every_Race->Lambda, fit.Trained->Lambda);
    EXPECT_EQ(fit.Largest.size(), 5u);

    std::int64_t races = 0, runs = 0;
    ASSERT_EQ(Book_->Range_Count(Day("2026-05-03"), Day("2026-05-05"), races, runs).Error, "");
    EXPECT_EQ(races, 90);
    EXPECT_EQ(runs, 90 * 3);
}

TEST_F(Model_Fit, A_Stop_While_Fitting_Keeps_No_Fit) {
    backtest::Model_Fit fit;
    int reading = 0;
    ASSERT_EQ(backtest::Fit_Model(*Book_, {}, fit,
                                  [&](backtest::Fit_Stage stage, std::int64_t, std::int64_t) {
                                      reading += stage == backtest::Fit_Stage::Reading;
                                      return stage == backtest::Fit_Stage::Reading;
                                  })
                  .Error,
              "");
    EXPECT_TRUE(fit.Stopped);
    EXPECT_EQ(reading, 370);
    EXPECT_TRUE(fit.Largest.empty());
}

// The model kept keeps what the held-out races measured, and no log-loss they could not
// measure (no race of one winner among them): a 0 would read as a perfect model.
TEST(Stored_Model, Keeps_Only_The_Held_Out_Figures_Measured) {
    backtest::Model_Fit fit;
    fit.Trained.emplace();
    fit.Trained->Lambda = 0.01;
    fit.Every_Race.emplace();
    fit.Every_Race->Feature_Weights[0] = 1.5;
    fit.Range = {Day("2026-01-01"), Day("2026-12-31"), 300};
    fit.Held_Out = {Day("2026-10-01"), Day("2026-12-31"), 75};
    backtest::Held_Out_Row& by_model = fit.Rows[0];
    by_model.Figures.Races = 75;
    by_model.Figures.Stakes = 75;
    by_model.Figures.Wins = 15;

    const model::Form_Model unmeasured = backtest::Stored_Model(fit);
    EXPECT_EQ(unmeasured.Feature_Weights[0], 1.5);
    EXPECT_EQ(unmeasured.Trained.Races, 300);
    EXPECT_FALSE(unmeasured.Held_Out);

    by_model.Log_Loss_Races = 70;
    by_model.Loss_Sum = 70 * 2.25;
    const model::Form_Model measured = backtest::Stored_Model(fit);
    ASSERT_TRUE(measured.Held_Out);
    EXPECT_EQ(measured.Held_Out->Races, 75);
    EXPECT_DOUBLE_EQ(measured.Held_Out->Strike_Rate, 0.2);
    EXPECT_DOUBLE_EQ(measured.Held_Out->Log_Loss, 2.25);
}

} // namespace
