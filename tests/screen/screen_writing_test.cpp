// Screen writing and boxes, cell by cell on the virtual console.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/virtual_console.hpp"
#include "screen/screen.hpp"

namespace {

using platform::Virtual_Console;

// Drives the screen-writing calls against an in-memory console and reads the cells back:
// characters through Text and Char, colours through Attr. Each test gets its own console, which
// must be installed before Find_Screen runs, since Find_Screen works out the kind of screen from
// the console's video mode. The drawing calls also read the global screen::State, which some tests
// change directly. The growing-box tests hook On_Show to record the picture at each step, and read
// the live console afterwards for the final one.
class Screen_Writing : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Install(console);
        screen::Find_Screen();
    }
    Virtual_Console console;
};

TEST_F(Screen_Writing, Make_Attribute_Is_Background_Times_16_Plus_Foreground) {
    // The foreground comes first in the call but lands in the low half: 4 * 16 + 15 = 79 = 0x4F.
    EXPECT_EQ(screen::Make_Attribute(15, 4), 0x4F);
    EXPECT_EQ(screen::Make_Attribute(1, 7), 0x71);
    EXPECT_EQ(screen::Make_Attribute(14, 9), 0x9E); // background 8..15 sets the top bit
    EXPECT_EQ(screen::Make_Attribute(17, 0), 0x11); // unmasked: runs into the background
}

TEST_F(Screen_Writing, Texts_Are_Cut_At_80_And_Run_On_Into_The_Next_Row) {
    // The cut goes by the length of the text, not by the right edge: 85 characters become 80, so
    // row 4 stays blank.
    screen::Write_At(1, 3, 15, 1, std::string(85, 'x'));
    EXPECT_EQ(console.Row_Text(3), std::string(80, 'x'));
    EXPECT_EQ(console.Char(1, 4), ' ');

    // Ten characters from column 75 are under the limit of 80, so nothing is cut. Six fill columns
    // 75..80 and the other four go to columns 1..4 of row 6, taking their colours with them.
    screen::Write_At(75, 5, 14, 0, "0123456789");
    EXPECT_EQ(console.Text(75, 5, 6), "012345");
    EXPECT_EQ(console.Text(1, 6, 5), "6789 ");
    EXPECT_EQ(console.Attr(4, 6), 0x0E);

    // An empty text must not colour even its starting cell, which keeps 0x07.
    screen::Write_At(1, 7, 15, 1, "");
    EXPECT_EQ(console.Attr(1, 7), 0x07);

    // Past the last cell of the screen nothing is written and nothing breaks.
    screen::Write_At(78, 25, 15, 1, "abcdef");
    EXPECT_EQ(console.Text(78, 25, 3), "abc");
}

TEST_F(Screen_Writing, Chars_Paint_And_Current_Colours_Touch_Only_Their_Half_Of_A_Cell) {
    screen::Write_At(10, 2, 2, 3, "abc");
    // Write_Chars takes no colours, so the cell keeps the 3 * 16 + 2 = 0x32 from the write before.
    screen::Write_Chars(10, 2, "XY");
    EXPECT_EQ(console.Text(10, 2, 3), "XYc");
    EXPECT_EQ(console.Attr(10, 2), 0x32);

    // Columns 10..11 of rows 2..3 turn to 5 * 16 + 4 = 0x54 and their characters stay. Column 12
    // lies just outside and shows where the painting stops.
    screen::Paint_Area(10, 2, 11, 3, 4, 5);
    EXPECT_EQ(console.Text(10, 2, 3), "XYc");
    EXPECT_EQ(console.Attr(11, 2), 0x54);
    EXPECT_EQ(console.Attr(12, 2), 0x32);
    EXPECT_EQ(console.Attr(10, 3), 0x54);
    screen::Paint_Area(10, 5, 11, 4, 4, 5); // rows crossed: nothing
    EXPECT_EQ(console.Attr(10, 4), 0x07);

    // Write_Current takes its colours from the shared State: 1 * 16 + 12 = 0x1C.
    screen::State.Current_Foreground = 12;
    screen::State.Current_Background = 1;
    screen::Write_Current(1, 9, "q");
    EXPECT_EQ(console.Attr(1, 9), 0x1C);
}

