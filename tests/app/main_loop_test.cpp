// The program from start-up to exit on the virtual console: the backdrop and its clock,
// the colour schemes, the dispatch of the menu's picks, Analysis, About, Manual and Quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_loop.hpp"
#include "app/program.hpp"
#include "fields/fields.hpp"
#include "keys/keys.hpp"
#include "menu/menu.hpp"
#include "picklist/pick_list.hpp"
#include "program_fixture.hpp"
#include "screen/screen.hpp"
#include "screen/start_screen.hpp"
#include "screen/windows.hpp"
#include "support/program_folder.hpp"

namespace {

using app_test::Program_Test;
using app_test::Script_Ran_Out;
using platform::Virtual_Console;

using app_test::Analysis_Highlighted;
using app_test::Dot;
using app_test::Dots;
using app_test::Repeat;
using app_test::Spaces;

// Race is highlighted on the bar when its 'a' stands in the select colours, 14 on 4.
bool Race_Highlighted(const Virtual_Console& c) {
    return c.Attr(8, 2) == 0x4E;
}

TEST_F(Program_Test, Start_Up_Screen_Shows_Frame_Menu_Clock_Date_And_Work_Area) {
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(1, 1, 61), "┌" + Repeat("─", 59) + "┐");
        EXPECT_EQ(c.Text(1, 2, 61),
                  "│     Race     Analysis     Info     Configure     Quit     │");
        // Titles at their columns, hot letters in 4 on 7, the rest in 1 on 7.
        for (int column : {16, 29, 38, 52}) EXPECT_EQ(c.Attr(column, 2), 0x74) << column;
        EXPECT_EQ(c.Attr(7, 2), 0x4E); // Race highlighted
        EXPECT_EQ(c.Attr(17, 2), 0x71);
        // " " + " 1:07:45 p.m." + " " centred in columns 62..78 starts at column 63.
        EXPECT_EQ(c.Text(62, 2, 17), "   1:07:45 p.m.  ");
        EXPECT_EQ(c.Attr(64, 2), 0x74);
        EXPECT_EQ(c.Text(13, 25, 13), " Furlonix v5 ");
        EXPECT_EQ(c.Attr(13, 25), 0x7F);
        EXPECT_EQ(c.Text(54, 25, 25), "─ Tuesday March 3, 1998 ─");
        EXPECT_EQ(c.Attr(56, 25), 0x74);
        for (int y = 4; y <= 24; ++y) {
            EXPECT_EQ(c.Bytes(3, y, 76), std::string(76, char(178))) << y;
            EXPECT_EQ(c.Attr(3, y), 0x01);
            EXPECT_EQ(c.Attr(78, y), 0x01);
        }
        EXPECT_EQ(c.Text(1, 4, 2), "│ ");
        EXPECT_EQ(c.Attr(2, 4), 0x7F);
        EXPECT_TRUE(Race_Highlighted(c));
        EXPECT_EQ(c.Shown().Cursor.Start_Line, 0); // hidden
        EXPECT_EQ(c.Shown().Cursor.End_Line, 0);
        EXPECT_TRUE(c.Mouse_Hidden());
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
    EXPECT_FALSE(app::Program.Mono_Mode);
}

