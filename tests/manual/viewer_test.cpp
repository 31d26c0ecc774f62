// The viewer on the virtual console: what its screen shows in both schemes, scrolling and
// its limits, finding a text (found, found again, not found, given up), the contents jump,
// and the ways out.
#include "manual/viewer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/key_codes.hpp"
#include "platform/virtual_console.hpp"
#include "screen/screen.hpp"
#include "support/cp437_text.hpp"
#include "tests/common/console_test_helpers.hpp"

namespace {

using manual::Viewer;
using platform::Virtual_Console;
using namespace keys;

// Three sections of numbered code lines, long enough to scroll several pages; "needle"
// twice, far apart.
std::string Sample_Manual() {
    std::string text = "# Alpha\n\n```\n";
    for (int i = 1; i <= 40; ++i) text += "row " + std::to_string(i) + "\n";
    text += "```\n\n## Beta\n\nA needle here.\n\n```\n";
    for (int i = 41; i <= 80; ++i) text += "row " + std::to_string(i) + "\n";
    text += "```\n\n## Gamma\n\nThe last NEEDLE.\n";
    return text;
}

// The tests read the viewer's state through the shared object manual::Viewer, which outlives a
// single test. Start has to come before Run and before the helpers that look at Viewer.Manual,
// since it is Start that gives the viewer its text.
class Viewer_Test : public ::testing::Test {
protected:
    void Start(bool mono = false) {
        // The console goes in first because Start_Viewer looks at the screen: a monochrome mode
        // set on the console beforehand ends up in Viewer.Mono_Mode.
        platform::Install(console);
        manual::Start_Viewer(Sample_Manual(), mono);
    }

    // Runs the viewer over the keys, then q.
    void Run(const std::vector<keys::Key>& steps) {
        // The keys are queued before the viewer runs. After the q the last page is still on the
        // console and Viewer keeps its position, so both can be checked afterwards.
        for (const keys::Key key : steps) console.Key(key);
        console.Type("q");
        manual::Run_Viewer();
    }

    // Gives the first line containing the text, or -1. Letter case counts here, which is how
    // "needle" and "NEEDLE" lead to two different lines.
    int Line_Of(std::string_view text) const {
        const auto& lines = Viewer.Manual.Lines;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].Text.find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    int Heading_Line(int n) const {
        return Viewer.Manual.Headings[static_cast<std::size_t>(n)].Line;
    }

    // The text row shows line `index` of the manual.
    std::string Shown(int row) const { return console.Text(manual::Text_Left, row, 20); }
    static std::string Line_Text(int index) {
        std::string text = Viewer.Manual.Lines[static_cast<std::size_t>(index)].Text;
        // Cut or padded to the 20 cells that Shown reads, and before the conversion: here a byte
        // is still a column, while afterwards a cut could split a UTF-8 character.
        text.resize(20, ' ');
        return support::Utf8_From_Cp437(text);
    }

