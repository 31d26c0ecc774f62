// Forms as a whole: navigation between fields, the key hook, the ways a form ends, the keys
// of the extended table (Alt-E, Alt-D, Ins), help messages, the table lifecycle and the
// numbered set-up errors.
#include <string>
#include <vector>

#include "support/bounded_string.hpp"
#include "tests/fields/fields_fixture.hpp"

namespace {

using fields_test::Fields;
using fields_test::Pads;
using platform::Virtual_Console;
namespace k = keys;

// Five text fields: 1 in the middle, 2 above it, 3 below, 4 to its left, 5 to its right.
class Cross_Form : public Fields {
protected:
    // The base SetUp must run first: it starts the screen and creates the four tables, and
    // Create_Fields then fills the active one.
    void SetUp() override {
        Fields::SetUp();
        fields::Create_Fields(5);
        // After the id come the neighbours up, down, left and right, then column and row. A
        // neighbour of 0 means there is none, so field 3 can be left upwards to field 1, while
        // moving down from it ends the form.
        fields::Add_Field(1, 2, 3, 4, 5, 30, 10);
        fields::Add_Field(2, 0, 1, 0, 0, 30, 8);
        fields::Add_Field(3, 1, 0, 0, 0, 30, 12);
        fields::Add_Field(4, 0, 0, 0, 1, 20, 10);
        fields::Add_Field(5, 0, 0, 1, 0, 40, 10);
        // Each field is bound to its entry in texts, and the form writes stored values back there.
        // The tests therefore read texts to see what was stored, and the array has to live as long
        // as the form does.
        for (int id = 1; id <= 5; ++id) fields::Add_Text_Field(id, texts[id - 1], "*****");
    }
    // "three" fills all five positions of its field, so typing at its end is refused. The other
    // texts leave room for at least one more character.
    support::Bounded_String<5> texts[5] = {"one", "two", "three", "four", "five"};
};

// Each case starts in field 1 and names the field its input should reach. The last case is the
// exception that stays: plain Left belongs to the cursor inside the field.
TEST_F(Cross_Form, Keys_And_The_Mouse_Move_To_The_Neighbours) {
    struct Case {
        const char* Name;
        std::function<void(Virtual_Console&)> Input;
        int Reached;
    } cases[] = {
        {"Up", [](Virtual_Console& c) { c.Key(k::Key_Up); }, 2},
        {"mouse up", [](Virtual_Console& c) { c.Move_Mouse(0, -2); }, 2},
        {"Down", [](Virtual_Console& c) { c.Key(k::Key_Down); }, 3},
        {"mouse down", [](Virtual_Console& c) { c.Move_Mouse(0, 2); }, 3},
        {"Shift-Tab", [](Virtual_Console& c) { c.Key(k::Key_Shift_Tab); }, 4},
        {"Ctrl-Left", [](Virtual_Console& c) { c.Key(k::Key_Ctrl_Left); }, 4},
        {"mouse left", [](Virtual_Console& c) { c.Move_Mouse(-2, 0); }, 4},
        {"Tab", [](Virtual_Console& c) { c.Key(k::Key_Tab); }, 5},
        {"Enter", [](Virtual_Console& c) { c.Key(k::Key_Enter); }, 5},
        {"Ctrl-Right", [](Virtual_Console& c) { c.Key(k::Key_Ctrl_Right); }, 5},
        {"mouse right", [](Virtual_Console& c) { c.Move_Mouse(2, 0); }, 5},
        {"left button", [](Virtual_Console& c) { c.Press_Button(platform::Left_Button); }, 5},
        {"Left moves the cursor, not the field", [](Virtual_Console& c) { c.Key(k::Key_Left); }, 1},
    };
    // The user lets go of a button once it has been read.
    fields::Set_Key_Hook([this](keys::Key& key, std::uint8_t&, std::uint8_t&) {
        if (key == k::Key_Left_Button) console.Release_Button(platform::Left_Button);
    });
    // All cases share one form and one console. Input and checkpoint are queued before Run,
    // because Run_Fields reads the script until the form ends and a script that runs dry fails the
    // test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Input(console);
        console.Then([&c](Virtual_Console& vc) {
            const fields::Field_Record& field = fields::Table().Field(c.Reached);
            EXPECT_EQ(fields::Table().Current, c.Reached);
            EXPECT_EQ(vc.Shown().Cursor.Row, field.Row);
            EXPECT_EQ(vc.Shown().Cursor.Column, field.Cursor_Column);
            // The attribute is background times 16 plus foreground: 0x1F is 15 on 1 for the
            // current field, 0x71 is 1 on 7 for the others.
            EXPECT_EQ(vc.Attr(field.Column, field.Row), 0x1F);
            if (c.Reached != 1) {
                EXPECT_EQ(vc.Attr(30, 10), 0x71) << "field 1 drawn as left";
            }
            // Esc ends the run without storing, so the next case finds the same texts.
            vc.Key(k::Key_Esc);
        });
        Run(1);
    }
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(Cross_Form, Leaving_A_Field_Stores_It_And_Esc_Ends_Without_Storing) {
    // The cursor starts behind the existing text, so A makes "oneA" and Tab stores it on the way
    // to field 5. B changes only what field 5 shows, and Esc drops it.
    Press({'A', k::Key_Tab, 'B', k::Key_Esc});
    Run(1);
    EXPECT_EQ(texts[0], "oneA");
    EXPECT_EQ(texts[4], "five") << "Esc does not store the current field";
}

TEST_F(Cross_Form, A_Move_To_Neighbour_0_Checks_Stores_And_Ends) {
    Press({'Z', k::Key_Down}); // field 3 has no neighbour below
    Run(3);
    EXPECT_EQ(texts[2], "three"); // a full field of five refuses the Z
    EXPECT_EQ(Beeps(), 1);
    // Del takes the last e, giving "thre", which leaves room for Y and gives "threY". Down then
    // has no field to go to, so the value is checked, stored and the form ends with field 3 still
    // current.
    Press({k::Key_Del, 'Y', k::Key_Down}); // the cursor is on the last e
    Run(3);
    EXPECT_EQ(texts[2], "threY");
    EXPECT_TRUE(fields::State.Done);
    EXPECT_EQ(fields::Table().Current, 3);
}

TEST_F(Cross_Form, A_Start_Outside_The_Fields_Starts_In_Field_1) {
    // 0 and 6 lie just outside the valid ids 1 to 5, and 200 lies far above them.
    for (int start : {0, 6, 200}) {
        SCOPED_TRACE(start);
        console.Then([](Virtual_Console& vc) {
            EXPECT_EQ(fields::Table().Current, 1);
            vc.Key(k::Key_Esc);
        });
        Run(start);
    }
}

TEST_F(Cross_Form, The_First_Run_Draws_Every_Field_And_Later_Runs_Keep_Them) {
    console.Then([](Virtual_Console& vc) {
        // A text shorter than its field is filled up with the pad character: "two" takes three of
        // five positions and two pads follow.
        EXPECT_EQ(vc.Text(30, 8, 5), "two" + Pads(2));
        EXPECT_EQ(vc.Text(40, 10, 5), "five" + Pads(1));
        EXPECT_EQ(vc.Attr(30, 8), 0x71);
        EXPECT_EQ(vc.Attr(30, 10), 0x1F);
        vc.Key(k::Key_Esc);
    });
    Run(1);
    EXPECT_TRUE(fields::Table().Displayed);
    // The table is not drawn again: a field painted over between runs stays painted over.
    screen::Write_At(30, 8, 7, 0, "XXXXX");
    // Field 2 is not current in this run, so nothing redraws it. A full redraw at the start would
    // put "two" back over the X characters.
    console.Then([](Virtual_Console& vc) {
        EXPECT_EQ(vc.Text(30, 8, 5), "XXXXX");
        vc.Key(k::Key_Esc);
    });
    Run(1);
}

TEST_F(Cross_Form, The_Right_Button_Ends_Like_Esc_And_The_Hook_Sees_132) {
    std::vector<keys::Key> seen;
    fields::Set_Key_Hook(
        [&seen](keys::Key& key, std::uint8_t&, std::uint8_t&) { seen.push_back(key); });
    console.Type("A");
    console.Then([](Virtual_Console& vc) { vc.Press_Button(platform::Right_Button); });
    Run(1);
    // The hook gets the code of the button itself, not an Esc put in its place. A hook that looks
    // for the end of a form has to test for both.
    EXPECT_EQ(seen, (std::vector<keys::Key>{'A', k::Key_Right_Button}));
    EXPECT_EQ(texts[0], "one");
}

TEST_F(Cross_Form, The_Hook_Sees_Every_Key_With_The_Current_Field) {
    std::vector<std::pair<keys::Key, int>> seen;
    // The hook gets key, field and action by reference and may change each of them. Action is 0 on
    // every call here, so a hook that wants nothing special can leave it alone.
    fields::Set_Key_Hook([&seen](keys::Key& key, std::uint8_t& field, std::uint8_t& action) {
        seen.emplace_back(key, field);
        EXPECT_EQ(action, 0);
    });
    Press({'x', k::Key_Tab, k::Key_F10});
    Run(1);
    // The hook runs before the key takes effect: Tab is reported with field 1, the field it
    // leaves, and only F10 is reported with field 5.
    EXPECT_EQ(seen,
              (std::vector<std::pair<keys::Key, int>>{{'x', 1}, {k::Key_Tab, 1}, {k::Key_F10, 5}}));
}

TEST_F(Fields, A_Hook_That_Zeroes_The_Key_Ends_The_First_Key) {
    std::uint8_t size = 12;
    fields::Create_Fields(1);
    fields::Add_Field(1, 0, 0, 0, 0, 10, 5);
    // With this option the first key typed replaces the old value, so 3 on its own would give 3.
    // The swallowed q uses up that first key, so 3 is added behind 12 and gives 123, which still
    // fits a byte.
    fields::Set_Field_Options(1, fields::Clear_On_First_Key);
    fields::Add_Byte_Field(1, size, "###", 0, 0);
    fields::Set_Key_Hook([](keys::Key& key, std::uint8_t&, std::uint8_t&) {
        if (key == 'q') key = keys::No_Key;
    });
    Press({'q', '3', k::Key_F10});
    Run();
    EXPECT_EQ(size, 123) << "after the swallowed key the field is no longer cleared";
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(Cross_Form, A_Hook_That_Changes_The_Field_Moves_There) {
    fields::Set_Key_Hook([](keys::Key& key, std::uint8_t& field, std::uint8_t&) {
        if (key == 'j') {
            // Changing field asks for the move, and zeroing the key keeps the j from being handled
            // as input as well.
            field = 3;
            key = keys::No_Key;
        }
        if (key == 'k') field = 9; // no such field: not followed
    });
    Press({'A', 'j'});
    console.Then([](Virtual_Console& vc) {
        EXPECT_EQ(fields::Table().Current, 3);
        vc.Key('k');
    });
    console.Then([](Virtual_Console& vc) {
        EXPECT_EQ(fields::Table().Current, 3);
        vc.Key(k::Key_Esc);
    });
    Run(1);
    EXPECT_EQ(texts[0], "oneA") << "the field left was checked and stored";
}

TEST_F(Cross_Form, Action_99_Drops_The_Unsaved_Typing_And_Ends) {
    fields::Set_Key_Hook([](keys::Key& key, std::uint8_t&, std::uint8_t& action) {
        // The action is set in the same call that sees Esc. It decides how the form ends, while
        // the key itself is passed on unchanged.
        if (key == k::Key_Esc) action = fields::Abandon_Form;
    });
    // Tab stores "oneA" in field 1. In field 5, Backspace turns "five" into "fiv" and X makes it
    // "fivX", which is still unsaved when Esc arrives.
    Press({'A', k::Key_Tab, k::Key_Backspace, 'X', k::Key_Esc});
    Run(1);
    EXPECT_TRUE(fields::State.Done);
    EXPECT_EQ(texts[0], "oneA") << "stored before stays";
    EXPECT_EQ(texts[4], "five");
    // Abandoning the form puts back the field's own text and the screen as well, not just the
    // bound variable. A later run would otherwise begin with the dropped typing.
    EXPECT_EQ(fields::Table().Field(5).Text, "five");
    EXPECT_EQ(console.Text(40, 10, 5), "five" + Pads(1));
}

TEST_F(Fields, F10_On_A_Failing_Field_Shows_The_Message_And_Goes_On) {
    std::uint8_t going = 3;
    support::Bounded_String<5> other = "x";
    fields::Create_Fields(2);
    fields::Add_Field(1, 0, 0, 0, 2, 10, 5);
    fields::Add_Field(2, 0, 0, 0, 0, 10, 6);
    fields::Add_Byte_Field(1, going, "#", 1, 6);
    fields::Add_Text_Field(2, other, "*");
    // 7 lies outside the limits 1 to 6 given to the field, so F10 fails its check and the form
    // stays open in field 1.
    Press({'7', k::Key_F10});
    bool message = false;
    // The x only answers the message. It is not typed into the field, as the next checkpoint shows
    // by still finding the 7 there.
    At_Message(
        [&message](Virtual_Console& vc) {
            message = vc.Row_Text(24).find("1 to 6") != std::string::npos;
        },
        'x');
    console.Then([](Virtual_Console& vc) {
        EXPECT_FALSE(fields::State.Done);
        EXPECT_EQ(fields::Table().Current, 1);
        EXPECT_EQ(vc.Text(10, 5, 1), "7");
        vc.Key(k::Key_Backspace); // nothing at the first position: the 7 stays
        // The single position is already taken by the 7, so the form is switched to overwrite and
        // the 5 replaces it. With 5 inside 1 to 6, the second F10 stores the value and ends the
        // form.
        vc.Key(k::Key_Ins);
        vc.Type("5");
        vc.Key(k::Key_F10);
    });
    Run();
    EXPECT_TRUE(message);
    EXPECT_EQ(going, 5);
}

TEST_F(Fields, A_Field_With_An_Allowed_Set_Lets_The_Control_Keys_Through) {
    support::Bounded_String<1> flat = "n";
    support::Bounded_String<1> handicap = "n";
    fields::Create_Fields(2);
    // Every neighbour is the other field, so any move that gets through changes the current field,
    // and one that is refused leaves it at 1.
    fields::Add_Field(1, 2, 2, 2, 2, 26, 12);
    fields::Add_Field(2, 1, 1, 1, 1, 26, 16);
    fields::Add_Text_Field(1, flat, "@");
    fields::Add_Text_Field(2, handicap, "@");
    for (int id = 1; id <= 2; ++id) {
        fields::Set_Field_Options(id, fields::Zero_Blank + fields::Clear_On_First_Key,
                                  fields::Key_Set_Of("NYny"));
    }
    // Refused with a beep, and nothing else happens.
    Press({k::Key_Home, k::Key_End, 'x', k::Key_F1, k::Key_PgUp});
    console.Then([this](Virtual_Console& vc) {
        // One beep for each of the five keys. Home, End, F1 and PgUp are refused just like the
        // letter x, because they are neither in the allowed set nor among the control keys that
        // pass.
        EXPECT_EQ(Beeps(), 5);
        EXPECT_EQ(fields::Table().Field(1).Text, "n");
        vc.Move_Mouse(0, 2);
    });
    console.Then([this](Virtual_Console& vc) {
        EXPECT_EQ(Beeps(), 6) << "the mouse codes are not control keys";
        EXPECT_EQ(fields::Table().Current, 1);
        // Let through: typing, Del, Backspace, Alt-D, the moves, Ins.
        vc.Type("y");
        // The path from here: Down reaches field 2, where Del and Backspace empty it and Y fills
        // it. Up returns to field 1, then Shift-Tab, Tab, Enter, Ctrl-Left and Ctrl-Right lead to
        // 2, 1, 2, 1 and 2. The next checkpoint expects field 2 and no new beep.
        vc.Key(k::Key_Down);
        vc.Key(k::Key_Del);
        vc.Key(k::Key_Backspace);
        vc.Type("Y");
        vc.Key(k::Key_Up);
        vc.Key(k::Key_Right); // the cursor key, through, and nothing to move over
        vc.Key(k::Key_Left);
        vc.Key(k::Key_Ins);
        vc.Key(k::Key_Shift_Tab);
        vc.Key(k::Key_Tab);
        vc.Key(k::Key_Enter);
        vc.Key(k::Key_Ctrl_Left);
        vc.Key(k::Key_Ctrl_Right);
    });
    console.Then([&](Virtual_Console& vc) {
        EXPECT_EQ(Beeps(), 6);
        EXPECT_EQ(fields::Table().Current, 2);
        EXPECT_FALSE(fields::Table().Insert_Mode);
        EXPECT_EQ(flat, "y");
        EXPECT_EQ(handicap, "Y");
        // Alt-D stores without checking, so the variable holds an empty value that F10 then
        // refuses. The form stays open, which the following steps rely on.
        vc.Key(k::Key_Alt_D);
        vc.Key(k::Key_F10); // F10 is let through: the empty field fails with a beep
    });
    console.Then([&](Virtual_Console& vc) {
        EXPECT_EQ(Beeps(), 7);
        EXPECT_EQ(handicap, "") << "Alt-D stores the empty value at once";
        vc.Key(k::Key_Alt_E);
    });
    console.Then([this](Virtual_Console& vc) {
        EXPECT_EQ(Beeps(), 8);
        EXPECT_NE(vc.Row_Text(24).find("Erase all entries!"), std::string::npos);
        // Answering n leaves the fields as they are, so flat still holds "y" at the end. The beep
        // counted just before came with the question.
        vc.Type("n");
    });
    console.Then([](Virtual_Console& vc) { vc.Key(k::Key_Esc); });
    Run();
    EXPECT_EQ(flat, "y");
}

TEST_F(Fields, Alt_E_Asks_And_Empties_Every_Field_On_Y) {
    struct Case {
        keys::Key Answer;
        bool Erased;
    } cases[] = {{'y', true}, {'Y', true}, {'n', false}, {k::Key_Esc, false}};
    // The bound variables are local to one pass of the loop, so the form is built anew for each
    // answer and disposed of before they go out of scope.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        support::Bounded_String<10> name = "Arkle";
        std::uint8_t runners = 12;
        std::int32_t value = -500;
        fields::Create_Fields(3);
        fields::Add_Field(1, 0, 0, 0, 2, 10, 5);
        fields::Add_Field(2, 0, 0, 1, 3, 10, 6);
        fields::Add_Field(3, 0, 0, 2, 0, 10, 7);
        // This comes before the fields are added, so that they start without options. An emptied
        // number is then shown as 0 rather than blank, which the check on the byte field expects.
        fields::Set_Default_Options(0);
        fields::Add_Text_Field(1, name, "**********");
        fields::Add_Byte_Field(2, runners, "##", 0, 0);
        fields::Add_Long_Field(3, value, "######", 0, 0);
        fields::Add_Message(3, 1, 20, "the value");
        console.Key(k::Key_Alt_E);
        At_Message(
            [](Virtual_Console& vc) {
                // The question is centred: 20 spaces, 39 characters and 21 spaces make up the 80
                // columns. The odd space goes to the right.
                EXPECT_EQ(vc.Row_Text(24), std::string(20, ' ') +
                                               "Erase all entries!  Are you sure? (Y/N)" +
                                               std::string(21, ' '));
                EXPECT_EQ(vc.Attr(1, 24), 0x4E);
            },
            c.Answer);
        console.Then([&](Virtual_Console& vc) {
            // Erasing also moves the form to field 1, so the help message of field 3 disappears
            // with it. After a refusal the form stays in field 3 and the message remains.
            EXPECT_EQ(fields::Table().Current, c.Erased ? 1 : 3);
            EXPECT_EQ(vc.Shown().Cursor.Row, c.Erased ? 5 : 7);
            EXPECT_EQ(vc.Text(10, 6, 2), c.Erased ? "0" + Pads(1) : "12");
            EXPECT_EQ(vc.Text(1, 20, 9), c.Erased ? "         " : "the value");
            EXPECT_EQ(vc.Row_Text(24), std::string(80, ' '));
            vc.Key(k::Key_Esc);
        });
        // The console counts beeps across all passes, so only the difference belongs to this
        // answer: one beep for the question, whichever key answers it.
        const int beeps_before = Beeps();
        Run(3);
        // The run ended with Esc, which stores nothing, so the emptied variables show that Alt-E
        // wrote to them at once.
        EXPECT_EQ(name, c.Erased ? "" : "Arkle");
        EXPECT_EQ(runners, c.Erased ? 0 : 12);
        EXPECT_EQ(value, c.Erased ? 0 : -500);
        EXPECT_EQ(Beeps() - beeps_before, 1);
        fields::Dispose_Fields();
    }
}

TEST_F(Fields, Alt_D_Empties_The_Field_And_Its_Variable_At_Once) {
    std::uint8_t runners = 12;
    fields::Create_Fields(1);
    fields::Add_Field(1, 0, 0, 0, 0, 10, 5);
    fields::Add_Byte_Field(1, runners, "##", 0, 0);
    Press({k::Key_Alt_D});
    // The variable is read while the form is still running, which tells storing at once apart from
    // storing at the end.
    console.Then([&runners](Virtual_Console& vc) {
        EXPECT_EQ(runners, 0);
        EXPECT_EQ(vc.Text(10, 5, 2), Pads(2));
        EXPECT_EQ(vc.Shown().Cursor.Column, 10);
        vc.Key(k::Key_Esc);
    });
    Run();
    EXPECT_EQ(runners, 0) << "Esc does not bring it back";
}

TEST_F(Fields, Ins_Toggles_The_Cursor_Shape_And_The_Mode_Stays_With_The_Table) {
    support::Bounded_String<5> text = "abc";
    fields::Create_Fields(1);
    fields::Add_Field(1, 0, 0, 0, 0, 10, 5);
    fields::Add_Text_Field(1, text, "*****");
    const auto shape = [](const Virtual_Console& vc) {
        return std::pair<int, int>(vc.Shown().Cursor.Start_Line, vc.Shown().Cursor.End_Line);
    };
    console.Then([&](Virtual_Console& vc) {
        EXPECT_EQ(shape(vc), (std::pair<int, int>(6, 7))) << "insert: the underline";
        vc.Key(k::Key_Ins);
    });
    console.Then([&](Virtual_Console& vc) {
        EXPECT_EQ(shape(vc), (std::pair<int, int>(0, 7))) << "overwrite: the block";
        vc.Key(k::Key_Esc);
    });
    Run();
    // Resets the cursor between the runs. The block seen next must then come from the new run
    // applying the table's mode, not from a shape left on the screen.
    screen::Normal_Cursor();
    console.Then([&](Virtual_Console& vc) {
        EXPECT_EQ(shape(vc), (std::pair<int, int>(0, 7))) << "the next run keeps overwrite";
        vc.Key(k::Key_Home);
        // Overwriting turns "abc" into "Xbc". In insert mode the same keys would give "Xabc",
        // which also fits the five positions, so the result proves the mode.
        vc.Type("X");
        vc.Key(k::Key_F10);
    });
    Run();
    EXPECT_EQ(text, "Xbc");
    fields::Dispose_Fields();
    EXPECT_TRUE(fields::Table().Insert_Mode) << "Dispose_Fields puts the table back";
}

// ---- help messages -------------------------------------------------------------------------

TEST_F(Fields, A_Help_Message_Shows_While_Its_Field_Is_Current) {
    const std::string result = " Enter result, 1,2,3,4,5,etc. or enter 0 for Fell, Pulled Up, etc ";
    ASSERT_EQ(result.size(), 66u);
    std::uint8_t first = 0, second = 0;
    fields::Create_Fields(2);
    fields::Add_Field(1, 0, 0, 0, 2, 10, 5);
    fields::Add_Field(2, 0, 0, 1, 0, 20, 5);
    fields::Add_Byte_Field(1, first, "#", 0, 0);
    fields::Add_Byte_Field(2, second, "#", 0, 0);
    // Column 0 asks for the message to be centred. 80 less 66 leaves 14, half of that is 7, so the
    // text covers columns 7 to 72, with 6 free on the left and 8 on the right.
    fields::Add_Message(2, 0, 16, result);
    // Fills the row with a pattern in its own colour. A message that merely blanked its place when
    // it went, or lost the attributes, would then be noticed.
    screen::Write_At(1, 16, 2, 0, std::string(80, '%'));
    const platform::Video_Memory before = console.Shown().Cells;
    console.Key(k::Key_Tab);
    console.Then([&](Virtual_Console& vc) {
        EXPECT_EQ(vc.Text(7, 16, 66), result) << "66 characters start at column 7";
        EXPECT_EQ(vc.Text(1, 16, 6), "%%%%%%");
        EXPECT_EQ(vc.Text(73, 16, 8), "%%%%%%%%");
        EXPECT_EQ(vc.Attr(7, 16), 0x4E);
        EXPECT_EQ(vc.Attr(72, 16), 0x4E);
        EXPECT_EQ(vc.Attr(73, 16), 0x02);
        EXPECT_EQ(fields::Table().Field(2).Message_Column, 7) << "for good";
        vc.Key(k::Key_Shift_Tab);
    });
    console.Then([&](Virtual_Console& vc) {
        // The cells lie row by row from index 0, so row 16 starts at 15 * 80 = 1200 and column x
        // is at 1200 + x - 1. Characters and attributes must both come back.
        for (int x = 1; x <= 80; ++x) EXPECT_EQ(vc.Shown().At(x, 16), before[15 * 80 + x - 1]) << x;
        vc.Key(k::Key_Tab);
        // Ends the form while the message is on the screen, so the check after Run covers its
        // removal at the end of a form, not only on a move.
        vc.Key(k::Key_Esc);
    });
    Run();
    for (int x = 1; x <= 80; ++x)
        EXPECT_EQ(console.Shown().At(x, 16), before[15 * 80 + x - 1]) << x;
}

TEST_F(Fields, A_Help_Message_Too_Long_For_Its_Place_Is_Cut_At_The_Edge) {
    std::uint8_t number = 0;
    fields::Create_Fields(1);
    fields::Add_Field(1, 0, 0, 0, 0, 10, 5);
    fields::Add_Byte_Field(1, number, "#", 0, 0);
    // Ten characters from column 75 would reach column 84. Six fit, in columns 75 to 80, and the
    // rest must not run on into row 21.
    fields::Add_Message(1, 75, 20, "0123456789");
    console.Then([](Virtual_Console& vc) {
        EXPECT_EQ(vc.Text(75, 20, 6), "012345");
        EXPECT_EQ(vc.Row_Text(21), std::string(80, ' '));
        vc.Key(k::Key_Esc);
    });
    Run();
    EXPECT_EQ(console.Row_Text(20), std::string(80, ' '));
}

TEST_F(Fields, Erase_All_Leaves_No_Stale_Field_Under_A_Help_Message) {
    // The message of field 1 covers field 3; once the message goes, field 3 must show its
    // emptied value, not what it showed before Alt-E.
    support::Bounded_String<5> a = "aaa", b = "bbb", c = "ccc";
    fields::Create_Fields(3);
    fields::Add_Field(1, 0, 0, 0, 2, 10, 5);
    fields::Add_Field(2, 0, 0, 1, 0, 10, 6);
    fields::Add_Field(3, 0, 0, 0, 0, 10, 7);
    fields::Add_Text_Field(1, a, "*****");
    fields::Add_Text_Field(2, b, "*****");
    fields::Add_Text_Field(3, c, "*****");
    // The text is 29 characters long and covers columns 1 to 29 of row 7, which includes field 3
    // at columns 10 to 14.
    fields::Add_Message(1, 1, 7, "help for field 1 over field 3");
    Press({k::Key_Alt_E});
    At_Message([](Virtual_Console&) {}, 'y');
    console.Then([](Virtual_Console& vc) {
        EXPECT_EQ(vc.Text(1, 7, 4), "help");
        // Tab leaves field 1 and takes its message away. If the cells kept from under the message
        // dated from before the erasing, "ccc" would come back here.
        vc.Key(k::Key_Tab);
    });
    console.Then([](Virtual_Console& vc) {
        EXPECT_EQ(vc.Text(10, 7, 5), Pads(5));
        vc.Key(k::Key_Esc);
    });
    Run();
    EXPECT_EQ(c, "");
}

// ---- the table lifecycle -------------------------------------------------------------------

TEST_F(Fields, Add_Field_Keeps_A_Neighbour_That_Names_No_Field) {
    fields::Create_Fields(3);
    fields::Add_Field(1, 2, 3, 2, 3, 10, 5);
    // With three fields, 4 and 9 name no field, so Up and Left keep the 2 from the first call.
    // Each neighbour is judged separately: 0 is valid and clears Down, and Right, column and row
    // take their new values.
    fields::Add_Field(1, 4, 0, 9, 2, 11, 6);
    const fields::Field_Record& field = fields::Table().Field(1);
    EXPECT_EQ(field.Up, 2);
    EXPECT_EQ(field.Down, 0);
    EXPECT_EQ(field.Left, 2);
    EXPECT_EQ(field.Right, 2);
    EXPECT_EQ(field.Column, 11);
    EXPECT_EQ(field.Row, 6);
}

TEST_F(Fields, Dispose_Fields_Puts_Every_Table_Setting_Back) {
    fields::Activate_Table(2);
    fields::Create_Fields(2);
    fields::Set_Field_Colours(1, 2, 3, 4, 5, 6);
    int calls = 0;
    fields::Set_Key_Hook([&calls](keys::Key&, std::uint8_t&, std::uint8_t&) { ++calls; });
    // Insert_Mode starts as true and Current as 1, so both are moved off their defaults. The
    // checks after Dispose_Fields would otherwise pass without any reset.
    fields::Table().Insert_Mode = false;
    fields::Table().Current = 2;
    fields::Show_All_Fields();
    fields::Dispose_Fields();

    const fields::Field_Table& table = fields::Table();
    EXPECT_FALSE(table.Fields_Created);
    EXPECT_FALSE(table.Displayed);
    EXPECT_TRUE(table.Insert_Mode);
    EXPECT_EQ(table.Current, 1);
    EXPECT_EQ(table.Count, 0);
    // The colours set above were 1 to 6, so finding 15, 7 and 14 shows that the defaults are back.
    EXPECT_EQ(table.Current_Colours.Foreground, 15);
    EXPECT_EQ(table.Other_Colours.Background, 7);
    EXPECT_EQ(table.Message_Colours.Foreground, 14);
    // Fields have to exist again before a form can run. The Esc would reach the old hook if it
    // were still in place, and calls would no longer be 0.
    fields::Create_Fields(1);
    fields::Add_Field(1, 0, 0, 0, 0, 10, 5);
    console.Key(k::Key_Esc);
    Run();
    EXPECT_EQ(calls, 0) << "the hook went with the fields";
}

TEST_F(Fields, Create_Fields_Makes_A_Table_When_There_Is_None) {
    // Drops the four tables made by SetUp, so that Create_Fields has to create one itself.
    fields::Init_Fields();
    fields::Create_Fields(3);
    EXPECT_TRUE(fields::State.Tables_Created);
    EXPECT_EQ(fields::State.Table_Count, 1);
    EXPECT_EQ(fields::Table().Count, 3);
}

TEST_F(Fields, Each_Table_Keeps_Its_Own_Form) {
    fields::Create_Fields(2);
    fields::Set_Field_Colours(4, 2, 4, 2, 4, 2);
    fields::Activate_Table(3);
    fields::Create_Fields(5);
    EXPECT_EQ(fields::Table().Count, 5);
    // Table 3 still has the default foreground 15, because colours set while table 1 is active
    // belong to that table alone.
    EXPECT_EQ(fields::Table().Current_Colours.Foreground, 15);
    fields::Activate_Table(1);
    EXPECT_EQ(fields::Table().Count, 2);
    EXPECT_EQ(fields::Table().Current_Colours.Foreground, 4);
}

// ---- set-up errors ---------------------------------------------------------------------------

TEST_F(Fields, Set_Up_Errors_End_The_Program_With_Their_Messages) {
    support::Bounded_String<5> text;
    struct Case {
        const char* Name;
        std::function<void()> Operation;
        std::string Message;
    } cases[] = {
        {"Create_Fields 41", [] { fields::Create_Fields(41); },
         "Error 1: Invalid value of 41 in Create_Fields with a MaxInputFields of 40"},
        {"Create_Fields 0", [] { fields::Create_Fields(0); },
         "Error 1: Invalid value of 0 in Create_Fields with a MaxInputFields of 40"},
        {"Add_Field before Create_Fields", [] { fields::Add_Field(1, 0, 0, 0, 0, 1, 1); },
         "Error 3 : Field operation not allowed before before Create_Fields"},
        {"a kind before Create_Fields", [&text] { fields::Add_Text_Field(1, text, "*"); },
         "Error 3 : Field operation not allowed before before Create_Fields"},
        {"Run_Fields before Create_Fields", [] { fields::Run_Fields(1); },
         "Error 3 : Field operation not allowed before before Create_Fields"},
        {"Dispose_Fields without fields", [] { fields::Dispose_Fields(); },
         "Error 10 : Cannot Dispose_fields, no fields exist"},
        {"Activate_Table before Create_Tables",
         [] {
             fields::Init_Fields();
             fields::Activate_Table(1);
         },
         "Error 12 : Use Create_Tables before Activate_Table"},
        {"Activate_Table 0", [] { fields::Activate_Table(0); },
         "Error 13 : Cannot Activate_Table - Table outside range"},
        {"Activate_Table above the count", [] { fields::Activate_Table(5); },
         "Error 13 : Cannot Activate_Table - Table outside range"},
        {"Create_Tables 0 makes nothing",
         [] {
             fields::Init_Fields();
             // Asking for no tables still counts as having created them. Activate_Table therefore
             // reports error 13, an id out of range, and not error 12 as it does straight after
             // Init_Fields.
             fields::Create_Tables(0);
             fields::Activate_Table(1);
         },
         "Error 13 : Cannot Activate_Table - Table outside range"},
    };
    // Each of these runs on a table of three fields.
    const Case with_fields[] = {
        {"id above the count", [] { fields::Add_Field(4, 0, 0, 0, 0, 1, 1); },
         "Error 4 : Field ID: 4 out of range"},
        {"id 0", [] { fields::Set_Field_Options(0, 0); }, "Error 4 : Field ID: 0 out of range"},
        {"column 81", [] { fields::Add_Field(2, 0, 0, 0, 0, 81, 1); },
         "Error 6 : Invalid X or Y value defined in Add_Field ID: 2"},
        {"column 0", [] { fields::Add_Field(3, 0, 0, 0, 0, 0, 1); },
         "Error 6 : Invalid X or Y value defined in Add_Field ID: 3"},
        {"row 26", [] { fields::Add_Field(1, 0, 0, 0, 0, 1, 26); },
         "Error 6 : Invalid X or Y value defined in Add_Field ID: 1"},
        {"message column 81", [] { fields::Add_Message(2, 81, 5, "x"); },
         "Error 9 : Invalid X or Y coordinate defined in Add_Message ID: 2"},
        {"message row 0", [] { fields::Add_Message(1, 1, 0, "x"); },
         "Error 9 : Invalid X or Y coordinate defined in Add_Message ID: 1"},
        {"message row 26", [] { fields::Add_Message(3, 0, 26, "x"); },
         "Error 9 : Invalid X or Y coordinate defined in Add_Message ID: 3"},
    };
    const std::string no_tables = "Error 14 : call Create_Tables or Create_Fields first";
    // Without a table this error comes before the others: Run_Fields and Add_Field give error 14
    // here, but error 3 once a table without fields exists.
    const std::function<void()> before_tables[] = {
        [] { fields::Set_Key_Hook({}); },
        [] { fields::Run_Fields(1); },
        [] { fields::Show_All_Fields(); },
        [] { fields::Dispose_Fields(); },
        [] { fields::Dispose_Tables(); },
        [] { fields::Set_Default_Options(3); },
        [] { fields::Set_Field_Colours(1, 2, 3, 4, 5, 6); },
        [] { fields::Add_Field(1, 0, 0, 0, 0, 1, 1); },
        [] { fields::Add_Message(1, 1, 1, "x"); },
    };

    const auto expect = [this](const char* name, const std::function<void()>& operation,
                               const std::string& message) {
        SCOPED_TRACE(name);
        // The helper queues a key before the operation runs, because the error waits for one.
        // Without it the script would run dry before the exit.
        const platform::Exit_Called exit = Expect_Field_Error(operation);
        EXPECT_EQ(exit.Code, 10);
        EXPECT_EQ(exit.Message, message);
        EXPECT_EQ(console.Text(1, 12, static_cast<int>(message.size())), message);
        EXPECT_EQ(console.Attr(1, 12), 0x70);
        EXPECT_TRUE(console.Key_Waiting()) << "the key is left unread";
        // A fresh start for the next case.
        console = Virtual_Console();
        // The operations leave different states behind, some with fields and some without tables,
        // so each case gets the tables of SetUp on the new console.
        SetUp();
    };
    for (const Case& c : cases) expect(c.Name, c.Operation, c.Message);
    for (const Case& c : with_fields) {
        expect(
            c.Name,
            [&c] {
                // Three fields make the ids 1 to 3 valid, so 0 and 4 are the nearest wrong ones.
                // Columns run to 80 and rows to 25. A message may have column 0 to be centred, so
                // in the last case only row 26 is wrong.
                fields::Create_Fields(3);
                c.Operation();
            },
            c.Message);
    }
    for (const auto& operation : before_tables) {
        expect(
            "before any table",
            [&operation] {
                fields::Init_Fields();
                operation();
            },
            no_tables);
    }
}

TEST_F(Fields, Short_Memory_Ends_With_Error_2) {
    console.Set_Free_Memory(10);
    // The tables from SetUp must go first, so that Create_Tables has to ask for memory and meets
    // the limit of 10.
    fields::Init_Fields();
    const platform::Exit_Called exit = Expect_Field_Error([] { fields::Create_Tables(2); });
    EXPECT_EQ(exit.Code, 10);
    // The figure reported is the size of a single table, although two were asked for. Taking it
    // from sizeof keeps the test valid when the record changes.
    EXPECT_EQ(exit.Message, "Error 2 : Insufficient Memory on Heap. Available 10. Required " +
                                std::to_string(sizeof(fields::Field_Table)));
}

TEST_F(Fields, Set_Up_Errors_Wait_For_A_Key_Before_Ending) {
    int checked = 0;
    // The key is typed only from inside the checkpoint, once the message is on the screen.
    // Expect_Field_Error queues its key beforehand and so could not show that the error really
    // waits.
    console.Then([&checked](Virtual_Console& vc) {
        ++checked;
        EXPECT_EQ(vc.Text(1, 12, 7), "Error 1");
        vc.Type("k");
    });
    try {
        fields::Create_Fields(99);
        FAIL() << "no exit";
    } catch (const platform::Exit_Called& exit) {
        EXPECT_EQ(exit.Code, 10);
    }
    // Shows that the checkpoint was reached. An exit that did not wait would throw the same code
    // and otherwise pass unnoticed.
    EXPECT_EQ(checked, 1);
}

} // namespace
