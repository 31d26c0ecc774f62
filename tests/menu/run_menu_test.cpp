// Run_Menu on the application's menu: where it opens, the key table's journeys with keys,
// hot letters, mouse steps and buttons, the memory of the last sub pick, Esc that only
// closes a drop-down, the key hook, and the screen left as it was.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/menu/menu_fixture.hpp"

namespace menu_test {
namespace {

using keys::Key_Down;
using keys::Key_End;
using keys::Key_Enter;
using keys::Key_Esc;
using keys::Key_Home;
using keys::Key_Left;
using keys::Key_Right;
using keys::Key_Up;

// One input of a script. What decides which members count: Pressed for a key, A and B for the
// columns and rows of a mouse movement, with right and down positive, and A alone for the number
// of a button.
struct Step {
    enum class Kind { Key, Mouse, Button, Tap } What;
    int A = 0, B = 0;
    keys::Key Pressed{};
};
Step Key(keys::Key key) {
    return {Step::Kind::Key, 0, 0, key};
}
Step Mouse(int columns, int rows) {
    return {Step::Kind::Mouse, columns, rows};
}
// Held down: the run ends before it would be let go.
Step Button(int button) {
    return {Step::Kind::Button, button};
}
// Pressed and let go before the menu looks: both reports arrive in one read.
Step Tap(int button) {
    return {Step::Kind::Tap, button};
}

// Keeps the order of the steps. A tap puts press and release next to each other, while a Button
// step queues no release, so that button is still down afterwards.
void Queue(Virtual_Console& console, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        switch (step.What) {
        case Step::Kind::Key:
            console.Key(step.Pressed);
            break;
        case Step::Kind::Mouse:
            console.Move_Mouse(step.A, step.B);
            break;
        case Step::Kind::Button:
            console.Press_Button(step.A);
            break;
        case Step::Kind::Tap:
            console.Press_Button(step.A);
            console.Release_Button(step.A);
            break;
        }
    }
}

class Run_Menu : public Menu_Test {
protected:
    // The start-ups in the base SetUp have to come first, or they would replace the application's
    // settings. The columns and colours that the helpers look for hold only with those settings.
    void SetUp() override {
        Menu_Test::SetUp();
        Use_Application_Settings();
    }

    // Whether title k (1..5) is drawn highlighted.
    bool Title_Highlighted(int k) const {
        static constexpr int Columns[] = {7, 16, 29, 38, 52};
        return console.Attr(Columns[k - 1], 2) == 0x4E;
    }
    // The row of Race's highlighted sub pick, 0 when none is shown.
    int Highlighted_Race_Row() const {
        for (int row = 4; row <= 7; ++row) {
            if (console.Char(3, row) == 16 && console.Attr(3, row) == 0x4E) return row;
        }
        return 0;
    }
    // Race's and Info's drop-downs put tees into this row, so an unbroken line between the corners
    // means that neither is open.
    bool Bar_Closed() const { return console.Text(1, 3, 61) == "└" + Repeat("─", 59) + "┘"; }
};

// Sub 0 shows the bar alone, so Race needs two Enters, one to open and one to choose. A higher sub
// starts in the dropped state: (1, 3) opens at row 3 + 3 = 6. That state holds for Analysis in (2,
// 4) although nothing is shown, so Right opens Info at once and a single Enter gives (3, 1).
TEST_F(Run_Menu, Opens_On_The_Pick_It_Is_Given) {
    struct Case {
        int Main, Sub;
        int Title;    // highlighted
        int Race_Row; // of the highlighted sub pick, 0 for no drop-down
        std::vector<Step> Then;
        std::pair<int, int> Result;
    } cases[] = {
        {2, 0, 2, 0, {Key(Key_Enter)}, {2, 0}}, // Analysis preselected after the form entry
        {0, 0, 1, 0, {Key(Key_Enter), Key(Key_Enter)}, {1, 1}}, // main 0 counts as 1
        {9, 0, 1, 0, {Key(Key_Enter), Key(Key_Enter)}, {1, 1}}, // beyond the last title: the first
        {1, 3, 1, 6, {Key(Key_Enter)}, {1, 3}},                 // Load race details
        {1, 9, 1, 4, {Key(Key_Enter)}, {1, 1}},                 // no sub pick 9: sub pick 1
        {2, 4, 2, 0, {Key(Key_Right), Key(Key_Enter)}, {3, 1}}, // dropped, nothing to show
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "in (" << c.Main << ", " << c.Sub << ")");
        // Only the backdrop is renewed between cases. The run before (1, 9) ends on sub pick 3,
        // yet (1, 9) must open on 1: the fallback is the first sub pick, not the last one used.
        Paint_Backdrop();
        console.Then([&](Virtual_Console& v) {
            for (int k = 1; k <= 5; ++k)
                EXPECT_EQ(Title_Highlighted(k), k == c.Title) << "title " << k;
            EXPECT_EQ(Highlighted_Race_Row(), c.Race_Row);
            if (c.Race_Row == 0) {
                EXPECT_TRUE(Bar_Closed());
                EXPECT_TRUE(Unchanged(1, 4, 80, 25));
            }
            Queue(v, c.Then);
        });
        EXPECT_EQ(Run(Application_Menu(), c.Main, c.Sub), c.Result);
        EXPECT_TRUE(console.Script_Empty());
    }
}

