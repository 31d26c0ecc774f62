// The list presets: one call makes a whole kind of list, whatever a caller before it left.
#include "tests/picklist/pick_list_fixture.hpp"

namespace picklist_test {
namespace {

using Pick_Settings = Pick_List_Test;

TEST_F(Pick_Settings, A_Preset_Replaces_What_A_Caller_Left_And_Leaves_Colours_To_The_Display) {
    const struct {
        int Video_Mode;
        std::uint8_t Box_Foreground, Box_Background, Selected_Background;
    } displays[] = {{platform::Colour_Text_Mode, 14, 1, 4},
                    {platform::Monochrome_Text_Mode, 15, 0, 0}};
    for (const auto& d : displays) {
        SCOPED_TRACE("video mode " + std::to_string(d.Video_Mode));
        // Set before Start_Up, so that the start-ups already meet this display when the default
        // colours are chosen.
        console.Set_Video_Mode_Found(d.Video_Mode);
        Start_Up();
        auto& s = picklist::State.Pick_Settings;
        // What an earlier list left behind.
        s.List_Box_Style = 0;
        s.Column_Is_Left = false;
        s.Item_Width = 50;
        // Neither display has 3 or 5 among its box colours, so a leftover would fail the checks
        // below.
        s.Box_Foreground = 3;
        s.Box_Background = 5;
        s.Key_Hook = [](keys::Key& key, int) { key = keys::No_Key; };

        // Four fields are named here. The others must return to their defaults, with the box and
        // bar colours taken from the display.
        picklist::Use_Preset({.List_Row = 5,
                              .Normal_Foreground = 15,
                              .Esc_Allowed = false,
                              .End_Keys = {keys::Key_Enter, keys::Key_F10}});
        EXPECT_EQ(s.List_Box_Style, 1);
        EXPECT_TRUE(s.Column_Is_Left);
        EXPECT_EQ(s.Item_Width, 0);
        EXPECT_EQ(s.List_Row, 5);
        EXPECT_EQ(s.Normal_Foreground, 15);
        EXPECT_EQ(s.Box_Foreground, d.Box_Foreground);
        EXPECT_EQ(s.Box_Background, d.Box_Background);
        EXPECT_EQ(s.Selected_Background, d.Selected_Background);
        EXPECT_FALSE(s.Esc_Allowed);
        EXPECT_TRUE(s.Tagging_Allowed);
        EXPECT_TRUE(s.End_Keys.test(keys::Key_F10));
        // The given End_Keys replace the default set instead of adding to it, so the left button,
        // an end key by default, is gone.
        EXPECT_FALSE(s.End_Keys.test(keys::Key_Left_Button));
        keys::Key key = keys::Key_Enter;
        // The hook left behind would turn this Enter into No_Key; an unchanged key shows that the
        // preset replaced it.
        s.Key_Hook(key, 1);
        EXPECT_EQ(key, keys::Key_Enter);
    }
}

} // namespace
} // namespace picklist_test