TEST_F(Screen_Writing, Write_Centred_Starts_Half_The_Spare_Columns_In_And_Never_Cuts) {
    // Start is X1 plus half the spare columns, rounded down. In 62..78 there are 17 columns for 14
    // characters, so 3 are spare and the text starts at 62 + 1 = 63. A text wider than its columns
    // starts at X1 and runs past X2.
    struct Case {
        int X1, X2;
        std::string Text;
        int Start;
    } cases[] = {
        {1, 80, "abc", 39},
        {62, 78, " 1:07:45 p.m. ", 63},
        {21, 59, "Analysing the race data.", 28},
        {10, 12, "abc", 10},
        {10, 11, "abcd", 10},
    };
    for (const auto& c : cases) {
        // Setting the mode again blanks the screen, so what an earlier case wrote can't affect
        // this one.
        console.Set_Video_Mode(3);
        screen::Write_Centred(c.X1, c.X2, 1, 15, 0, c.Text);
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(console.Text(c.Start, 1, static_cast<int>(c.Text.size())), c.Text);
        EXPECT_EQ(console.Char(c.Start - 1, 1), ' ');
    }
}

TEST_F(Screen_Writing, Repeat_Char_Counts_As_A_Byte_And_Above_80_Gives_One) {
    EXPECT_EQ(screen::Repeat_Char(0, '*'), "");
    EXPECT_EQ(screen::Repeat_Char(1, '*'), "*");
    EXPECT_EQ(screen::Repeat_Char(80, '*'), std::string(80, '*'));
    EXPECT_EQ(screen::Repeat_Char(81, '*'), "*");
    // As a byte -1 is 255, which is above 80 and so gives one character, just as 81 does.
    EXPECT_EQ(screen::Repeat_Char(-1, '*'), "*"); // crossed columns
}

TEST_F(Screen_Writing, Clear_Area_Stops_At_Column_80) {
    screen::Write_At(1, 11, 7, 0, std::string(80, '#'));
    // This mark sits where a run-on would land: columns 81..90 of row 11 would be columns 1..10 of
    // row 12.
    screen::Write_At(1, 12, 7, 0, "#");
    screen::Clear_Area(70, 10, 90, 11, 0, 7);
    EXPECT_EQ(console.Text(69, 11, 12), "#           ");
    EXPECT_EQ(console.Attr(80, 11), 0x70);
    EXPECT_EQ(console.Char(1, 12), '#'); // nothing ran on into row 12
    EXPECT_EQ(console.Attr(1, 12), 0x07);
}

TEST_F(Screen_Writing, Box_Styles_Give_Their_Six_Characters) {
    // Styles 0 to 4 pick a set of border characters. The other two cases, 219 and 42, are
    // themselves the code of the character used for the whole border.
    struct Case {
        int Style;
        const char* Top;
        const char* Middle; // the inside holds ".." written before the box
        const char* Bottom;
    } cases[] = {
        {0, "    ", " .. ", "    "},  {1, "┌──┐", "│..│", "└──┘"}, {2, "╔══╗", "║..║", "╚══╝"},
        {3, "╓──╖", "║..║", "╙──╜"},  {4, "╒══╕", "│..│", "╘══╛"}, {219, "████", "█..█", "████"},
        {42, "****", "*..*", "****"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Style);
        console.Set_Video_Mode(3);
        // The dots fill the whole inside, columns 2..3 of row 3. Draw_Box must leave both their
        // characters and their 0x07 alone, as it writes just the border.
        screen::Write_At(2, 3, 7, 0, "..");
        screen::Draw_Box(1, 2, 4, 4, 14, 1, static_cast<std::uint16_t>(c.Style));
        EXPECT_EQ(console.Text(1, 2, 4), c.Top);
        EXPECT_EQ(console.Text(1, 3, 4), c.Middle);
        EXPECT_EQ(console.Text(1, 4, 4), c.Bottom);
        EXPECT_EQ(console.Attr(4, 4), 0x1E);
        EXPECT_EQ(console.Attr(2, 3), 0x07);
    }
}

