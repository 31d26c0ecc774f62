// Read_Key on the virtual console: folding of extended keys, dropped keys, the idle hook,
// mouse movement from the centre and button repeat.
#include <gtest/gtest.h>

#include "keys/keys.hpp"
#include "platform/virtual_console.hpp"

namespace {

using platform::Virtual_Console;

class Read_Key : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Install(console);
        keys::Init_Keyboard();
        keys::Set_Idle_Hook([this] { ++idle_calls; });
    }
    Virtual_Console console;
    int idle_calls = 0;
};

TEST_F(Read_Key, Extended_Keys_Fold_To_128_Plus_Scan_Code_Or_Are_Dropped) {
    struct Case {
        int Scan;
        int Code; // -1: dropped
    } cases[] = {
        {15, 143},  {16, 144},  {25, 153},  {26, -1},   {29, -1},   {30, 158},  {38, 166},
        {39, -1},   {43, -1},   {44, 172},  {50, 178},  {51, -1},   {58, -1},   {59, 187},
        {68, 196},  {69, -1},   {70, -1},   {71, 199},  {72, 200},  {73, 201},  {74, -1},
        {75, 203},  {76, -1},   {77, 205},  {78, -1},   {79, 207},  {83, 211},  {115, 243},
        {116, 244}, {127, 255}, {128, 134}, {133, 139}, {137, 143}, {140, 146}, {141, -1},
        {255, -1},  {0, -1},    {3, -1},    {14, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keys::Extended_Code(static_cast<std::uint8_t>(c.Scan)), c.Code)
            << "scan " << c.Scan;
    }
}

TEST_F(Read_Key, Ordinary_And_Extended_Codes_Are_Told_Apart_By_The_Flag) {
    console.Type("a");
    console.Scan(72);  // Up
    console.Byte(200); // the character 200, typed with Alt and the keypad
    console.Scan(68);  // F10
    console.Key(keys::Key_Enter);

    EXPECT_EQ(keys::Read_Key(), 'a');
    EXPECT_FALSE(keys::State.Last_Key_Extended);
    EXPECT_EQ(keys::Read_Key(), keys::Key_Up);
    EXPECT_TRUE(keys::State.Last_Key_Extended);
    const keys::Key typed = keys::Read_Key();
    EXPECT_EQ(typed, keys::Key{200});
    EXPECT_NE(typed, keys::Key_Up);
    EXPECT_FALSE(keys::State.Last_Key_Extended);
    EXPECT_EQ(keys::Read_Key(), keys::Key_F10);
    EXPECT_TRUE(keys::State.Last_Key_Extended);
    EXPECT_EQ(keys::Read_Key(), keys::Key_Enter);
}

TEST_F(Read_Key, A_Dropped_Key_Is_Skipped_Without_The_Idle_Hook) {
    console.Scan(3);  // Ctrl-2: dropped
    console.Scan(74); // dropped too
    console.Type("x");
    EXPECT_EQ(keys::Read_Key(), 'x');
    EXPECT_EQ(idle_calls, 1); // only the pass that found the first key waiting
}

TEST_F(Read_Key, The_Idle_Hook_Runs_At_Every_Pass_While_Waiting) {
    // A mouse nudge too small to count wakes the reader without giving a code.
    console.Then([](Virtual_Console& c) { c.Move_Mouse(1, 0); });
    console.Then([](Virtual_Console& c) { c.Type("k"); });
    EXPECT_EQ(keys::Read_Key(), 'k');
    EXPECT_EQ(idle_calls, 3);
    EXPECT_EQ(console.Wait_Count(), 2);
}

