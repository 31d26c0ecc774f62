// Whole races through the whole program on the virtual console: Race > New race, the race
// details, the runner names, the form of each runner, F10 and the advice window, then
// Analysis from the menu, which comes back with Analysis highlighted, and the two top-rated
// horses in the result window. The expected ratings are worked by hand from the rating
// rules in the comments, never by the rating code.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/main_loop.hpp"
#include "app/program.hpp"
#include "keys/key_codes.hpp"
#include "program_fixture.hpp"
#include "screen/screen.hpp"

namespace {

using app_test::Analysis_Highlighted;
using app_test::Program_Test;
using app_test::Script_Ran_Out;
using platform::Virtual_Console;

// What is typed into each field; an empty text keeps what the field shows.
struct Past_Race_Keys {
    std::string Value, Runners, Going, Result;
};

struct Form_Keys {
    int Runner;
    std::string Days, Course_Winner, Distance_Winner;
    std::array<Past_Race_Keys, 3> Races; // the most recent first
};

struct Race_Keys {
    std::string Meeting, Flat, Going, Time, Handicap;
    std::vector<std::string> Names;
    std::vector<Form_Keys> Forms;
};

class Whole_Race_Test : public Program_Test {
protected:
    void Field(const std::string& text) {
        console.Type(text);
        console.Key(keys::Key_Tab);
    }

    // Race > New race and the race details: every field is typed, the last one ends by F10.
    void Enter_Header(const Race_Keys& race) {
        console.Type("rn");
        for (const auto& text : {race.Meeting, race.Flat, race.Going, race.Time, race.Handicap}) {
            Field(text);
        }
        console.Type(std::to_string(race.Names.size()));
        console.Key(keys::Key_F10);
    }

    // The names of the one names screen, then F10.
    void Enter_Names(const Race_Keys& race) {
        for (const auto& name : race.Names) Field(name);
        console.Key(keys::Key_F10);
    }

    // The list starts on runner 1 in every pass: Down to the runner, then the checkpoint
    // (if any) sees the list, then Enter and the fifteen fields in order, then F10.
    void Enter_Form(const Form_Keys& form, std::function<void(Virtual_Console&)> at_runner = {}) {
        console.Then([runner = form.Runner](Virtual_Console& c) {
            for (int i = 1; i < runner; ++i) c.Key(keys::Key_Down);
        });
        if (at_runner) console.Then(std::move(at_runner));
        auto keys = [form](Virtual_Console& c) {
            c.Key(keys::Key_Enter);
            auto field = [&c](const std::string& text) {
                c.Type(text);
                c.Key(keys::Key_Tab);
            };
            field(form.Days);
            field(form.Course_Winner);
            field(form.Distance_Winner);
            for (const auto& past : form.Races) {
                field(past.Value);
                field(past.Runners);
                field(past.Going);
                field(past.Result);
            }
            c.Key(keys::Key_F10);
        };
        console.Then(keys);
    }

