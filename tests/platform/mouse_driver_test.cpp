// The one mouse driver both consoles feed: the pointer follows the reported movement and
// stays on the screen, presses are counted until asked for.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc_input.hpp"

namespace {

using platform::Mouse_Driver;
using platform::Mouse_Report;
using Action = Mouse_Report::Action;

Mouse_Report Move_To(int column, int row) {
    return {Action::Move, -1, column, row};
}

TEST(Mouse_Driver, The_Pointer_Moves_As_Reported_And_Stops_At_Every_Edge) {
    struct Case {
        const char* Name;
        int Place_Column, Place_Row;
        std::vector<Mouse_Report> Reports; // after a first report at (100, 100)
        int Column, Row;
    } cases[] = {
        {"moves by the reported difference", 40, 13, {Move_To(103, 98)}, 43, 11},
        {"left edge", 3, 13, {Move_To(90, 100)}, 1, 13},
        {"top edge", 40, 2, {Move_To(100, 95)}, 40, 1},
        {"right edge", 78, 13, {Move_To(110, 100)}, 80, 13},
        {"bottom edge", 40, 24, {Move_To(100, 110)}, 40, 25},
        {"a corner, then back in by what came after",
         2,
         2,
         {Move_To(90, 90), Move_To(93, 94)},
         4,
         5},
        {"placing is kept on the screen too", 0, 99, {}, 1, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Mouse_Driver driver;
        driver.Report(Move_To(100, 100)); // the first report only says where the hand is
        driver.Place(c.Place_Column, c.Place_Row);
        for (const auto& report : c.Reports) driver.Report(report);
        EXPECT_EQ(driver.Read().Column, c.Column);
        EXPECT_EQ(driver.Read().Row, c.Row);
    }
}

TEST(Mouse_Driver, Presses_Are_Counted_Until_Asked_And_Buttons_Held_Until_Released) {
    Mouse_Driver driver;
    driver.Report({Action::Press, platform::Left_Button, 5, 5});
    driver.Report({Action::Release, platform::Left_Button, 5, 5});
    EXPECT_EQ(driver.Read().Buttons, 0);
    EXPECT_TRUE(driver.Button_Presses(platform::Left_Button)) << "a click over before the ask";
    EXPECT_FALSE(driver.Button_Presses(platform::Left_Button)) << "asked once, forgotten";
    EXPECT_FALSE(driver.Button_Presses(platform::Right_Button));

    driver.Report({Action::Press, platform::Right_Button, 5, 5});
    driver.Report({Action::Press, platform::Left_Button, 5, 5});
    EXPECT_EQ(driver.Read().Buttons, 3);
    driver.Report({Action::Release, platform::Right_Button, 5, 5});
    EXPECT_EQ(driver.Read().Buttons, 1);
    driver.Report({Action::Release, -1, 5, 5}); // a release that names no button: all up
    EXPECT_EQ(driver.Read().Buttons, 0);
    driver.Report({Action::Press, -1, 5, 5}); // a middle button: not ours
    EXPECT_EQ(driver.Read().Buttons, 0);
    EXPECT_TRUE(driver.Button_Presses(platform::Right_Button));
}

// Mouse reports behind a waiting key stay behind it.
TEST(Pc_Input, Mouse_Reports_Reach_The_Driver_In_Order_With_The_Keys) {
    platform::Pc_Input input;
    input.Driver().Report(Move_To(100, 100));
    input.Mouse(Move_To(105, 100));
    input.Key_Byte('k');
    input.Mouse(Move_To(105, 104));
    EXPECT_EQ(input.Read_Mouse().Column, 45);
    EXPECT_EQ(input.Read_Mouse().Row, 13) << "the move after the key is not seen yet";
    EXPECT_EQ(input.Take_Key_Byte(), 'k');
    EXPECT_EQ(input.Read_Mouse().Row, 17);
    EXPECT_FALSE(input.Key_Waiting());
}

} // namespace