TEST_F(Read_Key, Mouse_Movement_Is_Measured_From_The_Centre_Against_The_Steps) {
    keys::State.Mouse_Step_Columns = 4; // as the menu sets it
    struct Case {
        int Columns, Rows;
        keys::Key Code; // No_Key: nothing, the key after it comes instead
    } cases[] = {
        {0, -2, keys::Key_Mouse_Up},   {0, 2, keys::Key_Mouse_Down},
        {0, 1, keys::No_Key},          {0, -1, keys::No_Key},
        {4, 0, keys::No_Key},          {-4, 0, keys::No_Key},
        {5, 0, keys::Key_Mouse_Right}, {-5, 0, keys::Key_Mouse_Left},
        {9, 3, keys::Key_Mouse_Down}, // rows are looked at first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Columns << "," << c.Rows);
        console.Move_Mouse(c.Columns, c.Rows);
        console.Type("n");
        const keys::Key first = keys::Read_Key();
        if (c.Code != keys::No_Key) {
            EXPECT_EQ(first, c.Code);
            EXPECT_TRUE(keys::State.Last_Key_Extended);
            // The waiting key stays for the next call, which centres the pointer again.
            EXPECT_EQ(keys::Read_Key(), 'n');
        } else {
            EXPECT_EQ(first, 'n');
        }
    }
}

TEST_F(Read_Key, A_Held_Button_Repeats_Every_200_Ms_And_Both_Buttons_Give_Nothing) {
    console.Press_Button(platform::Left_Button);
    EXPECT_EQ(keys::Read_Key(), keys::Key_Left_Button);
    EXPECT_EQ(keys::Read_Key(), keys::Key_Left_Button);
    EXPECT_EQ(console.Delays(), (std::vector<int>{200, 200}));
    console.Press_Button(platform::Right_Button); // both held
    console.Type("b");
    EXPECT_EQ(keys::Read_Key(), 'b');
    console.Release_Button(platform::Left_Button);
    EXPECT_EQ(keys::Read_Key(), keys::Key_Right_Button);
    console.Release_Button(platform::Right_Button);
    console.Type("c");
    EXPECT_EQ(keys::Read_Key(), 'c');
}

// A quick tap, a touchpad or a fast terminal: press and release are both in before the
// reader looks. Each is one click, never lost and never repeated; both buttons tapped
// together are no button code, like both held.
TEST_F(Read_Key, A_Press_And_Release_In_One_Read_Is_One_Click) {
    console.Press_Button(platform::Left_Button);
    console.Release_Button(platform::Left_Button);
    console.Type("a");
    console.Press_Button(platform::Right_Button);
    console.Release_Button(platform::Right_Button);
    console.Type("b");
    console.Press_Button(platform::Left_Button);
    console.Press_Button(platform::Right_Button);
    console.Release_Button(platform::Left_Button);
    console.Release_Button(platform::Right_Button);
    console.Type("c");
    EXPECT_EQ(keys::Read_Key(), keys::Key_Left_Button);
    EXPECT_EQ(keys::Read_Key(), 'a');
    EXPECT_EQ(keys::Read_Key(), keys::Key_Right_Button);
    EXPECT_EQ(keys::Read_Key(), 'b');
    EXPECT_EQ(keys::Read_Key(), 'c');
    EXPECT_TRUE(console.Delays().empty()) << "a finished click has no repeat to wait for";
}

TEST_F(Read_Key, A_Movement_Replaces_A_Button_Found_In_The_Same_Pass) {
    console.Press_Button(platform::Left_Button);
    console.Move_Mouse(0, 3);
    EXPECT_EQ(keys::Read_Key(), keys::Key_Mouse_Down);
}

TEST_F(Read_Key, Without_A_Mouse_Nothing_Comes_From_It) {
    console.Set_Mouse_Installed(false);
    keys::Init_Keyboard();
    EXPECT_FALSE(keys::State.Mouse_Present);
    console.Move_Mouse(0, 5);
    console.Press_Button(platform::Left_Button);
    console.Type("z");
    EXPECT_EQ(keys::Read_Key(), 'z');
    keys::Hide_Mouse_Pointer();
    EXPECT_FALSE(console.Mouse_Hidden());
}

} // namespace
