// The form entry on the virtual console, run straight after start-up over a race filled in
// as the names screens leave it: the list and its help window, the keys that end the list,
// the form window's layout, fields, ranges and help messages, marking a runner done however
// its form ended, and the advice window that hands over to Analysis.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/form_entry_screen.hpp"
#include "app/main_loop.hpp"
#include "app/program.hpp"
#include "keys/key_codes.hpp"
#include "picklist/pick_list.hpp"
#include "program_fixture.hpp"
#include "screen/screen.hpp"

namespace {

using platform::Virtual_Console;

const std::vector<std::string> Names = {
    "Red Rum",          "Arkle",         "Charlie",   "Desert Orchid", "Shergar",
    "Brigadier Gerard", "Mill Reef",     "Nijinsky",  "Dancing Brave", "Sea Bird",
    "Golden Miller",    "Mill House",    "Best Mate", "Kauto Star",    "Denman",
    "Frankel",          "Sea The Stars", "Dawn Run",  "Istabraq",      "Persian Punch"};

using app_test::Dot;
using app_test::Dots;
using app_test::Repeat;
using app_test::Spaces;

// A text as the list's 35-column text column shows it.
std::string Shown(const std::string& text) {
    return (text + std::string(35, ' ')).substr(0, 35);
}

// A text of the screen's centred lines, and the column it starts at.
struct Centred_Line {
    int Column, Row;
    std::string Text;
};

void Expect_Line(const Virtual_Console& c, const Centred_Line& line) {
    EXPECT_EQ(c.Text(line.Column, line.Row, static_cast<int>(line.Text.size())), line.Text)
        << "row " << line.Row;
}

// The engine's one-line message on row 24, whatever it is; empty when none is shown.
std::string Message_On_Row_24(const Virtual_Console& c) {
    const std::string row = c.Row_Text(24);
    const auto first = row.find_first_not_of(' ');
    if (row.find("▓") != std::string::npos || first == std::string::npos) return "";
    return row.substr(first, row.find_last_not_of(' ') - first + 1);
}

class Form_Entry_Test : public app_test::Program_Test {
protected:
    using Program_Test::Program_Test;

    // The start-up and a fresh backdrop, then the form entry over a race of n runners as
    // the names screens leave it after New race. True when the form entry returned; false
    // when the script ran out while it waited. fill changes the race before the entry.
    bool Run_Form_Entry(int n = 8, const std::vector<std::string>& names = Names,
                        const std::function<void(race::Race_Record&)>& fill = {}) {
        app::Start_Up();
        app::Draw_Backdrop();
        auto& race = app::Program.Race;
        race::Reset_For_New_Race(race);
        race.Details.Meeting = "Chester";
        race.Details.Race_Time = "2:30";
        race.Details.Field_Size = static_cast<std::uint8_t>(n);
        for (int r = 1; r <= n; ++r) {
            race.Runner_Names[r] = names[static_cast<std::size_t>(r - 1)];
            race.Pick_Texts[r] = std::string(race.Runner_Names[r].view()) + "      ";
        }
        if (fill) fill(race);
        try {
            app::Input_Runner_Forms();
            EXPECT_TRUE(console.Script_Empty()) << "the form entry ended before the script did";
            return true;
        } catch (const platform::Script_Ended&) {
            return false;
        }
    }

    // Opens the form window of runner r from the top of the list.
    void Choose_Runner(int r) {
        for (int i = 1; i < r; ++i) console.Key(keys::Key_Down);
        console.Key(keys::Key_Enter);
    }

