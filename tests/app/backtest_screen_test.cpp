// The back-test window on the virtual console, from Race > Back-test and with Alt-B from
// Configure: an empty
// book says how to fill one, a book's figures and chart for the numbers on the form (not
// yet saved), Esc stopping the pass, and a number out of range refused before anything is
// rated.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/backtest_screen.hpp"
#include "app/race.hpp"
#include "keys/key_codes.hpp"
#include "program_fixture.hpp"
#include "race/file_places.hpp"
#include "race/form_book.hpp"

namespace {

using app_test::Program_Test;
using app_test::Script_Ran_Out;
using platform::Virtual_Console;

// A race of the horses named in finishing order (the first wins), each at the price given.
race::Book_Race Race(const char* day, std::vector<std::string> horses, std::vector<double> prices) {
    race::Book_Race race;
    race.Day = race::Day_From_Text(day).value();
    race.Course = "Kempton";
    race.Time = "14:00";
    race.Going = 3;
    race.Distance = "1m";
    race.Value = 5000;
    for (std::size_t k = 0; k < horses.size(); ++k) {
        const auto place = static_cast<std::uint8_t>(k + 1);
        race.Runners.push_back({place, horses[k], place, prices[k]});
    }
    return race;
}

std::string Trimmed(std::string row) {
    row.erase(0, row.find_first_not_of(' '));
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

class Backtest_Screen_Test : public Program_Test {
protected:
    void Step(std::function<void(Virtual_Console&)> step) { console.Then(std::move(step)); }

    // Day 1: four horses new to the book, all rated alike: the top-rated stake is shared
    // four ways (a quarter of a win); Shergar at 2.0 is the favourite and finishes third.
    // Day 2: Arkle, day 1's winner, is top-rated alone and wins again; the favourite is
    // Red Rum at 2.0, second.
    void Fill_Book() {
        std::unique_ptr<race::Form_Book> book;
        ASSERT_EQ(race::Form_Book::Open(race::Form_Book_File(), race::Form_Book::Use::Write, book).Error, "");
        const std::vector<race::Book_Race> races = {
            Race("2026-05-01", {"Arkle", "Red Rum", "Shergar", "Kauto Star"}, {4, 5, 2, 9}),
            Race("2026-05-02", {"Arkle", "Red Rum", "Shergar", "Kauto Star"}, {3, 2, 6, 9})};
        race::Store_Counts counts;
        ASSERT_EQ(book->Store_Races(races, counts).Error, "");
    }

    void Alt_B_In_Configure() {
        Step([](Virtual_Console& c) {
            c.Type("c");
            c.Key(keys::Key_Enter);
        });
        Step([](Virtual_Console& c) { c.Key(app::Key_Alt_B); });
    }
};

TEST_F(Backtest_Screen_Test, AnEmptyBookSaysHowToFillOne) {
    Alt_B_In_Configure();
    Step([this](Virtual_Console&) {
        EXPECT_NE(Row(3).find("Back-test of the numbers on the form, not saved"), std::string::npos);
        EXPECT_EQ(Trimmed(Row(6, 4, 77)), "The form book holds no race yet.");
        EXPECT_EQ(Trimmed(Row(9, 4, 77)), "furlonix import RESULTS.csv");
        console.Type(" ");
    });
    // Back in the form, which saves as ever.
    Step([this](Virtual_Console&) {
        EXPECT_NE(Row(5).find("Configure the Rating"), std::string::npos);
        console.Key(keys::Key_F10);
    });
    Step([](Virtual_Console& c) {
        EXPECT_EQ(screen::State.Window_Count(), 0);
        c.Key(keys::Key_Esc);
        c.Type("y");
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Backtest_Screen_Test, TheFiguresAndTheChartOfTheNumbersOnTheForm) {
    Fill_Book();
    Alt_B_In_Configure();
    Step([this](Virtual_Console&) {
        EXPECT_EQ(Trimmed(Row(4, 4, 77)), "Over the whole form book: 2 races");
        // Top-rated: 0.25 + 1 wins of 2 staked; placed 0.75 + 1; places 2.5 then 1; bets 2
        // returning 0.25 x 4 + 1 x 3.
        EXPECT_EQ(Trimmed(Row(7, 4, 77)),
                  "default           2  1.25  0.6250  0.8750   1.75  2.00    2.00   1.0000");
        // Favourite: third at 2.0, then second at 2.0.
        EXPECT_EQ(Trimmed(Row(8, 4, 77)),
                  "favourite         2  0.00  0.0000  1.0000   2.50  2.00   -2.00  -1.0000");
        // Both races of four with one winner: equal chances lose ln 4 a race.
        EXPECT_NE(Row(10).find(", equal 1.3863, prices "), std::string::npos) << Row(10);
        EXPECT_EQ(Row(20, 13, 60).substr(1, 3), "Top");
        EXPECT_EQ(Row(21, 13, 17), "0.625");
        // The scale's top is 0.70; the top-rated bar is 0.625 of it: 14 of 16 half rows.
        // The second rank: a quarter of day 1's win of 2 races, 0.125: 3 half rows.
        EXPECT_EQ(Row(12, 13, 17), "     ");
        EXPECT_EQ(Row(13, 13, 17), "█████");
        EXPECT_EQ(Row(18, 21, 25), "▄▄▄▄▄");
        EXPECT_EQ(Row(17, 21, 25), "     ");
        // The favourite's level, 0: the bottom row, across the chart and the bars, with
        // its label.
        EXPECT_EQ(Row(19, 11, 22), "──▓▓▓▓▓───▓▓");
        EXPECT_NE(Row(19).find("favourite 0.000"), std::string::npos);
        EXPECT_EQ(Trimmed(Row(23, 4, 77)), "Press any key to close");
        console.Type(" ");
    });
    Step([this](Virtual_Console&) {
        EXPECT_NE(Row(5).find("Configure the Rating"), std::string::npos);
        console.Key(keys::Key_Esc);
        console.Type("y");
    });
    Step([](Virtual_Console& c) {
        c.Key(keys::Key_Esc);
        c.Type("y");
    });
    EXPECT_EQ(Run(), 0);
}

// Race > Back-test, the drop-down's last entry, rates with the settings in force: own ones
// here (a weight changed), named so in the table.
TEST_F(Backtest_Screen_Test, RaceBackTestRatesWithTheSettingsInForce) {
    Fill_Book();
    Step([](Virtual_Console& c) {
        app::Settings.Score_Weights[0][2] = 5; // a win worth 5000 scores little
        c.Type("r");
        c.Type("b");
    });
    Step([this](Virtual_Console&) {
        EXPECT_NE(Row(3).find(" Back-test of the rating in force "), std::string::npos) << Row(3);
        // Arkle's day-1 win now scores 1750 x 5 / 1000 = 8 (+15 of adjustments), below Red
        // Rum's second (1500 x 22 / 1000 = 33, +5), who is then second: day 1's quarter win
        // alone, where the defaults make 1.25.
        EXPECT_EQ(Trimmed(Row(7, 4, 77)).substr(0, 25), "own               2  0.25");
        console.Type(" ");
    });
    Step([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

TEST_F(Backtest_Screen_Test, EscStopsThePassAndShowsTheFiguresSoFar) {
    Fill_Book();
    Step([](Virtual_Console& c) {
        c.Type("c");
        c.Key(keys::Key_Enter);
    });
    Step([](Virtual_Console& c) {
        c.Key(app::Key_Alt_B);
        c.Key(keys::Key_Esc); // read at the first look, after the first race
    });
    Step([this](Virtual_Console&) {
        EXPECT_EQ(Trimmed(Row(4, 4, 77)), "Stopped after 1 race of 2");
        EXPECT_EQ(Trimmed(Row(7, 4, 77)).substr(0, 23), "default           1  0.");
        console.Type(" ");
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

TEST_F(Backtest_Screen_Test, ANumberOutOfRangeIsRefusedBeforeAnyRating) {
    Fill_Book();
    Step([](Virtual_Console& c) {
        c.Type("c");
        c.Key(keys::Key_Enter);
    });
    Step([](Virtual_Console& c) {
        c.Key(keys::Key_Tab); // band 2
        c.Type("99999");      // above band 1's 10000
        c.Key(app::Key_Alt_B);
    });
    Step([this](Virtual_Console&) {
        EXPECT_NE(Row(24).find("Each value band must be below the one before it"), std::string::npos);
        EXPECT_EQ(screen::State.Window_Count(), 1); // the form alone: no back-test window
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

// A decade's book: the every-runner row's money runs to seven digits. The table still fits
// the window's 72 columns, first by closing up, then by giving up the pennies.
TEST(Backtest_Table_Lines, ClosesUpThenDropsThePenniesToFit) {
    race::Selection_Figures small{.Races = 2, .Stakes = 2, .Wins = 1.25, .Placed = 1, .Place_Sum = 3,
                                  .Bets = 2, .Returns = 4};
    race::Selection_Figures decade = small;
    decade.Races = 80000;
    decade.Stakes = decade.Bets = 1000000;
    decade.Wins = 80000;
    decade.Returns = 840000.5;
    struct Case {
        const char* What;
        std::vector<race::Backtest_Row> Rows;
        std::string Every_Line;
    };
    const std::vector<Case> cases = {
        {"a season: two blanks and pennies",
         {{"default", small}, {"every runner", small}},
         "every runner      2  1.25  0.6250  0.5000   1.50  2.00    2.00  1.0000"},
        {"a decade: one blank, whole units",
         {{"default", small}, {"every runner", decade}},
         "every runner 80000 80000 0.0800 0.0000  0.00 1000000 -160000 -0.1600"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = app::Backtest_Table_Lines(c.Rows, 72);
        ASSERT_EQ(lines.size(), 3u) << c.What;
        EXPECT_EQ(lines[2], c.Every_Line) << c.What;
        for (const std::string& line : lines) EXPECT_LE(line.size(), 72u) << c.What << ": " << line;
        EXPECT_EQ(lines[0].size(), lines[2].size()) << c.What; // the headings over their figures
    }
}

} // namespace