TEST_F(Run_Menu, Keys_Letters_And_The_Mouse_Lead_To_The_Choice) {
    const int Left_Button = platform::Left_Button;
    const int Right_Button = platform::Right_Button;
    // Cursor keys wrap and the mouse stops: from sub pick 1, Up gives 6, but Mouse(0, -2) stays at
    // 1. Sideways, 5 columns make a step and 4 do not; up or down, 2 rows do. A letter on the bar
    // only goes to its title, while in a drop-down it chooses at once, so r and c end at (1, 2)
    // without Enter.
    struct Case {
        const char* Name;
        int Main, Sub;
        std::vector<Step> Steps;
        int Main_Out, Sub_Out; // Sub_Out -1: means nothing after Esc
    } cases[] = {
        {"Right on the last title wraps to the first",
         5,
         0,
         {Key(Key_Right), Key(Key_Enter), Key(Key_Enter)},
         1,
         1},
        {"Left on the first title wraps to the last", 1, 0, {Key(Key_Left), Key(Key_Enter)}, 5, 0},
        {"Left in a drop-down wraps too", 1, 2, {Key(Key_Left), Key(Key_Enter)}, 5, 0},
        {"the mouse moved right on the last title stays",
         5,
         0,
         {Mouse(5, 0), Key(Key_Enter)},
         5,
         0},
        {"the mouse moved left on the first title stays",
         1,
         0,
         {Mouse(-5, 0), Key(Key_Enter), Key(Key_Enter)},
         1,
         1},
        {"the mouse steps sideways beyond 4 columns", 1, 0, {Mouse(5, 0), Key(Key_Enter)}, 2, 0},
        {"the mouse moved 4 columns is no step",
         1,
         0,
         {Mouse(4, 0), Key(Key_Enter), Key(Key_Enter)},
         1,
         1},
        {"Right in a drop-down opens the next one",
         1,
         1,
         {Key(Key_Right), Key(Key_Right), Key(Key_Enter)},
         3,
         1},
        {"Down on a title without sub picks does nothing",
         2,
         0,
         {Key(Key_Down), Key(Key_Right), Key(Key_Enter), Key(Key_Enter)},
         3,
         1},
        {"the mouse moved down opens a drop-down", 1, 0, {Mouse(0, 2), Key(Key_Enter)}, 1, 1},
        {"Down wraps in a drop-down", 1, 6, {Key(Key_Down), Key(Key_Enter)}, 1, 1},
        {"Up wraps in a drop-down", 1, 1, {Key(Key_Up), Key(Key_Enter)}, 1, 6},
        {"the mouse moved down stops at the last sub pick",
         1,
         6,
         {Mouse(0, 2), Key(Key_Enter)},
         1,
         6},
        {"the mouse moved up stops at the first sub pick",
         1,
         1,
         {Mouse(0, -2), Key(Key_Enter)},
         1,
         1},
        {"the mouse moved up steps up", 1, 3, {Mouse(0, -2), Key(Key_Enter)}, 1, 2},
        {"Home and End on the bar select without opening",
         3,
         0,
         {Key(Key_End), Key(Key_Home), Key(Key_Enter), Key(Key_Enter)},
         1,
         1},
        {"End in a drop-down", 1, 2, {Key(Key_End), Key(Key_Enter)}, 1, 6},
        {"Home in a drop-down", 1, 3, {Key(Key_Home), Key(Key_Enter)}, 1, 1},
        {"Home on a dropped title without sub picks jumps to the first",
         1,
         1,
         {Key(Key_Right), Key(Key_Home), Key(Key_Enter)},
         1,
         1},
        {"End on a dropped title without sub picks jumps to the last",
         2,
         1,
         {Key(Key_End), Key(Key_Left), Key(Key_Left), Key(Key_Enter)},
         3,
         1},
        {"a and Enter choose Analysis", 0, 0, {Key('a'), Key(Key_Enter)}, 2, 0},
        {"r and c choose Continue with current race at once", 0, 0, {Key('r'), Key('c')}, 1, 2},
        {"I opens Info and M chooses Manual", 1, 0, {Key('I'), Key('M')}, 3, 2},
        {"r in Race's drop-down does nothing", 1, 1, {Key('r'), Key(Key_Enter)}, 1, 1},
        {"a letter that is no hot letter does nothing",
         3,
         0,
         {Key('x'), Key(Key_Down), Key(Key_Enter)},
         3,
         1},
        {"the left button on a title without sub picks chooses it",
         2,
         0,
         {Button(Left_Button)},
         2,
         0},
        {"the left button in a drop-down chooses", 1, 2, {Button(Left_Button)}, 1, 2},
        {"Esc on the bar leaves", 2, 0, {Key(Key_Esc)}, 0, -1},
        {"Esc in a drop-down leaves", 1, 2, {Key(Key_Esc)}, 0, -1},
        {"the right button leaves", 1, 2, {Button(Right_Button)}, 0, -1},
        {"a left tap opens like Enter",
         1,
         0,
         {Tap(Left_Button), Key(Key_Down), Tap(Left_Button)},
         1,
         2},
        {"a right tap leaves like Esc", 1, 2, {Tap(Right_Button)}, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Some cases end with a button still held, which the next run would see. The new console
        // clears that, and the settings follow because the start-ups run again.
        Fresh_Start();
        Use_Application_Settings();
        Queue(console, c.Steps);
        const auto [main, sub] = Run(Application_Menu(), c.Main, c.Sub);
        EXPECT_EQ(main, c.Main_Out);
        if (c.Sub_Out >= 0) {
            EXPECT_EQ(sub, c.Sub_Out);
        }
        // Leftover input gives away a run that ended early with the right result. Had the letter a
        // alone chosen Analysis, the pair would still be (2, 0), but the Enter would remain.
        EXPECT_TRUE(console.Script_Empty()) << "the run ended before its last key";
    }
}

TEST_F(Run_Menu, Each_Drop_Down_Remembers_Its_Last_Sub_Pick_When_Moved_Away_From) {
    console.Then([this](Virtual_Console& c) {
        EXPECT_EQ(Highlighted_Race_Row(), 4);
        c.Key(Key_Right);
    });
    console.Then([this](Virtual_Console& c) {
        EXPECT_TRUE(Title_Highlighted(2));
        EXPECT_TRUE(Bar_Closed());
        EXPECT_TRUE(Unchanged(1, 4, 80, 25));
        c.Key(Key_Left);
    });
    // Two Downs move from sub pick 1 to 3, and the trip to Analysis and back must keep it. The
    // next checkpoint looks only after all four keys, so it finds row 3 + 3 = 6.
    console.Then([this](Virtual_Console& c) {
        EXPECT_EQ(Highlighted_Race_Row(), 4); // New race, as when it closed
        c.Key(Key_Down);
        c.Key(Key_Down);
        c.Key(Key_Right);
        c.Key(Key_Left);
    });
    console.Then([this](Virtual_Console& c) {
        EXPECT_EQ(Highlighted_Race_Row(), 6); // Load race details
        EXPECT_EQ(c.Text(3, 4, 12), "  New race  ");
        c.Key(Key_Enter);
    });
    EXPECT_EQ(Run(Application_Menu(), 1, 1), std::make_pair(1, 3));
}

TEST_F(Run_Menu, With_Esc_Leaves_Off_Esc_Closes_The_Drop_Down_And_A_Second_Esc_Leaves) {
    menu::State.Menu_Esc_Leaves = false;
    // The run opens in the drop-down at sub pick 2, so this Esc closes it and the run goes on to
    // the next checkpoint.
    console.Then([](Virtual_Console& c) { c.Key(Key_Esc); });
    console.Then([this](Virtual_Console& c) {
        EXPECT_TRUE(Title_Highlighted(1));
        EXPECT_TRUE(Bar_Closed());
        EXPECT_TRUE(Unchanged(1, 4, 80, 25));
        c.Key(Key_Down);
    });
    console.Then([this](Virtual_Console& c) {
        EXPECT_EQ(Highlighted_Race_Row(), 5); // the sub pick it had when it closed
        // The first Esc closes the drop-down again, and the second, now on the bar, ends the run
        // with main pick 0.
        c.Key(Key_Esc);
        c.Key(Key_Esc);
    });
    EXPECT_EQ(Run(Application_Menu(), 1, 2).first, 0);
    EXPECT_TRUE(console.Script_Empty());
}

// Every character above 127 shares its code with an extended key or a mouse code (╚ is
// Up's 200, ╦ Left's 203, à the left button's 133); typed, each is a character that is no
// hot letter, and does nothing on the bar or in a drop-down.
TEST_F(Run_Menu, Characters_Of_The_Cursor_Keys_Codes_Do_Nothing) {
    std::vector<Step> typed;
    // The counter is an int because an 8-bit one would go from 255 back to 0 and the loop would
    // never end.
    for (int code = 128; code <= 255; ++code)
        typed.push_back(Key(keys::Key(static_cast<std::uint8_t>(code))));
    Queue(console, typed);
    // Analysis has no sub picks, so Down changes nothing here and Enter still chooses it with sub
    // pick 0.
    Queue(console, {Key(Key_Down)});
    Queue(console, typed);
    Queue(console, {Key(Key_Enter)});
    EXPECT_EQ(Run(Application_Menu(), 2, 0), std::make_pair(2, 0));
    // The same characters inside Race's drop-down. Were 200 taken for Up or 203 for Left, the
    // highlight would leave sub pick 2 and Enter would return another pair.
    Queue(console, typed);
    Queue(console, {Key(Key_Enter)});
    EXPECT_EQ(Run(Application_Menu(), 1, 2), std::make_pair(1, 2));
}

TEST_F(Run_Menu, Esc_Can_Be_Made_Inert) {
    struct Case {
        const char* Name;
        // A plain function pointer is enough, as the lambdas capture nothing and reach the
        // settings through menu::State.
        void (*Setup)();
    } cases[] = {
        {"Esc not allowed", [] { menu::State.Menu_Esc_Allowed = false; }},
        {"a key hook turning Esc into 0",
         [] {
             // The hook gets the key by reference, and the menu acts on what the hook leaves in
             // it. No_Key makes the menu go on to the next key.
             menu::State.Menu_Key_Hook = [](keys::Key& key, std::uint8_t, std::uint8_t) {
                 if (key == Key_Esc) key = keys::No_Key;
             };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Start_Ups();
        Use_Application_Settings();
        c.Setup();
        // Esc is tried in Race's drop-down and again on Analysis. If either one worked, the run
        // would end with main pick 0 and keys left over.
        Queue(console, {Key(Key_Esc), Key(Key_Right), Key(Key_Esc), Key(Key_Enter)});
        EXPECT_EQ(Run(Application_Menu(), 1, 1), std::make_pair(2, 0));
    }
}

TEST_F(Run_Menu, The_Key_Hook_Sees_Every_Key_With_Main_And_Sub_Or_0_On_The_Bar) {
    std::vector<std::tuple<keys::Key, int, int>> calls;
    // Without this the fourth key, Esc, would end the run, and the calls for the last two keys
    // would be missing.
    menu::State.Menu_Esc_Leaves = false;
    menu::State.Menu_Key_Hook = [&](keys::Key& key, std::uint8_t main, std::uint8_t sub) {
        // The key is recorded before it is changed, so the list holds x and not the Enter it
        // becomes.
        calls.emplace_back(key, main, sub);
        if (key == 'x') key = Key_Enter;
    };
    // Up in Race's drop-down; Right to Analysis, dropped with nothing to show; Left back;
    // Esc closes the drop-down; Right on the bar; x, which the hook makes Enter.
    Queue(console,
          {Key(Key_Up), Key(Key_Right), Key(Key_Left), Key(Key_Esc), Key(Key_Right), Key('x')});
    EXPECT_EQ(Run(Application_Menu(), 1, 3), std::make_pair(2, 0));
    // Each entry shows the place before its key acts. Up is seen at sub pick 3 and moves to 2, so
    // Right is seen at 2. Analysis reports sub 0 even in the dropped state, and Race reports 0
    // once Esc has closed its drop-down.
    const std::vector<std::tuple<keys::Key, int, int>> expected = {
        {Key_Up, 1, 3},  {Key_Right, 1, 2}, {Key_Left, 2, 0},
        {Key_Esc, 1, 2}, {Key_Right, 1, 0}, {'x', 2, 0}};
    EXPECT_EQ(calls, expected);
}

TEST_F(Run_Menu, Restore_Screen_Leaves_The_Screen_As_It_Was_Or_Keeps_The_Menu) {
    menu::State.Menu_Restore_Screen = true;
    // Moving away and back closes and reopens the drop-down before the choice, so the restored
    // screen must also be free of what those redraws left.
    Queue(console, {Key(Key_Down), Key(Key_Right), Key(Key_Left), Key(Key_Enter)});
    EXPECT_EQ(Run(Application_Menu(), 1, 1), std::make_pair(1, 2));
    // Compares every cell with the backdrop, the area of the menu included.
    EXPECT_EQ(console.Shown().Cells, before);

    // Off, as the application runs it: the bar and the drop-down of the choice stay.
    menu::State.Menu_Restore_Screen = false;
    // The first run put the backdrop back, so this one starts on the same screen and Unchanged can
    // still be used afterwards.
    Queue(console, {Key(Key_Down), Key(Key_Enter)});
    EXPECT_EQ(Run(Application_Menu(), 1, 1), std::make_pair(1, 2));
    EXPECT_EQ(console.Text(1, 3, 2), "└┬");
    EXPECT_EQ(console.Text(3, 5, 30), "► Continue with current race ◄");
    EXPECT_TRUE(Title_Highlighted(1));
    // Race's drop-down ends at row 10, so the rows from 11 on must still be the backdrop.
    EXPECT_TRUE(Unchanged(1, 11, 80, 25));
}

} // namespace
} // namespace menu_test
