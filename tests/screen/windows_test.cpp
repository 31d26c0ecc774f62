// The window stack, shadows, saved areas, messages and the cursor on the virtual console.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/console_test_helpers.hpp"

namespace {

using platform::Virtual_Console;

// Checks that windows, messages and fills change the cells they should and that closing puts back
// what was there. The set-up starts the screen and then paints a backdrop, so that a cell not
// restored stands out. Most tests draw, look at the console, close, and compare the shown cells
// with before, the picture ahead of their own drawing; Unchanged does the same for a small
// rectangle. Opening pushes the covered cells and the cursor on the stack in screen::State, and
// closing pops the newest entry.
class Windows : public console_test::Backdrop_Test {
protected:
    void SetUp() override {
        console_test::Start_Screen(console);
        Paint_Backdrop();
    }
};

TEST_F(Windows, Shadowed_Window_Draws_Box_Inside_And_Shadow_And_Close_Restores_Every_Cell) {
    // A position of its own for the cursor, so that the close can be seen to bring it back.
    screen::Set_Cursor_Position(5, 6);
    screen::Open_Window(21, 12, 61, 14, 15, 7, 9);
    ASSERT_EQ(screen::State.Window_Count(), 1);
    EXPECT_EQ(screen::State.Window_Error, 0);

    // A reference into the stack, so it must not be used once Close_Window has popped the entry.
    const auto& saved = screen::State.Windows.back();
    EXPECT_EQ(saved.X1, 20);
    EXPECT_EQ(saved.Y1, 12);
    EXPECT_EQ(saved.X2, 61);
    EXPECT_EQ(saved.Y2, 15);
    // The saved area takes in the shadow, one column to the left and one row below: columns 20..61
    // by rows 12..15 is 42 by 4 cells.
    EXPECT_EQ(saved.Saved.size(), 42u * 4u);

    EXPECT_EQ(console.Text(21, 12, 41), "╒" + console_test::Repeat("═", 39) + "╕");
    EXPECT_EQ(console.Text(21, 13, 41), "│" + std::string(39, ' ') + "│");
    EXPECT_EQ(console.Text(21, 14, 1), "╘");
    EXPECT_EQ(console.Text(61, 14, 1), "╛");
    for (int x = 21; x <= 61; ++x) EXPECT_EQ(console.Attr(x, 13), 0x7F) << x;

    // Shadow: column 20 on rows 13..15, row 15 from column 21 to 59, in 8 on 0.
    EXPECT_TRUE(Unchanged(20, 12, 20, 12));
    for (int y = 13; y <= 15; ++y) {
        EXPECT_EQ(console.Char(20, y), 219) << y;
        EXPECT_EQ(console.Attr(20, y), 0x08) << y;
    }
    for (int x = 21; x <= 59; ++x) {
        EXPECT_EQ(console.Char(x, 15), 219) << x;
        EXPECT_EQ(console.Attr(x, 15), 0x08) << x;
    }
    // The shadow is shifted left: it ends at column 59, short of the window's right edge, and
    // there is none to the right of the window.
    EXPECT_TRUE(Unchanged(60, 15, 60, 15));
    EXPECT_TRUE(Unchanged(62, 13, 62, 13));

    // Moves and hides the cursor while the window is open, so the close has to restore both its
    // place and its shape.
    screen::Set_Cursor_Position(30, 13);
    screen::Hide_Cursor();
    screen::Close_Window();
    EXPECT_EQ(screen::State.Window_Count(), 0);
    EXPECT_EQ(console.Shown().Cells, before);
    EXPECT_EQ(console.Shown().Cursor.Column, 5);
    EXPECT_EQ(console.Shown().Cursor.Row, 6);
    EXPECT_EQ(console.Shown().Cursor.Start_Line, 6);
    EXPECT_EQ(console.Shown().Cursor.End_Line, 7);
}

TEST_F(Windows, Which_Styles_Cast_A_Shadow_And_What_They_Save) {
    // Style 9 has the corner of box style 4 and style 5 the blank one of box style 0, five less in
    // each case, plus a shadow. A shadow moves the saved left column from 10 to 9 and the saved
    // bottom row from 7 to 8; without one, the window's own edges are saved.
    struct Case {
        int X1, Style;
        int Saved_X1, Saved_Y2;
        const char* Top_Left;
        bool Shadow;
    } cases[] = {
        {10, 9, 9, 8, "╒", true},     {1, 9, 1, 7, "╒", false}, // no room on the left: no shadow
        {10, 2, 10, 7, "╔", false},   {10, 5, 9, 8, " ", true}, // border style 0 with a shadow
        {10, 219, 10, 7, "█", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Style);
        screen::Open_Window(c.X1, 3, 30, 7, 15, 1, c.Style);
        const auto& saved = screen::State.Windows.back();
        EXPECT_EQ(saved.X1, c.Saved_X1);
        EXPECT_EQ(saved.Y2, c.Saved_Y2);
        EXPECT_EQ(console.Text(c.X1, 3, 1), c.Top_Left);
        // Looks at the shadow's lower left cell, on row 8 just under the window. For a window at
        // column 1 that would be column 0, so column 1 is read instead.
        EXPECT_EQ(console.Char(c.X1 - 1 < 1 ? 1 : c.X1 - 1, 8) == 219, c.Shadow);
        screen::Close_Window();
        EXPECT_EQ(console.Shown().Cells, before);
    }
}

TEST_F(Windows, Nested_Windows_Close_Back_To_The_Screen_Before_The_First) {
    screen::Open_Window(5, 5, 40, 12, 15, 4, 9);
    // A copy of the cells with the first window up. The second window overlaps the first, so its
    // close must bring back part of that window and its shadow, not the backdrop.
    const auto between = console.Shown().Cells;
    screen::Open_Window(20, 8, 60, 20, 0, 7, 9);
    screen::Close_Window();
    EXPECT_EQ(console.Shown().Cells, between);
    screen::Close_Window();
    EXPECT_EQ(console.Shown().Cells, before);
}

TEST_F(Windows, Eleventh_Window_Is_Drawn_But_Not_Pushed) {
    // Ten windows fill the stack without an error, so the next one is the first to be refused a
    // place.
    for (int i = 0; i < 10; ++i) screen::Open_Window(2 + i, 2 + i, 30 + i, 10 + i, 15, 1, 9);
    EXPECT_EQ(screen::State.Window_Error, 0);
    screen::Open_Window(40, 3, 70, 8, 14, 2, 9);
    EXPECT_EQ(screen::State.Window_Error, screen::Error_Max_Windows);
    EXPECT_EQ(screen::State.Window_Count(), 10);
    EXPECT_EQ(console.Text(40, 3, 1), "╒");
    EXPECT_EQ(console.Attr(41, 4), 0x2E);
    // The next good operation clears the error.
    screen::Close_Window();
    EXPECT_EQ(screen::State.Window_Error, 0);
    // The close popped the tenth window, as the eleventh had no entry on the stack.
    EXPECT_EQ(screen::State.Window_Count(), 9);
}

TEST_F(Windows, Short_Memory_Pushes_Nothing) {
    console.Set_Free_Memory(100); // less than 31 x 6 cells x 2 bytes
    // The window is still drawn when its cells can't be saved, but with no entry on the stack
    // there is nothing for Close_Window to restore.
    screen::Open_Window(10, 3, 40, 7, 15, 1, 2);
    EXPECT_EQ(screen::State.Window_Error, screen::Error_No_Memory);
    EXPECT_EQ(screen::State.Window_Count(), 0);
    EXPECT_EQ(console.Text(10, 3, 1), "╔");
    // One byte short: 3 columns by 2 rows at 2 bytes a cell need 12.
    console.Set_Free_Memory(11);
    screen::Open_Window(10, 3, 12, 4, 15, 1, 2);
    EXPECT_EQ(screen::State.Window_Error, screen::Error_No_Memory);
}

TEST_F(Windows, Close_With_No_Window_Changes_Nothing) {
    screen::Set_Cursor_Position(7, 8);
    const auto cursor = console.Shown().Cursor;
    screen::Close_Window();
    EXPECT_EQ(console.Shown().Cells, before);
    EXPECT_EQ(console.Shown().Cursor, cursor);
}

TEST_F(Windows, A_Hidden_Cursor_Stays_Hidden_Across_A_Window) {
    screen::Hide_Cursor();
    screen::Open_Window(10, 3, 40, 7, 15, 1, 9);
    // Shows the cursor inside the window, so the 0 and 0 read below must come from the shape saved
    // at opening.
    screen::Normal_Cursor();
    screen::Close_Window();
    std::uint8_t column, row, start, end;
    screen::Get_Cursor(column, row, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
}

TEST_F(Windows, Cursor_Shapes_Follow_The_Screen_Kind) {
    struct Case {
        bool Colour;
        void (*Shape)();
        int Start, End;
    } cases[] = {
        {true, screen::Normal_Cursor, 6, 7}, {false, screen::Normal_Cursor, 12, 13},
        {true, screen::Block_Cursor, 0, 7},  {false, screen::Block_Cursor, 0, 13},
        {true, screen::Hide_Cursor, 0, 0},
    };
    for (const auto& c : cases) {
        screen::State.Colour_Screen = c.Colour;
        c.Shape();
        EXPECT_EQ(console.Shown().Cursor.Start_Line, c.Start);
        EXPECT_EQ(console.Shown().Cursor.End_Line, c.End);
    }
}

TEST_F(Windows, Show_Message_Waits_For_One_Key_And_Puts_The_Cells_Back) {
    // Queued first because Show_Message doesn't return until it has a key. The step runs during
    // that wait, the one moment when the message can be seen, and then types the key that ends it.
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(1, 24, 9), "Hello you");
        EXPECT_EQ(c.Attr(1, 24), 0x4F);
        c.Type("q");
    });
    keys::Key key = keys::No_Key;
    screen::Show_Message(1, 24, 15, 4, "Hello you", key);
    EXPECT_EQ(key, 'q');
    EXPECT_EQ(console.Shown().Cells, before);

    console.Type("z");
    screen::Show_Message(1, 24, 15, 4, "", key); // shows nothing, still reads one key
    EXPECT_EQ(key, 'z');
    EXPECT_EQ(console.Shown().Cells, before);
}

