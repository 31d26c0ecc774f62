// What the pick list draws: the box where the settings put it, items under and not under
// the bar, hot letters, long texts cut to the text column, the scroll marks.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "support/bounded_string.hpp"
#include "tests/common/console_test_helpers.hpp"
#include "tests/picklist/pick_list_fixture.hpp"

namespace picklist_test {
namespace {

using console_test::Attr_Runs;
using console_test::Attrs;
using console_test::Repeat;
using Pick_List_Drawing = Pick_List_Test;

// Both displays get the same box and differ only in attributes. The box is six cells wider than
// its text column: two borders, the bar's two marks, the tag mark and a blank, here 11 + 6 = 17.
TEST_F(Pick_List_Drawing, Default_Settings_Centre_A_Box_At_Row_7_In_The_Colours_Of_The_Display) {
    struct Case {
        int Video_Mode;
        int Border, Selected, Normal, Hot;
    } cases[] = {
        {platform::Colour_Text_Mode, 0x1E, 0x4F, 0x17, 0x1F},
        {platform::Monochrome_Text_Mode, 0x0F, 0x0F, 0x07, 0x0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Video_Mode);
        // The mode found has to be set before Start_Up, because the default colours follow it.
        // SetUp has already run the start-ups once, so each case runs them again.
        console.Set_Video_Mode_Found(c.Video_Mode);
        Start_Up();
        console.Set_Video_Mode(c.Video_Mode);
        // Pick returns only when a key ends the list, so the Enter is queued first. The box stays
        // on the screen afterwards, where the checks read it.
        Script({keys::Key_Enter});
        // The longest item has 10 characters: W = 11, the box 17 columns from column 31.
        Pick({"Apple", "berry", "Cherry pie"});

        EXPECT_EQ(console.Text(31, 7, 17), "┌" + Repeat("─", 15) + "┐");
        EXPECT_EQ(console.Text(31, 8, 17), "│►  Apple      ◄│");
        EXPECT_EQ(console.Text(31, 9, 17), "│   berry       │");
        EXPECT_EQ(console.Text(31, 10, 17), "│   Cherry pie  │");
        EXPECT_EQ(console.Text(31, 11, 17), "└" + Repeat("─", 15) + "┘");
        EXPECT_EQ(console.Text(30, 8, 1), " ");
        EXPECT_EQ(console.Text(48, 8, 1), " ");

        EXPECT_EQ(Attrs(console, 31, 7, 17), Attr_Runs({{17, c.Border}}));
        // The row under the bar is one run from mark to mark: the capital A of "Apple" gets no hot
        // colour there.
        EXPECT_EQ(Attrs(console, 31, 8, 17),
                  Attr_Runs({{1, c.Border}, {15, c.Selected}, {1, c.Border}}));
        // "berry" has no capital, so no hot letter; the C of "Cherry pie" is one.
        EXPECT_EQ(Attrs(console, 31, 9, 17),
                  Attr_Runs({{1, c.Border}, {15, c.Normal}, {1, c.Border}}));
        // Bar mark, tag mark and blank come before the C in column 35. The 11 cells after it are
        // the other 10 of the text column and the right mark.
        EXPECT_EQ(
            Attrs(console, 31, 10, 17),
            Attr_Runs({{1, c.Border}, {3, c.Normal}, {1, c.Hot}, {11, c.Normal}, {1, c.Border}}));
        EXPECT_EQ(Attrs(console, 31, 11, 17), Attr_Runs({{17, c.Border}}));
        EXPECT_EQ(picklist::State.Pick_Chosen, 1);
    }
}

TEST_F(Pick_List_Drawing, The_Box_Goes_Where_The_Settings_Put_It) {
    std::vector<std::string> three = {"Apple", "berry", "Cherry pie"};
    // These names lack the blanks that Runners adds, so the longest is "November" with 8
    // characters: W = 9, the box 15 columns from 32 to 46.
    std::vector<std::string> names_15(Names.begin(), Names.begin() + 15);
    std::vector<std::string> names_20(Names.begin(), Names.begin() + 20);
    struct Case {
        const char* Name;
        // The two form entry cases ignore the argument and set up the list through the
        // application's own function.
        std::function<void(picklist::Settings&)> Set;
        std::vector<std::string> Items;
        int Item_Length;
        // Corners count from 1 and are inclusive: 31 to 47 makes 17 columns, and 7 to 11 leaves
        // three item rows between the edges.
        int X1, Y1, X2, Y2;
        // True when items remain below the last visible row. With 20 names from row 20 the bottom
        // edge takes row 25, rows 21 to 24 show four items and 16 stay hidden.
        bool More;
    } cases[] = {
        {"defaults", [](auto&) {}, three, 36, 31, 7, 47, 11, false},
        {"ten rows unless told", [](auto&) {}, names_15, 36, 32, 7, 46, 18, true},
        {"fewer items than rows", [](auto& s) { s.Visible_Rows = 12; }, three, 36, 31, 7, 47, 11,
         false},
        {"left edge", [](auto& s) { s.List_Column = 10; }, three, 36, 10, 7, 26, 11, false},
        {"right edge",
         [](auto& s) {
             // With Column_Is_Left off, List_Column places the right border, so the left one lands
             // on 60 - 17 + 1 = 44.
             s.List_Column = 60;
             s.Column_Is_Left = false;
         },
         three, 36, 44, 7, 60, 11, false},
        {"item width given", [](auto& s) { s.Item_Width = 20; }, three, 36, 27, 7, 52, 11, false},
        {"rows clipped at the screen's foot",
         [](auto& s) {
             s.List_Row = 20;
             s.Visible_Rows = 12;
         },
         names_20, 36, 32, 20, 46, 25, true},
        // Too low for any item row: the box is lifted so one row and the bottom edge fit.
        {"top edge on the last row", [](auto& s) { s.List_Row = 25; }, three, 36, 31, 23, 47, 25,
         true},
        // The widest text column that fits: 74, a box of all 80 columns.
        {"item too wide for the screen",
         [](auto&) {},
         {"A" + std::string(79, 'x')},
         80,
         1,
         7,
         80,
         9,
         false},
        {"form entry, 8 runners", [](auto&) { Use_Form_Entry_Settings(); }, Runners(8), 36, 4, 10,
         44, 19, false},
        {"form entry, 20 runners", [](auto&) { Use_Form_Entry_Settings(); }, Runners(20), 36, 4, 10,
         44, 23, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Settings outlast a call to Pick, so the defaults come back first. In the other order
        // Init_Pick_List would undo the case's change.
        picklist::Init_Pick_List();
        c.Set(picklist::State.Pick_Settings);
        console.Set_Video_Mode(platform::Colour_Text_Mode);
        Script({keys::Key_Enter});
        Pick(c.Items, c.Item_Length);

        EXPECT_EQ(console.Text(c.X1, c.Y1, 1), "┌");
        EXPECT_EQ(console.Text(c.X2, c.Y1, 1), "┐");
        EXPECT_EQ(console.Text(c.X1, c.Y2, 1), "└");
        EXPECT_EQ(console.Text(c.X2, c.Y2, 1), "┘");
        EXPECT_EQ(console.Text(c.X1 + 1, c.Y1 + 1, 1), "►");
        EXPECT_EQ(console.Text(c.X2 - 1, c.Y1 + 1, 1), "◄");
        EXPECT_EQ(console.Text(c.X2, c.Y2 - 1, 1), c.More ? "↓" : "│");
    }
}

TEST_F(Pick_List_Drawing, Eight_Runners_Fill_Rows_10_To_19_In_The_Form_Entry_Colours) {
    Use_Form_Entry_Settings();
    // The runners' texts as the application holds them: 40 slots of 36 characters.
    std::array<support::Bounded_String<36>, 40> pick_texts;
    for (int i = 0; i < 8; ++i)
        pick_texts[static_cast<std::size_t>(i)] = Runners(8)[static_cast<std::size_t>(i)];
    Script({keys::Key_Enter});
    // The count is passed by hand because only 8 of the 40 slots hold a runner; the fixture's Pick
    // would pass the size of its whole vector.
    picklist::Pick_From_List(pick_texts, 36, 8);

    const std::string edge = Repeat("─", 39);
    EXPECT_EQ(console.Text(4, 10, 41), "┌" + edge + "┐");
    EXPECT_EQ(console.Text(4, 11, 41), "│►  " + Shown("Alpha") + "◄│");
    for (int i = 2; i <= 8; ++i) {
        EXPECT_EQ(console.Text(4, 10 + i, 41),
                  "│   " + Shown(Names[static_cast<std::size_t>(i - 1)]) + " │")
            << i;
        // The 39 cells form one run because the hot letter has the colour of the rest in these
        // settings, so the capitals do not split it.
        EXPECT_EQ(Attrs(console, 4, 10 + i, 41), Attr_Runs({{1, 0x4E}, {39, 0x4F}, {1, 0x4E}}))
            << i;
    }
    EXPECT_EQ(console.Text(4, 19, 41), "└" + edge + "┘");
    EXPECT_EQ(Attrs(console, 4, 11, 41), Attr_Runs({{1, 0x4E}, {39, 0x1F}, {1, 0x4E}}));
    EXPECT_EQ(console.Text(4, 20, 41), std::string(41, ' '));
    // All runners fit: the right border is plain all the way down.
    for (int y = 11; y <= 18; ++y) EXPECT_EQ(console.Text(44, y, 1), "│") << y;
}

TEST_F(Pick_List_Drawing, Twenty_Runners_Scroll_With_Marks_In_The_Right_Border) {
    Use_Form_Entry_Settings();
    // Rows 11 and 22 are the first and last of the 12 item rows. A scroll mark replaces the border
    // character there but keeps the border's attribute.
    auto marks = [this](const char* up, const char* down) {
        EXPECT_EQ(console.Text(44, 11, 1), up);
        EXPECT_EQ(console.Text(44, 22, 1), down);
        EXPECT_EQ(console.Attr(44, 11), 0x4E);
        EXPECT_EQ(console.Attr(44, 22), 0x4E);
    };
    auto top_row_shows = [this](int runner) {
        EXPECT_EQ(console.Text(8, 11, 35), Shown(Names[static_cast<std::size_t>(runner - 1)]));
    };
    // Checks and keys share one queue, fed at the waits inside Pick below. A check therefore sees
    // the screen as the keys queued before it left it.
    console.Then([&](Virtual_Console&) {
        SCOPED_TRACE("at the start");
        marks("│", "↓");
        top_row_shows(1);
    });
    // Eleven steps take the bar from runner 1 to runner 12 on row 22, still without scrolling.
    Script({keys::Key_Down, keys::Key_Down, keys::Key_Down, keys::Key_Down, keys::Key_Down,
            keys::Key_Down, keys::Key_Down, keys::Key_Down, keys::Key_Down, keys::Key_Down,
            keys::Key_Down});
    console.Then([&](Virtual_Console& c) {
        SCOPED_TRACE("bar on the last visible row");
        marks("│", "↓");
        top_row_shows(1);
        EXPECT_EQ(c.Text(5, 22, 1), "►");
    });
    // The twelfth step brings in runner 13 at the bottom, so the top row shows runner 13 - 12 + 1
    // = 2.
    Script({keys::Key_Down});
    console.Then([&](Virtual_Console& c) {
        SCOPED_TRACE("scrolled by one");
        marks("↑", "↓");
        top_row_shows(2);
        EXPECT_EQ(c.Text(5, 22, 1), "►");
        EXPECT_EQ(c.Text(5, 21, 1), " ");
    });
    // The last page starts at runner 20 - 12 + 1 = 9.
    Script({keys::Key_End});
    console.Then([&](Virtual_Console& c) {
        SCOPED_TRACE("the last runner visible");
        marks("↑", "│");
        top_row_shows(9);
        EXPECT_EQ(c.Text(8, 22, 5), "Tango");
    });
    // A list longer than its rows does not wrap, so Down on the last runner changes nothing and
    // Home alone brings the top back.
    Script({keys::Key_Down, keys::Key_Home});
    console.Then([&](Virtual_Console&) {
        SCOPED_TRACE("back at the top");
        marks("│", "↓");
        top_row_shows(1);
    });
    Script({keys::Key_Enter});
    Pick(Runners(20));
    EXPECT_EQ(picklist::State.Pick_Chosen, 1);
}

TEST_F(Pick_List_Drawing, A_Thirty_Character_Name_Marked_Done_Is_Cut_To_35_Columns) {
    Use_Form_Entry_Settings();
    const std::string name = "Abcdefghijklmnopqrstuvwxyzabcd";
    // The expected strings rest on this length: 30 + 6 for " -Done" is 36, one more than the text
    // column, so just the final e is lost.
    ASSERT_EQ(name.size(), 30u);
    // The first row is checked here under the bar and again after Down without it; both must cut
    // at the same column.
    console.Then(
        [&](Virtual_Console& c) { EXPECT_EQ(c.Text(5, 11, 39), "►  " + name + " -Don◄"); });
    Script({keys::Key_Down, keys::Key_Enter});
    Pick({Done(name), Done("Bravo")});
    EXPECT_EQ(console.Text(4, 11, 41), "│   " + name + " -Don │");
    EXPECT_EQ(console.Text(4, 12, 41),
              "│►  " + std::string("Bravo -Done") + std::string(24, ' ') + "◄│");
}

TEST_F(Pick_List_Drawing, Hot_Letters_Come_From_The_Whole_Text_But_Stay_Inside_The_Text_Column) {
    auto& s = picklist::State.Pick_Settings;
    // A given width is used as it is, without the extra column a measured one gets: 8 + 6 = 14.
    s.Item_Width = 8;
    s.List_Column = 10;
    // Box from column 10 to 23; the text column is 14..21.
    Script({keys::Key_Enter});
    Pick({"Alpha", "bravo -Done", "lowercase Beyond"});
    EXPECT_EQ(console.Text(10, 8, 14), "│►  Alpha   ◄│");
    // No capital in the name: the D of the suffix is its hot letter.
    EXPECT_EQ(console.Text(10, 9, 14), "│   bravo -D │");
    // The D is the eighth character, in column 21, behind ten normal cells from column 11.
    EXPECT_EQ(Attrs(console, 11, 9, 12), Attr_Runs({{10, 0x17}, {1, 0x1F}, {1, 0x17}}));
    // The capital at position 11 lies past the 8 columns: nothing of it is drawn, the
    // border and the cells beyond the box stay as they were.
    EXPECT_EQ(console.Text(10, 10, 15), "│   lowercas │ ");
    EXPECT_EQ(Attrs(console, 11, 10, 12), Attr_Runs({{12, 0x17}}));
    // Column 24 is where the B would fall, 14 + 10, just right of the box.
    EXPECT_EQ(console.Attr(24, 10), 0x07);
}

TEST_F(Pick_List_Drawing, Tags_Show_Their_Mark_And_Are_Cleared_By_The_Next_Call) {
    // Space leaves the bar where it is, so two Downs lead from item 1 to item 3.
    Script({' ', keys::Key_Down, keys::Key_Down, ' ', keys::Key_Enter});
    Pick({"Apple", "berry", "Cherry pie"});
    EXPECT_EQ(console.Text(31, 8, 17), "│ √ Apple       │");
    EXPECT_EQ(console.Text(31, 10, 17), "│►√ Cherry pie ◄│");
    EXPECT_EQ(console.Text(31, 9, 17), "│   berry       │");
    EXPECT_EQ(picklist::State.Pick_Tags, picklist::Tag_Set().set(1).set(3));

    Script({keys::Key_Enter});
    Pick({"Apple", "berry", "Cherry pie"});
    EXPECT_EQ(console.Text(31, 8, 17), "│►  Apple      ◄│");
    EXPECT_EQ(console.Text(31, 10, 17), "│   Cherry pie  │");
    EXPECT_TRUE(picklist::State.Pick_Tags.none());
}

TEST_F(Pick_List_Drawing, Counts_Outside_The_List_Are_Kept_Within_It) {
    console.Type("x"); // would be read if the list ran
    const auto before = console.Shown().Cells;
    picklist::Pick_From_List(std::vector<std::string>{"Apple"}, 36, 0);
    EXPECT_EQ(console.Shown().Cells, before);
    EXPECT_EQ(picklist::State.Pick_Chosen, 0);
    EXPECT_EQ(picklist::State.Pick_Last_Key, 0);

    // More items asked for than given: only those given are shown.
    Script({keys::Key_End, keys::Key_Enter});
    // The 9 is cut to 2: End stops at item 2, and the bottom edge is on row 10, below items on
    // rows 8 and 9.
    picklist::Pick_From_List(std::vector<std::string>{"Apple", "Bravo"}, 36, 9);
    EXPECT_EQ(picklist::State.Pick_Chosen, 2);
    EXPECT_EQ(console.Text(34, 10, 1), "└");
}

} // namespace
} // namespace picklist_test
