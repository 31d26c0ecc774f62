// The race details screen through the whole program: Race > New race and Race > Continue
// with current race open it over the menu; its layout in both schemes, the fields' kinds,
// ranges and allowed keys, the going help, the Esc question, and where each way of ending
// it leads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/main_loop.hpp"
#include "app/program.hpp"
#include "app/race_file_screens.hpp"
#include "keys/key_codes.hpp"
#include "program_fixture.hpp"
#include "screen/screen.hpp"
#include "storage/race_file.hpp"

namespace {

using platform::Virtual_Console;

using app_test::Dot;
using app_test::Dots;
using app_test::Repeat;
using app_test::Spaces;

// Where each field of the form starts and how many positions it shows.
struct Field_Place {
    // Column and Row count from 1, as the console's Text and Attr take them, and name the field's
    // first position.
    int Column, Row, Width;
};
// Ordered by field id, which is also the order Tab follows: meeting, flat, going, time, handicap,
// size of the field. Ids start at 1, so field 3, the going, is Places[2], at column 41 of row 12.
// The tests write these ids as plain numbers, so reordering the entries breaks them.
constexpr Field_Place Places[] = {
    {26, 10, 20}, {26, 12, 1}, {41, 12, 1}, {26, 14, 5}, {26, 16, 1}, {26, 18, 2},
};

// Returns the full width of the field with its pad dots, so an expected text must include them: an
// empty time is five dots, not an empty string. The id must be 1 to 6; it is not checked.
std::string Field_Text(const Virtual_Console& c, int id) {
    const Field_Place& p = Places[id - 1];
    return c.Text(p.Column, p.Row, p.Width);
}

// The id of the field shown in the current-field colours, 15 on 1; 0 when none is.
int Current_Field(const Virtual_Console& c) {
    // The first position of a field is enough to tell, since the current-field colours cover its
    // whole width. They are the same in both schemes, so this works for monochrome too.
    for (int id = 1; id <= 6; ++id) {
        if (c.Attr(Places[id - 1].Column, Places[id - 1].Row) == 0x1F) return id;
    }
    return 0;
}

// The title is centred in the 69 columns inside the frame, which start at column 7: (69 - 15) / 2
// = 27 spaces, so it begins at column 34.
bool Details_Shown(const Virtual_Console& c) {
    return c.Text(34, 8, 15) == "Input Race Data";
}
bool Question_Shown(const Virtual_Console& c) {
    return c.Text(23, 13, 36) == "Do you want to stop filling this in?";
}
// Searches the whole row because the title is centred and starts with the meeting and the time, so
// its column changes with their lengths.
bool Names_Shown(const Virtual_Console& c) {
    return c.Row_Text(8).find("Enter the names of the horses.") != std::string::npos;
}
// The menu is back when the work area is bare under where the windows stood.
bool Menu_Shown(const Virtual_Console& c) {
    // Row 12 crosses both the details window and the question box, so a remnant of either would
    // break the run of 76 fill characters in columns 3 to 78. The fill is compared as raw bytes,
    // not as UTF-8.
    return screen::State.Window_Count() == 0 && c.Bytes(3, 12, 76) == std::string(76, char(178));
}

const std::string Range_2_To_40 =
    "Error value must be in the range 2 to 40 - press any key & correct";

class Race_Details_Test : public app_test::Program_Test {
protected:
    // At the first wait in the menu (start-up has cleared the race) the record gets the
    // race entered before, saved (so New race does not ask before it replaces it), the Race
    // entry with that hot letter is chosen, and the keys of `then` follow.
    void Choose_With_Race(const race::Race_Details& previous, const char* entry,
                          std::function<void(Virtual_Console&)> then = {}) {
        console.Then([previous, entry, then](Virtual_Console& c) {
            app::Program.Race.Details = previous;
            app::Program.Race_Files.Kept_Text = storage::Race_File_Text(app::Program.Race);
            c.Type(std::string("r") + entry);
            if (then) then(c);
        });
    }
};

const race::Race_Details Previous_Race{.Meeting = "Chester",
                                       .Flat = "n",
                                       .Going = 4,
                                       .Race_Time = "2.30",
                                       .Handicap = "Y",
                                       .Field_Size = 12};

TEST_F(Race_Details_Test, New_Race_Shows_The_Kept_Meeting_Flat_And_Going_In_Both_Schemes) {
    // The bytes are screen attributes, background in the high digit and text colour in the low
    // one: 0x4E is 14 on 4, 0x70 is 0 on 7.
    struct Case {
        std::vector<std::string> Parameters;
        std::uint8_t Window, Title, Help_Lines, Other_Fields, Question_Box, Question_Text;
    } cases[] = {
        {{}, 0x4E, 0x74, 0x4F, 0x71, 0x7F, 0x71},
        {{"m"}, 0x70, 0x70, 0x70, 0x7F, 0x70, 0x70},
    };
    for (const Case& scheme : cases) {
        SCOPED_TRACE(scheme.Parameters.empty() ? "colour" : "monochrome");
        Fresh(scheme.Parameters);
        Choose_With_Race(Previous_Race, "n");
        console.Then([&](Virtual_Console& c) {
            // The two opposite corners fix the frame at columns 6 to 76 and rows 7 to 22. That
            // leaves columns 7 to 75 inside, hence the 69 characters read from column 7 in the
            // checks below.
            EXPECT_EQ(c.Text(6, 7, 1), "╒");
            EXPECT_EQ(c.Text(76, 22, 1), "╛");
            EXPECT_EQ(c.Text(7, 8, 69), Spaces(27) + "Input Race Data" + Spaces(27));
            // The label takes 19 columns, so the field starts at 7 + 19 = 26, as in Places.
            // "Chester" and 13 dots fill its 20 positions, and 30 spaces reach the frame.
            EXPECT_EQ(c.Text(7, 10, 69), "          Meeting: Chester" + Dots(13) + Spaces(30));
            EXPECT_EQ(c.Text(7, 12, 69),
                      "             Flat: n       Going: 4 Enter 1 to 6 for the going.      ");
            // Time, handicap and size of the field are empty; a size of 0 shows as blank.
            EXPECT_EQ(c.Text(7, 14, 69), "             Time: " + Dots(5) + Spaces(45));
            EXPECT_EQ(c.Text(7, 16, 69), "        Handicap?: " + Dots(1) + Spaces(49));
            EXPECT_EQ(c.Text(7, 18, 69), "Size of the Field: " + Dots(2) + Spaces(48));
            EXPECT_EQ(c.Text(7, 20, 69),
                      Spaces(7) + "Use Cursor Keys, Tab, or Enter to move through fields." +
                          Spaces(8));
            EXPECT_EQ(c.Text(7, 21, 69), Spaces(22) + "Press F10 when complete." + Spaces(23));
            EXPECT_EQ(c.Text(7, 13, 69), Spaces(69)); // no going help yet

            EXPECT_EQ(c.Attr(7, 9), scheme.Window);
            EXPECT_EQ(c.Attr(7, 10), scheme.Window); // labels
            EXPECT_EQ(c.Attr(33, 8), scheme.Window);
            EXPECT_EQ(c.Attr(34, 8), scheme.Title);
            EXPECT_EQ(c.Attr(48, 8), scheme.Title);
            EXPECT_EQ(c.Attr(14, 20), scheme.Help_Lines);
            EXPECT_EQ(c.Attr(29, 21), scheme.Help_Lines);
            EXPECT_EQ(c.Attr(43, 12), scheme.Window); // the going hint
            EXPECT_EQ(c.Attr(26, 10), 0x1F);          // the meeting, current
            // The last position of the meeting, 26 + 20 - 1.
            EXPECT_EQ(c.Attr(45, 10), 0x1F);
            EXPECT_EQ(c.Attr(46, 10), scheme.Window); // 20 positions, no more
            for (int id = 2; id <= 6; ++id) {
                EXPECT_EQ(c.Attr(Places[id - 1].Column, Places[id - 1].Row), scheme.Other_Fields)
                    << "field " << id;
            }
            // The field starts at column 26 and the kept text has 7 characters, so typing would
            // add to it rather than overwrite it.
            EXPECT_EQ(c.Shown().Cursor.Column, 33); // after "Chester"
            EXPECT_EQ(c.Shown().Cursor.Row, 10);
            EXPECT_NE(c.Shown().Cursor.End_Line, 0); // shown
            c.Key(keys::Key_Esc);
        });
        console.Then([&](Virtual_Console& c) {
            EXPECT_TRUE(Question_Shown(c));
            EXPECT_EQ(c.Text(21, 12, 1), "╒");
            EXPECT_EQ(c.Attr(22, 13), scheme.Question_Box);
            EXPECT_EQ(c.Attr(23, 13), scheme.Question_Text);
        });
        // The script ends with the question still open, so the program is left waiting for a key
        // and never exits by itself.
        EXPECT_EQ(Run(), app_test::Script_Ran_Out);
    }
}

TEST_F(Race_Details_Test, Going_Help_Shows_While_The_Going_Field_Is_Current) {
    Choose_With_Race(Previous_Race, "n", [](Virtual_Console& c) {
        c.Key(keys::Key_Tab);
        c.Key(keys::Key_Tab);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(Current_Field(c), 3);
        // The help fills all 69 columns inside the frame, so a longer wording would not fit on
        // this row.
        EXPECT_EQ(c.Text(7, 13, 69),
                  "1 -Firm, 2 -Good to Firm, 3 -Good, 4 -Good to Soft, 5 -Soft, 6 -Heavy");
        EXPECT_EQ(c.Attr(7, 13), 0x4E);
        // The kept going of 4 is in range, so the field can be left without typing anything.
        c.Key(keys::Key_Tab);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(Current_Field(c), 4);
        EXPECT_EQ(c.Text(7, 13, 69), Spaces(69));
    });
    EXPECT_EQ(Run(), app_test::Script_Ran_Out);
}

TEST_F(Race_Details_Test, Flat_Takes_Only_Y_And_N_In_Either_Case) {
    int beeps = 0;
    Choose_With_Race(Previous_Race, "n", [](Virtual_Console& c) { c.Key(keys::Key_Tab); });
    console.Then([&](Virtual_Console& c) {
        beeps = c.Beep_Count();
        c.Type("x");
    });
    console.Then([&](Virtual_Console& c) {
        EXPECT_EQ(c.Beep_Count(), beeps + 1);
        EXPECT_EQ(Field_Text(c, 2), "n");
        c.Type("y");
        c.Key(keys::Key_Tab);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(Current_Field(c), 3);
        EXPECT_EQ(app::Program.Race.Details.Flat, "y"); // kept as typed
    });
    EXPECT_EQ(Run(), app_test::Script_Ran_Out);
}

TEST_F(Race_Details_Test, The_First_Digit_Typed_Replaces_The_Old_Going) {
    const std::string Range_1_To_6 =
        "Error value must be in the range 1 to 6 - press any key & correct";
    struct Case {
        const char* Typed;
        bool Accepted;
    } cases[] = {{"2", true}, {"6", true}, {"1", true}, {"7", false}, {"0", false}};
    for (const Case& going : cases) {
        SCOPED_TRACE(going.Typed);
        Fresh();
        Choose_With_Race(Previous_Race, "n", [&](Virtual_Console& c) {
            c.Key(keys::Key_Tab);
            c.Key(keys::Key_Tab);
            c.Type(going.Typed);
            c.Key(keys::Key_Tab);
        });
        bool message_seen = false;
        console.Then([&](Virtual_Console& c) {
            message_seen = c.Row_Text(24).find(Range_1_To_6) != std::string::npos;
            c.Type(" "); // closes the message; the entry stays for correction
        });
        console.Then([&](Virtual_Console& c) {
            EXPECT_EQ(Current_Field(c), going.Accepted ? 4 : 3);
            EXPECT_EQ(Field_Text(c, 3), going.Typed);
        });
        EXPECT_EQ(Run(), app_test::Script_Ran_Out);
        EXPECT_EQ(message_seen, !going.Accepted);
        if (going.Accepted) {
            EXPECT_EQ(app::Program.Race.Details.Going, std::atoi(going.Typed));
        }
    }
}

TEST_F(Race_Details_Test, Size_Of_The_Field_Takes_2_To_40_And_Only_Digits) {
    struct Case {
        const char* Typed;
        bool Accepted;
        std::string Shown; // after a refusal: the entry, kept for correction
    } cases[] = {
        {"1", false, Dot + "1"}, {"41", false, "41"}, {"99", false, "99"},
        {"2", true, ""},         {"40", true, ""},
    };
    for (const Case& size : cases) {
        SCOPED_TRACE(size.Typed);
        Fresh();
        // The meeting must be filled in before it can be left; Shift-Tab goes from it back
        // round to the size of the field.
        Choose_With_Race({}, "n", [](Virtual_Console& c) {
            c.Type("Chester");
            c.Key(keys::Key_Shift_Tab);
        });
        int beeps = 0;
        console.Then([&](Virtual_Console& c) {
            EXPECT_EQ(Current_Field(c), 6);
            beeps = c.Beep_Count();
            c.Type("-a");
        });
        console.Then([&](Virtual_Console& c) {
            EXPECT_EQ(c.Beep_Count(), beeps + 2);
            EXPECT_EQ(Field_Text(c, 6), Dots(2));
            c.Type(size.Typed);
            c.Key(keys::Key_F10);
        });
        bool message_seen = false;
        bool names_shown = false;
        console.Then([&](Virtual_Console& c) {
            message_seen = c.Row_Text(24).find(Range_2_To_40) != std::string::npos;
            names_shown = Names_Shown(c);
            c.Type(" ");
        });
        console.Then([&](Virtual_Console& c) {
            if (size.Accepted) return;
            EXPECT_TRUE(Details_Shown(c));
            EXPECT_EQ(Current_Field(c), 6);
            EXPECT_EQ(Field_Text(c, 6), size.Shown);
        });
        EXPECT_EQ(Run(), app_test::Script_Ran_Out);
        EXPECT_EQ(message_seen, !size.Accepted);
        EXPECT_EQ(names_shown, size.Accepted);
        EXPECT_EQ(app::Program.Race.Details.Field_Size, size.Accepted ? std::atoi(size.Typed) : 0);
    }
}

TEST_F(Race_Details_Test, Esc_Then_Any_Key_But_Y_Goes_On_Editing_In_The_Same_Field) {
    for (const keys::Key answer : {keys::Key{'n'}, keys::Key{'N'}, keys::Key_Esc}) {
        SCOPED_TRACE(testing::Message() << answer);
        Fresh();
        Choose_With_Race(Previous_Race, "n", [](Virtual_Console& c) {
            c.Type(" Park"); // typed, not yet stored
            c.Key(keys::Key_Esc);
        });
        console.Then([answer](Virtual_Console& c) {
            EXPECT_TRUE(Question_Shown(c));
            c.Key(answer);
        });
        console.Then([](Virtual_Console& c) {
            EXPECT_FALSE(Question_Shown(c));
            EXPECT_EQ(c.Text(7, 13, 69), Spaces(69));
            EXPECT_EQ(screen::State.Window_Count(), 1);
            EXPECT_EQ(Current_Field(c), 1);
            EXPECT_EQ(Field_Text(c, 1), "Chester Park" + Dots(8));
            EXPECT_EQ(c.Shown().Cursor.Column, 38);
            EXPECT_EQ(c.Shown().Cursor.Row, 10);
            EXPECT_EQ(app::Program.Race.Details.Meeting, "Chester");
            c.Key(keys::Key_Tab);
        });
        console.Then([](Virtual_Console& c) {
            EXPECT_EQ(Current_Field(c), 2);
            EXPECT_EQ(app::Program.Race.Details.Meeting, "Chester Park");
        });
        EXPECT_EQ(Run(), app_test::Script_Ran_Out);
    }
}

TEST_F(Race_Details_Test, Esc_Then_Y_Keeps_What_Was_Stored_And_Drops_The_Current_Entry) {
    for (const char* answer : {"y", "Y"}) {
        SCOPED_TRACE(answer);
        Fresh();
        Choose_With_Race(Previous_Race, "n", [answer](Virtual_Console& c) {
            c.Key(keys::Key_Tab);
            c.Type("y");
            c.Key(keys::Key_Tab); // stores the flat
            c.Key(keys::Key_Tab);
            c.Type("3.15"); // typed into the time, never stored
            c.Key(keys::Key_Esc);
            c.Type(answer);
        });
        console.Then([](Virtual_Console& c) {
            // New race left the size of the field 0: no names, straight back to the menu.
            EXPECT_TRUE(Menu_Shown(c));
            EXPECT_FALSE(Names_Shown(c));
        });
        EXPECT_EQ(Run(), app_test::Script_Ran_Out);
        const auto& details = app::Program.Race.Details;
        EXPECT_EQ(details.Meeting, "Chester");
        EXPECT_EQ(details.Flat, "y");
        EXPECT_EQ(details.Going, 4);
        EXPECT_EQ(details.Race_Time, "");
        EXPECT_EQ(details.Field_Size, 0);
    }
}

// What decides is the size of the field stored in the record, not the key that ended the form:
// Continue has 12 and goes on to the names, New race has 0 and returns to the menu.
TEST_F(Race_Details_Test, Every_Way_Out_Leads_To_The_Names_Once_The_Field_Has_Two_Or_More) {
    struct Case {
        const char* Name;
        const char* Entry; // n New race (size of the field 0), c Continue (size 12)
        keys::Key Ending;  // a key, or No_Key for the right button
        bool Names_Follow;
    } cases[] = {
        {"F10 on Continue", "c", keys::Key_F10, true},
        {"Esc Y on Continue", "c", keys::Key_Esc, true},
        {"right button on Continue", "c", keys::No_Key, true},
        {"Esc Y on New race", "n", keys::Key_Esc, false},
        {"right button on New race", "n", keys::No_Key, false},
    };
    for (const Case& way : cases) {
        SCOPED_TRACE(way.Name);
        Fresh();
        Choose_With_Race(Previous_Race, way.Entry);
        console.Then([&](Virtual_Console& c) {
            // A failed ASSERT leaves this lambda only, not the test, so no ending would be queued
            // and the rest of the case would still run.
            ASSERT_TRUE(Details_Shown(c));
            // The right button ends the form without the question, so unlike Esc it gets no "y"
            // after it.
            if (way.Ending == keys::No_Key) {
                c.Click(platform::Right_Button);
            } else {
                c.Key(way.Ending);
                if (way.Ending == keys::Key_Esc) c.Type("y");
            }
        });
        bool names = false, menu = false;
        console.Then([&](Virtual_Console& c) {
            names = Names_Shown(c);
            menu = Menu_Shown(c);
        });
        EXPECT_EQ(Run(), app_test::Script_Ran_Out);
        EXPECT_EQ(names, way.Names_Follow);
        EXPECT_EQ(menu, !way.Names_Follow);
    }
}

TEST_F(Race_Details_Test, A_Header_Typed_In_Full_Heads_The_Names_Screen) {
    console.Type("rn");
    console.Type("Newmarket Rowley Mile Course"); // 28 characters: the last 8 beep
    console.Key(keys::Key_Tab);
    console.Type("Y");
    console.Key(keys::Key_Tab);
    console.Type("3");
    console.Key(keys::Key_Enter);
    console.Type("12:45");
    console.Key(keys::Key_Enter);
    console.Type("n");
    console.Key(keys::Key_Enter);
    console.Type("8");
    console.Key(keys::Key_F10);
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Beep_Count(), 8);
        EXPECT_TRUE(Names_Shown(c));
        const std::string title = " Newmarket Rowley Mil - 12:45:- Enter the names of the horses. ";
        EXPECT_EQ(c.Text(10, 8, static_cast<int>(title.size())), title); // centred in 6..76
    });
    EXPECT_EQ(Run(), app_test::Script_Ran_Out);
    const race::Race_Details expected{.Meeting = "Newmarket Rowley Mil",
                                      .Flat = "Y",
                                      .Going = 3,
                                      .Race_Time = "12:45",
                                      .Handicap = "n",
                                      .Field_Size = 8,
                                      .Date = race::Calendar_Day{1998, 3, 3}}; // New race: today
    EXPECT_EQ(app::Program.Race.Details, expected);
}

TEST_F(Race_Details_Test, Continue_After_Start_Up_Shows_Empty_Texts_And_Going_0) {
    console.Type("rc");
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(Field_Text(c, 1), Dots(20));
        EXPECT_EQ(Field_Text(c, 2), Dot);
        EXPECT_EQ(Field_Text(c, 3), "0"); // the going has no Zero_Blank
        EXPECT_EQ(Field_Text(c, 4), Dots(5));
        EXPECT_EQ(Field_Text(c, 5), Dot);
        EXPECT_EQ(Field_Text(c, 6), Dots(2));
        // Passed on by value, since this lambda has returned by the time the inner checkpoint
        // runs.
        const int beeps = c.Beep_Count();
        c.Key(keys::Key_Tab); // an empty meeting cannot be left
        c.Then([beeps](Virtual_Console& v) {
            EXPECT_EQ(v.Beep_Count(), beeps + 1);
            EXPECT_EQ(Current_Field(v), 1);
        });
    });
    EXPECT_EQ(Run(), app_test::Script_Ran_Out);
}

} // namespace