// A text or a box past column 80 runs on into the next row, so what it covered there must
// come back too.
TEST_F(Windows, What_Ran_On_Past_Column_80_Is_Put_Back) {
    // Six characters fit in columns 75..80 of row 10 and four run on to row 11, so cells on both
    // rows have to be saved.
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(75, 10, 6), "012345");
        EXPECT_EQ(c.Text(1, 11, 4), "6789");
        c.Type("q");
    });
    keys::Key key = keys::No_Key;
    screen::Show_Message(75, 10, 15, 4, "0123456789", key);
    EXPECT_EQ(console.Shown().Cells, before);

    // On the last row the cells past the screen are neither saved nor written.
    console.Type("q");
    // Six of the ten characters fit on row 25; the other four have no cells to go to.
    screen::Show_Message(75, 25, 15, 4, "0123456789", key);
    EXPECT_EQ(console.Shown().Cells, before);

    // A box whose right column is 85 has its right side at columns 1..5 of the next rows.
    screen::Open_Window(60, 5, 85, 8, 15, 1, 1);
    // Column 85 is column 5 of the row below. The top corner of row 5 thus shows on row 6 and the
    // bottom one of row 8 on row 9, so the saved cells must reach a row below the box.
    EXPECT_EQ(console.Text(5, 6, 1), "┐");
    EXPECT_EQ(console.Text(5, 9, 1), "┘");
    screen::Close_Window();
    EXPECT_EQ(console.Shown().Cells, before);
}

