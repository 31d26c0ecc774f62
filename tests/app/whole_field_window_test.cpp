// The whole field after Analysis: the compact form of a breakdown and the list's rows, then
// a field of 40 on the virtual console, scrolled with the pick list's keys and marks, in
// both schemes, and closed back to the menu. Ratings are worked by hand from the rating
// rules in the comments, never by the rating code.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "app/whole_field_window.hpp"
#include "backtest/backtest_text.hpp"
#include "keys/key_codes.hpp"
#include "model/form_features.hpp"
#include "picklist/pick_list.hpp"
#include "program_fixture.hpp"
#include "race/rating.hpp"
#include "screen/screen.hpp"

namespace {

using app_test::Analysis_Highlighted;
using app_test::Program_Test;
using app_test::Script_Ran_Out;
using app_test::Spaces;
using platform::Virtual_Console;

race::Rating_Breakdown Breakdown(std::array<std::uint8_t, 3> scores, int left_out, int bonus,
                                 std::vector<race::Adjustment> adjustments) {
    race::Rating_Breakdown why;
    why.Scores = scores;
    why.Left_Out = left_out;
    why.Bonus = bonus;
    for (const auto& a : adjustments)
        why.Adjustments[static_cast<std::size_t>(why.Adjustment_Count++)] = a;
    return why;
}

TEST(Breakdown_Text, Scores_With_The_One_Left_Out_Then_Bonus_Then_Adjustments_In_Order) {
    struct Case {
        race::Rating_Breakdown Why;
        const char* Text;
    } cases[] = {
        {Breakdown({65, 52, 40}, 3, 10, {{'C', 5}, {'D', 5}}), "S 65 52 -- +10 C D"},
        {Breakdown({30, 10, 40}, 1, 0, {}), "S -- 10 40"},
        {Breakdown({9, 0, 0}, 3, 0, {}), "S  9  0 --"},
        // Both take-offs and a handicap share either way, in the rating's order.
        {Breakdown({30, 4, 25}, 2, 0, {{'A', -5}, {'C', 5}, {'H', -5}, {'G', 5}}),
         "S 30 -- 25 -A C -H G"},
        {Breakdown({0, 0, 0}, 3, 0, {{'H', 5}}), "S  0  0 -- H"},
    };
    for (const auto& c : cases) EXPECT_EQ(app::Breakdown_Text(c.Why), c.Text);
}

// Own weights can give three-digit scores; with every adjustment at once the row would run
// past the list, so only such a row is packed.
TEST(Field_Line, A_Breakdown_Too_Long_For_The_Row_Is_Packed) {
    const auto all =
        std::vector<race::Adjustment>{{'A', -20}, {'C', 20}, {'D', 20}, {'H', -20}, {'G', 20}};
    race::Ranked_Runner widest{.Number = 40,
                               .Place = 39,
                               .Joint = true,
                               .Breakdown = Breakdown({197, 150, 196}, 2, 50, all)};
    widest.Breakdown.Rating = 255;
    const std::string name(30, 'W');
    EXPECT_EQ(app::Field_Line(widest, 40, name),
              "=39 40 " + name + " 255  S 197 -- 196 +50 -ACD-HG");
    EXPECT_LE(app::Field_Line(widest, 40, name).size(), 68u); // the list's text column

    // Even the default weights overflow with the bonus and all five adjustments; without
    // the bonus the row fits and keeps its blanks.
    race::Ranked_Runner fits = widest;
    fits.Breakdown = Breakdown({65, 52, 40}, 3, 10, all);
    EXPECT_EQ(app::Field_Line(fits, 40, name), "=39 40 " + name + "   0  S 65 52 -- +10 -ACD-HG");
    fits.Breakdown = Breakdown({65, 52, 40}, 3, 0, all);
    EXPECT_EQ(app::Field_Line(fits, 40, name), "=39 40 " + name + "   0  S 65 52 -- -A C D -H G");
}

TEST(Field_Line, Place_Number_Name_Rating_And_Breakdown_In_Fixed_Columns) {
    auto ranked = [](int number, int place, bool joint, int rating) {
        race::Ranked_Runner runner{.Number = number,
                                   .Place = place,
                                   .Joint = joint,
                                   .Breakdown = Breakdown({9, 0, 0}, 3, 0, {})};
        runner.Breakdown.Rating = static_cast<std::uint8_t>(rating);
        return runner;
    };
    struct Case {
        race::Ranked_Runner Runner;
        const char* Name;
        std::string Line;
    } cases[] = {
        {ranked(7, 1, false, 42), "Arkle", "  1  7 Arkle" + Spaces(25) + "  42  S  9  0 --"},
        {ranked(40, 12, true, 0), "A Name Of Thirty Characters At",
         "=12 40 A Name Of Thirty Characters At   0  S  9  0 --"},
        {ranked(3, 3, true, 255), "", " =3  3 " + Spaces(30) + " 255  S  9  0 --"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::Field_Line(c.Runner, c.Runner.Number, c.Name), c.Line);
}

// Forty runners in a flat handicap on good going. Each ran once before, last race worth
// 1000 with 8 runners on heavy going (no going form); runner i finished (i - 1) mod 8 + 1.
// Place factors 2000 - 125 r, weights of the last band 20 15 10 5 3 3 3 3, so the scores
// are 37 26 16 7 4 3 3 3; S2 = S3 = 0, so S3 is left out and S1 counts in full. Runners
// 1..10 are the handicap's front share: plus 5. Then:
//   1   37 + H                      = 42        33  37, going 3 in its race: + G = 42
//   17  raced 2nd and 3rd before that: S 37 26 16, +10, (37 + 26) / 2 = 31 + 10 = 41
//   9   off 30 days: 37 - A + H     = 37        25  37
//   2, 10  26 + H = 31; 18, 26, 34  26; 3  16 + H = 21; 11, 19, 27, 35  16
//   5   course winner: 4 + C + H = 14;  4  7 + H = 12;  12, 20, 28, 36  7
//   6, 7, 8  3 + H = 8;  40 distance winner: 3 + D = 8;  13, 21, 29, 37  4;  the rest 3
void Forty_Runners(race::Race_Record& race) {
    race.Details.Meeting = "Chester";
    race.Details.Race_Time = "2.30";
    race.Details.Flat = "Y";
    race.Details.Going = 3;
    race.Details.Handicap = "Y";
    race.Details.Field_Size = 40;
    for (int i = 1; i <= 40; ++i) {
        race.Runner_Names[i] = "Runner " + std::to_string(i);
        const auto result = static_cast<std::uint8_t>((i - 1) % 8 + 1);
        race.Runner_Form[i].Past_Races[1] = {1000, 8, 6, result};
    }
    race.Runner_Names[25] = "a horse without capitals";
    race.Runner_Form[33].Past_Races[1].Going = 3;
    race.Runner_Form[17].Past_Races[2] = {1000, 8, 6, 2};
    race.Runner_Form[17].Past_Races[3] = {1000, 8, 6, 3};
    race.Runner_Form[9].Days_Since_Run = 30;
    race.Runner_Form[5].Course_Winner = "y";
    race.Runner_Form[40].Distance_Winner = "Y";
}

struct Scheme_Case {
    const char* Name;
    std::vector<std::string> Parameters;
    keys::Key Closing_Key;
    int Window, Title, Head, Item, Hot, Bar, Mark, Legend, Prompt;
};

const Scheme_Case Scheme_Cases[] = {
    {"colour", {}, keys::Key_Esc, 0x4F, 0x74, 0x4E, 0x4F, 0x4E, 0x1F, 0x4F, 0x4F, 0x4E},
    {"monochrome", {"m"}, keys::Key_Enter, 0x0F, 0x70, 0x0F, 0x07, 0x0F, 0x70, 0x0F, 0x07, 0x0F},
};

// Place, number, name and rating of a row: the item text runs from column 8.
std::string Ranked(const Virtual_Console& c, int row) {
    return c.Text(8, row, 41);
}

// The row's item text as long as the expected one.
std::string Item(const Virtual_Console& c, int row, const std::string& expected) {
    return c.Text(8, row, static_cast<int>(expected.size()));
}

std::string Runner(const char* place, int number, const std::string& name, int rating) {
    auto right = [](const std::string& text, std::size_t width) {
        return std::string(width - text.size(), ' ') + text;
    };
    return right(place, 3) + " " + right(std::to_string(number), 2) + " " + name +
           Spaces(30 - static_cast<int>(name.size())) + " " + right(std::to_string(rating), 3);
}

TEST_F(Program_Test, Whole_Field_Of_40_Scrolls_With_Joint_Places_In_Both_Schemes) {
    for (const Scheme_Case& s : Scheme_Cases) {
        SCOPED_TRACE(s.Name);
        Fresh(s.Parameters);
        console.Then([](Virtual_Console& c) {
            Forty_Runners(app::Program.Race);
            c.Type("a");
            c.Key(keys::Key_Enter);
        });
        console.Then([](Virtual_Console& c) { c.Key(keys::Key_Enter); });
        console.Then([&](Virtual_Console& c) {
            EXPECT_EQ(screen::State.Window_Count(), 2); // over the result window
            EXPECT_EQ(c.Text(3, 4, 1), "╒");
            EXPECT_EQ(c.Text(78, 23, 1), "╛");
            EXPECT_EQ(c.Attr(3, 4), s.Window);
            EXPECT_EQ(c.Char(2, 24), 219); // the shadow
            EXPECT_EQ(c.Text(4, 5, 74),
                      Spaces(14) + " Chester - 2.30   the whole field, 40 runners " + Spaces(14));
            EXPECT_EQ(c.Attr(18, 5), s.Title);
            EXPECT_EQ(c.Text(6, 6, 54), "Place No Name" + Spaces(24) + "Rating  Breakdown");
            EXPECT_EQ(c.Attr(6, 6), s.Head);
            // Twelve rows from row 8, the bar on the first: both top horses share first place.
            EXPECT_EQ(c.Text(4, 8, 74), " ►  " + Runner("=1", 1, "Runner 1", 42) +
                                            "  S 37  0 -- H" + Spaces(13) + "◄ ");
            EXPECT_EQ(c.Attr(5, 8), s.Bar);
            EXPECT_EQ(c.Attr(75, 8), s.Bar);
            for (const auto& [row, text] : std::vector<std::pair<int, std::string>>{
                     {9, Runner("=1", 33, "Runner 33", 42) + "  S 37  0 -- G"},
                     {10, Runner("3", 17, "Runner 17", 41) + "  S 37 26 -- +10"},
                     {11, Runner("=4", 9, "Runner 9", 37) + "  S 37  0 -- -A H"},
                 }) {
                EXPECT_EQ(Item(c, row, text), text) << row;
            }
            EXPECT_EQ(Ranked(c, 12), Runner("=4", 25, "a horse without capitals", 37));
            EXPECT_EQ(Ranked(c, 13), Runner("=6", 2, "Runner 2", 31));
            EXPECT_EQ(Ranked(c, 14), Runner("=6", 10, "Runner 10", 31));
            EXPECT_EQ(Ranked(c, 17), Runner("=8", 34, "Runner 34", 26));
            EXPECT_EQ(Ranked(c, 18), Runner("11", 3, "Runner 3", 21));
            EXPECT_EQ(Ranked(c, 19), Runner("=12", 11, "Runner 11", 16));
            EXPECT_EQ(c.Attr(8, 9), s.Item);
            EXPECT_EQ(c.Attr(15, 9), s.Hot);  // the R of Runner 33
            EXPECT_EQ(c.Attr(51, 12), s.Hot); // no capital in the name: the S of the breakdown
            EXPECT_EQ(c.Text(15, 20, 60), Spaces(60));
            // Only the way down is open.
            EXPECT_EQ(c.Text(77, 8, 1), " ");
            EXPECT_EQ(c.Text(77, 19, 1), "↓");
            EXPECT_EQ(c.Attr(77, 19), s.Mark);
            EXPECT_EQ(c.Text(4, 21, 74),
                      "       S: past-race scores (-- left out)   +: improving form bonus        ");
            EXPECT_EQ(c.Text(4, 22, 74),
                      "      A absence   C course   D distance   H handicap   G going form       ");
            EXPECT_EQ(c.Attr(11, 21), s.Legend);
            EXPECT_EQ(c.Text(4, 23, 74), app_test::Repeat("═", 21) +
                                             " Esc or Enter: back to the menu " +
                                             app_test::Repeat("═", 21));
            EXPECT_EQ(c.Attr(30, 23), s.Prompt);
            for (int k = 0; k < 12; ++k) c.Key(keys::Key_Down);
        });
        console.Then([&](Virtual_Console& c) {
            // The bar on the 13th runner at the bottom row; the list moved up by one.
            EXPECT_EQ(Ranked(c, 8), Runner("=1", 33, "Runner 33", 42));
            EXPECT_EQ(Ranked(c, 19), Runner("=12", 19, "Runner 19", 16));
            EXPECT_EQ(c.Text(5, 19, 1), "►");
            EXPECT_EQ(c.Text(77, 8, 1), "↑");
            EXPECT_EQ(c.Text(77, 19, 1), "↓");
            c.Key(keys::Key_PgDn);
        });
        console.Then([&](Virtual_Console& c) {
            // A page on: the bar on the 25th, the list from the 14th. The four rated 8
            // share 18th place, runner 40 the last of them; the four rated 7 share 22nd.
            const std::string fifth = Runner("16", 5, "Runner 5", 14) + "  S  4  0 -- C H";
            EXPECT_EQ(Item(c, 10, fifth), fifth);
            EXPECT_EQ(Ranked(c, 11), Runner("17", 4, "Runner 4", 12));
            EXPECT_EQ(Ranked(c, 12), Runner("=18", 6, "Runner 6", 8));
            const std::string fortieth = Runner("=18", 40, "Runner 40", 8) + "  S  3  0 -- D";
            EXPECT_EQ(Item(c, 15, fortieth), fortieth);
            EXPECT_EQ(Ranked(c, 16), Runner("=22", 12, "Runner 12", 7));
            EXPECT_EQ(Ranked(c, 19), Runner("=22", 36, "Runner 36", 7));
            EXPECT_EQ(c.Text(5, 19, 1), "►");
            c.Key(keys::Key_End);
        });
        console.Then([&](Virtual_Console& c) {
            EXPECT_EQ(Ranked(c, 8), Runner("=26", 37, "Runner 37", 4));
            EXPECT_EQ(Ranked(c, 9), Runner("=30", 14, "Runner 14", 3));
            EXPECT_EQ(Ranked(c, 19), Runner("=30", 39, "Runner 39", 3));
            EXPECT_EQ(c.Text(5, 19, 1), "►");
            EXPECT_EQ(c.Text(77, 8, 1), "↑");
            EXPECT_EQ(c.Text(77, 19, 1), " ");
            c.Key(s.Closing_Key);
        });
        console.Then([&](Virtual_Console& c) {
            // Both windows closed: the menu again, Analysis still picked, the backdrop bare.
            EXPECT_EQ(screen::State.Window_Count(), 0);
            EXPECT_TRUE(Analysis_Highlighted(c));
            EXPECT_EQ(c.Bytes(3, 12, 76), std::string(76, char(178)));
            // The form entry's list is boxed again: this window's settings are gone.
            EXPECT_EQ(picklist::State.Pick_Settings.List_Box_Style, 1);
            EXPECT_EQ(picklist::State.Pick_Settings.Item_Width, 0);
        });
        EXPECT_EQ(Run(), Script_Ran_Out);
    }
}

TEST_F(Program_Test, A_Small_Field_Gets_A_Window_Of_Its_Size_Without_Marks) {
    console.Then([](Virtual_Console& c) {
        auto& race = app::Program.Race;
        race.Details.Field_Size = 3;
        for (int i = 1; i <= 3; ++i) race.Runner_Names[i] = "Horse " + std::to_string(i);
        race.Runner_Numbers[1] = 12;          // a racecard's number; the others go by position
        app::Program.Settings.Adjustment = 4; // own weights, which the title says
        c.Type("a");
        c.Key(keys::Key_Enter);
    });
    console.Then([](Virtual_Console& c) { c.Key(keys::Key_Enter); });
    console.Then([](Virtual_Console& c) {
        EXPECT_NE(c.Row_Text(5).find(" -    the whole field, 3 runners, own weights "),
                  std::string::npos)
            << c.Row_Text(5);
        // Three rows from row 8, the list's blank edge, two legend rows, the border on 14.
        EXPECT_EQ(c.Text(3, 14, 1), "╘");
        EXPECT_EQ(c.Char(2, 15), 219);
        EXPECT_EQ(c.Text(22, 16, 37), "Enter: whole field   Other key: close"); // beneath
        // No form entered: every runner rates 0 and all share first place.
        EXPECT_EQ(Ranked(c, 8), Runner("=1", 12, "Horse 1", 0));
        EXPECT_EQ(Ranked(c, 10), Runner("=1", 3, "Horse 3", 0));
        EXPECT_EQ(c.Text(77, 8, 1), " ");
        EXPECT_EQ(c.Text(77, 10, 1), " ");
        // All fit, so Up from the first wraps to the last, as in any pick list.
        c.Key(keys::Key_Up);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(5, 10, 1), "►");
        c.Key(keys::Key_Esc);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(screen::State.Window_Count(), 0);
        EXPECT_TRUE(Analysis_Highlighted(c));
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

// With a tissue in the settings Tab shows each runner's tissue price in the breakdown's
// place, and back. Two runners: one won of 8 worth 12000 on the race's going (65 + G+5 =
// 70), one with no form (0); at beta 0.02 their chances are 1 : exp(-1.4).
TEST_F(Program_Test, Tab_Switches_The_Breakdown_To_The_Tissue_Price_And_Back) {
    console.Then([](Virtual_Console& c) {
        auto& race = app::Program.Race;
        race.Details = {.Meeting = "Ayr",
                        .Flat = "Y",
                        .Going = 3,
                        .Race_Time = "2.30",
                        .Handicap = "N",
                        .Field_Size = 2};
        race.Runner_Names[1] = "Winner";
        race.Runner_Names[2] = "Novice";
        race.Runner_Form[1].Past_Races[1] = {12000, 8, 3, 1, 0};
        app::Program.Settings.Tissue_Beta = 0.02;
        c.Type("a");
        c.Key(keys::Key_Enter);
    });
    console.Then([](Virtual_Console& c) { c.Key(keys::Key_Enter); });
    const double other = std::exp(-0.02 * 70);
    const std::string winner_price = backtest::Fixed(1 + other, 2),
                      novice_price = backtest::Fixed((1 + other) / other, 2);
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(43, 6, 17), "Rating  Breakdown");
        EXPECT_NE(c.Text(5, 8, 70).find("S 65"), std::string::npos) << c.Text(5, 8, 70);
        c.Key(keys::Key_Tab);
    });
    console.Then([&](Virtual_Console& c) {
        EXPECT_EQ(c.Text(43, 6, 20), "Rating  Tissue price");
        EXPECT_EQ(c.Text(46, 8, 15),
                  " 70  " + std::string(8 - winner_price.size(), ' ') + winner_price + "  ");
        EXPECT_NE(c.Text(45, 9, 20).find(novice_price), std::string::npos) << c.Text(45, 9, 20);
        EXPECT_EQ(screen::State.Window_Count(), 2); // the result window and this one
        c.Key(keys::Key_Tab);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(43, 6, 20), "Rating  Breakdown   ");
        EXPECT_NE(c.Text(5, 8, 70).find("S 65"), std::string::npos);
        c.Key(keys::Key_Esc);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(screen::State.Window_Count(), 0);
        EXPECT_TRUE(Analysis_Highlighted(c));
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

// The two runners of the tissue's test under a model that weighs only the card position,
// by ln 3: the second on the card has three times the first's chance, 1/4 to 3/4. Tab shows
// the chance and its fair price after the rating, after the tissue price where there is
// one.
TEST_F(Program_Test, Tab_Shows_The_Models_Chance_And_Price_Beside_The_Tissue) {
    struct Case {
        bool Tissue;
        std::string Heads;
    } cases[] = {
        {false, "Rating   Chance    Price"},
        {true, "Rating    Tissue Chance    Price"},
    };
    const double first = 1 / (1 + 3.0), second = 3 / (1 + 3.0);
    const auto columns = [](double chance) {
        char percent[16];
        std::snprintf(percent, sizeof percent, "%.1f%%", 100 * chance);
        const std::string price = backtest::Fixed(1 / chance, 2);
        return std::string(7 - std::string(percent).size(), ' ') + percent +
               std::string(9 - price.size(), ' ') + price;
    };
    const std::string tissue_price = backtest::Fixed(1 + std::exp(-0.02 * 70), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Heads);
        Fresh();
        console.Then([&c](Virtual_Console& v) {
            auto& race = app::Program.Race;
            race.Details = {.Meeting = "Ayr",
                            .Flat = "Y",
                            .Going = 3,
                            .Race_Time = "2.30",
                            .Handicap = "N",
                            .Field_Size = 2};
            race.Runner_Names[1] = "Winner";
            race.Runner_Names[2] = "Novice";
            race.Runner_Form[1].Past_Races[1] = {12000, 8, 3, 1, 0};
            if (c.Tissue) app::Program.Settings.Tissue_Beta = 0.02;
            model::Form_Model m;
            m.Feature_Weights[static_cast<std::size_t>(*model::Feature_Index("card_position"))] =
                std::log(3.0);
            app::Program.Model = m;
            v.Type("a");
            v.Key(keys::Key_Enter);
        });
        console.Then([](Virtual_Console& v) { v.Key(keys::Key_Enter); });
        console.Then([](Virtual_Console& v) {
            EXPECT_NE(v.Text(4, 13, 74).find(" Tab: prices or breakdown "), std::string::npos)
                << v.Text(4, 13, 74);
            v.Key(keys::Key_Tab);
        });
        console.Then([&](Virtual_Console& v) {
            EXPECT_EQ(v.Text(43, 6, 32), c.Heads + std::string(32 - c.Heads.size(), ' '));
            const std::string tissue =
                c.Tissue ? std::string(8 - tissue_price.size(), ' ') + tissue_price : "";
            EXPECT_EQ(v.Text(46, 8, 5 + static_cast<int>(tissue.size()) + 16),
                      " 70  " + tissue + columns(first));
            EXPECT_NE(v.Text(46, 9, 40).find(columns(second)), std::string::npos)
                << v.Text(46, 9, 40);
            v.Key(keys::Key_Tab);
        });
        console.Then([](Virtual_Console& v) {
            // Back to the breakdown, over the longer heads.
            EXPECT_EQ(v.Text(43, 6, 32), "Rating  Breakdown" + std::string(15, ' '));
            v.Key(keys::Key_Esc);
        });
        EXPECT_EQ(Run(), Script_Ran_Out);
    }
}

// A model file in force that is refused is named once at start, and no chance is shown.
TEST_F(Program_Test, A_Refused_Model_Is_Named_Once_And_No_Chance_Is_Shown) {
    const std::string path = Config_Home() + "/furlonix/model.json";
    std::filesystem::create_directories(Config_Home() + "/furlonix");
    file_test::Put_File(path, R"({"format": "furlonix-model", "version": 2})");
    console.Then([&path](Virtual_Console& c) {
        std::string shown;
        for (int row = 1; row <= 25; ++row) shown += c.Text(1, row, 80) + "\n";
        EXPECT_NE(shown.find("The form model could not be read; no chances are shown:"),
                  std::string::npos)
            << shown;
        EXPECT_NE(shown.find("version 2: made by a newer Furlonix"), std::string::npos) << shown;
        EXPECT_FALSE(app::Program.Model.has_value());
        c.Type(" ");
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(screen::State.Window_Count(), 0);
        auto& race = app::Program.Race;
        race.Details = {.Meeting = "Ayr",
                        .Flat = "Y",
                        .Going = 3,
                        .Race_Time = "2.30",
                        .Handicap = "N",
                        .Field_Size = 2};
        race.Runner_Names[1] = "Winner";
        race.Runner_Names[2] = "Novice";
        c.Type("a");
        c.Key(keys::Key_Enter);
    });
    console.Then([](Virtual_Console& c) { c.Key(keys::Key_Enter); });
    console.Then([](Virtual_Console& c) {
        std::string shown;
        for (int row = 1; row <= 25; ++row) shown += c.Text(1, row, 80);
        EXPECT_EQ(shown.find("Tab:"), std::string::npos) << shown;
        c.Key(keys::Key_Esc);
    });
    console.Then([](Virtual_Console&) {
        // Back at the menu: the message is not shown again.
        EXPECT_EQ(screen::State.Window_Count(), 0);
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

} // namespace
