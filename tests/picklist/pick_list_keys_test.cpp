// The pick list's key loop: moving the bar with keys and the mouse, paging, the letter
// jump, the keys that end the list, tags, and the key hook.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/picklist/pick_list_fixture.hpp"

namespace picklist_test {
namespace {

using Pick_List_Keys = Pick_List_Test;
using namespace keys;

struct Move_Case {
    int Runners;
    std::vector<keys::Key> Steps;
    int Chosen;
    int Top; // the runner on the first visible row
};

std::string Describe(const Move_Case& c) {
    std::string out = std::to_string(c.Runners) + " runners, steps";
    for (const keys::Key step : c.Steps) out += " " + (testing::Message() << step).GetString();
    return out;
}

TEST_F(Pick_List_Keys, The_Bar_Moves_Pages_And_Jumps_With_The_Form_Entry_Settings) {
    const std::vector<keys::Key> down_7(7, Key_Down), down_8(8, Key_Down), down_12(12, Key_Down);
    const std::vector<keys::Key> mouse_7(7, Key_Mouse_Down), mouse_8(8, Key_Mouse_Down);
    auto then = [](std::vector<keys::Key> steps, const std::vector<keys::Key>& more) {
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    const Move_Case cases[] = {
        // All 8 fit: the keys wrap round, the mouse never does.
        {8, down_7, 8, 1},
        {8, down_8, 1, 1},
        {8, {Key_Up}, 8, 1},
        {8, then(down_7, {Key_Up}), 7, 1},
        {8, mouse_7, 8, 1},
        {8, mouse_8, 8, 1},
        {8, {Key_Mouse_Up}, 1, 1},
        {8, then(down_7, {Key_Mouse_Down, Key_Mouse_Up}), 7, 1},
        {8, {Key_End}, 8, 1},
        {8, {Key_End, Key_Home}, 1, 1},
        {8, {Key_PgDn}, 8, 1},
        {8, {Key_Down, Key_Down, Key_PgUp}, 1, 1},
        {8, {Key_PgDn, Key_PgDn, Key_Up}, 7, 1},
        // 20 in 12 rows: no wrapping, the list scrolls instead.
        {20, {Key_Up}, 1, 1},
        {20, {Key_Mouse_Up}, 1, 1},
        {20, down_12, 13, 2},
        {20, std::vector<keys::Key>(12, Key_Mouse_Down), 13, 2},
        {20, {Key_End}, 20, 9},
        {20, {Key_End, Key_Down}, 20, 9},
        {20, {Key_End, Key_Mouse_Down}, 20, 9},
        {20, then(std::vector<keys::Key>{Key_End}, std::vector<keys::Key>(11, Key_Up)), 9, 9},
        {20, then(std::vector<keys::Key>{Key_End}, std::vector<keys::Key>(12, Key_Up)), 8, 8},
        {20, {Key_End, Key_Home}, 1, 1},
        {20, {Key_PgDn}, 13, 9},
        {20, {Key_PgDn, Key_PgDn}, 20, 9},
        {20, {Key_PgDn, Key_PgDn, Key_PgDn}, 20, 9},
        {20, {Key_PgDn, Key_PgDn, Key_PgUp}, 8, 1},
        {20, {Key_Down, Key_PgUp}, 1, 1},
        {26, {Key_PgDn}, 13, 13},
        {26, {Key_PgDn, Key_PgDn}, 25, 15},
        {26, {Key_PgDn, Key_PgDn, Key_PgUp}, 13, 3},
        // Letter jumps beyond the visible rows scroll the found runner to the top, as far
        // as the end of the list allows.
        {26, {'n'}, 14, 14},
        {26, {'Z'}, 26, 15},
        {26, {'z', 'a'}, 1, 1},
        {26, {'e'}, 5, 1},
        {26, {Key_End, 'o'}, 15, 15},
        {26, {Key_End, 'c'}, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c));
        picklist::Init_Pick_List();
        Use_Form_Entry_Settings();
        Script(c.Steps);
        Script({Key_Enter});
        Pick(Runners(c.Runners));

        EXPECT_EQ(picklist::State.Pick_Chosen, c.Chosen);
        EXPECT_EQ(picklist::State.Pick_Last_Key, Key_Enter);
        EXPECT_EQ(console.Text(8, 11, 35), Shown(Names[static_cast<std::size_t>(c.Top - 1)]));
        // Exactly one bar, on the chosen runner's row.
        const int rows = std::min(c.Runners, 12);
        for (int y = 11; y < 11 + rows; ++y) {
            EXPECT_EQ(console.Text(5, y, 1), y == 11 + c.Chosen - c.Top ? "►" : " ") << "row " << y;
        }
    }
}

// Typed characters with the codes of the cursor keys, the mouse and the end keys (╚ 200
// Up, ╨ 208 Down, ─ 196 F10, à 133 the left button) are no letters: the bar stays and the
// list goes on to the Enter after them, with the default and the form entry's end keys.
TEST_F(Pick_List_Keys, Characters_Of_The_Cursor_Keys_Codes_Neither_Move_Nor_End_The_List) {
    std::vector<keys::Key> typed;
    for (int code = 128; code <= 255; ++code)
        typed.push_back(keys::Key(static_cast<std::uint8_t>(code)));
    for (const bool form_entry : {false, true}) {
        SCOPED_TRACE(form_entry ? "form entry settings" : "defaults");
        picklist::Init_Pick_List();
        if (form_entry) Use_Form_Entry_Settings();
        Script({Key_Down});
        Script(typed);
        Script({Key_Enter});
        Pick(Runners(20));
        EXPECT_EQ(picklist::State.Pick_Last_Key, Key_Enter);
        EXPECT_EQ(picklist::State.Pick_Chosen, 2);
    }
}

// A tap (press and release both in before the list looks) is a click all the same: the
// left button ends the list by its default end keys, the right one as Esc does.
TEST_F(Pick_List_Keys, A_Tap_Of_Either_Button_Is_One_Click) {
    for (const int button : {platform::Left_Button, platform::Right_Button}) {
        SCOPED_TRACE(button);
        picklist::Init_Pick_List();
        Script({Key_Down});
        console.Then([button](Virtual_Console& c) {
            c.Press_Button(button);
            c.Release_Button(button);
        });
        Pick(Runners(5));
        EXPECT_EQ(picklist::State.Pick_Last_Key,
                  button == platform::Left_Button ? Key_Left_Button : Key_Right_Button);
        EXPECT_EQ(picklist::State.Pick_Chosen, 2);
        EXPECT_TRUE(console.Script_Empty());
    }
}

TEST_F(Pick_List_Keys, A_Letter_Jumps_To_The_Next_Item_With_That_First_Capital) {
    const std::vector<std::string> items = {
        "Alpha", "Romeo", "bravo -Done", "Delta", "Rocket", "red Rum", "zulu",
    };
    struct Case {
        std::vector<keys::Key> Steps;
        int Chosen;
    } cases[] = {
        {{'r'}, 2},
        {{'R'}, 2},
        {{'r', 'r'}, 5},
        {{'r', 'r', 'r'}, 6},      // "red Rum" by its later capital
        {{'r', 'r', 'r', 'r'}, 2}, // on from item 1 after the last
        {{'d'}, 3},                // a name without capitals, by the D of " -Done"
        {{'d', 'd'}, 4},
        {{'d', 'd', 'd'}, 3},
        {{'a'}, 1}, // only the item under the bar: nothing moves
        {{Key_Down, 'a'}, 1},
        {{'z'}, 1}, // "zulu" has no capital to be found by
        {{Key_Down, 'q'}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Steps));
        Script(c.Steps);
        Script({Key_Enter});
        Pick(items);
        EXPECT_EQ(picklist::State.Pick_Chosen, c.Chosen);
        // 7 items, the longest 11 characters: the box spans columns 31..48 from row 7.
        for (int i = 1; i <= 7; ++i) {
            EXPECT_EQ(console.Text(32, 7 + i, 1), i == c.Chosen ? "►" : " ") << "item " << i;
        }
    }
}

TEST_F(Pick_List_Keys, Esc_And_The_Right_Button_End_The_List_Only_When_Allowed) {
    struct Case {
        bool Esc_Allowed;
        keys::Key Step;
        keys::Key Last_Key;
    } cases[] = {
        {true, Key_Esc, Key_Esc},
        {true, Key_Right_Button, Key_Right_Button},
        {false, Key_Esc, Key_Enter},
        {false, Key_Right_Button, Key_Enter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Esc_Allowed << " " << c.Step);
        picklist::State.Pick_Settings.Esc_Allowed = c.Esc_Allowed;
        Script({Key_Down, c.Step, Key_Enter});
        Pick(Runners(5));
        EXPECT_EQ(picklist::State.Pick_Last_Key, c.Last_Key);
        EXPECT_EQ(picklist::State.Pick_Chosen, 2);
        if (c.Last_Key != Key_Enter) {
            // The Enter meant for an ignoring list is still waiting.
            EXPECT_EQ(keys::Read_Key(), Key_Enter);
        }
    }
}

TEST_F(Pick_List_Keys, End_Keys_And_Tag_Keys_Decide_What_Ends_And_What_Tags) {
    struct Case {
        const char* Name;
        std::function<void(picklist::Settings&)> Set;
        std::vector<keys::Key> Steps;
        keys::Key Last_Key;
        int Chosen;
        picklist::Tag_Set Tags;
    } cases[] = {
        {"the left button ends by default",
         [](auto&) {},
         {Key_Down, Key_Left_Button},
         Key_Left_Button,
         2,
         {}},
        {"F10 is no end key by default", [](auto&) {}, {Key_F10, Key_Enter}, Key_Enter, 1, {}},
        {"form entry: F10 ends",
         [](auto&) { Use_Form_Entry_Settings(); },
         {Key_Down, Key_F10},
         Key_F10,
         2,
         {}},
        {"form entry: the left button is ignored",
         [](auto&) { Use_Form_Entry_Settings(); },
         {Key_Left_Button, Key_Enter},
         Key_Enter,
         1,
         {}},
        {"space toggles tags",
         [](auto&) {},
         {' ', Key_Down, ' ', ' ', Key_Down, Key_Enter},
         Key_Enter,
         3,
         picklist::Tag_Set().set(1)},
        {"no tagging: space is ignored",
         [](auto& s) { s.Tagging_Allowed = false; },
         {' ', Key_Enter},
         Key_Enter,
         1,
         {}},
        {"an end key wins over a tag key",
         [](auto& s) { s.End_Keys.set(' '); },
         {Key_Down, ' '},
         ' ',
         2,
         {}},
        // A tag key is taken before letters: t tags and does not jump to Tango.
        {"other tag keys",
         [](auto& s) { s.Tag_Keys = picklist::Key_Set().set('t'); },
         {'t', ' ', Key_Enter},
         Key_Enter,
         1,
         picklist::Tag_Set().set(1)},
        // A hook may end the list by turning a key into 0 once 0 is an end key.
        {"0 as end key",
         [](auto& s) {
             s.End_Keys.set(0);
             s.Key_Hook = [](keys::Key& key, int) {
                 if (key == 'x') key = keys::No_Key;
             };
         },
         {Key_Down, 'x'},
         0,
         2,
         {}},
        // End keys are looked up before upper-casing: Q jumps, q ends.
        {"a letter as end key", [](auto& s) { s.End_Keys.set('q'); }, {'Q', 'q'}, 'q', 17, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        picklist::Init_Pick_List();
        c.Set(picklist::State.Pick_Settings);
        Script(c.Steps);
        Pick(Runners(20));
        EXPECT_EQ(picklist::State.Pick_Last_Key, c.Last_Key);
        EXPECT_EQ(picklist::State.Pick_Chosen, c.Chosen);
        EXPECT_EQ(picklist::State.Pick_Tags, c.Tags);
        EXPECT_TRUE(console.Script_Empty());
    }
}

TEST_F(Pick_List_Keys, The_Key_Hook_Sees_Every_Key_And_May_Change_It) {
    std::vector<std::pair<keys::Key, int>> seen;
    picklist::State.Pick_Settings.Key_Hook = [&seen](keys::Key& key, int current) {
        seen.emplace_back(key, current);
        if (key == 'x') key = Key_Enter;
        if (key == 'c') key = keys::No_Key; // swallowed: no jump to Charlie
        if (key == 'u') key = Key_Up;
    };
    Script({Key_Down, Key_Down, 'u', 'c', 'x'});
    Pick(Runners(5));
    EXPECT_EQ(seen, (std::vector<std::pair<keys::Key, int>>{
                        {Key_Down, 1}, {Key_Down, 2}, {'u', 3}, {'c', 2}, {'x', 2}}));
    EXPECT_EQ(picklist::State.Pick_Last_Key, Key_Enter);
    EXPECT_EQ(picklist::State.Pick_Chosen, 2);
}

TEST_F(Pick_List_Keys, Settings_Changed_By_A_Caller_Stay_And_Init_Puts_Them_Back) {
    Use_Form_Entry_Settings();
    Script({Key_F10});
    Pick(Runners(3));
    Script({Key_F10});
    Pick(Runners(3));
    EXPECT_EQ(picklist::State.Pick_Last_Key, Key_F10);
    EXPECT_EQ(console.Text(4, 10, 1), "┌");

    picklist::Init_Pick_List();
    Script({Key_F10, Key_Enter});
    Pick(Runners(3));
    EXPECT_EQ(picklist::State.Pick_Last_Key, Key_Enter);
    EXPECT_EQ(console.Text(30, 7, 1), "┌"); // centred again: W = 14, the box 20 wide
}

} // namespace
} // namespace picklist_test