    // Leaves the list with F10 and the advice window with a key.
    void Finish() {
        console.Key(keys::Key_F10);
        console.Type(" ");
    }
};

TEST_F(Form_Entry_Test, List_Beside_The_Help_Window_Ignores_Esc_And_Ends_With_F10) {
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(4, 10, 41), "┌" + Repeat("─", 39) + "┐");
        EXPECT_EQ(c.Text(4, 11, 41), "│►  " + Shown("Red Rum      ") + "◄│");
        EXPECT_EQ(c.Text(4, 12, 41), "│   " + Shown("Arkle      ") + " │");
        EXPECT_EQ(c.Text(4, 18, 41), "│   " + Shown("Nijinsky      ") + " │");
        EXPECT_EQ(c.Text(4, 19, 1), "└");
        EXPECT_EQ(c.Attr(6, 11), 0x1F); // the bar, 15 on 1
        EXPECT_EQ(c.Attr(8, 12), 0x4F); // other runners, 15 on 4
        EXPECT_EQ(c.Text(48, 10, 1), "╒");
        EXPECT_EQ(c.Text(77, 22, 1), "╛");
        // Centred between columns 49 and 77.
        for (const Centred_Line& line :
             std::vector<Centred_Line>{{50, 11, " Use Cursor Keys and press "},
                                       {50, 12, " Enter to select the horse "},
                                       {57, 13, " to analyse, "},
                                       {51, 15, " Press F10 when analysis "},
                                       {56, 16, " is complete. "},
                                       {52, 18, " 'Done' = Analysis has "},
                                       {50, 19, " been done for that horse "}}) {
            Expect_Line(c, line);
            EXPECT_EQ(c.Attr(line.Column, line.Row), 0x1F);
        }
        EXPECT_EQ(screen::State.Window_Count(), 1);
        c.Key(keys::Key_Esc);
    });
    // Esc and then the right button leave the list as it was: the bar on runner 1, no
    // new window.
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(4, 11, 41), "│►  " + Shown("Red Rum      ") + "◄│");
        EXPECT_EQ(screen::State.Window_Count(), 1);
        c.Click(platform::Right_Button);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(4, 11, 41), "│►  " + Shown("Red Rum      ") + "◄│");
        EXPECT_EQ(screen::State.Window_Count(), 1);
        c.Key(keys::Key_F10);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(picklist::State.Pick_Last_Key, keys::Key_F10);
        EXPECT_EQ(c.Text(23, 14, 1), "╒");
        EXPECT_EQ(c.Text(56, 21, 1), "╛");
        // Centred between columns 24 and 55.
        for (const Centred_Line& line :
             std::vector<Centred_Line>{{27, 15, " If you have entered data"},
                                       {27, 16, " for all the horses you  "},
                                       {27, 17, " want to analyse, choose "},
                                       {27, 18, " Analysis from the menu. "},
                                       {25, 20, " Press any key to continue ..."}}) {
            Expect_Line(c, line);
            EXPECT_EQ(c.Attr(line.Column, line.Row), 0x7F);
        }
        EXPECT_EQ(screen::State.Window_Count(), 2); // the advice window over the help window
        EXPECT_EQ(app::Program.Main_Pick, 2);
        EXPECT_EQ(app::Program.Sub_Pick, 0);
        c.Type("x");
    });
    ASSERT_TRUE(Run_Form_Entry());
    EXPECT_EQ(screen::State.Window_Count(), 0);
    // The help window has given its cells back to the work area.
    EXPECT_EQ(console.Bytes(48, 12, 30), std::string(30, char(178)));
    EXPECT_EQ(app::Program.Main_Pick, 2);
    EXPECT_EQ(app::Program.Sub_Pick, 0);
}

