// The back-test window on the virtual console, from Race > Back-test and with Alt-B from
// Configure: an empty
// book says how to fill one, a book's figures and chart for the numbers on the form (not
// yet saved), Esc stopping the pass, and a number out of range refused before anything is
// rated.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/backtest_screen.hpp"
#include "app/configure_screen.hpp"
#include "app/program.hpp"
#include "book/form_book.hpp"
#include "keys/key_codes.hpp"
#include "model/model_file.hpp"
#include "program_fixture.hpp"
#include "race/calendar_day.hpp"
#include "storage/file_places.hpp"
#include "storage/rating_settings_file.hpp"

namespace {

using app_test::Program_Test;
using app_test::Script_Ran_Out;
using app_test::Trimmed;
using platform::Virtual_Console;

// A race of the horses named in finishing order (the first wins), each at the price given.
book::Book_Race Race(const char* day, std::vector<std::string> horses, std::vector<double> prices) {
    book::Book_Race race;
    race.Day = book::Day_From_Text(day).value();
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

class Backtest_Screen_Test : public Program_Test {
protected:
    void Step(std::function<void(Virtual_Console&)> step) { console.Then(std::move(step)); }

    // Day 1: four horses new to the book, all rated alike: the top-rated stake is shared
    // four ways (a quarter of a win); Shergar at 2.0 is the favourite and finishes third.
    // Day 2: Arkle, day 1's winner, is top-rated alone and wins again; the favourite is
    // Red Rum at 2.0, second.
    void Fill_Book(std::size_t days = 2) {
        std::unique_ptr<book::Form_Book> book;
        ASSERT_EQ(
            book::Form_Book::Open(storage::Form_Book_File(), book::Form_Book::Use::Write, book)
                .Error,
            "");
        const std::vector<book::Book_Race> races = {
            Race("2026-05-01", {"Arkle", "Red Rum", "Shergar", "Kauto Star"}, {4, 5, 2, 9}),
            Race("2026-05-02", {"Arkle", "Red Rum", "Shergar", "Kauto Star"}, {3, 2, 6, 9})};
        book::Store_Counts counts;
        ASSERT_EQ(book->Store_Races(std::span(races).first(days), counts).Error, "");
    }

    void Alt_B_In_Configure() {
        Step([](Virtual_Console& c) {
            c.Type("c");
            c.Key(keys::Key_Enter);
        });
        Step([](Virtual_Console& c) { c.Key(app::Key_Alt_B); });
    }
};

TEST_F(Backtest_Screen_Test, An_Empty_Book_Says_How_To_Fill_One) {
    Alt_B_In_Configure();
    Step([this](Virtual_Console&) {
        EXPECT_NE(Row(4).find("Back-test of the numbers on the form, not saved"),
                  std::string::npos);
        EXPECT_EQ(Trimmed(Row(7, 4, 78)), "The form book holds no race yet.");
        EXPECT_EQ(Trimmed(Row(10, 4, 78)), "furlonix import RESULTS.csv");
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

TEST_F(Backtest_Screen_Test, The_Figures_And_The_Chart_Of_The_Numbers_On_The_Form) {
    Fill_Book();
    Alt_B_In_Configure();
    Step([this](Virtual_Console&) {
        EXPECT_EQ(Trimmed(Row(5, 4, 78)), "Over the whole form book: 2 races");
        EXPECT_EQ(Trimmed(Row(6, 4, 78)), ""); // every figure with its pennies
        // Top-rated: 0.25 + 1 wins of 2 staked; placed 0.75 + 1; places 2.5 then 1; bets 2
        // returning 0.25 x 4 + 1 x 3.
        EXPECT_EQ(Trimmed(Row(8, 4, 78)),
                  "default           2  1.25  0.6250  0.8750   1.75  2.00    2.00   1.0000");
        // Favourite: third at 2.0, then second at 2.0.
        EXPECT_EQ(Trimmed(Row(9, 4, 78)),
                  "favourite         2  0.00  0.0000  1.0000   2.50  2.00   -2.00  -1.0000");
        // Both races of four with one winner: equal chances lose ln 4 a race.
        // Each figure with its races: day 1's four horses all priced, day 2's too.
        // Arkle, top-rated alone on day 2, won: the fit runs to its upper bound.
        EXPECT_EQ(Trimmed(Row(11, 4, 78)),
                  "Tissue beta 5.0000 (upper bound) over 2 races with one winner");
        EXPECT_NE(Row(12).find(", equal 1.3863; prices "), std::string::npos) << Row(12);
        EXPECT_NE(Row(12).find(" over 2 races"), std::string::npos) << Row(12);
        EXPECT_EQ(Trimmed(Row(21, 4, 78)).substr(0, 11), "Rating rank");
        EXPECT_EQ(Row(21, 21, 23), "Top");
        EXPECT_EQ(Row(22, 20, 24), "0.625");
        // The scale's top is 0.70; the top-rated bar is 0.625 of it: 14 of 16 half rows.
        // The second rank: a quarter of day 1's win of 2 races, 0.125: 3 half rows.
        EXPECT_EQ(Row(13, 20, 24), "     ");
        EXPECT_EQ(Row(14, 20, 24), "█████");
        EXPECT_EQ(Row(19, 27, 31), "▄▄▄▄▄");
        EXPECT_EQ(Row(18, 27, 31), "     ");
        // The favourite's level, 0: the bottom row, across the chart and the bars, with
        // its label.
        EXPECT_EQ(Row(20, 18, 28), "──▓▓▓▓▓──▓▓");
        EXPECT_NE(Row(20).find("favourite 0.000"), std::string::npos);
        // In the bottom border, which the shadow leaves to the backdrop's frame below it.
        EXPECT_NE(Row(23).find("═ Press any key to close ═"), std::string::npos) << Row(23);
        EXPECT_NE(Row(25).find("Furlonix v5"), std::string::npos) << Row(25);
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
TEST_F(Backtest_Screen_Test, Race_Back_Test_Rates_With_The_Settings_In_Force) {
    Fill_Book();
    Step([](Virtual_Console& c) {
        app::Program.Settings.Score_Weights[0][2] = 5; // a win worth 5000 scores little
        c.Type("r");
        c.Type("b");
    });
    Step([this](Virtual_Console&) {
        EXPECT_NE(Row(4).find(" Back-test of the rating in force "), std::string::npos) << Row(4);
        // Arkle's day-1 win now scores 1750 x 5 / 1000 = 8 (+15 of adjustments), below Red
        // Rum's second (1500 x 22 / 1000 = 33, +5), who is then second: day 1's quarter win
        // alone, where the defaults make 1.25.
        EXPECT_EQ(Trimmed(Row(8, 4, 78)).substr(0, 25), "own               2  0.25");
        console.Type(" ");
    });
    Step([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

// A book of one race reads as one in every text of the window.
TEST_F(Backtest_Screen_Test, One_Race_Is_A_Race) {
    Fill_Book(1);
    Step([](Virtual_Console& c) {
        c.Type("r");
        c.Type("b");
    });
    Step([this](Virtual_Console&) {
        EXPECT_EQ(Trimmed(Row(5, 4, 78)), "Over the whole form book: 1 race");
        EXPECT_NE(Row(11).find(" over 1 race with one winner"), std::string::npos) << Row(11);
        EXPECT_NE(Row(12).find(" over 1 race"), std::string::npos) << Row(12);
        console.Type(" ");
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

TEST_F(Backtest_Screen_Test, Esc_Stops_The_Pass_And_Shows_The_Figures_So_Far) {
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
        EXPECT_EQ(Trimmed(Row(5, 4, 78)), "Stopped after 1 race of 2");
        EXPECT_EQ(Trimmed(Row(8, 4, 78)).substr(0, 23), "default           1  0.");
        EXPECT_NE(Row(11).find(" over 1 race with one winner"), std::string::npos) << Row(11);
        console.Type(" ");
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

// The words of a row, the blanks between them not counted.
std::vector<std::string> Words(const std::string& row) {
    std::vector<std::string> words;
    std::istringstream in(row);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// With a form model in force the table gains its row after the settings', over the races
// after the model's last day only, and the chart gives up its top row for it. The model
// here backs against day 1's winner: on day 2 it shares the stake among the three others
// (second, third and fourth), and on day 1, where no horse has run, among all four, as the
// rating does.
TEST_F(Backtest_Screen_Test, A_Model_In_Force_Has_Its_Row_Over_The_Races_After_Its_Last_Day) {
    struct Case {
        const char* Trained_To;
        std::vector<std::string> Model_Row;
    };
    const Case cases[] = {
        // Day 1 as the rating's (a quarter win, 3 of 4 placed, Arkle's 4.0 returns 1), and
        // day 2's thirds: placed 2/3, places 2, 3 and 4, nothing returned.
        {"2026-04-30",
         {"model", "2", "0.25", "0.1250", "0.7083", "2.75", "2.00", "-1.00", "-0.5000"}},
        {"2026-05-01",
         {"model", "1", "0.00", "0.0000", "0.6667", "3.00", "1.00", "-1.00", "-1.0000"}},
        {"2026-05-02", {"model", "0", "fitted", "on", "every", "race,", "to", "2026-05-02"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Trained_To);
        Fresh();
        std::filesystem::remove(storage::Form_Book_File());
        Fill_Book();
        model::Form_Model against_winners;
        against_winners.Feature_Weights[*model::Feature_Index("won_1")] = -1;
        against_winners.Lambda = 0.001;
        against_winners.Trained = {*race::Parse_Calendar_Day("2026-01-01"),
                                   *race::Parse_Calendar_Day(k.Trained_To), 300};
        ASSERT_EQ(model::Write_Model_File(storage::Form_Model_File(), against_winners).Error, "");
        Step([](Virtual_Console& c) {
            c.Type("r");
            c.Type("b");
        });
        Step([this, &k](Virtual_Console&) {
            EXPECT_EQ(Words(Row(8, 4, 78))[0], "default");
            EXPECT_EQ(Words(Row(9, 4, 78)), k.Model_Row);
            EXPECT_EQ(Words(Row(10, 4, 78))[0], "favourite");
            EXPECT_EQ(Words(Row(11, 4, 78))[0], "every");
            EXPECT_EQ(Trimmed(Row(12, 4, 78)).substr(0, 11), "Tissue beta");
            EXPECT_EQ(Trimmed(Row(13, 4, 78)).substr(0, 9), "Log-loss:");
            // Seven rows from the scale's top, 0.70: the top-rated 0.625 is 12.5 of 14 half
            // rows, rounded up.
            EXPECT_EQ(Row(14, 13, 16), "0.70");
            EXPECT_EQ(Row(14, 20, 24), "▄▄▄▄▄");
            EXPECT_EQ(Row(15, 20, 24), "█████");
            EXPECT_NE(Row(23).find(" F fits the form model, any other key closes "),
                      std::string::npos)
                << Row(23);
            console.Type(" ");
        });
        Step([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
        EXPECT_EQ(Run(), Script_Ran_Out);
    }
}

// In Configure: result 1's weight for races over 10000 made 40, and F10.
void Changed_Weight(Virtual_Console& c) {
    for (int k = 0; k < 4; ++k) c.Key(keys::Key_Tab);
    c.Type("40");
    c.Key(keys::Key_F10);
}

// New numbers kept in Configure, while the settings hold a tissue beta, have it fitted
// again over the whole book, or dropped; numbers as they were, or no beta, bring no
// window. With the book of two races the fit runs to its upper bound, as with the
// defaults above: a changed weight for races over 10000 rates none of them otherwise.
TEST_F(Backtest_Screen_Test, New_Numbers_Have_The_Tissue_Beta_Fitted_Again_Or_Dropped) {
    race::Rating_Settings with_beta;
    with_beta.Tissue_Beta = 1.25;
    race::Rating_Settings own_with_beta = with_beta;
    own_with_beta.Adjustment = 6;
    using Keys = void (*)(Virtual_Console&);
    const std::string changed =
        "The numbers have changed, so the tissue beta is fitted to them again.";
    const std::string dropped =
        "so the tissue beta is dropped: furlonix backtest --store fits one again.";
    struct Case {
        const char* What;
        bool With_Book;
        race::Rating_Settings Saved; // the settings file at start-up
        Keys Form_Keys;
        std::vector<std::string> Window; // rows 5 to 10 of the refit's window; none: no window
        std::optional<double> Beta;      // in force and saved afterwards
    };
    const Case cases[] = {
        {"a weight changed",
         true,
         with_beta,
         Changed_Weight,
         {"Over the whole form book: 2 races", "", changed, "",
          "Tissue beta 5.0000 (upper bound) over 2 races with one winner"},
         5.0},
        {"the defaults brought back over own numbers",
         true,
         own_with_beta,
         [](Virtual_Console& c) {
             c.Key(app::Key_Alt_R);
             c.Type("y");
             c.Key(keys::Key_F10);
         },
         {"Over the whole form book: 2 races", "", changed, "",
          "Tissue beta 5.0000 (upper bound) over 2 races with one winner"},
         5.0},
        {"Esc during the pass",
         true,
         with_beta,
         [](Virtual_Console& c) {
             Changed_Weight(c);
             c.Key(keys::Key_Esc); // read at the first look, after the first race
         },
         {"Stopped after 1 race of 2", "", changed, "", "Stopped before the whole book was rated,",
          dropped},
         std::nullopt},
        {"no book",
         false,
         with_beta,
         Changed_Weight,
         {"", "", changed, "", "There is no race in the form book to fit it to,", dropped},
         std::nullopt},
        {"the numbers as they were",
         true,
         with_beta,
         [](Virtual_Console& c) { c.Key(keys::Key_F10); },
         {},
         1.25},
        {"no beta to fit", true, race::Rating_Settings{}, Changed_Weight, {}, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        Fresh();
        std::filesystem::remove(storage::Form_Book_File());
        if (k.With_Book) Fill_Book();
        ASSERT_EQ(storage::Save_Rating_Settings(Settings_File(), k.Saved).Error, "");
        Step([&k](Virtual_Console& c) {
            c.Type("c");
            c.Key(keys::Key_Enter);
            k.Form_Keys(c);
        });
        if (!k.Window.empty()) {
            Step([this, &k](Virtual_Console&) {
                EXPECT_NE(Row(4).find(" Tissue beta for the new numbers "), std::string::npos);
                std::vector<std::string> rows;
                for (int row = 5; row < 5 + static_cast<int>(k.Window.size()); ++row)
                    rows.push_back(Trimmed(Row(row, 4, 78)));
                EXPECT_EQ(rows, k.Window);
                console.Type(" ");
            });
        }
        Step([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
        EXPECT_EQ(Run(), Script_Ran_Out);
        EXPECT_EQ(app::Program.Settings.Tissue_Beta, k.Beta);
        race::Rating_Settings saved;
        EXPECT_EQ(storage::Load_Rating_Settings(Settings_File(), saved).Error, "");
        EXPECT_EQ(saved.Tissue_Beta, k.Beta);
    }
}

TEST_F(Backtest_Screen_Test, A_Number_Out_Of_Range_Is_Refused_Before_Any_Rating) {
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
        EXPECT_NE(Row(24).find("Each value band must be below the one before it"),
                  std::string::npos);
        EXPECT_EQ(screen::State.Window_Count(), 1); // the form alone: no back-test window
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

// A decade's book, a million runs: the every-runner row's money runs to seven digits. The
// table still fits the window's 73 columns, every figure whole: first by closing up, then
// by giving up the pennies of bets, then of profit, as the note over the headings says.
TEST(Backtest_Table_Lines, Closes_Up_Then_Drops_The_Pennies_To_Fit) {
    backtest::Selection_Figures small{.Races = 2,
                                      .Stakes = 2,
                                      .Wins = 1.25,
                                      .Placed = 1,
                                      .Place_Sum = 3,
                                      .Bets = 2,
                                      .Returns = 4};
    backtest::Selection_Figures season = small;
    season.Races = 60000;
    season.Stakes = season.Wins = 60000;
    season.Bets = 656129.25;
    season.Returns = 550877.73;
    backtest::Selection_Figures decade = small;
    decade.Races = 100000;
    decade.Stakes = decade.Bets = 1000000;
    decade.Wins = 100000;
    decade.Place_Sum = 10520000;
    decade.Returns = 758999.5;
    // A loss its pennies show as -604675.50 while the binary sum lies a hair above it, and
    // bets of 999999.50 that carry into a seventh digit.
    backtest::Selection_Figures half_short = decade;
    half_short.Bets = 999999.5;
    half_short.Returns = 395324.0000001;
    struct Case {
        const char* What;
        std::vector<backtest::Backtest_Row> Rows;
        std::string Units;
        std::string Every_Line;
    };
    const std::vector<Case> cases = {
        {"a season: two blanks and pennies",
         {{"default", small}, {"every runner", small}},
         "",
         "every runner      2  1.25  0.6250  0.5000   1.50  2.00    2.00  1.0000"},
        {"sixty thousand races: one blank, bets whole",
         {{"default", small}, {"every runner", season}},
         "Bets in whole units",
         "every runner 60000 60000.00 1.0000 0.0000  0.00 656129 -105251.52 -0.1604"},
        {"a decade: bets and profit whole, a half rounded away from zero",
         {{"default", small}, {"every runner", decade}},
         "Bets and profit in whole units",
         "every runner 100000 100000.00 0.1000 0.0000 10.52 1000000 -241001 -0.2410"},
        {"a decade: the whole loss as its pennies show it",
         {{"default", small}, {"every runner", half_short}},
         "Bets and profit in whole units",
         "every runner 100000 100000.00 0.1000 0.0000 10.52 1000000 -604676 -0.6047"},
    };
    for (const Case& c : cases) {
        const app::Backtest_Table table = app::Backtest_Table_Lines(c.Rows, 73);
        ASSERT_EQ(table.Lines.size(), 3u) << c.What;
        EXPECT_EQ(table.Units, c.Units) << c.What;
        EXPECT_EQ(table.Lines[2], c.Every_Line) << c.What;
        for (const std::string& line : table.Lines)
            EXPECT_LE(line.size(), 73u) << c.What << ": " << line;
        // The headings over their figures.
        EXPECT_EQ(table.Lines[0].size(), table.Lines[2].size()) << c.What;
    }
}

} // namespace
