// The menu definition and its drawing: the application's menu cell for cell, the fit of the
// bar, the joins of a drop-down to the bar in both border styles, where each colour setting
// lands, and every definition error with its message and exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/menu/menu_fixture.hpp"

namespace menu_test {
namespace {

using Layout = Menu_Test;

// One run passes through three checkpoints. Each reads the screen as the keys queued by the one
// before left it, then queues the keys that lead on: Down in Race's drop-down, Right twice to
// Info, then Esc. What row 3 should show depends on the drop-down open at that point, so their
// order matters.
TEST_F(Layout, The_Application_Menu_Cell_For_Cell) {
    Use_Application_Settings();

    console.Then([this](Virtual_Console& c) {
        // Titles of 29 characters and six gaps of 5 fill 59 columns, and the borders make 61. The
        // width is the distance between the two borders, so the right one stands at column 1 + 60.
        EXPECT_EQ(menu::Bar_Width(), 60);
        // A title starts 5 blanks after the end of the one before it: 7 + 4 + 5 = 16 for Analysis,
        // 16 + 8 + 5 = 29 for Info.
        const int columns[] = {7, 16, 29, 38, 52};
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(menu::Title_Column(k), columns[k - 1]) << k;

        // The bar, (1, 1)-(61, 3), Race highlighted, the other titles with their hot letters.
        EXPECT_EQ(c.Text(1, 1, 61), "┌" + Repeat("─", 59) + "┐");
        EXPECT_EQ(c.Text(1, 2, 61),
                  "│     Race     Analysis     Info     Configure     Quit     │");
        // 0x7F is the border with the gaps, 0x4E the highlighted title, 0x74 a hot letter and 0x71
        // the rest of a plain title. Race has no 0x74 cell because the highlight covers its hot
        // letter too.
        EXPECT_EQ(Attrs(c, 1, 2, 61), Attr_Runs({{6, 0x7F},
                                                 {4, 0x4E},
                                                 {5, 0x7F},
                                                 {1, 0x74},
                                                 {7, 0x71},
                                                 {5, 0x7F},
                                                 {1, 0x74},
                                                 {3, 0x71},
                                                 {5, 0x7F},
                                                 {1, 0x74},
                                                 {8, 0x71},
                                                 {5, 0x7F},
                                                 {1, 0x74},
                                                 {3, 0x71},
                                                 {6, 0x7F}}));
        EXPECT_TRUE(Unchanged(62, 1, 80, 3));

        // Race's drop-down, (2, 3)-(33, 10), joined to the bar by a tee at both ends.
        EXPECT_EQ(c.Text(1, 3, 61), "└┬" + Repeat("─", 30) + "┬" + Repeat("─", 27) + "┘");
        EXPECT_EQ(c.Text(2, 4, 32), "│► New race ◄" + std::string(18, ' ') + "│");
        EXPECT_EQ(c.Text(2, 5, 32), "│  Continue with current race  │");
        EXPECT_EQ(c.Text(2, 6, 32), "│  Load race details  " + std::string(9, ' ') + "│");
        EXPECT_EQ(c.Text(2, 7, 32), "│  Save race details  " + std::string(9, ' ') + "│");
        EXPECT_EQ(c.Text(2, 8, 32), "│  Enter result  " + std::string(14, ' ') + "│");
        EXPECT_EQ(c.Text(2, 9, 32), "│  Back-test  " + std::string(17, ' ') + "│");
        EXPECT_EQ(c.Text(2, 10, 32), "└" + Repeat("─", 30) + "┘");
        // The highlight is as long as the sub pick, not as wide as the drop-down: 10 characters
        // and two marks are 12 cells. The 18 blanks after them and the right border make the run
        // of 19 in the border's colours.
        EXPECT_EQ(Attrs(c, 2, 4, 32), Attr_Runs({{1, 0x7F}, {12, 0x4E}, {19, 0x7F}}));
        // The widest sub pick sets the width: 28 characters with the outer blanks, two marks and
        // two borders are 32. A plain sub pick has blanks in its text colour where the marks would
        // be, so 2 cells come before the hot letter.
        EXPECT_EQ(Attrs(c, 2, 5, 32),
                  Attr_Runs({{1, 0x7F}, {2, 0x71}, {1, 0x74}, {27, 0x71}, {1, 0x7F}}));
        EXPECT_EQ(Attrs(c, 2, 10, 32), Attr_Runs({{32, 0x7F}}));
        EXPECT_TRUE(Unchanged(1, 4, 1, 25));
        EXPECT_TRUE(Unchanged(34, 4, 80, 25));
        EXPECT_TRUE(Unchanged(2, 11, 33, 25));
        EXPECT_EQ(c.Shown().Cursor.Column, 3);
        EXPECT_EQ(c.Shown().Cursor.Row, 4);
        c.Key(keys::Key_Down);
    });
    console.Then([this](Virtual_Console& c) {
        // New race plain: its hot letter N at column 5.
        EXPECT_EQ(c.Text(3, 4, 12), "  New race  ");
        EXPECT_EQ(c.Text(5, 4, 1), "N");
        EXPECT_EQ(Attrs(c, 3, 4, 3), Attr_Runs({{2, 0x71}, {1, 0x74}}));
        EXPECT_EQ(c.Text(3, 5, 30), "► Continue with current race ◄");
        // The first Right reaches Analysis, which has no drop-down to show, but the menu stays in
        // its dropped state. The second Right therefore opens Info's drop-down without an Enter.
        c.Key(keys::Key_Right);
        c.Key(keys::Key_Right);
    });
    console.Then([this](Virtual_Console& c) {
        // Info's drop-down, (26, 3)-(37, 6); Race's is gone and the bar mended.
        EXPECT_EQ(c.Text(1, 3, 61),
                  "└" + Repeat("─", 24) + "┬" + Repeat("─", 10) + "┬" + Repeat("─", 23) + "┘");
        // The drop-down starts three columns left of its title, 29 - 3 = 26, so that About stands
        // right under Info after the border, the mark and a blank. Manual with its blanks is 8
        // characters, and 8 + 4 = 12 columns end at 37.
        EXPECT_EQ(c.Text(26, 4, 12), "│► About ◄ │");
        EXPECT_EQ(c.Text(26, 5, 12), "│  Manual  │");
        EXPECT_EQ(c.Text(26, 6, 12), "└" + Repeat("─", 10) + "┘");
        EXPECT_EQ(Attrs(c, 27, 5, 10), Attr_Runs({{2, 0x71}, {1, 0x74}, {7, 0x71}}));
        EXPECT_TRUE(Unchanged(1, 4, 25, 25));
        EXPECT_TRUE(Unchanged(38, 4, 80, 25));
        EXPECT_TRUE(Unchanged(26, 7, 37, 25));
        EXPECT_EQ(Attrs(c, 29, 2, 4), Attr_Runs({{4, 0x4E}}));
        EXPECT_EQ(Attrs(c, 7, 2, 4), Attr_Runs({{1, 0x74}, {3, 0x71}}));
        c.Key(keys::Key_Esc);
    });
    // Main pick 0 is the sign that Esc left the menu. The sub pick is not compared, as it means
    // nothing then.
    EXPECT_EQ(Run(Application_Menu(), 1, 1).first, 0);
}

TEST_F(Layout, A_Bar_Ending_At_Column_80_Fits_And_The_Last_Drop_Down_Is_Moved_Left_To_End_There) {
    Use_Application_Settings();
    // Titles of 48 characters in all: the bar is 79 wide and its right border at column 80.
    const auto definition =
        Definition({"\\Aaaaaaaaaa", "\\Bbbbbbbbbb", "\\Cccccccccc", "\\Dddddddddd", "\\Eeeeeeee",
                    " Sub pick of the last title ", "\\\\"});
    console.Then([this](Virtual_Console& c) {
        EXPECT_EQ(menu::Bar_Width(), 79);
        EXPECT_EQ(c.Text(61, 1, 20), Repeat("─", 19) + "┐");
        // Four titles of 10 characters with their gaps of 5 put the last one at 7 + 4 * 15 = 67.
        // Its 8 characters and the closing gap lead up to the border at column 80.
        EXPECT_EQ(c.Text(67, 2, 14), "Eeeeeeee     │");
        // 32 columns wide, it would have reached column 95: it ends at 80, on the bar's
        // right edge, where the tee opens to the left.
        EXPECT_EQ(c.Text(48, 3, 33), "─┬" + Repeat("─", 30) + "┤");
        // Three columns left of the title would be 64. The sub pick's 28 characters and 4 more
        // need 32 columns, so the start moves back to 80 - 32 + 1 = 49.
        EXPECT_EQ(c.Text(49, 4, 32), "│► Sub pick of the last title ◄│");
        EXPECT_EQ(c.Text(49, 5, 32), "└" + Repeat("─", 30) + "┘");
        EXPECT_TRUE(Unchanged(1, 4, 48, 25));
        // The fourth title has no sub picks, so this drop-down closes and no other covers the
        // cells it gives back.
        c.Key(keys::Key_Left);
    });
    console.Then([this](Virtual_Console& c) {
        // Closed again: the corner is back at column 80 and the border whole.
        EXPECT_EQ(c.Text(1, 3, 80), "└" + Repeat("─", 78) + "┘");
        EXPECT_EQ(Attrs(c, 1, 3, 80), Attr_Runs({{80, 0x7F}}));
        EXPECT_TRUE(Unchanged(1, 4, 80, 25));
        c.Key(keys::Key_Enter);
    });
    // Enter chooses a title without sub picks directly, and its sub pick comes back as 0.
    EXPECT_EQ(Run(definition, 5, 1), std::make_pair(4, 0));
}

// The right edge can fall in three places. A sub pick of 3 characters gives 7 columns, 2 to 8,
// inside the bar: a tee downwards. With 9 characters the edge meets the bar's corner at 14: a tee
// to the left. With 15 it reaches column 20: the bar's corner becomes a tee upwards and row 3 runs
// on to a corner of the drop-down's own.
TEST_F(Layout, A_Drop_Down_Joins_The_Bar_By_Where_Its_Right_Edge_Falls) {
    // Default settings, gap 2: the bar of "One" and "Two" has its right edge at column 14,
    // and One's drop-down starts at column 2 and is its widest sub pick + 4 wide.
    struct Case {
        int Border;
        const char* Sub_Pick;
        std::string Open_Row;   // row 3 from column 1 with the drop-down open
        std::string Closed_Row; // row 3, columns 1..14, after it closed
    } cases[] = {
        {1, " x ", "└┬" + Repeat("─", 5) + "┬" + Repeat("─", 5) + "┘", "└" + Repeat("─", 12) + "┘"},
        {1, " xxxxxxx ", "└┬" + Repeat("─", 11) + "┤", "└" + Repeat("─", 12) + "┘"},
        {1, " xxxxxxxxxxxxx ", "└┬" + Repeat("─", 11) + "┴" + Repeat("─", 5) + "┐",
         "└" + Repeat("─", 12) + "┘"},
        {2, " x ", "╚╦" + Repeat("═", 5) + "╦" + Repeat("═", 5) + "╝", "╚" + Repeat("═", 12) + "╝"},
        {2, " xxxxxxx ", "╚╦" + Repeat("═", 11) + "╣", "╚" + Repeat("═", 12) + "╝"},
        {2, " xxxxxxxxxxxxx ", "╚╦" + Repeat("═", 11) + "╩" + Repeat("═", 5) + "╗",
         "╚" + Repeat("═", 12) + "╝"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "border " << c.Border << ", sub pick \"" << c.Sub_Pick << "\"");
        // Unchanged compares with the backdrop, so each round needs it painted anew. The border
        // style is assigned after Init_Menu so that the start-up does not replace it.
        Paint_Backdrop();
        menu::Init_Menu();
        menu::State.Menu_Border = static_cast<std::uint8_t>(c.Border);
        // The last column that the bar or the drop-down covers in row 3. The drop-down ends at 2 +
        // (size + 4) - 1, and the bar's 14 is the least: sizes 3, 9 and 15 give 14, 14 and 20.
        const int open_width =
            std::max(14, 2 + static_cast<int>(std::string_view(c.Sub_Pick).size()) + 3);
        console.Then([&, open_width](Virtual_Console& v) {
            EXPECT_EQ(v.Text(1, 3, open_width), c.Open_Row);
            EXPECT_TRUE(Unchanged(open_width + 1, 3, 80, 3));
            v.Key(keys::Key_Right); // to Two, which has no sub picks
        });
        console.Then([&](Virtual_Console& v) {
            EXPECT_EQ(v.Text(1, 3, 14), c.Closed_Row);
            // With the longest sub pick, the top border had covered columns 15 to 20 of this row.
            // Closing must put the backdrop back there, while columns 1 to 14 get the bar's border
            // again.
            EXPECT_TRUE(Unchanged(15, 3, 80, 25));
            EXPECT_TRUE(Unchanged(1, 4, 14, 25));
            v.Key(keys::Key_Esc);
        });
        Run(Definition({"\\One", c.Sub_Pick, "\\Two", "\\\\"}), 1, 1);
    }
}

TEST_F(Layout, With_No_Gap_A_Drop_Down_Still_Starts_Under_The_Bar) {
    // Title B stands at column 3, so three columns left of it would be column 0: the
    // drop-down starts at column 2 instead, as the first title's would.
    menu::State.Menu_Gap = 0;
    console.Then([this](Virtual_Console& c) {
        // The bar covers only columns 1 to 4, and the drop-down, 4 + 4 = 8 wide, covers 2 to 9. So
        // column 2 has a tee downwards, the bar's corner at 4 a tee upwards and column 9 a corner.
        EXPECT_EQ(c.Text(1, 3, 9), "└┬─┴────┐");
        EXPECT_EQ(c.Text(2, 4, 8), "│► yy ◄│");
        EXPECT_TRUE(Unchanged(5, 1, 80, 2));
        EXPECT_TRUE(Unchanged(1, 4, 1, 25));
        c.Key(keys::Key_Left);
    });
    console.Then([this](Virtual_Console& c) {
        EXPECT_EQ(c.Text(1, 3, 4), "└──┘");
        EXPECT_TRUE(Unchanged(5, 1, 80, 25));
        EXPECT_TRUE(Unchanged(1, 4, 4, 25));
        c.Key(keys::Key_Esc);
    });
    Run(Definition({"\\A", "\\B", " yy ", "\\\\"}), 2, 1);
}

// Border 0 takes away the rows above and below the titles but keeps a blank column at each end: 1
// + 2 + 3 + 2 + 3 + 2 + 1 = 14, columns 10 to 23. The drop-down follows Menu_Left and starts at 10
// + 1.
TEST_F(Layout, Without_A_Border_The_Bar_Is_One_Row_At_Menu_Left_And_Menu_Top) {
    menu::State.Menu_Left = 10;
    menu::State.Menu_Top = 5;
    menu::State.Menu_Border = 0;
    console.Then([this](Virtual_Console& c) {
        EXPECT_EQ(c.Text(10, 5, 14), "   One  Two   ");
        EXPECT_EQ(Attrs(c, 10, 5, 14),
                  Attr_Runs({{3, 0x13}, {3, 0x4E}, {2, 0x13}, {1, 0x1B}, {2, 0x1E}, {3, 0x13}}));
        EXPECT_TRUE(Unchanged(1, 1, 80, 4));
        EXPECT_TRUE(Unchanged(1, 5, 9, 5));
        EXPECT_TRUE(Unchanged(24, 5, 80, 5));
        // The drop-down, (11, 6)-(19, 8), drawn in blanks right under the bar.
        EXPECT_EQ(c.Text(11, 6, 9), std::string(9, ' '));
        EXPECT_EQ(c.Text(11, 7, 9), " ► Sub ◄ ");
        // The drop-down keeps its top and bottom rows as blanks, so a single sub pick still takes
        // three rows.
        EXPECT_EQ(c.Text(11, 8, 9), std::string(9, ' '));
        EXPECT_EQ(Attrs(c, 11, 6, 9), Attr_Runs({{9, 0x13}}));
        EXPECT_TRUE(Unchanged(1, 6, 10, 25));
        EXPECT_TRUE(Unchanged(20, 6, 80, 25));
        EXPECT_TRUE(Unchanged(11, 9, 19, 25));
        c.Key(keys::Key_Right);
    });
    console.Then([this](Virtual_Console& c) {
        EXPECT_TRUE(Unchanged(1, 6, 80, 25));
        c.Key(keys::Key_Esc);
    });
    Run(Definition({"\\One", " Sub ", "\\Two", "\\\\"}), 1, 1);
}

// The default schemes cannot show every mix-up, as both selections are 0x4E in colour, and border
// and text are both 0x07 in monochrome. The third scheme can. The background is the high digit:
// back 2 with border 7 is 0x27, and the shared select colour 5 gives 0x45 on the bar and 0x65 in
// the drop-down.
TEST_F(Layout, Each_Colour_Setting_Lands_On_Its_Own_Cells) {
    // "edit" has no capital letter, so no hot letter.
    const auto definition = Definition({"\\File", " Open a file ", " Save ", "\\edit", "\\\\"});
    struct Case {
        const char* Scheme;
        bool Monochrome;
        bool Distinct; // every setting given a value of its own
        int Border, Text, Hot, Title_Selected, Sub_Selected;
        std::uint8_t Mark_Left, Mark_Right;
    } cases[] = {
        {"colour defaults", false, false, 0x13, 0x1E, 0x1B, 0x4E, 0x4E, 16, 17},
        {"monochrome defaults", true, false, 0x07, 0x07, 0x0F, 0x70, 0x70, 16, 17},
        {"every setting distinct", false, true, 0x27, 0x21, 0x23, 0x45, 0x65, '<', '>'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Scheme);
        // The mode must be set before the start-ups, whose default colours depend on it. The
        // distinct values are assigned after them, or the defaults would replace them.
        console.Set_Video_Mode_Found(c.Monochrome ? platform::Monochrome_Text_Mode
                                                  : platform::Colour_Text_Mode);
        Start_Ups();
        Paint_Backdrop();
        if (c.Distinct) {
            auto& s = menu::State;
            s.Menu_Text_Fg = 1;
            s.Menu_Back = 2;
            s.Menu_Hot_Fg = 3;
            s.Menu_Bar_Select_Back = 4;
            s.Menu_Select_Fg = 5;
            s.Menu_Drop_Select_Back = 6;
            s.Menu_Border_Fg = 7;
            s.Menu_Mark_Left = '<';
            s.Menu_Mark_Right = '>';
        }
        console.Then([&](Virtual_Console& v) {
            EXPECT_EQ(v.Attr(1, 1), c.Border);
            EXPECT_EQ(v.Attr(2, 4), c.Border);
            EXPECT_EQ(Attrs(v, 3, 2, 1),
                      Attr_Runs({{1, c.Border}})); // the gap before the first title
            // File highlighted (its hot letter not marked), edit plain throughout.
            EXPECT_EQ(Attrs(v, 4, 2, 4), Attr_Runs({{4, c.Title_Selected}}));
            EXPECT_EQ(Attrs(v, 10, 2, 4), Attr_Runs({{4, c.Text}}));
            // The highlighted sub pick between its marks, the plain one with its hot letter,
            // the blank inside of the drop-down.
            EXPECT_EQ(v.Char(3, 4), c.Mark_Left);
            // The longer sub pick is 13 characters with its blanks: mark at 3, text from 4 to 16,
            // mark at 17, border at 18.
            EXPECT_EQ(v.Char(17, 4), c.Mark_Right);
            EXPECT_EQ(Attrs(v, 3, 4, 15), Attr_Runs({{15, c.Sub_Selected}}));
            EXPECT_EQ(v.Text(3, 5, 8), "  Save  ");
            // The text colour covers 8 cells, the 6 characters of the sub pick and the two blanks
            // in place of marks. The 8 cells after them, columns 11 to 18, are the blank inside
            // and the right border.
            EXPECT_EQ(Attrs(v, 3, 5, 16),
                      Attr_Runs({{2, c.Text}, {1, c.Hot}, {5, c.Text}, {8, c.Border}}));
            v.Key(keys::Key_Esc);
        });
        Run(definition, 1, 1);
    }
}

TEST_F(Layout, The_Hot_Letter_Is_The_First_Capital) {
    struct Case {
        const char* Text;
        char Letter;
        int Position;
    } cases[] = {
        {" About ", 'A', 2}, {"Race", 'R', 1}, {"quit", ' ', 0}, {"", ' ', 0}, {"a1 bC D", 'C', 5},
    };
    for (const auto& c : cases) {
        // Starting from 99 shows that the position is set to 0 when there is no capital, rather
        // than left as it was. Positions count from 1.
        std::uint8_t position = 99;
        EXPECT_EQ(menu::Hot_Letter(c.Text, position), c.Letter) << '"' << c.Text << '"';
        EXPECT_EQ(position, c.Position) << '"' << c.Text << '"';
    }
}

// Without the end line, the rest of the definition is empty lines. The parser skips those, so it
// runs out of lines without having met an end.
std::vector<std::string> Main_Picks(int count, bool end_line) {
    std::vector<std::string> lines;
    for (int k = 1; k <= count; ++k) lines.push_back("\\Title " + std::to_string(k));
    if (end_line) lines.push_back("\\\\");
    return lines;
}

// Quit is there as a second main pick, so that a test of the sub picks does not meet the error for
// a single one.
std::vector<std::string> Sub_Picks(int count) {
    std::vector<std::string> lines = {"\\Race"};
    for (int k = 1; k <= count; ++k) lines.push_back(" Sub " + std::to_string(k) + " ");
    lines.insert(lines.end(), {"\\Quit", "\\\\"});
    return lines;
}

TEST_F(Layout, Definitions_Within_The_Limits_Are_Read_Line_By_Line) {
    struct Case {
        const char* Name;
        std::vector<std::string> Lines;
        int Main_Count;
        std::vector<int> Sub_Counts;
        int Widest_Of_First;
    } cases[] = {
        {"the application's menu", Application_Lines(), 5, {6, 0, 2, 0, 0}, 28},
        {"seven main picks and the end line", Main_Picks(7, true), 7, {0, 0, 0, 0, 0, 0, 0}, 0},
        {"ten sub picks under one title", Sub_Picks(10), 2, {10, 0}, 8},
        {"empty lines anywhere are skipped",
         {"\\Race", "", " a ", "", "", "\\Quit", "", "\\\\"},
         2,
         {1, 0},
         3},
        {"lines after the end line are not read",
         {"\\A", "\\B", "\\\\", "\\", "\\C", " x"},
         2,
         {0, 0},
         0},
        {"a long line is read as its first 30 characters",
         {"\\Race", " A sub pick far longer than thirty characters ", "\\Quit", "\\\\"},
         2,
         {1, 0},
         30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one State with no start-up between them, so parsing must discard the
        // menu before: Race has 10 sub picks in one case and 1 in the next.
        menu::Parse_Menu(Definition(c.Lines));
        // A wrong count ends the test here, before the loop reads entries that were not filled.
        ASSERT_EQ(menu::State.Main_Count, c.Main_Count);
        for (int k = 1; k <= c.Main_Count; ++k) {
            EXPECT_EQ(menu::State.Entry(k).Sub_Count, c.Sub_Counts[static_cast<std::size_t>(k - 1)])
                << k;
        }
        // The width includes the blanks around a sub pick: \" Sub 10 \" counts 8. It is 0 for a
        // title without sub picks.
        EXPECT_EQ(menu::State.Entry(1).Widest_Sub, c.Widest_Of_First);
    }
    // These two lines read what the last case left in State, so the case with the long line must
    // stay last in the table.
    EXPECT_EQ(menu::State.Entry(1).Title.view(), "Race");
    EXPECT_EQ(menu::State.Entry(1).Sub_Pick(1).view(), " A sub pick far longer than th");
}

TEST_F(Layout, A_Bad_Definition_Writes_Its_Message_And_Ends_With_Exit_Code_12) {
    const std::string Not_A_Main = "Menu definiton must start with a Main (\"\\\") description";
    const std::string Too_Short = "Main menu definition must be at least 1 character";
    const std::string Too_Many_Mains = "Too many main menu picks.";
    const std::string Too_Many_Subs = "Too many sub-menu picks.";
    const std::string No_End = "No end of menu indicator found";
    const std::string One_Main = "Must be at least two main menu picks";
    const std::string Too_Wide = "Main menu will not fit in 80 characters";
    const std::string No_Memory = "No memory to save screen";

    // One character more than the widest bar that fits: 49 + 6 * 5 + 2 = 81 columns.
    const std::vector<std::string> too_wide = {"\\Aaaaaaaaaa", "\\Bbbbbbbbbb",
                                               "\\Cccccccccc", "\\Dddddddddd",
                                               "\\Eeeeeeeee",  "\\\\"}; // 49 characters
    // The lone backslash goes in just before Quit, after the eleventh sub pick. The sub pick is
    // met first, so its message wins.
    auto with_lone_backslash = Sub_Picks(11);
    with_lone_backslash.insert(with_lone_backslash.end() - 2, "\\");

    // The end line starts with a backslash too and takes a place among the main picks: seven
    // titles and the end line pass, eight and the end line are too many. A memory of 3999 is one
    // byte short of the screen's 80 * 25 cells of 2 bytes.
    struct Case {
        const char* Name;
        std::vector<std::string> Lines;
        std::size_t Free_Memory;
        std::string Message;
    } cases[] = {
        {"an empty first line", {"", "\\Race", "\\Quit", "\\\\"}, 1 << 20, Not_A_Main},
        {"a sub pick on the first line",
         {" New race ", "\\Race", "\\Quit", "\\\\"},
         1 << 20,
         Not_A_Main},
        {"a lone backslash", {"\\Race", " New race ", "\\", "\\Quit", "\\\\"}, 1 << 20, Too_Short},
        {"eight main picks and the end line", Main_Picks(8, true), 1 << 20, Too_Many_Mains},
        {"nine main picks", Main_Picks(9, true), 1 << 20, Too_Many_Mains},
        {"eight main picks and no end line", Main_Picks(8, false), 1 << 20, No_End},
        {"eleven sub picks", Sub_Picks(11), 1 << 20, Too_Many_Subs},
        {"the first faulty line decides", with_lone_backslash, 1 << 20, Too_Many_Subs},
        {"only the end line", {"\\\\"}, 1 << 20, No_End},
        {"no end line", {"\\Race", " New race ", "\\Quit"}, 1 << 20, No_End},
        {"one main pick", {"\\Race", " New race ", "\\\\"}, 1 << 20, One_Main},
        {"an 80-column bar", too_wide, 1 << 20, Too_Wide},
        {"no memory for the screen copy", Main_Picks(2, true), 3999, No_Memory},
        {"the memory is checked before the bar's fit", too_wide, 3999, No_Memory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Start_Ups();
        // The bar's fit depends on these settings. With the default gap of 2 the 49 characters
        // would need only 49 + 12 + 2 = 63 columns and fit.
        Use_Application_Settings();
        Paint_Backdrop();
        console.Set_Free_Memory(c.Free_Memory);
        // The cursor starts away from column 1, so the message at column 1 of row 21 proves that a
        // new line was begun for it.
        screen::Goto_XY(5, 20);
        // The exit arrives as an exception that leaves Run before its own checks. If Run returns
        // instead, the definition was accepted and the case fails.
        try {
            Run(Definition(c.Lines), 1, 0);
            ADD_FAILURE() << "the menu ran";
        } catch (const platform::Exit_Called& exit) {
            EXPECT_EQ(exit.Code, 12);
            EXPECT_EQ(exit.Message, c.Message);
        }
        // An empty line after the cursor's, then the message on a line of its own; nothing
        // of the menu was drawn.
        EXPECT_EQ(console.Text(1, 21, static_cast<int>(c.Message.size())), c.Message);
        EXPECT_EQ(console.Attr(1, 21), 0x07);
        EXPECT_EQ(console.Shown().Cursor.Column, 1);
        EXPECT_EQ(console.Shown().Cursor.Row, 22);
        EXPECT_TRUE(Unchanged(1, 1, 80, 20));
    }
}

} // namespace
} // namespace menu_test