TEST_F(Screen_Writing, Narrow_And_Flat_Boxes) {
    screen::Draw_Box(5, 5, 6, 7, 15, 0, 1); // two columns: corners only on top and bottom
    EXPECT_EQ(console.Text(5, 5, 3), "┌┐ ");
    EXPECT_EQ(console.Text(5, 6, 3), "││ ");
    EXPECT_EQ(console.Text(5, 7, 3), "└┘ ");
    screen::Draw_Box(10, 10, 14, 11, 15, 0, 2); // two rows: no sides
    EXPECT_EQ(console.Text(10, 10, 5), "╔═══╗");
    EXPECT_EQ(console.Text(10, 11, 5), "╚═══╝");
    // With no rows between top and bottom, the sides must not spill below the box.
    EXPECT_EQ(console.Text(10, 12, 5), "     ");
}

TEST_F(Screen_Writing, Filled_Box_Clears_The_Inside_In_The_Box_Colours) {
    screen::Write_At(1, 2, 7, 0, "xxxxxx");
    // The sides replace the x in columns 1 and 6, and the fill clears the four between them, in 4
    // * 16 + 15 = 0x4F.
    screen::Filled_Box(1, 1, 6, 3, 15, 4, 1);
    EXPECT_EQ(console.Text(1, 2, 6), "│    │");
    EXPECT_EQ(console.Attr(3, 2), 0x4F);
}

TEST_F(Screen_Writing, Vertical_Line_Has_Its_Own_Style_Table_And_Either_Row_Order) {
    // Unlike Draw_Box, this table also gives 6 and 8 a single line and 7 and 9 a double one.
    // Styles 5 and 178 come out as the character with that code.
    struct Case {
        int Style;
        const char* Character;
    } cases[] = {{0, " "}, {1, "│"}, {4, "│"}, {6, "│"},      {8, "│"},  {2, "║"},
                 {3, "║"}, {7, "║"}, {9, "║"}, {5, "\u2663"}, {178, "▓"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Style);
        console.Set_Video_Mode(3);
        // The rows are given bottom first, 10 then 5. Rows 4 and 11 are checked below to show that
        // the line covers exactly 5..10.
        screen::Vertical_Line(30, 10, 5, 2, 0, c.Style);
        for (int row = 5; row <= 10; ++row) EXPECT_EQ(console.Text(30, row, 1), c.Character);
        EXPECT_EQ(console.Attr(30, 4), 0x07);
        EXPECT_EQ(console.Attr(30, 11), 0x07);
        EXPECT_EQ(console.Attr(30, 7), 0x02);
    }
}

// Where a single-line box's corners are: the box drawn when the terminal would show it.
struct Box_Frame {
    int Left, Right, Top, Bottom;
    friend bool operator==(const Box_Frame&, const Box_Frame&) = default;
    // Lets a failed comparison print the frame in words instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Box_Frame& f) {
        return out << "columns " << f.Left << ".." << f.Right << ", rows " << f.Top << ".."
                   << f.Bottom;
    }
};

// Looks for the top left (218) and bottom right (217) corners of a single-line box, so boxes in
// other styles aren't found. With no corners the frame is all zeros. When there are several, the
// last one in row order wins, so a corner left over from a smaller step can show up as a wrong
// frame.
Box_Frame Find_Box(const Virtual_Console& console) {
    Box_Frame frame{0, 0, 0, 0};
    for (int y = 1; y <= 25; ++y) {
        for (int x = 1; x <= 80; ++x) {
            if (console.Char(x, y) == 218) frame.Left = x, frame.Top = y;
            if (console.Char(x, y) == 217) frame.Right = x, frame.Bottom = y;
        }
    }
    return frame;
}