TEST_F(Program_Test, The_Clock_Keeps_Running_While_The_Menu_Waits) {
    console.Then([](Virtual_Console& c) {
        c.Advance_Clock(15'000);
        c.Move_Mouse(1, 0); // wakes the key reader without a key
    });
    console.Then([](Virtual_Console& c) { EXPECT_EQ(c.Text(62, 2, 17), "   1:08:00 p.m.  "); });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

TEST_F(Program_Test, Quit_Question_From_The_Bar_And_From_A_Drop_Down) {
    struct Case {
        const char* Before; // keys before Esc
        char Answer;
        int Exit_Code;
    } cases[] = {
        {"", 'y', 0},
        {"", 'Y', 0},
        {"i", 'y', 0}, // Info's drop-down open
        {"", 'n', Script_Ran_Out},
        {"i", 'q', Script_Ran_Out},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Before) + c.Answer);
        Fresh();
        console.Type(c.Before);
        console.Key(keys::Key_Esc);
        console.Then([&](Virtual_Console& v) {
            EXPECT_EQ(v.Text(22, 13, 39), "      Do you really want to quit?      ");
            EXPECT_EQ(v.Attr(28, 13), 0x71);
            EXPECT_EQ(v.Text(21, 12, 1), "╒");
            v.Type(std::string(1, c.Answer));
        });
        bool back_on_race = false;
        if (c.Exit_Code != 0) {
            console.Then([&](Virtual_Console& v) {
                back_on_race = Race_Highlighted(v);
                EXPECT_NE(v.Text(22, 13, 39), "      Do you really want to quit?      ");
            });
        }
        EXPECT_EQ(Run(), c.Exit_Code);
        if (c.Exit_Code == 0) {
            // The exit sequence: a cleared screen, the normal cursor at column 1 of row 20.
            EXPECT_EQ(console.Row_Text(13), std::string(80, ' '));
            EXPECT_EQ(console.Attr(1, 13), 0x07);
            EXPECT_EQ(console.Shown().Cursor.Column, 1);
            EXPECT_EQ(console.Shown().Cursor.Row, 20);
            EXPECT_EQ(console.Shown().Cursor.Start_Line, 6);
            EXPECT_EQ(console.Shown().Cursor.End_Line, 7);
            EXPECT_EQ(screen::State.Window_Count(), 1); // the question stayed for the exit
        } else {
            EXPECT_TRUE(back_on_race);
            EXPECT_EQ(app::Program.Main_Pick, 1);
        }
    }
}