TEST_F(Form_Entry_Test, Form_Window_Shows_Title_Labels_And_The_New_Race_Defaults) {
    Choose_Runner(4);
    console.Then([](Virtual_Console& c) {
        // The list and the help window are painted over; the help window is still open.
        EXPECT_EQ(c.Bytes(3, 11, 11), std::string(11, char(178)));
        EXPECT_EQ(c.Attr(3, 11), 0x01);
        EXPECT_EQ(c.Bytes(3, 24, 76), std::string(76, char(178)));
        EXPECT_EQ(c.Bytes(77, 11, 2), std::string(2, char(178))); // the help window's right edge
        EXPECT_EQ(screen::State.Window_Count(), 2);

        EXPECT_EQ(c.Text(15, 7, 1), "╒");
        EXPECT_EQ(c.Text(76, 22, 1), "╛");
        // The title centred between columns 15 and 76, the advice between 16 and 76.
        Expect_Line(c, {25, 8, " 2:30 Enter the form for:- Desert Orchid "});
        EXPECT_EQ(c.Attr(25, 8), 0x74);
        EXPECT_EQ(c.Text(31, 10, 24), "No. days since last run:");
        EXPECT_EQ(c.Text(27, 12, 14), "Course Winner?");
        EXPECT_EQ(c.Text(47, 12, 16), "Distance Winner?");
        EXPECT_EQ(c.Text(16, 14, 55), "                       Value   Runners   Going   Result");
        EXPECT_EQ(c.Text(16, 15, 17), "Most Recent Race:");
        EXPECT_EQ(c.Text(16, 16, 21), "2nd Most Recent Race:");
        EXPECT_EQ(c.Text(16, 17, 21), "3rd Most Recent Race:");
        EXPECT_EQ(c.Attr(16, 15), 0x1F);
        Expect_Line(c, {19, 20, " Use Cursor Keys, Tab, or Enter to move through fields."});
        Expect_Line(c, {34, 21, "Press F10 when complete."});
        EXPECT_EQ(c.Attr(40, 21), 0x1F);

        // Days 0 shows blank; the Y/N texts as "n"; each race: value and runners blank,
        // going 3 and result "0" (these two show a zero).
        EXPECT_EQ(c.Text(56, 10, 5), Repeat(Dot, 5));
        EXPECT_EQ(c.Text(42, 12, 1), "n");
        EXPECT_EQ(c.Text(64, 12, 1), "n");
        for (int row = 15; row <= 17; ++row) {
            EXPECT_EQ(c.Text(38, row, 11), Repeat(Dot, 11)) << row;
            EXPECT_EQ(c.Text(51, row, 3), Repeat(Dot, 3)) << row;
            EXPECT_EQ(c.Text(59, row, 1), "3") << row;
            EXPECT_EQ(c.Text(67, row, 3), Dot + Dot + "0") << row;
            EXPECT_EQ(c.Attr(67, row), 0x71) << row; // other fields 1 on 7
        }
        EXPECT_EQ(c.Attr(56, 10), 0x1F);        // the days field is current
        EXPECT_EQ(c.Shown().Cursor.Column, 60); // right-aligned: on the last position
        EXPECT_EQ(c.Shown().Cursor.Row, 10);
    });
    EXPECT_FALSE(Run_Form_Entry());
}