// Grows a single-line box and returns the box at every step the terminal was shown.
std::vector<Box_Frame> Grow(Virtual_Console& console, int x1, int y1, int x2, int y2) {
    std::vector<Box_Frame> frames;
    console.On_Show = [&](const Virtual_Console& c) { frames.push_back(Find_Box(c)); };
    screen::Growing_Box(x1, y1, x2, y2, 15, 1, 1);
    // The callback holds a reference to the local frames, so it must be removed before this
    // function returns.
    console.On_Show = nullptr;
    return frames;
}

TEST_F(Screen_Writing, Growing_Box_Widens_From_Four_Middle_Columns_Showing_Each_Step) {
    const auto frames = Grow(console, 10, 5, 50, 7); // 41 columns, 3 rows

    // An assertion that stops the test, because the lines below index frames and call back().
    ASSERT_GE(frames.size(), 3u);
    // Starts at four columns around the middle and all three rows.
    EXPECT_EQ(frames[0], (Box_Frame{29, 32, 5, 7}));
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].Left, std::max(10, frames[i - 1].Left - 1)) << i;
        EXPECT_EQ(frames[i].Right, std::min(50, frames[i - 1].Right + 1)) << i;
    }
    // The right side (one column nearer its edge) arrives first; the last step shown is one
    // short on the left, and the full box is drawn once more at the end.
    EXPECT_EQ(frames.back(), (Box_Frame{11, 50, 5, 7}));
    // The right side needs 18 steps from 32 to 50, the left 19 from 29 to 10. After 18 steps the
    // left is at 11, so column 10 appears in the final drawing, which is not shown as a step.
    EXPECT_EQ(Find_Box(console), (Box_Frame{10, 50, 5, 7}));
    // Every step pauses for the same short time.
    for (int ms : console.Delays()) EXPECT_EQ(ms, screen::Growing_Step_Ms);
    // Blanks beside both sides mean that the sides of the smaller steps were cleared away.
    EXPECT_EQ(console.Text(10, 6, 3), "│  ");
    EXPECT_EQ(console.Text(48, 6, 3), "  │");
}

TEST_F(Screen_Writing, Growing_Box_Steps_Two_Columns_When_Tall_And_Grows_Rows_By_One) {
    // The columns are full after two steps (34, 32, 30) but the rows need four (9, 8, 7, 6, 5).
    // The last step shown therefore has full width and rows 6..15, and rows 5..16 come with the
    // final drawing.
    const auto frames = Grow(console, 30, 5, 41, 16); // 12 columns, 12 rows
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0], (Box_Frame{34, 37, 9, 12}));
    EXPECT_EQ(frames[1], (Box_Frame{32, 39, 8, 13}));
    EXPECT_EQ(frames.back(), (Box_Frame{30, 41, 6, 15}));
    EXPECT_EQ(Find_Box(console), (Box_Frame{30, 41, 5, 16}));
}

TEST_F(Screen_Writing, Small_Growing_Box_Is_Drawn_Twice_At_Full_Size_And_No_Delay_Means_No_Pause) {
    screen::State.Explode_Delay = 0;
    // Counts the shows instead of using Find_Box, which can't see the double corners of style 2.
    int shows = 0;
    console.On_Show = [&](const Virtual_Console&) { ++shows; };
    screen::Growing_Box(1, 1, 4, 4, 15, 1, 2);
    // Four by four is already the starting size, so there is one step to show, and the second
    // drawing adds no show.
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(console.Delays().empty());
    EXPECT_EQ(console.Text(1, 1, 4), "╔══╗");
}

TEST_F(Screen_Writing, Find_Screen_Follows_The_Video_Mode) {
    EXPECT_TRUE(screen::State.Colour_Screen);
    EXPECT_FALSE(screen::State.Snow_Check);
    console.Set_Video_Mode_Found(platform::Monochrome_Text_Mode);
    // Changing the mode is not enough: Find_Screen has to run again to bring State up to date.
    screen::Find_Screen();
    EXPECT_FALSE(screen::State.Colour_Screen);
    EXPECT_FALSE(screen::State.Snow_Check);
    // State is shared by all tests in the process, and the test before this one sets the delay to
    // 0 when they run in order, so the set-up has to bring back 200.
    EXPECT_EQ(screen::State.Explode_Delay, 200);
}

} // namespace
