// The runner names screens, run straight after start-up over a race header: one screen or
// two by the size of the field, the two-column layout, the navigation round the runners,
// the titles and advice lines, both schemes, and the pick-list texts rebuilt afterwards
// however each screen ended.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main_loop.hpp"
#include "app/program.hpp"
#include "app/runner_names_screen.hpp"
#include "keys/key_codes.hpp"
#include "program_fixture.hpp"
#include "screen/screen.hpp"

namespace {

using platform::Virtual_Console;

using app_test::Dot;
using app_test::Dots;
using app_test::Repeat;
using app_test::Spaces;

// A name field as it shows a name: the name, then dots to 30 positions.
std::string Shown(const std::string& name) {
    // The name may have at most 30 characters, or the count of dots goes negative. "Runner 7" has
    // 8 and gets 22 dots; an empty name gives 30 dots.
    return name + Dots(30 - static_cast<int>(name.size()));
}

// Used both to fill the record and to build the expected rows, so a field showing another runner's
// name fails the comparison.
std::string Name_Of(int runner) {
    return "Runner " + std::to_string(runner);
}

// The screen on view: its first runner, from the title.
int First_Runner_Shown(const Virtual_Console& c) {
    // Just the second screen's title is looked for, so any other row 8 counts as the first screen.
    return c.Row_Text(8).find("Continue from runner number 21.") != std::string::npos ? 21 : 1;
}

// The runner whose field holds the cursor in the current-field colours; 0 when none does.
int Current_Runner(const Virtual_Console& c) {
    const int column = c.Shown().Cursor.Column, row = c.Shown().Cursor.Row;
    // The colour decides as well as the place: a cursor inside a field's cells counts only while
    // that field has the current-field colours, 0x1F.
    if (row < 10 || row > 19 || c.Attr(column, row) != 0x1F) return 0;
    int field = 0;
    // The left column holds fields 1 to 10 on rows 10 to 19, so row 10 gives 1. The right column
    // holds 11 to 20 on the same rows, so row 10 gives 10 + 1 = 11. The columns between them leave
    // field at 0.
    if (column >= 8 && column <= 37) field = row - 9;
    if (column >= 45 && column <= 74) field = row + 1;
    // Field numbers start at 1 on each screen, hence the - 1: field 11 of screen 2 is runner 21 +
    // 11 - 1 = 31.
    return field == 0 ? 0 : First_Runner_Shown(c) + field - 1;
}

class Runner_Names_Test : public app_test::Program_Test {
protected:
    // Start-up, then the names screens over a race of n runners; `fill` may put more into
    // the record first. True when the screens returned; false when the script ran out while
    // they waited.
    bool Run_Names(int n, const std::function<void(race::Race_Record&)>& fill = {}) {
        app::Start_Up();
        auto& race = app::Program.Race;
        race.Details.Meeting = "Chester";
        race.Details.Race_Time = "2.30";
        race.Details.Field_Size = static_cast<std::uint8_t>(n);
        if (fill) fill(race);
        try {
            app::Input_Runner_Names();
            return true;
        } catch (const platform::Script_Ended&) {
            return false;
        }
    }
};

void Name_Every_Runner(race::Race_Record& race) {
    // Index 0 is left alone, as runners count from 1. Names go in beyond the field size too, so a
    // screen that drew too many fields would show them where blanks are expected.
    for (int r = 1; r <= race::Max_Runners; ++r) race.Runner_Names[r] = Name_Of(r);
}

TEST_F(Runner_Names_Test, Twenty_Names_To_A_Screen_In_Two_Columns_Of_Ten) {
    // Row 20's advice, centred between columns 6 and 76.
    struct Advice {
        int Column;
        std::string Text;
    };
    struct Screen_Shown {
        int First_Runner, Last_Runner;
        Advice Row_20;
    };
    const Advice Move = {14, "Use Cursor Keys, Tab, or Enter to move through fields."};
    const Advice First = {11, "Enter the first 20 horses then press F10 to move to screen 2."};
    const Advice Second = {11, "    Use Cursor Keys, Tab, or Enter to move through fields.   "};
    struct Case {
        int N;
        std::vector<Screen_Shown> Screens;
    } cases[] = {
        {2, {{1, 2, Move}}},
        {11, {{1, 11, Move}}},
        {20, {{1, 20, Move}}},
        {21, {{1, 20, First}, {21, 21, Second}}},
        {40, {{1, 20, First}, {21, 40, Second}}},
    };
    for (const Case& race : cases) {
        SCOPED_TRACE("n = " + std::to_string(race.N));
        Fresh();
        std::vector<int> firsts_seen;
        for (const Screen_Shown& s : race.Screens) {
            console.Then([&](Virtual_Console& c) {
                firsts_seen.push_back(First_Runner_Shown(c));
                EXPECT_EQ(screen::State.Window_Count(), 1);
                for (int row = 10; row <= 19; ++row) {
                    // Runner r of field j: j = 1..10 at column 8 of row 9 + j, j = 11..20
                    // at column 45 of row j - 1.
                    const int left = s.First_Runner + row - 10;
                    const int right = left + 10;
                    const std::string expected =
                        " " + (left <= s.Last_Runner ? Shown(Name_Of(left)) : Spaces(30)) +
                        Spaces(7) + (right <= s.Last_Runner ? Shown(Name_Of(right)) : Spaces(30)) +
                        " ";
                    EXPECT_EQ(c.Text(7, row, 69), expected) << "row " << row;
                }
                // Its blanks too stand in the advice colours, 15 on 4, against the window's.
                const int at = s.Row_20.Column;
                const int end = at + static_cast<int>(s.Row_20.Text.size());
                EXPECT_EQ(c.Text(at, 20, static_cast<int>(s.Row_20.Text.size())), s.Row_20.Text);
                EXPECT_EQ(c.Attr(at - 1, 20), 0x4E);
                EXPECT_EQ(c.Attr(at, 20), 0x4F);
                EXPECT_EQ(c.Attr(end - 1, 20), 0x4F);
                EXPECT_EQ(c.Attr(end, 20), 0x4E);
                EXPECT_EQ(c.Text(29, 21, 24), "Press F10 when complete.");
                EXPECT_EQ(Current_Runner(c), s.First_Runner);
                c.Key(keys::Key_F10);
            });
        }
        EXPECT_TRUE(Run_Names(race.N, Name_Every_Runner));
        EXPECT_EQ(firsts_seen.size(), race.Screens.size());
        EXPECT_EQ(screen::State.Window_Count(), 0);
    }
}

// A key's effect is checked at the start of the following step, when the screen has dealt with it
// and waits again. F10 in the longer cases only serves to reach screen 2, whose first runner is
// 21.
TEST_F(Runner_Names_Test, Moves_Step_Through_The_Runners_In_Number_Order_And_Round) {
    // Each step: a key, then the runner current after it (0: the screens have ended).
    struct Step {
        keys::Key Key;
        int Runner;
    };
    struct Case {
        const char* Name;
        int N;
        std::vector<Step> Steps;
    } cases[] = {
        {"2: down and up go round",
         2,
         {{keys::Key_Down, 2}, {keys::Key_Down, 1}, {keys::Key_Up, 2}, {keys::Key_Up, 1}}},
        {"11: right from 10 to 11 in the other column, down from 11 back to 1",
         11,
         {{keys::Key_Up, 11},
          {keys::Key_Shift_Tab, 10},
          {keys::Key_Ctrl_Right, 11},
          {keys::Key_Down, 1},
          {keys::Key_Ctrl_Left, 11}}},
        {"11: Tab and Enter step right",
         11,
         {{keys::Key_Tab, 2}, {keys::Key_Enter, 3}, {keys::Key_Ctrl_Left, 2}}},
        {"20: round from the last to the first", 20, {{keys::Key_Up, 20}, {keys::Key_Down, 1}}},
        {"21: the lone field of screen 2 keeps Down, Right, Tab and Enter",
         21,
         {{keys::Key_F10, 21},
          {keys::Key_Down, 21},
          {keys::Key_Ctrl_Right, 21},
          {keys::Key_Tab, 21},
          {keys::Key_Enter, 21},
          {keys::Key_Up, 0}}},
        {"21: Left from the lone field ends it",
         21,
         {{keys::Key_F10, 21}, {keys::Key_Shift_Tab, 0}}},
        {"21: so does Ctrl-Left", 21, {{keys::Key_F10, 21}, {keys::Key_Ctrl_Left, 0}}},
        {"40: screen 2 goes round 21..40, ten to a column",
         40,
         {{keys::Key_F10, 21},
          {keys::Key_Up, 40},
          {keys::Key_Down, 21},
          {keys::Key_Shift_Tab, 40},
          {keys::Key_Up, 39},
          {keys::Key_Up, 38}}},
    };
    for (const Case& race : cases) {
        SCOPED_TRACE(race.Name);
        Fresh();
        int expected = 1; // the runner current before the next key
        for (std::size_t i = 0; i < race.Steps.size(); ++i) {
            const Step step = race.Steps[i];
            // Captured by value: step ends with this pass and expected changes just below, while
            // the lambda runs only once Run_Names is called.
            console.Then([step, i, expected](Virtual_Console& c) {
                EXPECT_EQ(Current_Runner(c), expected) << "before step " << i + 1;
                c.Key(step.Key);
            });
            expected = step.Runner;
        }
        // A screen that ends lets Input_Runner_Names return; otherwise it waits on.
        if (expected != 0) {
            // The last key has no following step to check it, so one more is added that presses
            // nothing. The script then runs out and Run_Names returns false.
            console.Then([expected](Virtual_Console& c) {
                EXPECT_EQ(Current_Runner(c), expected) << "after the last step";
            });
        }
        EXPECT_EQ(Run_Names(race.N), expected == 0);
    }
}

// Tab goes in number order across the columns, so ten of them lead from 21 to 31 at the top of the
// right column, and nine Downs from there to 40 on row 19. The screen is still waiting at the end,
// hence the false.
TEST_F(Runner_Names_Test, Right_Column_Of_Screen_2_Holds_Runners_31_To_40) {
    console.Then([](Virtual_Console& c) { c.Key(keys::Key_F10); });
    console.Then([](Virtual_Console& c) {
        for (int i = 0; i < 10; ++i) c.Key(keys::Key_Tab);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(Current_Runner(c), 31);
        EXPECT_EQ(c.Shown().Cursor.Column, 45);
        EXPECT_EQ(c.Shown().Cursor.Row, 10);
        for (int i = 0; i < 9; ++i) c.Key(keys::Key_Down);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(Current_Runner(c), 40);
        EXPECT_EQ(c.Shown().Cursor.Column, 45);
        EXPECT_EQ(c.Shown().Cursor.Row, 19);
    });
    EXPECT_FALSE(Run_Names(40));
}

TEST_F(Runner_Names_Test, Titles_Name_The_Meeting_And_The_Time) {
    // The titles are centred between columns 6 and 76: the first screen's starts at
    // First_At, the second's, a character longer, at Second_At.
    struct Case {
        const char* Meeting;
        const char* Time;
        int First_At, Second_At;
    } cases[] = {
        {"Chester", "2.30", 17, 16},
        {"Newmarket Rowley Mil", "12:45", 10, 9}, // as long as the record holds: 20 and 5
        {"", "", 22, 22},
    };
    for (const Case& header : cases) {
        SCOPED_TRACE(header.Meeting);
        Fresh();
        const std::string race = std::string(" ") + header.Meeting + " - " + header.Time;
        const std::vector<std::pair<int, std::string>> titles = {
            {header.First_At, race + ":- Enter the names of the horses. "},
            {header.Second_At, race + ":- Continue from runner number 21. "}};
        for (const auto& [at, title] : titles) {
            console.Then([at, &title](Virtual_Console& c) {
                EXPECT_EQ(c.Text(at, 8, static_cast<int>(title.size())), title);
                EXPECT_EQ(c.Attr(at, 8), 0x74);
                EXPECT_EQ(c.Attr(at + static_cast<int>(title.size()) - 1, 8), 0x74);
                EXPECT_EQ(c.Attr(at - 1, 8), 0x4E);
                c.Key(keys::Key_F10);
            });
        }
        EXPECT_TRUE(Run_Names(21, [&](race::Race_Record& r) {
            r.Details.Meeting = header.Meeting;
            r.Details.Race_Time = header.Time;
        }));
    }
}

TEST_F(Runner_Names_Test, Colours_Of_Both_Screens_In_Both_Schemes) {
    struct Case {
        std::vector<std::string> Parameters;
        // Screen attributes, with the background in the high hex digit and the text in the low
        // one: 0x74 is 4 on 7.
        std::uint8_t Window, Title, Other_Field;
    } cases[] = {
        {{}, 0x4E, 0x74, 0x71},
        {{"m"}, 0x0F, 0x0F, 0x7F},
    };
    for (const Case& scheme : cases) {
        SCOPED_TRACE(scheme.Parameters.empty() ? "colour" : "monochrome");
        Fresh(scheme.Parameters);
        int screens = 0;
        for (int s = 0; s < 2; ++s) {
            console.Then([&](Virtual_Console& c) {
                ++screens;
                EXPECT_EQ(c.Text(6, 7, 1), "╒");
                EXPECT_EQ(c.Attr(7, 9), scheme.Window);
                EXPECT_EQ(c.Attr(6, 7), scheme.Window);
                // The text starts at column 7, so 7 is added to turn the position found in it into
                // a screen column. It finds the title's first visible character, past its leading
                // blank.
                const int title_at = static_cast<int>(c.Text(7, 8, 69).find_first_not_of(' ')) + 7;
                EXPECT_EQ(c.Attr(title_at, 8), scheme.Title);
                EXPECT_EQ(c.Attr(11, 20), 0x4F); // the advice lines, 15 on 4 in both
                EXPECT_EQ(c.Attr(29, 21), 0x4F);
                EXPECT_EQ(c.Attr(8, 10), 0x1F); // the current field
                EXPECT_EQ(c.Attr(37, 10), 0x1F);
                EXPECT_EQ(c.Attr(38, 10), scheme.Window);
                // With 21 runners only the first screen has fields besides the current one: runner
                // 2 starts at column 8 of row 11, and runner 20 ends at column 74 of row 19.
                if (First_Runner_Shown(c) == 1) {
                    EXPECT_EQ(c.Attr(8, 11), scheme.Other_Field);
                    EXPECT_EQ(c.Attr(74, 19), scheme.Other_Field);
                }
                c.Key(keys::Key_F10);
            });
        }
        EXPECT_TRUE(Run_Names(21));
        EXPECT_EQ(screens, 2);
    }
}

TEST_F(Runner_Names_Test, Pick_Texts_Are_Rebuilt_Not_Done_However_The_Screens_End) {
    const std::string Long_Name(30, 'L');
    struct Case {
        const char* Name;
        std::function<void(Virtual_Console&)> End_First, End_Second;
        bool Last_Entry_Kept; // what was typed into runner 21 and not yet stored
    };
    auto f10 = [](Virtual_Console& c) { c.Key(keys::Key_F10); };
    auto esc_y = [](Virtual_Console& c) {
        c.Key(keys::Key_Esc);
        c.Type("y");
    };
    auto right_button = [](Virtual_Console& c) { c.Click(platform::Right_Button); };
    auto up = [](Virtual_Console& c) { c.Key(keys::Key_Up); };
    const Case cases[] = {
        {"F10, F10", f10, f10, true},
        {"Esc Y, Esc Y", esc_y, esc_y, false},
        {"right button, right button", right_button, right_button, false},
        {"Esc Y, Up from the lone field", esc_y, up, true},
    };
    for (const Case& way : cases) {
        SCOPED_TRACE(way.Name);
        Fresh();
        // Runner 1 is renamed and stored by Tab on the first screen; on the second, runner
        // 21's name gets more typed onto it, which the screen's end stores or drops.
        console.Then([&](Virtual_Console& c) {
            c.Key(keys::Key_Alt_D);
            c.Type("Red Rum");
            c.Key(keys::Key_Tab);
            c.Key(keys::Key_Tab);
        });
        console.Then([&](Virtual_Console& c) { way.End_First(c); });
        console.Then([&](Virtual_Console& c) {
            EXPECT_EQ(First_Runner_Shown(c), 21);
            EXPECT_EQ(screen::State.Window_Count(), 1);
            c.Type(" II");
        });
        console.Then([&](Virtual_Console& c) { way.End_Second(c); });
        EXPECT_TRUE(Run_Names(21, [&](race::Race_Record& race) {
            Name_Every_Runner(race);
            race.Runner_Names[2] = Long_Name;
            race.Runner_Names[3] = "";
            for (int r = 1; r <= race::Max_Runners; ++r) race.Pick_Texts[r] = "Old -Done";
        }));
        const auto& race = app::Program.Race;
        EXPECT_EQ(race.Runner_Names[1], "Red Rum");
        EXPECT_EQ(race.Runner_Names[21], way.Last_Entry_Kept ? "Runner 21 II" : "Runner 21");
        for (int r = 1; r <= 21; ++r) {
            EXPECT_EQ(race.Pick_Texts[r], std::string(race.Runner_Names[r].view()) + "      ")
                << "runner " << r;
        }
        EXPECT_EQ(race.Pick_Texts[2].size(), 36u);
        EXPECT_EQ(race.Pick_Texts[3], "      ");
        EXPECT_EQ(race.Pick_Texts[22], "Old -Done"); // beyond the field: left as it was
        EXPECT_EQ(screen::State.Window_Count(), 0);
    }
}

} // namespace