// Each field is reached by Tab from field 1, typed into and left with Tab. An accepted value
// shows when the runner's form is opened again; a refused one keeps the field current.
TEST_F(Form_Entry_Test, Fields_Store_In_Range_Values_And_Refuse_Others) {
    const std::string range_2_40 =
        "Error value must be in the range 2 to 40 - press any key & correct";
    const std::string range_1_6 =
        "Error value must be in the range 1 to 6 - press any key & correct";
    const std::string range_0_40 =
        "Error value must be in the range 0 to 40 - press any key & correct";
    const std::string range_0_65535 =
        "Error value must be in the range 0 to 65535 - press any key & correct";
    const std::string invalid = "Invalid number - press any key ... and make correction!";
    struct Case {
        int Field;
        std::vector<keys::Key> Keys; // typed into the field before Tab
        std::string Message;         // on row 24 after the Tab, or none
        std::string Shown;           // the field after the form was entered again
    } cases[] = {
        {1, {'1', '2', '3', '4', '5', '6'}, "", "12345"}, // five positions: the sixth beeps
        {1, {'6', '5', '5', '3', '5'}, "", "65535"},
        {1, {'6', '5', '5', '3', '6'}, range_0_65535, ""},
        {1, {'0'}, "", Repeat(Dot, 5)}, // 0 is stored and shows blank
        {2, {'x'}, "", "n"},            // not a Y/N letter
        {2, {'Y'}, "", "Y"},
        {3, {'y'}, "", "y"},
        {4, {'1', '2', '3', '4', '5', '6'}, "", Repeat(Dot, 5) + "123456"},
        {4, {'-', '2', '1', '4', '7', '4', '8', '3', '6', '4', '8'}, "", "-2147483648"},
        {8, {'2', '1', '4', '7', '4', '8', '3', '6', '4', '7', '9'}, invalid, ""}, // past 32 bits
        {12, {'2', '1', '4', '7', '4', '8', '3', '6', '4', '7'}, "", Dot + "2147483647"},
        {5, {'1'}, range_2_40, ""},
        {5, {'4', '1'}, range_2_40, ""},
        {5, {'0'}, range_2_40, ""},
        {5, {'4', '0'}, "", Dot + "40"},
        {6, {'7'}, range_1_6, ""},
        {6, {'0'}, range_1_6, ""},
        {6, {keys::Key_Del}, invalid, ""}, // the going may not be left empty
        {6, {'6'}, "", "6"},               // the first digit replaces the 3
        {7, {'4', '1'}, range_0_40, ""},
        {7, {keys::Key_Del}, invalid, ""},
        {7, {'0'}, "", Dot + Dot + "0"},
        {7, {'4', '0'}, "", Dot + "40"},
        {9, {'1'}, range_2_40, ""},
        {11, {'9'}, "", Dot + Dot + "9"},
        {13, {'4', '1'}, range_2_40, ""},
        {14, {'9'}, range_1_6, ""},
        {15, {'2'}, "", Dot + Dot + "2"},
    };
    const int columns[] = {0, 56, 42, 64, 38, 51, 59, 67, 38, 51, 59, 67, 38, 51, 59, 67};
    const int rows[] = {0, 10, 12, 12, 15, 15, 15, 15, 16, 16, 16, 16, 17, 17, 17, 17};
    const int widths[] = {0, 5, 1, 1, 11, 3, 1, 3, 11, 3, 1, 3, 11, 3, 1, 3};
    for (const auto& k : cases) {
        testing::Message trace;
        trace << "field " << k.Field << " keys";
        for (const keys::Key key : k.Keys) trace << " " << key;
        SCOPED_TRACE(trace);
        Fresh();
        Choose_Runner(2);
        for (int i = 1; i < k.Field; ++i) console.Key(keys::Key_Tab);
        for (const auto key : k.Keys) console.Key(key);
        console.Key(keys::Key_Tab);
        std::string message, shown;
        const int column = columns[k.Field], row = rows[k.Field];
        if (k.Message.empty()) {
            console.Then([&](Virtual_Console& c) {
                message = Message_On_Row_24(c);
                c.Key(keys::Key_F10); // the form
                Choose_Runner(2);     // the list starts again on runner 1
            });
            console.Then([&](Virtual_Console& c) {
                shown = c.Text(column, row, widths[k.Field]);
                c.Key(keys::Key_F10);
                Finish();
            });
        } else {
            console.Then([&](Virtual_Console& c) {
                message = Message_On_Row_24(c);
                EXPECT_EQ(c.Attr(40, 24), 0x4E);
                c.Type(" "); // any key but Esc leaves the text for correction
            });
            console.Then([&](Virtual_Console& c) {
                // The field is still current, and F10 is refused with the same message.
                EXPECT_EQ(c.Attr(column, row), 0x1F);
                EXPECT_EQ(c.Shown().Cursor.Row, row);
                c.Key(keys::Key_F10);
            });
            console.Then([&](Virtual_Console& c) {
                EXPECT_EQ(Message_On_Row_24(c), k.Message);
                c.Type(" ");
                c.Key(keys::Key_Esc); // only the Esc question leaves the form now
                c.Type("y");
                Finish();
            });
        }
        ASSERT_TRUE(Run_Form_Entry());
        EXPECT_EQ(message, k.Message);
        if (!k.Shown.empty()) {
            EXPECT_EQ(shown, k.Shown);
        }
    }
}