TEST_F(Windows, Fill_Area_Paints_And_Fills_The_Rectangle) {
    screen::Fill_Area(3, 4, 78, 24, 15, 0, 178);
    for (int y = 4; y <= 24; ++y) {
        // Compares character codes, with 178 given as a char, for all 76 columns from 3 to 78.
        EXPECT_EQ(console.Bytes(3, y, 76), std::string(76, char(178))) << y;
        // ASSERT stops at the first wrong cell; EXPECT could report up to 21 * 76 = 1596 of them.
        for (int x = 3; x <= 78; ++x) ASSERT_EQ(console.Attr(x, y), 0x0F);
    }
    EXPECT_TRUE(Unchanged(2, 4, 2, 4));
    EXPECT_TRUE(Unchanged(79, 24, 79, 24));
    EXPECT_TRUE(Unchanged(3, 25, 3, 25));
}

TEST_F(Windows, Write_Line_Writes_At_The_Cursor_And_Stops_Moving_Down_On_The_Last_Row) {
    screen::Goto_XY(5, 24);
    screen::Write_Line("first");
    EXPECT_EQ(console.Text(5, 24, 5), "first");
    EXPECT_EQ(console.Attr(5, 24), 0x07);
    EXPECT_EQ(console.Shown().Cursor.Column, 1);
    EXPECT_EQ(console.Shown().Cursor.Row, 25);
    screen::Write_Line("second");
    // The cursor stays on row 25 and the screen doesn't scroll, so this overwrites "second". The
    // shorter word leaves its last letter standing, hence "thirdd".
    screen::Write_Line("third");
    EXPECT_EQ(console.Text(1, 25, 6), "thirdd");
    EXPECT_EQ(console.Shown().Cursor.Column, 1);
    EXPECT_EQ(console.Shown().Cursor.Row, 25);
}

TEST_F(Windows, Restore_Video_Brings_Back_The_Mode_And_Cursor_Of_Start_Up) {
    // Hidden first, so that the normal shape afterwards can be put down to Restore_Video.
    screen::Hide_Cursor();
    screen::Restore_Video();
    EXPECT_EQ(console.Shown().Cursor.Start_Line, 6);
    EXPECT_EQ(console.Shown().Cursor.End_Line, 7);
    // Bringing back the mode also clears the screen, so the backdrop is gone from row 1.
    EXPECT_EQ(console.Row_Text(1), std::string(80, ' '));
}

TEST_F(Windows, Error_Texts) {
    // The whole strings are compared, capitals and punctuation included, so rewording one means
    // changing it here too.
    EXPECT_EQ(screen::Window_Error_Text(2), "Max Windows Exceeded");
    EXPECT_EQ(screen::Window_Error_Text(3), "Insufficient memory to create screen");
    EXPECT_EQ(screen::Window_Error_Text(13),
              "Can only save 25 screen lines - check CONST SavedLines");
    EXPECT_EQ(screen::Window_Error_Text(14), "?) -- Utterly confused");
}

} // namespace