    // F10 in the list, a key for the advice window, then Analysis from the menu, where the
    // menu must have come back with Analysis highlighted.
    void Finish_And_Analyse(bool& analysis_was_highlighted) {
        console.Then([&](Virtual_Console& c) {
            c.Key(keys::Key_F10);
            c.Type(" ");
        });
        console.Then([&](Virtual_Console& c) {
            analysis_was_highlighted = Analysis_Highlighted(c) && screen::State.Window_Count() == 0;
            c.Key(keys::Key_Enter);
        });
    }
};

TEST_F(Whole_Race_Test, Eight_Runners_From_New_Race_To_The_Top_Two) {
    // Flat, good going, no handicap. Three runners are given form; the other five keep the
    // New race defaults (no race entered) and rate 0.
    //
    // Runner 3, Red Rum: 14 days, course winner Y, distance winner N.
    //   P1 12000, 10 runners, going 3, 1st: factor 2000 - 1000*1/10 = 1900, weight 35
    //      (1st, > 10000): 1900*35/1000 = 66.
    //   P2 8000, 12 runners, going 4, 2nd: factor 2000 - 2000/12 = 2000 - 166 = 1834,
    //      weight 27 (2nd, > 7000): 1834*27/1000 = 49518/1000 = 49.
    //   P3 5000, 8 runners, going 2, 3rd: factor 2000 - 3000/8 = 1625, weight 20
    //      (3rd, > 4000): 1625*20/1000 = 32.
    //   32 < 49 < 66: improving, start 10. S3 32 is the lowest of the three and is left
    //   out: + (66 + 49)/2 = 57, so 67. 14 days is not over 21. Course winner + 5 = 72.
    //   Going form: 1st on going 3 against the race's 3, + 5 = 77.
    // Runner 6, Brigadier Gerard: 30 days, course n, distance Y.
    //   P1 3000, 6 runners, going 5, 2nd: factor 2000 - 2000/6 = 1667, weight 20
    //      (2nd, > 2000): 1667*20/1000 = 33.
    //   P2 15000, 16 runners, going 3, 0 (fell): counts as 16th of 16, factor 1000,
    //      weight 17 (other place, > 10000): 17.
    //   P3 9000, 9 runners, going 3, 1st: factor 2000 - 1000/9 = 1889, weight 30
    //      (1st, > 7000): 1889*30/1000 = 56.
    //   Not improving (56 > 17): start 0. S1 33 < S3 56, so S1 is left out:
    //   (17 + 56)/2 = 36. Flat and 30 days > 21 with 36 > 5: - 5 = 31. Distance + 5 = 36.
    //   Going form: P1 2nd on going 5 is 2 steps off; P3 1st on going 3: + 5 = 41.
    // Runner 8, Nijinsky: 7 days, course y, distance y (lower case counts).
    //   P1 2000, 5 runners, going 1, 4th: factor 2000 - 4000/5 = 1200, weight 5 (4th,
    //      2000 is not over 2000): 1200*5/1000 = 6. P2 and P3 not entered: 0.
    //   Not improving. S3 0 is left out and S2 is 0, so S1 counts in full: 6.
    //   Course + 5 = 11, distance + 5 = 16. A 4th earns no going form: 16.
    // Top two: Red Rum 77, Brigadier Gerard 41.
    const Race_Keys race = {
        "Chester",
        "y",
        "3",
        "2:30",
        "n",
        {"Arkle", "Shergar", "Red Rum", "Mill Reef", "Sea Bird", "Brigadier Gerard", "Dawn Run",
         "Nijinsky"},
        {
            {3,
             "14",
             "Y",
             "N",
             {{{"12000", "10", "3", "1"}, {"8000", "12", "4", "2"}, {"5000", "8", "2", "3"}}}},
            {6,
             "30",
             "",
             "Y",
             {{{"3000", "6", "5", "2"}, {"15000", "16", "3", "0"}, {"9000", "9", "3", "1"}}}},
            {8, "7", "y", "y", {{{"2000", "5", "1", "4"}, {}, {}}}},
        },
    };
    Enter_Header(race);
    Enter_Names(race);
    console.Then([](Virtual_Console& c) {
        // The whole list fits: eight rows in a box down to row 19, no scroll marks.
        EXPECT_EQ(c.Text(4, 19, 1), "└");
        EXPECT_EQ(c.Text(44, 18, 1), "│");
        EXPECT_EQ(c.Text(8, 13, 7), "Red Rum");
    });
    for (const auto& form : race.Forms) Enter_Form(form);
    bool analysis_highlighted = false;
    Finish_And_Analyse(analysis_highlighted);
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(21, 11, 39), "            Chester - 2:30             ");
        EXPECT_EQ(c.Text(22, 13, 12), "Red Rum 77  ");
        EXPECT_EQ(c.Text(22, 14, 20), "Brigadier Gerard 41 ");
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
    EXPECT_TRUE(console.Script_Empty()); // every checkpoint ran, the result window's last
    EXPECT_TRUE(analysis_highlighted);
    EXPECT_EQ(app::Program.Race.Pick_Texts[3], "Red Rum -Done");
    EXPECT_EQ(app::Program.Race.Pick_Texts[1], "Arkle      ");
    // The rating left it as entered.
    EXPECT_EQ(app::Program.Race.Runner_Form[6].Past_Races[2].Result, 0);
}