TEST_F(Form_Entry_Test, A_Whole_Form_Goes_Into_The_Runners_Record) {
    Choose_Runner(3);
    console.Type("21\tY\tn\t12000\t10\t2\t1\t8000\t12\t4\t0\t-500\t\t\t\t");
    console.Key(keys::Key_F10);
    Finish();
    ASSERT_TRUE(Run_Form_Entry());
    const auto& form = app::Program.Race.Runner_Form[3];
    EXPECT_EQ(form.Days_Since_Run, 21);
    EXPECT_EQ(form.Course_Winner, "Y");
    EXPECT_EQ(form.Distance_Winner, "n");
    EXPECT_EQ(form.Past_Races[1], (race::Past_Race{12000, 10, 2, 1, 0}));
    EXPECT_EQ(form.Past_Races[2], (race::Past_Race{8000, 12, 4, 0, 0}));
    EXPECT_EQ(form.Past_Races[3], (race::Past_Race{-500, 0, 3, 0, 0})); // runners left empty
    // No other runner's form changed.
    race::Race_Record fresh;
    race::Reset_For_New_Race(fresh);
    for (int r : {1, 2, 4, 8})
        EXPECT_EQ(app::Program.Race.Runner_Form[r], fresh.Runner_Form[r]) << r;
}

TEST_F(Form_Entry_Test, Help_Messages_Cover_The_Next_Race_Line_While_Their_Field_Is_Current) {
    const std::string going =
        "1 -Firm, 2 -Good to Firm, 3 -Good, 4 -Good to Soft, 5 -Soft, 6 -Heavy";
    const std::string result = " Enter result, 1,2,3,4,5,etc. or enter 0 for Fell, Pulled Up, etc ";
    struct Case {
        int Field, Row, Column;
        std::string Text;
    } cases[] = {
        {6, 16, 6, going},   {7, 16, 7, result}, {10, 17, 6, going},
        {11, 17, 7, result}, {14, 18, 6, going}, {15, 18, 7, result},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE("field " + std::to_string(k.Field));
        Fresh();
        Choose_Runner(1);
        std::string row_before;
        console.Then([&](Virtual_Console& c) {
            row_before = c.Row_Text(k.Row);
            for (int i = 1; i < k.Field; ++i) c.Key(keys::Key_Tab);
        });
        console.Then([&](Virtual_Console& c) {
            EXPECT_EQ(c.Text(k.Column, k.Row, static_cast<int>(k.Text.size())), k.Text);
            EXPECT_EQ(c.Attr(k.Column + 1, k.Row), 0x4E);
            c.Key(k.Field == 15 ? keys::Key_Shift_Tab : keys::Key_Tab);
        });
        console.Then([&](Virtual_Console& c) {
            // Moving on from the field put back what its message covered, unless the next
            // field's message stands on the same line.
            const bool next_on_same_line = k.Field % 4 == 2 || k.Field == 15;
            if (next_on_same_line) {
                EXPECT_EQ(c.Row_Text(k.Row).find(k.Text), std::string::npos);
            } else {
                EXPECT_EQ(c.Row_Text(k.Row), row_before);
            }
        });
        EXPECT_FALSE(Run_Form_Entry());
    }
}

