// The back-test's pass over a real form book: a race never sees its own result or another
// of its day, the races before --from still give the form, later results leave a --to
// table as it was, several settings rate the same forms, and a stopped pass keeps what it
// counted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backtest/backtest_run.hpp"
#include "book/form_book.hpp"
#include "tests/common/race_test_helpers.hpp"
#include "tests/common/temporary_folder.hpp"

namespace {

using book::Book_Race;
using book::Form_Book;
using race_test::Day;
using race_test::Expect_Figures;

// A race at Kempton of the horses named in finishing order, each at 3.0.
Book_Race Race(const char* day, const char* time, std::vector<std::string> horses) {
    return race_test::Race(day, "Kempton", time, std::move(horses),
                           [](std::uint8_t) { return 3.0; });
}

class Backtest_Run : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Form_Book::Open(Folder_ / "formbook.sqlite", Form_Book::Use::Write, Book_).Error,
                  "");
    }

    void Store(std::vector<Book_Race> races) {
        book::Store_Counts counts;
        ASSERT_EQ(Book_->Store_Races(races, counts).Error, "");
    }

    backtest::Backtest Run(std::vector<race::Rating_Settings> settings = {race::Rating_Settings{}},
                           backtest::Backtest_Days days = {}) {
        backtest::Backtest backtest(settings.size());
        bool stopped = true;
        EXPECT_EQ(backtest::Run_Backtest(*Book_, settings, days, backtest, stopped).Error, "");
        EXPECT_FALSE(stopped);
        return backtest;
    }

    file_test::Temporary_Folder Folder_;
    std::unique_ptr<Form_Book> Book_;
};

// Four horses new to the book: whatever they did that day, they have no form in it, so all
// rate alike and the top-rated stake is shared four ways, even in the day's second race,
// which Arkle also won.
TEST_F(Backtest_Run, A_Race_Sees_No_Result_Of_Its_Own_Day) {
    Store({Race("2026-05-01", "14:00", {"Arkle", "Red Rum", "Shergar", "Kauto Star"}),
           Race("2026-05-01", "16:00", {"Arkle", "Red Rum", "Shergar", "Kauto Star"})});
    const backtest::Backtest backtest = Run();
    EXPECT_EQ(backtest.Races, 2);
    EXPECT_DOUBLE_EQ(backtest.Settings[0].Wins, 2 * 0.25);
}

// The day after, Arkle's win is its form: it is top-rated alone, and wins again.
TEST_F(Backtest_Run, The_Form_Of_Earlier_Days_Counts_Also_Before_From) {
    Store({Race("2026-05-01", "14:00", {"Arkle", "Red Rum", "Shergar", "Kauto Star"}),
           Race("2026-05-02", "14:00", {"Arkle", "Red Rum", "Shergar", "Kauto Star"})});
    const backtest::Backtest second =
        Run({race::Rating_Settings{}}, {.From = Day("2026-05-02"), .To = std::nullopt});
    EXPECT_EQ(second.Races, 1);
    EXPECT_DOUBLE_EQ(second.Settings[0].Wins, 1);
    EXPECT_DOUBLE_EQ(second.Settings[0].Stakes, 1);
}

TEST_F(Backtest_Run, Later_Results_Leave_A_Table_To_A_Day_As_It_Was) {
    const std::vector<std::string> field = {"Arkle", "Red Rum", "Shergar", "Kauto Star"};
    Store({Race("2026-05-01", "14:00", field),
           Race("2026-05-03", "14:00", {"Red Rum", "Arkle", "Shergar"})});
    const backtest::Backtest_Days to_third = {.From = std::nullopt, .To = Day("2026-05-03")};
    const backtest::Backtest before = Run({race::Rating_Settings{}}, to_third);
    const backtest::Tissue_Figures tissue_before = before.Tissue.Fit();

    // Races after the day, with the same horses.
    Store({Race("2026-05-04", "14:00", {"Shergar", "Red Rum", "Arkle"}),
           Race("2026-06-01", "15:00", {"Kauto Star", "Arkle"})});
    const backtest::Backtest after = Run({race::Rating_Settings{}}, to_third);
    EXPECT_EQ(after.Races, before.Races);
    Expect_Figures(after.Settings[0], before.Settings[0]);
    Expect_Figures(after.Favourite, before.Favourite);
    Expect_Figures(after.Every_Runner, before.Every_Runner);
    EXPECT_EQ(after.Tissue.Fit().Beta, tissue_before.Beta);
    EXPECT_EQ(Run().Races, 4);
}

// Each settings rates the same forms: side by side, each row is what it is alone.
TEST_F(Backtest_Run, Settings_Side_By_Side_Rate_As_Each_Alone) {
    Store({Race("2026-05-01", "14:00", {"Arkle", "Red Rum", "Shergar", "Kauto Star"}),
           Race("2026-05-09", "14:00", {"Red Rum", "Arkle", "Kauto Star"}),
           Race("2026-05-20", "14:00", {"Shergar", "Kauto Star", "Red Rum", "Arkle"})});
    race::Rating_Settings own;
    own.Score_Weights[1] = {99, 99, 99, 99, 99}; // a second place counts most
    own.Absence_Days_Flat = 5;
    const backtest::Backtest both = Run({race::Rating_Settings{}, own});
    Expect_Figures(both.Settings[0], Run({race::Rating_Settings{}}).Settings[0]);
    Expect_Figures(both.Settings[1], Run({own}).Settings[0]);
    EXPECT_NE(both.Settings[0].Wins, both.Settings[1].Wins); // the two do differ here
}

// A model that backs the last race's winner: Red Rum won on the 2nd and is its pick on the
// 3rd; the races up to its last day, which it was fitted on, are not its to count.
TEST_F(Backtest_Run, The_Model_Ranks_Only_The_Races_After_Its_Last_Day) {
    Store({Race("2026-05-01", "14:00", {"Arkle", "Red Rum", "Shergar"}),
           Race("2026-05-02", "14:00", {"Red Rum", "Arkle", "Shergar"}),
           Race("2026-05-03", "14:00", {"Red Rum", "Shergar", "Arkle"})});
    backtest::Backtest_Model model{.Weights = {}, .Trained_To = Day("2026-05-02")};
    model.Weights[*model::Feature_Index("won_1")] = 2;
    backtest::Backtest backtest(1);
    bool stopped = false;
    const std::vector<race::Rating_Settings> settings(1);
    ASSERT_EQ(backtest::Run_Backtest(*Book_, settings, {}, backtest, stopped, {}, model).Error, "");
    ASSERT_TRUE(backtest.Model);
    EXPECT_EQ(backtest.Races, 3);
    EXPECT_EQ(backtest.Model->Races, 1);
    EXPECT_DOUBLE_EQ(backtest.Model->Wins, 1);
    EXPECT_FALSE(Run().Model); // no model, no row
}

TEST_F(Backtest_Run, A_Stopped_Pass_Keeps_What_It_Counted) {
    Store({Race("2026-05-01", "14:00", {"Arkle", "Red Rum"}),
           Race("2026-05-02", "14:00", {"Arkle", "Red Rum"}),
           Race("2026-05-03", "14:00", {"Arkle", "Red Rum"})});
    backtest::Backtest backtest(1);
    bool stopped = false;
    const std::vector<race::Rating_Settings> settings(1);
    ASSERT_EQ(backtest::Run_Backtest(*Book_, settings, {}, backtest, stopped,
                                     [](std::int64_t read) { return read < 2; })
                  .Error,
              "");
    EXPECT_TRUE(stopped);
    EXPECT_EQ(backtest.Races, 2);
}

} // namespace
