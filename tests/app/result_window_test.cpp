// The result window after Analysis: its prompt on row 16, Enter (or the left button)
// opening the whole field while any other key closes, and a race without runners, which
// says there is nothing to analyse instead of showing names left from another race.
#include <gtest/gtest.h>

#include <string>

#include "app/program.hpp"
#include "keys/key_codes.hpp"
#include "program_fixture.hpp"
#include "race/race_record.hpp"
#include "screen/screen.hpp"

namespace {

using app_test::Analysis_Highlighted;
using app_test::Program_Test;
using app_test::Script_Ran_Out;
using app_test::Spaces;
using app_test::Two_Runner_Race;
using platform::Virtual_Console;

bool Whole_Field_Open(const Virtual_Console& c) {
    return c.Row_Text(5).find("the whole field") != std::string::npos;
}

TEST_F(Program_Test, Result_Window_Prompts_On_Row_16_And_Only_Enter_Opens_The_Whole_Field) {
    struct Case {
        const char* Name;
        std::function<void(Virtual_Console&)> Press;
        bool Opens;
    } cases[] = {
        {"Enter", [](Virtual_Console& c) { c.Key(keys::Key_Enter); }, true},
        {"left button", [](Virtual_Console& c) { c.Click(platform::Left_Button); }, true},
        {"space", [](Virtual_Console& c) { c.Type(" "); }, false},
        {"letter", [](Virtual_Console& c) { c.Type("e"); }, false},
        {"Esc", [](Virtual_Console& c) { c.Key(keys::Key_Esc); }, false},
        {"Down", [](Virtual_Console& c) { c.Key(keys::Key_Down); }, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        Fresh();
        console.Then([](Virtual_Console& c) {
            Two_Runner_Race(app::Program.Race);
            c.Type("a");
            c.Key(keys::Key_Enter);
        });
        console.Then([&](Virtual_Console& c) {
            EXPECT_EQ(c.Text(21, 16, 39), " Enter: whole field   Other key: close ");
            EXPECT_EQ(c.Attr(22, 16), 0x4E);
            EXPECT_EQ(c.Text(21, 15, 39), Spaces(39));
            EXPECT_EQ(c.Text(20, 17, 1), "╘");
            k.Press(c);
        });
        bool opened = false, back_in_menu = false;
        console.Then([&](Virtual_Console& c) {
            opened = Whole_Field_Open(c) && screen::State.Window_Count() == 2;
            back_in_menu = screen::State.Window_Count() == 0 && Analysis_Highlighted(c);
        });
        EXPECT_EQ(Run(), Script_Ran_Out);
        EXPECT_EQ(opened, k.Opens);
        EXPECT_EQ(back_in_menu, !k.Opens);
    }
}

// Field_Size 0 comes before the first race and after Race > New race; Sorted_Names then
// still holds the last race's names, which must not be shown as this race's result.
TEST_F(Program_Test, No_Runners_Say_There_Is_No_Race_Instead_Of_Old_Names) {
    for (bool raced_before : {false, true}) {
        SCOPED_TRACE(raced_before);
        Fresh();
        if (raced_before) {
            console.Then([](Virtual_Console& c) {
                Two_Runner_Race(app::Program.Race);
                c.Type("a");
                c.Key(keys::Key_Enter);
            });
            console.Then([](Virtual_Console& c) {
                EXPECT_EQ(c.Text(22, 13, 11), "First Horse");
                c.Type(" ");
            });
        }
        // Never entered: the race exactly as start-up leaves it; else as New race leaves it.
        console.Then([raced_before](Virtual_Console& c) {
            if (raced_before) race::Reset_For_New_Race(app::Program.Race);
            c.Type("a");
            c.Key(keys::Key_Enter);
        });
        console.Then([](Virtual_Console& c) {
            // The analysing window has gone; the result window stands in its place.
            EXPECT_EQ(screen::State.Window_Count(), 1);
            EXPECT_EQ(c.Text(20, 10, 1), "╒");
            EXPECT_EQ(c.Text(20, 17, 1), "╘");
            EXPECT_EQ(c.Char(19, 18), 219); // the shadow, black on black
            EXPECT_EQ(c.Attr(19, 18), 0x00);
            EXPECT_EQ(c.Text(21, 11, 39), Spaces(39));
            EXPECT_EQ(c.Text(21, 12, 39), "     There is no race to analyse:      ");
            EXPECT_EQ(c.Text(21, 13, 39), "     no runners have been entered.     ");
            EXPECT_EQ(c.Text(21, 14, 39), "     Race > New race enters them.      ");
            EXPECT_EQ(c.Text(21, 16, 39), "             Press any key             ");
            EXPECT_EQ(c.Attr(26, 12), 0x4F);
            EXPECT_EQ(c.Attr(34, 16), 0x4E);
            for (int y = 4; y <= 24; ++y) {
                EXPECT_EQ(c.Row_Text(y).find("Horse"), std::string::npos) << y;
                EXPECT_EQ(c.Row_Text(y).find(" 0 "), std::string::npos) << y;
            }
            // Enter too only closes: there is no field to show.
            c.Key(keys::Key_Enter);
        });
        console.Then([](Virtual_Console& c) {
            EXPECT_EQ(screen::State.Window_Count(), 0);
            EXPECT_TRUE(Analysis_Highlighted(c));
        });
        EXPECT_EQ(Run(), Script_Ran_Out);
    }
}

} // namespace