// However the form window ended, the runner is marked done, the list starts again at
// runner 1, and only what was stored before the end is in the record.
TEST_F(Form_Entry_Test, Every_Way_Out_Of_A_Form_Marks_The_Runner_Done) {
    enum class Ending { F10, Esc_Y, Esc_N_Then_F10, Right_Button };
    struct Case {
        const char* What;
        Ending How;
        std::int32_t Value; // typed but not yet stored when the form ends
    } cases[] = {
        {"F10", Ending::F10, 5000},
        {"Esc and Y", Ending::Esc_Y, 0},
        {"Esc, N, then F10", Ending::Esc_N_Then_F10, 5000},
        {"the right button", Ending::Right_Button, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.What);
        Fresh();
        Choose_Runner(3);
        console.Type("12\t\t\t5000"); // days stored by the Tab; the value only typed
        console.Then([&](Virtual_Console& c) {
            switch (k.How) {
            case Ending::F10:
                c.Key(keys::Key_F10);
                break;
            case Ending::Esc_Y:
                c.Key(keys::Key_Esc);
                c.Type("y");
                break;
            case Ending::Esc_N_Then_F10:
                c.Key(keys::Key_Esc);
                c.Type("n");
                c.Key(keys::Key_F10);
                break;
            case Ending::Right_Button:
                c.Click(platform::Right_Button);
                break;
            }
        });
        console.Then([](Virtual_Console& c) {
            EXPECT_EQ(screen::State.Window_Count(), 1); // the help window of the next pass
            EXPECT_EQ(c.Text(4, 11, 41), "│►  " + Shown("Red Rum      ") + "◄│");
            EXPECT_EQ(c.Text(4, 12, 41), "│   " + Shown("Arkle      ") + " │");
            EXPECT_EQ(c.Text(4, 13, 41), "│   " + Shown("Charlie -Done") + " │");
            EXPECT_EQ(c.Text(4, 14, 41), "│   " + Shown("Desert Orchid      ") + " │");
            c.Key(keys::Key_F10);
            c.Type(" ");
        });
        ASSERT_TRUE(Run_Form_Entry());
        EXPECT_EQ(app::Program.Race.Pick_Texts[3], "Charlie -Done");
        EXPECT_EQ(app::Program.Race.Pick_Texts[4], "Desert Orchid      ");
        EXPECT_EQ(app::Program.Race.Runner_Form[3].Days_Since_Run, 12);
        EXPECT_EQ(app::Program.Race.Runner_Form[3].Past_Races[1].Value, k.Value);
        EXPECT_EQ(screen::State.Window_Count(), 0);
    }
}

TEST_F(Form_Entry_Test, A_Runner_Chosen_Again_Shows_What_Was_Stored) {
    Choose_Runner(2);
    console.Type("15\tY\t\t7500");
    console.Key(keys::Key_F10);
    Choose_Runner(2);
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(56, 10, 5), Repeat(Dot, 3) + "15");
        EXPECT_EQ(c.Text(42, 12, 1), "Y");
        EXPECT_EQ(c.Text(38, 15, 11), Repeat(Dot, 7) + "7500");
        // Emptied and left, the days field stores 0 and shows blank the next time.
        c.Key(keys::Key_Alt_D);
        c.Key(keys::Key_F10);
        c.Key(keys::Key_Down);
        c.Key(keys::Key_Enter);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(56, 10, 5), Repeat(Dot, 5));
        EXPECT_EQ(app::Program.Race.Runner_Form[2].Days_Since_Run, 0);
    });
    EXPECT_FALSE(Run_Form_Entry());
}