    Virtual_Console console;
};

TEST_F(Viewer_Test, The_Screen_Is_Framed_Titled_And_Coloured_In_The_Programs_Look) {
    Start();
    // The checks run from inside Run_Viewer, when it waits for input with its page drawn. The q
    // typed at the end is what lets it return.
    console.Then([&](Virtual_Console& c) {
        EXPECT_EQ(c.Text(1, 1, 3), "┌──");
        EXPECT_NE(c.Row_Text(1).find(" Alpha "), std::string::npos);
        // The top row also tells how far down the reader is: "Top" at the start, and "100%" after
        // End, as the scrolling test checks.
        EXPECT_NE(c.Row_Text(1).find(" Top "), std::string::npos);
        EXPECT_EQ(c.Text(13, 25, 20), " Furlonix v5 manual ");
        EXPECT_EQ(Shown(2), Line_Text(0));
        // The high four bits are the background and the low four the foreground, so 0x4F is 15 on
        // 4, 0x1A is 10 on 1 and 0x17 is 7 on 1.
        EXPECT_EQ(c.Attr(1, 1), 0x7F); // the frame, 15 on 7
        EXPECT_EQ(c.Attr(3, 2), 0x4F); // the first heading's bar
        EXPECT_EQ(c.Attr(5, 4), 0x1A); // code
        EXPECT_EQ(c.Attr(2, 4), 0x17); // the margin, in the text's colours
        c.Type("q");
    });
    manual::Run_Viewer();
}

TEST_F(Viewer_Test, Monochrome_From_The_Parameter_Or_A_Monochrome_Screen) {
    for (const bool from_parameter : {true, false}) {
        SCOPED_TRACE(from_parameter ? "parameter" : "screen");
        console = Virtual_Console{};
        // The mode must be set after the console is replaced, which would undo it, and before
        // Start, which reads it.
        if (!from_parameter) console.Set_Video_Mode_Found(platform::Monochrome_Text_Mode);
        Start(from_parameter);
        EXPECT_TRUE(Viewer.Mono_Mode);
        console.Then([&](Virtual_Console& c) {
            // Without colours the frame and the heading's bar stand out by being reversed, 0 on 7,
            // while code is plain 7 on 0.
            EXPECT_EQ(c.Attr(1, 1), 0x70);
            EXPECT_EQ(c.Attr(3, 2), 0x70);
            EXPECT_EQ(c.Attr(5, 4), 0x07);
            c.Type("q");
        });
        manual::Run_Viewer();
    }
}

TEST_F(Viewer_Test, Scrolling_Stops_At_Both_Ends) {
    Start();
    const int last = Viewer.Last_Top();
    // More than two pages of travel make sure that a single PgDn from the top moves a full page
    // and is not cut short by the end.
    ASSERT_GT(last, 2 * manual::Text_Rows);
    struct Scroll_Case {
        const char* Keys;
        std::vector<keys::Key> Steps;
        int Top;
    };
    const Scroll_Case cases[] = {
        {"nothing", {}, 0},
        {"Up at the top", {Key_Up}, 0},
        {"PgUp at the top", {Key_PgUp}, 0},
        {"Down", {Key_Down, Key_Down}, 2},
        {"Down Up", {Key_Down, Key_Down, Key_Up}, 1},
        {"PgDn", {Key_PgDn}, manual::Text_Rows},
        {"space", {' '}, manual::Text_Rows},
        {"PgDn PgUp", {Key_PgDn, Key_PgUp}, 0},
        {"End", {Key_End}, last},
        {"Down at the end", {Key_End, Key_Down}, last},
        {"PgDn at the end", {Key_End, Key_PgDn}, last},
        {"End Up", {Key_End, Key_Up}, last - 1},
        {"End Home", {Key_End, Key_Home}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        // Starting anew puts Top back to 0; otherwise a case would scroll on from where the one
        // before it stopped.
        Start();
        Run(c.Steps);
        EXPECT_EQ(Viewer.Top, c.Top);
        EXPECT_EQ(Shown(2), Line_Text(c.Top));
        EXPECT_EQ(Shown(24), Line_Text(c.Top + manual::Text_Rows - 1));
    }
    Start();
    Run({Key_End});
    EXPECT_NE(console.Row_Text(1).find(" 100% "), std::string::npos);
}

TEST_F(Viewer_Test, Finding_A_Text_Shows_It_Marked_And_N_Goes_On_Round_To_The_First) {
    Start();
    const int first = Line_Of("needle"), second = Line_Of("NEEDLE");
    // Neither match may be in view too early: the first lies beyond the opening page, and the
    // second beyond the page on which the first is shown.
    ASSERT_GT(first, manual::Text_Rows);
    ASSERT_GT(second, first + manual::Text_Rows);
    console.Type("/");
    console.Then([&](Virtual_Console& c) {
        EXPECT_EQ(c.Text(19, 12, 5), "Find:");
        // "Needle" is spelled like neither place in the sample, so both matches depend on letter
        // case being ignored.
        c.Type("Needle\r");
    });
    console.Then([&](Virtual_Console& c) {
        // Scrolled so that the match is on the third text row, its letters marked.
        EXPECT_EQ(Viewer.Match_Line, first);
        EXPECT_EQ(Viewer.Top, first - 2);
        EXPECT_EQ(c.Text(manual::Text_Left, 4, 14), "A needle here.");
        // In "A needle here." the word takes offsets 2 to 7, so these are its first and last
        // letters; offset 8, the blank after it, must keep the text's colours.
        EXPECT_EQ(c.Attr(manual::Text_Left + 2, 4), 0x30);
        EXPECT_EQ(c.Attr(manual::Text_Left + 7, 4), 0x30);
        EXPECT_EQ(c.Attr(manual::Text_Left + 8, 4), 0x17);
        EXPECT_EQ(c.Text(19, 12, 5).find("Find"), std::string::npos); // the window has gone
        c.Type("n");
    });
    console.Then([&](Virtual_Console&) {
        EXPECT_EQ(Viewer.Match_Line, second); // letter case is ignored
        // Columns count from 0 in the line's text: "The last " is 9 characters long.
        EXPECT_EQ(Viewer.Match_Column, 9);
        console.Type("n");
    });
    console.Then([&](Virtual_Console&) {
        EXPECT_EQ(Viewer.Match_Line, first);
        console.Type("q");
    });
    manual::Run_Viewer();
    // Going round from the last match to the first is silent, unlike a text that is not found,
    // which beeps.
    EXPECT_EQ(console.Beep_Count(), 0);
}

TEST_F(Viewer_Test, A_Text_Not_Found_Is_Said_On_Row_24_Until_A_Key) {
    Start();
    // This run only brings the viewer to its second page. The later Run_Viewer goes on from there
    // without a new Start, so an unchanged Top can be told from a reset one.
    Run({Key_PgDn});
    const std::string row_24 = console.Row_Text(24);
    console.Type("/zebra\r");
    console.Then([&](Virtual_Console& c) {
        EXPECT_NE(c.Row_Text(24).find("Not found: \"zebra\" - press any key"), std::string::npos);
        EXPECT_EQ(c.Beep_Count(), 1);
        c.Type("x");
    });
    console.Then([&](Virtual_Console& c) {
        // The message covered the last text row, and the key that ends it must bring the manual's
        // line back.
        EXPECT_EQ(c.Row_Text(24), row_24);
        EXPECT_EQ(Viewer.Top, manual::Text_Rows); // not moved
        EXPECT_EQ(Viewer.Match_Line, -1);
        c.Type("q");
    });
    manual::Run_Viewer();
}

TEST_F(Viewer_Test, Esc_In_The_Find_Window_Gives_Up_Without_Looking) {
    Start();
    // The escape \x1b ends at the q because q is no hexadecimal digit; a letter from a to f in its
    // place would be read as part of the number. The word typed does occur in the sample, so a
    // Match_Line of -1 shows that no search was made.
    console.Type("/needle\x1bq");
    manual::Run_Viewer();
    EXPECT_EQ(Viewer.Match_Line, -1);
    EXPECT_EQ(Viewer.Top, 0);
    EXPECT_EQ(console.Text(19, 12, 5).find("Find"), std::string::npos);
}

TEST_F(Viewer_Test, The_Contents_List_The_Headings_And_Jump_To_The_One_Chosen) {
    Start();
    const int beta = Heading_Line(1);
    console.Key(Key_Tab);
    console.Then([&](Virtual_Console& c) {
        const std::string screen = c.Screen_Text();
        EXPECT_NE(screen.find("Alpha"), std::string::npos);
        // Second-level headings are indented by two blanks in the list. That form is also what
        // tells the open list from the page further down.
        EXPECT_NE(screen.find("  Beta"), std::string::npos);
        EXPECT_NE(screen.find("  Gamma"), std::string::npos);
        c.Key(Key_Down);
        c.Key(Key_Enter);
    });
    console.Then([&](Virtual_Console& c) {
        // A jump puts the heading on the first text row, whereas a find leaves two lines above its
        // match.
        EXPECT_EQ(Viewer.Top, beta);
        EXPECT_EQ(c.Text(manual::Text_Left, 2, 4), "Beta");
        EXPECT_NE(c.Row_Text(1).find(" Beta "), std::string::npos);
        c.Type("c");
    });
    console.Then([&](Virtual_Console& c) {
        // Esc in the list goes back to where the reader was.
        c.Key(Key_Down);
        c.Type("\x1b");
    });
    console.Then([&](Virtual_Console& c) {
        // The choice was moved before Esc, so this also shows that moving through the list does
        // not scroll the manual behind it.
        EXPECT_EQ(Viewer.Top, beta);
        EXPECT_EQ(c.Screen_Text().find("  Gamma"), std::string::npos); // the list has gone
        c.Type("q");
    });
    manual::Run_Viewer();
}

TEST_F(Viewer_Test, Esc_Q_And_The_Right_Button_Leave_And_The_Screen_Is_Given_Back) {
    struct Way_Out {
        const char* What;
        std::function<void(Virtual_Console&)> Press;
    };
    const Way_Out ways[] = {
        {"q", [](Virtual_Console& c) { c.Type("q"); }},
        {"Q", [](Virtual_Console& c) { c.Type("Q"); }},
        {"Esc", [](Virtual_Console& c) { c.Type("\x1b"); }},
        {"right button", [](Virtual_Console& c) { c.Click(platform::Right_Button); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.What);
        console = Virtual_Console{};
        Start();
        way.Press(console);
        manual::Run_Viewer(); // returns: a key it did not take as leaving would end the script
        EXPECT_TRUE(Viewer.Done);
        // Run_Viewer only ends the key loop and leaves its page standing; clearing the screen and
        // bringing back the cursor happen in this separate call.
        manual::Leave_Viewer();
        EXPECT_EQ(console.Row_Text(1), std::string(80, ' '));
        EXPECT_EQ(console.Attr(1, 1), 0x07);
        EXPECT_NE(screen::State.Frame.Cursor.End_Line, 0); // the cursor shows again
    }
}

TEST_F(Viewer_Test, Other_Keys_And_Mouse_Movement_Change_Nothing) {
    Start();
    console.Type("xz\r");
    // In the Read_Key tests two rows are already enough for Key_Mouse_Down, so five do reach the
    // viewer as a key, which it must not take for scrolling.
    console.Move_Mouse(0, 5);
    console.Click(platform::Left_Button);
    console.Then([](Virtual_Console& c) { c.Type("q"); }); // once the button is let go
    manual::Run_Viewer();
    EXPECT_EQ(Viewer.Top, 0);
    EXPECT_EQ(console.Beep_Count(), 0);
}

} // namespace