TEST_F(Whole_Race_Test, Twenty_Runners_With_The_Last_Reached_By_Scrolling) {
    // Not flat, soft going (5), a handicap of 20 runners: its front share is runners 1..5.
    //
    // Runner 2, Desert Orchid: 45 days, course N, distance N.
    //   P1 20000, 20 runners, going 5, 1st: factor 2000 - 1000/20 = 1950, weight 35:
    //      1950*35/1000 = 68250/1000 = 68.
    //   P2 20000, 18 runners, going 6, 1st: factor 2000 - 1000/18 = 2000 - 55 = 1945,
    //      weight 35: 68075/1000 = 68.
    //   P3 10000, 14 runners, going 4, 2nd: factor 2000 - 2000/14 = 2000 - 142 = 1858,
    //      weight 27 (2nd; 10000 is not over 10000 but over 7000): 50166/1000 = 50.
    //   68 < 68 is false: not improving. S3 50 is left out: (68 + 68)/2 = 68.
    //   Not flat, 45 days > 40 with 68 > 5: - 5 = 63. Handicap, runner 2 <= 20 div 4, not
    //   flat: 63 > 5, - 5 = 58. Going form: 1st on going 5, the race's own: + 5 = 63.
    // Runner 15, Denman: 40 days, course Y, distance Y.
    //   P1 7000, 12 runners, going 4, 3rd: factor 2000 - 3000/12 = 1750, weight 20 (3rd;
    //      7000 is not over 7000 but over 4000): 35000/1000 = 35.
    //   P2 4500, 10 runners, going 5, 2nd: factor 2000 - 2000/10 = 1800, weight 25 (2nd,
    //      > 4000): 45000/1000 = 45.
    //   P3 2500, 8 runners, going 6, 5th: factor 2000 - 5000/8 = 1375, weight 5 (other
    //      place, > 2000): 6875/1000 = 6.
    //   45 < 35 is false: not improving. S3 6 is left out: (35 + 45)/2 = 40.
    //   40 days is not over 40. Course + 5 = 45, distance + 5 = 50. Runner 15 is past the
    //   handicap's front share. Going form: P2 2nd on going 5: + 5 = 55.
    // Runner 20, Persian Punch: 10 days, course n, distance n.
    //   P1 50000, 8 runners, going 4, 1st: factor 2000 - 1000/8 = 1875, weight 35: 65.
    //   P2 and P3 not entered. S3 0 left out, S2 0: S1 in full, 65. Going form: 1st on
    //   going 4, one step from 5: + 5 = 70.
    // Everyone else has no form and rates 0 (the handicap's - 5 needs a rating above 5).
    // Top two: Persian Punch 70, Desert Orchid 63.
    const Race_Keys race = {
        "Aintree",
        "N",
        "5",
        "3:45",
        "Y",
        {"Red Rum",       "Desert Orchid",    "Arkle",     "Mill House",
         "Golden Miller", "Dawn Run",         "Best Mate", "Kauto Star",
         "Istabraq",      "Sea Bird",         "Shergar",   "Mill Reef",
         "Frankel",       "Nijinsky",         "Denman",    "Sea The Stars",
         "Dancing Brave", "Brigadier Gerard", "Arkle Two", "Persian Punch"},
        {
            {2,
             "45",
             "N",
             "N",
             {{{"20000", "20", "5", "1"}, {"20000", "18", "6", "1"}, {"10000", "14", "4", "2"}}}},
            {15,
             "40",
             "Y",
             "Y",
             {{{"7000", "12", "4", "3"}, {"4500", "10", "5", "2"}, {"2500", "8", "6", "5"}}}},
            {20, "10", "", "", {{{"50000", "8", "4", "1"}, {}, {}}}},
        },
    };
    Enter_Header(race);
    Enter_Names(race);
    console.Then([](Virtual_Console& c) {
        // Twelve rows of twenty: the box ends on row 23, ↓ marks more below.
        EXPECT_EQ(c.Text(4, 23, 1), "└");
        EXPECT_EQ(c.Text(44, 22, 1), "↓");
        EXPECT_EQ(c.Text(44, 11, 1), "│");
    });
    Enter_Form(race.Forms[0]);
    Enter_Form(race.Forms[1], [](Virtual_Console& c) {
        // Down past row 12 scrolled: runners 4..15 show, the bar on the last row.
        EXPECT_EQ(c.Text(44, 11, 1), "↑");
        EXPECT_EQ(c.Text(8, 11, 10), "Mill House");
        EXPECT_EQ(c.Text(5, 22, 9), "►  Denman");
    });
    Enter_Form(race.Forms[2], [](Virtual_Console& c) {
        // The last runner on the last row; nothing more below.
        EXPECT_EQ(c.Text(8, 22, 13), "Persian Punch");
        EXPECT_EQ(c.Text(44, 22, 1), "│");
        EXPECT_EQ(c.Text(44, 11, 1), "↑");
    });
    bool analysis_highlighted = false;
    Finish_And_Analyse(analysis_highlighted);
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(21, 11, 39), "            Aintree - 3:45             ");
        EXPECT_EQ(c.Text(22, 13, 17), "Persian Punch 70 ");
        EXPECT_EQ(c.Text(22, 14, 17), "Desert Orchid 63 ");
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
    EXPECT_TRUE(console.Script_Empty()); // every checkpoint ran, the result window's last
    EXPECT_TRUE(analysis_highlighted);
    EXPECT_EQ(app::Program.Race.Pick_Texts[20], "Persian Punch -Done");
}

} // namespace