// A race file or the book fills numbers the keyboard seldom types: each shows whole, and
// passing through every field and F10 stores each back as it was.
TEST_F(Form_Entry_Test, Every_Number_A_Record_Holds_Shows_Whole_And_Stays) {
    race::Runner_Form filled = race::New_Race_Form();
    filled.Days_Since_Run = 65535;
    filled.Past_Races[1] = {1235000, 14, 3, 2, 0};
    filled.Past_Races[2] = {std::numeric_limits<std::int32_t>::max(), 40, 6, 40, 0};
    filled.Past_Races[3] = {std::numeric_limits<std::int32_t>::min(), 2, 1, 0, 0};
    Choose_Runner(2);
    console.Then([&](Virtual_Console& c) {
        EXPECT_EQ(c.Text(31, 10, 30), "No. days since last run: 65535");
        EXPECT_EQ(c.Text(16, 14, 55), "                       Value   Runners   Going   Result");
        EXPECT_EQ(c.Text(16, 15, 54), "Most Recent Race:     ····1235000  ·14     3       ··2");
        EXPECT_EQ(c.Text(16, 16, 54), "2nd Most Recent Race: ·2147483647  ·40     6       ·40");
        EXPECT_EQ(c.Text(16, 17, 54), "3rd Most Recent Race: -2147483648  ··2     1       ··0");
        for (int field = 1; field < 15; ++field) c.Key(keys::Key_Tab);
        c.Key(keys::Key_F10);
        Finish();
    });
    ASSERT_TRUE(
        Run_Form_Entry(8, Names, [&](race::Race_Record& race) { race.Runner_Form[2] = filled; }));
    EXPECT_EQ(app::Program.Race.Runner_Form[2], filled);
}

TEST_F(Form_Entry_Test, A_Name_Of_30_Characters_Marked_Done_Shows_Cut_To_35_Columns) {
    const std::string long_name = "Thirty Characters Long Horse X";
    ASSERT_EQ(long_name.size(), 30u);
    console.Key(keys::Key_Enter);
    console.Key(keys::Key_F10);
    console.Then([&](Virtual_Console& c) {
        EXPECT_EQ(app::Program.Race.Pick_Texts[1], long_name + " -Done");
        EXPECT_EQ(c.Text(4, 11, 41), "│►  " + long_name + " -Don◄│");
        Finish();
    });
    ASSERT_TRUE(Run_Form_Entry(2, {long_name, "Arkle"}));
}

TEST_F(Form_Entry_Test, Twenty_Runners_Scroll_In_Twelve_Rows) {
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(4, 23, 1), "└");
        EXPECT_EQ(c.Text(44, 22, 1), "↓");
        EXPECT_EQ(c.Text(44, 11, 1), "│");
        c.Key(keys::Key_End);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(44, 11, 1), "↑");
        EXPECT_EQ(c.Text(4, 22, 41), "│►  " + Shown("Persian Punch      ") + "◄│");
        c.Key(keys::Key_Enter);
    });
    console.Then([](Virtual_Console& c) {
        Expect_Line(c, {25, 8, " 2:30 Enter the form for:- Persian Punch "});
        c.Key(keys::Key_F10);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(app::Program.Race.Pick_Texts[20], "Persian Punch -Done");
        // The list starts again at the top.
        EXPECT_EQ(c.Text(4, 11, 41), "│►  " + Shown("Red Rum      ") + "◄│");
        EXPECT_EQ(c.Text(44, 11, 1), "│");
    });
    EXPECT_FALSE(Run_Form_Entry(20));
}

class Monochrome_Form_Entry_Test : public Form_Entry_Test {
protected:
    Monochrome_Form_Entry_Test() : Form_Entry_Test({"m"}) {}
};

TEST_F(Monochrome_Form_Entry_Test, Form_Window_In_The_Monochrome_Scheme) {
    Choose_Runner(1);
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Attr(3, 11), 0x0F);  // painted over in 15 on 0
        EXPECT_EQ(c.Attr(28, 8), 0x70);  // the title " 2:30 Enter the form for:- Red Rum "
        EXPECT_EQ(c.Attr(56, 10), 0x1F); // current field 15 on 1
        EXPECT_EQ(c.Attr(42, 12), 0x7F); // other fields 15 on 7
        EXPECT_EQ(c.Attr(20, 15), 0x1F); // labels and window as in colour
        c.Type("\t\t\t\t\t");
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Attr(10, 16), 0x4E); // the going help in 14 on 4
    });
    EXPECT_FALSE(Run_Form_Entry());
    EXPECT_TRUE(app::Program.Mono_Mode);
}

} // namespace