TEST_F(Program_Test, Quit_Entry_Asks_Too) {
    console.Type("q");
    console.Key(keys::Key_Enter);
    console.Then([](Virtual_Console& v) {
        EXPECT_EQ(v.Text(28, 13, 27), "Do you really want to quit?");
        v.Type("y");
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Program_Test, Analysis_Shows_The_Dots_Growing_In_The_Analysing_Window) {
    std::vector<std::string> dots;
    console.On_Show = [&](const Virtual_Console& c) {
        if (c.Text(21, 11, 39).find("Analysing the race data.") != std::string::npos) {
            const std::string line = c.Text(31, 13, 18);
            if (dots.empty() || dots.back() != line) dots.push_back(line);
        }
    };
    console.Type("a");
    console.Key(keys::Key_Enter);
    EXPECT_EQ(Run(), Script_Ran_Out);
    // The third step is written, but the result window replaces it at once.
    EXPECT_EQ(dots, (std::vector<std::string>{"Please wait .     ", "Please wait . .   "}));
}

TEST_F(Program_Test, Keys_And_Mouse_Moves_During_The_Analysing_Pauses_Leave_The_Result_Open) {
    int pauses = 0; // typed into once each, however often Analysis runs
    console.On_Show = [&](const Virtual_Console& c) {
        if (pauses == 0 && c.Text(31, 13, 18) == "Please wait .     ") {
            ++pauses;
            console.Type("x");
            console.Key(keys::Key_Enter);
        } else if (pauses == 1 && c.Text(31, 13, 18) == "Please wait . .   ") {
            ++pauses;
            console.Move_Mouse(0, 3);
        }
    };
    // A race with runners, so that the top two are shown and Enter would open the field.
    console.Then([](Virtual_Console& c) {
        app::Program.Race.Details.Field_Size = 2;
        c.Type("a");
        c.Key(keys::Key_Enter);
    });
    console.Then([](Virtual_Console& c) {
        // The first wait for a key after one Analysis: its window, still on screen.
        const auto& delays = c.Delays();
        EXPECT_EQ(std::count(delays.begin(), delays.end(), 1000), 2);
        EXPECT_EQ(screen::State.Window_Count(), 1);
        EXPECT_EQ(c.Text(21, 12, 39), "        Top Two rated horses:-         ");
        c.Type(" ");
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(screen::State.Window_Count(), 0);
        EXPECT_TRUE(Analysis_Highlighted(c));
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

TEST_F(Program_Test, Analysis_Shows_The_Top_Two_Of_An_Entered_Race) {
    // Start-up clears the race, so it is filled in at the first wait in the menu.
    console.Then([](Virtual_Console& c) {
        auto& race = app::Program.Race;
        app_test::Two_Runner_Race(race);
        // Runner 2 won its last race of 8 runners: weight 1, score 65 as the rating rules
        // give it; runner 1 has no form at all.
        auto& won = race.Runner_Form[2].Past_Races[1];
        won.Value = 1000;
        won.Runners = 8;
        won.Going = 3;
        won.Result = 1;
        c.Type("a");
        c.Key(keys::Key_Enter);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(21, 11, 39), "            Chester - 2.30             ");
        EXPECT_EQ(c.Text(22, 13, 13), "Second Horse ");
        EXPECT_EQ(c.Text(22, 14, 13), "First Horse 0");
        EXPECT_EQ(app::Program.Race.Sorted_Names[1], "Second Horse");
        EXPECT_GT(app::Program.Race.Ratings[1], 0);
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

TEST_F(Program_Test, About_Shows_Its_Two_Windows_Two_Seconds_Apart) {
    std::int64_t second_window_at = -1;
    console.On_Show = [&](const Virtual_Console& c) {
        if (second_window_at < 0 && c.Text(21, 19, 34).find("Press any key") != std::string::npos) {
            second_window_at = c.Clock_Ms();
        }
    };
    const std::int64_t start = console.Clock_Ms();
    console.Type("i");
    console.Key(keys::Key_Enter); // About is Info's first entry
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(21, 10, 39), "              FURLONIX V5              ");
        EXPECT_EQ(c.Attr(30, 10), 0x4F);
        EXPECT_EQ(c.Text(24, 19, 32), " Press any key to continue ...  ");
        EXPECT_EQ(c.Attr(26, 19), 0x71);
        EXPECT_EQ(screen::State.Window_Count(), 2);
        c.Type("x");
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(screen::State.Window_Count(), 0);
        EXPECT_EQ(c.Text(21, 10, 11).find("FURLONIX"), std::string::npos);
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
    EXPECT_GE(second_window_at - start, 2000);
}

TEST_F(Program_Test, Manual_Runs_Manual_Exe_Or_Else_The_Viewer_Beside_The_Program_And_Repaints) {
    // Both only ever from the program's own folder: a manual.exe of the current folder, or
    // any program named plainly, is never asked for.
    ASSERT_NE(support::Program_Folder(), "");
    const std::string beside = support::Program_Folder() + "/furlonix-manual";
    const std::string own = support::Program_Folder() + "/manual.exe";
    struct Case {
        const char* What;
        std::vector<std::string> Parameters;
        std::vector<std::string> Present; // the programs that start
        std::vector<std::pair<std::string, std::string>> Runs;
    };
    const Case cases[] = {
        {"manual.exe beside the program wins", {}, {own, beside}, {{own, ""}}},
        {"manual.exe elsewhere does not",
         {},
         {"manual.exe", "./manual.exe", beside},
         {{own, ""}, {beside, ""}}},
        {"ours, told to be monochrome", {"m"}, {beside}, {{own, ""}, {beside, "m"}}},
        {"neither", {}, {}, {{own, ""}, {beside, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Fresh(c.Parameters);
        console.Program_Runner = [&](const std::string& name, const std::string&) {
            if (std::find(c.Present.begin(), c.Present.end(), name) == c.Present.end()) return -1;
            // A viewer scribbles over the screen; the program must draw it all again.
            for (auto& cell : screen::State.Frame.Cells) cell = {'#', 0x07};
            return 0;
        };
        console.Type("i");
        console.Key(keys::Key_Down); // from About to Manual
        console.Key(keys::Key_Enter);
        console.Then([](Virtual_Console& c) {
            EXPECT_EQ(c.Text(2, 2, 12), "     Race   ");
            EXPECT_EQ(c.Bytes(3, 12, 5), std::string(5, char(178)));
        });
        EXPECT_EQ(Run(), Script_Ran_Out);
        std::vector<std::pair<std::string, std::string>> runs;
        for (const auto& run : console.Programs_Run())
            runs.emplace_back(run.Name, run.Command_Line);
        EXPECT_EQ(runs, c.Runs);
    }
}

class Monochrome_Test : public Program_Test {
protected:
    Monochrome_Test() : Program_Test({"m"}) {}
};

TEST_F(Monochrome_Test, Parameter_M_Gives_The_Monochrome_Scheme) {
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Attr(13, 25), 0x70); // title 0 on 7
        EXPECT_EQ(c.Attr(3, 10), 0x0F);  // work area 15 on 0
        EXPECT_EQ(c.Attr(64, 2), 0x70);  // clock 0 on 7
        EXPECT_EQ(c.Attr(17, 2), 0x1E);  // the menu keeps its colour-screen defaults
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
    EXPECT_TRUE(app::Program.Mono_Mode);
}

TEST_F(Program_Test, Only_M_Alone_Selects_Monochrome_But_A_Monochrome_Screen_Always_Does) {
    struct Case {
        std::vector<std::string> Parameters;
        int Video_Mode;
        bool Mono;
    } cases[] = {
        {{"M"}, 3, true},
        {{"mono"}, 3, false},
        {{"x", "m"}, 3, false},
        {{}, 7, true},
    };
    for (const auto& c : cases) {
        Fresh(c.Parameters);
        console.Set_Video_Mode_Found(c.Video_Mode);
        EXPECT_EQ(Run(), Script_Ran_Out);
        EXPECT_EQ(app::Program.Mono_Mode, c.Mono);
    }
}

// A start-up before what it needs stops the program at once, naming what came too early:
// a layer above the screen started before it (or before it started on this console), or
// a run of the menu after a new start of the screen has undone the menu's mouse step.
void Run_The_Main_Menu() {
    std::uint8_t main = 1, sub = 0;
    menu::Run_Menu(app::Main_Menu_Definition(), main, sub);
}

void Start_On_Another_Console_Then_The_Menu() {
    Virtual_Console other;
    platform::Install(other);
    screen::Start_Screen();
    Virtual_Console console;
    platform::Install(console);
    menu::Init_Menu();
}

TEST(Start_Up_Order, A_Start_Up_Before_What_It_Needs_Is_Caught_At_Once) {
    const auto in_order = [](const std::vector<void (*)()>& start_ups) {
        Virtual_Console console;
        platform::Install(console);
        for (const auto start_up : start_ups) start_up();
    };
    const struct {
        std::vector<void (*)()> Start_Ups;
        const char* Message;
    } cases[] = {
        {{menu::Init_Menu}, "the menu \\(Init_Menu\\) before the screen \\(Start_Screen\\)"},
        {{picklist::Init_Pick_List}, "the pick list \\(Init_Pick_List\\) before the screen"},
        {{fields::Init_Fields}, "the fields \\(Init_Fields\\) before the screen"},
        {{Start_On_Another_Console_Then_The_Menu}, "the menu \\(Init_Menu\\) before the screen"},
        {{screen::Start_Screen, menu::Init_Menu, screen::Start_Screen, Run_The_Main_Menu},
         "a run of the menu before the menu \\(Init_Menu\\) since the screen started again"},
    };
    for (const auto& c : cases) EXPECT_DEATH(in_order(c.Start_Ups), c.Message);
    in_order({app::Start_Up}); // the order that works
}

} // namespace
