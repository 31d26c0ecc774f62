// Inside one field: pictures and placeholders, the cursor and the editing keys, the kinds
// with their default pictures and ranges, and the checks with their messages on row 24.
#include <cstdlib>
#include <string>
#include <vector>

#include "support/bounded_string.hpp"
#include "support/cp437_text.hpp"
#include "tests/fields/fields_fixture.hpp"

namespace {

using fields_test::Byte;
using fields_test::Fields;
using fields_test::Pad;
using fields_test::Pads;
using platform::Virtual_Console;
namespace k = keys;

constexpr int X = 10, Y = 5; // where the test fields start

// A form of one field, at X, Y.
void One_Field() {
    // The four zeros are the field's neighbours, none here, so Enter and F10 have no other field
    // to move to and the tests see the check of this one. The caller still has to bind a variable
    // and picture with one of the Add calls.
    fields::Create_Fields(1);
    fields::Add_Field(1, 0, 0, 0, 0, X, Y);
}

// Decides which Add call binds the variable, and how the stored value is turned into text for the
// comparison: Text goes through CP437 to UTF-8, Byte through its decimal digits.
enum class Kind { Text, Byte };

// One row of the editing table: a field set up from the first members, the keys typed into it, and
// what must then be true on the screen, in the variable and of the beeps.
struct Edit_Case {
    const char* Name;
    Kind Field_Kind;
    const char* Picture;
    std::uint16_t Options;
    const char* Initial;
    std::vector<keys::Key> Keys;
    // Compared cell by cell with the whole picture, so free places have to be written out as pads
    // and literals as themselves: two digits typed into ##/## give "12/" and two pads.
    std::string Shown;  // the field's cells after the keys (UTF-8)
    int Cursor;         // the cursor's place in the field then, 1-based
    std::string Stored; // the variable after F10 (UTF-8)
    int Beeps;
};

// A case starts in insert mode with the cursor just after the text, or on the last place if the
// text reaches it. So "ab" in ***** starts at place 3, while "4" in a right-aligned ## starts at
// place 2, on the digit. That is why Backspace there takes the character before the last one:
// after 4 and 2 it removes the 4 and leaves the 2.
const Edit_Case Edit_Cases[] = {
    {"right-aligned ## holding 4: 2 is added after it",
     Kind::Byte,
     "##",
     fields::Right_Aligned,
     "4",
     {'2'},
     "42",
     2,
     "42",
     0},
    {"then Backspace on the 2 removes the 4",
     Kind::Byte,
     "##",
     fields::Right_Aligned,
     "4",
     {'2', k::Key_Backspace},
     Pad + "2",
     2,
     "2",
     0},
    {"right-aligned one-place field: a key replaces a longer text, Backspace then has none "
     "before the cursor",
     Kind::Text,
     "*",
     fields::Right_Aligned,
     "abcd",
     {'x', k::Key_Backspace},
     "x",
     1,
     "x",
     0},
    {"Clear_On_First_Key: the first key empties the field",
     Kind::Byte,
     "###",
     fields::Clear_On_First_Key,
     "12",
     {'3'},
     "3" + Pads(2),
     2,
     "3",
     0},
    {"Clear_On_First_Key: after Left the field is kept",
     Kind::Byte,
     "###",
     fields::Clear_On_First_Key,
     "12",
     {k::Key_Left, '3'},
     "132",
     3,
     "132",
     0},
    {"a literal is skipped by the cursor",
     Kind::Text,
     "##/##",
     0,
     "",
     {'1', '2'},
     "12/" + Pads(2),
     4,
     "12",
     0},
    {"a literal is always shown and never stored",
     Kind::Text,
     "##/##",
     0,
     "",
     {'1', '2', '3', '4'},
     "12/34",
     5,
     "1234",
     0},
    {"left-aligned: End goes just after the text",
     Kind::Text,
     "*****",
     0,
     "ab",
     {k::Key_End},
     "ab" + Pads(3),
     3,
     "ab",
     0},
    {"Home, then a character goes in front",
     Kind::Text,
     "*****",
     0,
     "bc",
     {k::Key_Home, 'a'},
     "abc" + Pads(2),
     2,
     "abc",
     0},
    {"a full one-position field is replaced in insert mode",
     Kind::Byte,
     "#",
     0,
     "5",
     {'7'},
     "7",
     1,
     "7",
     0},
    {"a full field of two positions refuses with a beep",
     Kind::Text,
     "**",
     0,
     "ab",
     {'c'},
     "ab",
     2,
     "ab",
     1},
    {"overwrite mode replaces under the cursor",
     Kind::Text,
     "****",
     0,
     "abcd",
     {k::Key_Ins, k::Key_Home, 'X', 'Y'},
     "XYcd",
     3,
     "XYcd",
     0},
    {"right-aligned: Home reaches the free position before the text",
     Kind::Byte,
     "###",
     fields::Right_Aligned,
     "23",
     {k::Key_Home, '1'},
     "123",
     1,
     "123",
     0},
    {"right-aligned: overwrite at the free position puts the key in front",
     Kind::Byte,
     "###",
     fields::Right_Aligned,
     "5",
     {k::Key_Ins, k::Key_Left, '4'},
     Pad + "45",
     2,
     "45",
     0},
    {"right-aligned: Del keeps the cursor's column",
     Kind::Byte,
     "###",
     fields::Right_Aligned,
     "123",
     {k::Key_Left, k::Key_Del},
     Pad + "13",
     2,
     "13",
     0},
    {"left-aligned: Del removes under the cursor",
     Kind::Text,
     "****",
     0,
     "abcd",
     {k::Key_Home, k::Key_Del},
     "bcd" + Pad,
     1,
     "bcd",
     0},
    {"left-aligned: Backspace removes before the cursor",
     Kind::Text,
     "****",
     0,
     "abc",
     {k::Key_Backspace},
     "ab" + Pads(2),
     3,
     "ab",
     0},
    {"Backspace at the first position does nothing",
     Kind::Text,
     "***",
     0,
     "ab",
     {k::Key_Home, k::Key_Backspace},
     "ab" + Pad,
     1,
     "ab",
     0},
    {"Right stops after the text",
     Kind::Text,
     "*****",
     0,
     "ab",
     {k::Key_Home, k::Key_Right, k::Key_Right, k::Key_Right, k::Key_Right},
     "ab" + Pads(3),
     3,
     "ab",
     0},
    {"! turns letters to upper case",
     Kind::Text,
     "!!!",
     0,
     "",
     {'a', 'b', '1'},
     "AB1",
     3,
     "AB1",
     0},
    {"@ takes letters, blanks and the CP437 letters, not digits",
     Kind::Text,
     "@@@@",
     0,
     "",
     {'a', Byte(129), '1', ' '},
     "aü " + Pad,
     4,
     "aü ",
     1},
    {"# takes digits, sign, point and E, not other letters",
     Kind::Text,
     "######",
     0,
     "",
     {'-', '1', '.', 'E', 'e', 'x'},
     "-1.Ee" + Pad,
     6,
     "-1.Ee",
     1},
};

TEST_F(Fields, Editing_Keys_In_A_Field) {
    for (const Edit_Case& c : Edit_Cases) {
        SCOPED_TRACE(c.Name);
        // The engine is set up anew for each case, because the rows count on a known start. Two of
        // them press Ins to get overwrite mode, and a mode left over from an earlier row would
        // turn that key's effect round.
        fields::Init_Fields();
        fields::Create_Tables(1);
        One_Field();
        fields::Set_Field_Options(1, c.Options);
        support::Bounded_String<80> text = c.Initial;
        // Text rows pass through here too; atoi gives 0 for "ab" or an empty string, and number is
        // then not bound to any field.
        std::uint8_t number = static_cast<std::uint8_t>(std::atoi(c.Initial));
        if (c.Field_Kind == Kind::Text) {
            fields::Add_Text_Field(1, text, c.Picture);
        } else {
            fields::Add_Byte_Field(1, number, c.Picture, 0, 0);
        }
        // The beep count runs on through the whole loop, so a case is judged by the difference
        // from here.
        const int beeps_before = Beeps();
        Press(c.Keys);
        // The keys and this step are queued first and played while Run has the form open. The
        // field must be looked at before F10 ends the form, so the check itself sends that key. It
        // holds references to the case's locals, which live until Run has returned.
        console.Then([&](Virtual_Console& vc) {
            // The width is taken from the picture, which has one byte a cell. Shown.size() would
            // be too large, since a character such as ü takes two bytes in UTF-8.
            EXPECT_EQ(vc.Text(X, Y, static_cast<int>(std::string_view(c.Picture).size())), c.Shown);
            EXPECT_EQ(vc.Shown().Cursor.Column, X + c.Cursor - 1);
            EXPECT_EQ(vc.Shown().Cursor.Row, Y);
            vc.Key(k::Key_F10);
        });
        Run();
        // Read after Run, when F10 has stored the field. The variable holds CP437 bytes, so byte
        // 129 must become ü before it can match the table's UTF-8 text.
        const std::string stored = c.Field_Kind == Kind::Text
                                       ? support::Utf8_From_Cp437(text.view())
                                       : std::to_string(number);
        EXPECT_EQ(stored, c.Stored);
        EXPECT_EQ(Beeps() - beeps_before, c.Beeps);
    }
}

TEST_F(Fields, Field_Is_Drawn_In_Its_Colours_With_Pads_And_Literals) {
    fields::Create_Fields(2);
    fields::Add_Field(1, 0, 0, 0, 2, X, Y);
    fields::Add_Field(2, 0, 0, 0, 0, X, Y + 1);
    // Four characters for a picture of five places: the slash comes from the picture, so the
    // variable holds 1225 while the screen shows 12/25.
    support::Bounded_String<10> date = "1225";
    support::Bounded_String<10> name = "ab";
    fields::Add_Text_Field(1, date, "##/##");
    fields::Add_Text_Field(2, name, "*****");
    console.Then([](Virtual_Console& vc) {
        EXPECT_EQ(vc.Text(X, Y, 5), "12/25");
        EXPECT_EQ(vc.Text(X, Y + 1, 5), "ab" + Pads(3));
        EXPECT_EQ(vc.Char(X + 2, Y + 1), fields::Pad_Char);
        // The attribute byte has the background in its high half and the foreground in its low
        // half. At i = 2 the loop stands on the slash, and from there on the second row has pads,
        // so literals and free places must have the field's colours as well.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(vc.Attr(X + i, Y), 0x1F) << "current field, 15 on 1";
            EXPECT_EQ(vc.Attr(X + i, Y + 1), 0x71) << "other field, 1 on 7";
        }
        EXPECT_EQ(vc.Attr(X + 5, Y), 0x07) << "nothing beyond the picture";
        vc.Key(k::Key_Esc);
    });
    Run();
}

TEST_F(Fields, A_Text_Field_Never_Holds_More_Than_Its_Variable) {
    One_Field();
    // The picture has ten places but the variable holds five characters, and the smaller number
    // wins. Of the seven keys a to e are taken, f and g find the field full and beep, which makes
    // the two beeps below. The five cells beyond are blanks, not pads.
    support::Bounded_String<5> meeting = "";
    fields::Add_Text_Field(1, meeting, std::string(10, '*'));
    console.Type("abcdefg");
    console.Then([](Virtual_Console& vc) {
        EXPECT_EQ(vc.Text(X, Y, 10), "abcde     ") << "the field is as long as the variable";
        vc.Key(k::Key_F10);
    });
    const int beeps_before = Beeps();
    Run();
    EXPECT_EQ(meeting, "abcde");
    EXPECT_EQ(Beeps() - beeps_before, 2);
}

TEST_F(Fields, A_Key_Typed_Into_A_Field_Moved_After_Display_Puts_The_Cursor_In_Its_New_Place) {
    // Typing into the last place leaves the cursor where it is, so only placing it again
    // brings it into the moved field.
    struct Case {
        const char* Initial;
        // "ab" has its last place free, so x fills it. "abc" is full, and in insert mode x would
        // be refused with a beep; Ins switches to overwrite and x replaces the c. Both ways end
        // with "abx" and the cursor on the third place.
        std::vector<keys::Key> Keys;
    } cases[] = {{"ab", {'x'}}, {"abc", {k::Key_Ins, 'x'}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Initial);
        fields::Init_Fields();
        fields::Create_Tables(1);
        support::Bounded_String<10> name = c.Initial;
        One_Field();
        fields::Add_Text_Field(1, name, "***");
        // Draws the field at its old place first. Adding field 1 again then changes where it lies
        // but keeps its variable and picture, so its third place is now column X + 1 + 2, the X +
        // 3 expected below.
        fields::Show_All_Fields();
        fields::Add_Field(1, 0, 0, 0, 0, X + 1, Y);
        Press(c.Keys);
        console.Then([](Virtual_Console& vc) {
            EXPECT_EQ(vc.Text(X + 1, Y, 3), "abx");
            EXPECT_EQ(vc.Shown().Cursor.Column, X + 3);
            vc.Key(k::Key_F10);
        });
        Run();
        EXPECT_EQ(name, "abx");
    }
}

TEST_F(Fields, The_Letter_Placeholder_Takes_Seven_CP437_Letters_And_No_Others) {
    const std::string letters = "\x81\x84\x8e\x94\x99\x9a\xe1"; // ü ä Ä ö Ö Ü ß
    One_Field();
    support::Bounded_String<10> text;
    fields::Add_Text_Field(1, text, "@@@@@@@@@@");
    // Mostly the codes next to accepted ones: 128 and 130 lie on either side of ü (129), 155
    // follows Ü (154), 224 and 226 enclose ß (225). These seven give the seven beeps counted at
    // the end, so the accepted letters must add none. The int{} casts give the list one element
    // type.
    for (int refused : {128, 130, 155, 224, 226, int{'0'}, int{'!'}})
        console.Byte(static_cast<std::uint8_t>(refused));
    console.Type(letters);
    console.Key(k::Key_F10);
    Run();
    EXPECT_EQ(text, letters);
    EXPECT_EQ(Beeps(), 7);
}

// The characters whose codes the engine's extended keys and the mouse use (╚ 200 Up,
// ╦ 203 Left, ─ 196 F10, à 133 the left button, á 160 Alt-D ...) are typed like any other
// character; where an allowed-key set refuses them they beep like any other character.
TEST_F(Fields, Characters_Of_The_Extended_Keys_Codes_Are_Typed_Not_Obeyed) {
    // 22 characters, fewer than the 30 places of the fields below, so a beep cannot come from a
    // full field.
    const std::string box = "\x80\x81\x82\x83\x84\x85\x8f\x92\xa0\xc4\xc7\xc8\xc9\xcb\xcd"
                            "\xcf\xd0\xd1\xd2\xd3\xf3\xf4";
    {
        One_Field();
        support::Bounded_String<30> text;
        fields::Add_Text_Field(1, text, std::string(30, '*'));
        console.Type(box);
        console.Key(k::Key_F10);
        Run();
        EXPECT_EQ(text, box);
        EXPECT_EQ(Beeps(), 0);
    }
    {
        One_Field();
        support::Bounded_String<30> digits;
        // The third argument is the set of allowed keys. All 22 characters fall outside it and
        // beep, and the first block added no beeps, so the total equals the size of box. The 5
        // typed last shows that the field still takes its own keys after the refusals.
        fields::Set_Field_Options(1, 0, fields::Key_Set_Of("0123456789"));
        fields::Add_Text_Field(1, digits, std::string(30, '*'));
        console.Type(box + "5");
        console.Key(k::Key_F10);
        Run();
        EXPECT_EQ(digits, "5");
        EXPECT_EQ(Beeps(), static_cast<int>(box.size()));
    }
}

TEST_F(Fields, Key_Sets_Ignore_Their_Keys_Without_A_Beep) {
    One_Field();
    support::Bounded_String<10> text;
    // No_Set leaves the allowed keys unrestricted, and the fourth argument names the keys to
    // ignore. Unlike a key outside an allowed set, an ignored one is dropped silently: o, u and e
    // vanish from "house" without a beep.
    fields::Set_Field_Options(1, 0, fields::No_Set(), fields::Key_Set_Of("aeiou"));
    fields::Add_Text_Field(1, text, "@@@@@");
    console.Type("house");
    console.Key(k::Key_F10);
    Run();
    EXPECT_EQ(text, "hs");
    EXPECT_EQ(Beeps(), 0);
}

// ---- kinds and ranges ----------------------------------------------------------------------

TEST_F(Fields, Number_Kinds_Take_Default_Pictures_And_Ranges) {
    struct Case {
        const char* Name;
        int Which; // 1 byte, 2 word, 3 long
        std::int32_t Minimum, Maximum;
        // A maximum below the minimum, or 0 for both, stands for the largest value of the kind:
        // byte 7, 3 becomes 7 to 255. For a long, 0, 0 opens the negative side too, down to
        // -2147483647.
        std::int32_t Range_Minimum, Range_Maximum;
        // Room for the longest value of the kind: 3 for 255, 5 for 65535, 11 for -2147483647 with
        // its sign.
        int Picture_Length;
    } cases[] = {
        {"byte 1, 6", 1, 1, 6, 1, 6, 3},
        {"byte 0, 0: up to 255", 1, 0, 0, 0, 255, 3},
        {"byte 7, 3: the maximum becomes 255", 1, 7, 3, 7, 255, 3},
        {"word 10, 5: 10 .. 65535", 2, 10, 5, 10, 65535, 5},
        {"word 0, 0", 2, 0, 0, 0, 65535, 5},
        {"long 0, 0: both signs", 3, 0, 0, -2147483647, 2147483647, 11},
        {"long 5, 0", 3, 5, 0, 5, 2147483647, 11},
        {"long -10, 20", 3, -10, 20, -10, 20, 11},
        {"long 50, -5", 3, 50, -5, 50, 2147483647, 11},
    };
    std::uint8_t byte = 0;
    std::uint16_t word = 0;
    std::int32_t long_value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fields::Create_Fields(1);
        if (c.Which == 1) {
            fields::Add_Byte_Field(1, byte, "", static_cast<std::uint8_t>(c.Minimum),
                                   static_cast<std::uint8_t>(c.Maximum));
        } else if (c.Which == 2) {
            fields::Add_Word_Field(1, word, "", static_cast<std::uint16_t>(c.Minimum),
                                   static_cast<std::uint16_t>(c.Maximum));
        } else {
            fields::Add_Long_Field(1, long_value, "", c.Minimum, c.Maximum);
        }
        // The range and picture are settled when the variable is bound, so the record can be read
        // without placing the field or running the form.
        const fields::Field_Record& field = fields::Table().Field(1);
        EXPECT_EQ(field.Minimum, c.Range_Minimum);
        EXPECT_EQ(field.Maximum, c.Range_Maximum);
        EXPECT_EQ(field.Picture.view(),
                  std::string(static_cast<std::size_t>(c.Picture_Length), '#'));
        fields::Dispose_Fields();
    }
}

TEST_F(Fields, Zero_Blank_Decides_How_Zero_Shows) {
    std::uint8_t going = 0;
    fields::Create_Fields(2);
    fields::Add_Field(1, 0, 0, 0, 0, X, Y);
    fields::Add_Field(2, 0, 0, 0, 0, X, Y + 1);
    fields::Add_Byte_Field(1, going, "#", 0, 6); // default options: Zero_Blank on
    // This replaces the default options instead of adding to them. Zero_Blank is gone for field 2,
    // so the same variable shows as a blank in field 1 and as a right-aligned 0 here.
    fields::Set_Field_Options(2, fields::Right_Aligned);
    fields::Add_Byte_Field(2, going, "###", 0, 40);
    fields::Show_All_Fields();
    EXPECT_EQ(console.Text(X, Y, 1), Pad);
    EXPECT_EQ(console.Text(X, Y + 1, 3), Pads(2) + "0");
}

TEST_F(Fields, Numbers_Are_Stored_In_Their_Variables) {
    std::uint16_t days = 7;
    std::int32_t value = 0;
    fields::Create_Fields(2);
    fields::Add_Field(1, 0, 0, 0, 2, X, Y);
    fields::Add_Field(2, 0, 0, 0, 0, X, Y + 1);
    fields::Add_Word_Field(1, days, "#####", 0, 0);
    fields::Add_Long_Field(2, value, "######", 0, 0);
    // Backspace removes the 7 so that 65535, the largest word, fits the five places. Tab checks
    // and stores it and moves to the neighbour, field 2. That one starts out empty because its 0
    // is shown blank, so -42 is typed into a clear field.
    Press({k::Key_Backspace, '6', '5', '5', '3', '5', k::Key_Tab, '-', '4', '2', k::Key_F10});
    Run();
    EXPECT_EQ(days, 65535);
    EXPECT_EQ(value, -42);
}

// ---- checks and their messages -----------------------------------------------------------

std::string Centred(std::string_view text) {
    // An odd remainder puts the extra blank on the right: the 55 characters of Invalid_Number get
    // 12 blanks before and 13 after. The text must not be longer than 80, because the subtraction
    // is unsigned.
    const std::size_t left = (80 - text.size()) / 2;
    return std::string(left, ' ') + std::string(text) + std::string(80 - left - text.size(), ' ');
}

const std::string Invalid_Number = "Invalid number - press any key ... and make correction!";

std::string Range_Text(const std::string& minimum, const std::string& maximum) {
    return "Error value must be in the range " + minimum + " to " + maximum +
           " - press any key & correct";
}

TEST_F(Fields, A_Value_Out_Of_Range_Is_Refused_And_Esc_At_The_Message_Restores_It) {
    struct Case {
        keys::Key Answer;
        std::string Shown_After;
    } cases[] = {{k::Key_Esc, "3"}, {'x', "7"}};
    // In both cases 7 replaces the 3 in the one-place field and fails the range 1 to 6. Esc at the
    // message brings back the variable's 3; x merely closes the message, is not typed, and leaves
    // the 7 to be corrected. The variable stays 3 either way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        std::uint8_t going = 3;
        One_Field();
        fields::Add_Byte_Field(1, going, "#", 1, 6);
        console.Type("7");
        console.Key(k::Key_Enter); // right neighbour 0: leaving the field checks it
        const int beeps_before = Beeps();
        // The first argument runs while the message is on the screen, the second is the key that
        // then answers it. Attribute 0x4E is 14 on 4, expected over the full width of the row and
        // not just under the text.
        At_Message(
            [](Virtual_Console& vc) {
                EXPECT_EQ(vc.Row_Text(fields::Message_Row), Centred(Range_Text("1", "6")));
                for (int x = 1; x <= 80; ++x) EXPECT_EQ(vc.Attr(x, 24), 0x4E) << x;
            },
            c.Answer);
        console.Then([&](Virtual_Console& vc) {
            EXPECT_EQ(vc.Row_Text(24), std::string(80, ' ')) << "the row is put back";
            EXPECT_EQ(vc.Text(X, Y, 1), c.Shown_After);
            EXPECT_EQ(Beeps() - beeps_before, 1);
            vc.Key(k::Key_Esc);
        });
        Run();
        EXPECT_EQ(going, 3);
        fields::Dispose_Fields();
    }
}

// The first key of a clearing field empties what is shown, not the variable: the old
// value must survive a refusal closed with Esc and a form abandoned mid-typing.
TEST_F(Fields, A_Clearing_Field_Keeps_Its_Variable_Until_A_Value_Is_Stored) {
    {
        std::uint8_t going = 3;
        One_Field();
        fields::Add_Byte_Field(1, going, "#", 1, 6);
        fields::Set_Field_Options(1, fields::Clear_On_First_Key);
        console.Type("7");
        console.Key(k::Key_Enter);
        // The message's wording is tested above; here it only has to be closed with Esc. The 3
        // that comes back is read from the variable, so this fails if the clearing key had emptied
        // going as well.
        At_Message([](Virtual_Console&) {}, k::Key_Esc);
        console.Then([&](Virtual_Console& vc) {
            EXPECT_EQ(vc.Text(X, Y, 1), "3");
            EXPECT_EQ(going, 3);
            vc.Key(k::Key_Esc);
        });
        Run();
        EXPECT_EQ(going, 3);
        fields::Dispose_Fields();
    }
    {
        support::Bounded_String<1> flat = "y";
        One_Field();
        fields::Add_Text_Field(1, flat, "*");
        fields::Set_Field_Options(1, fields::Clear_On_First_Key);
        // Turns Esc into Abandon_Form, so the form ends while n stands in the field unchecked. The
        // y in flat must outlast that.
        fields::Set_Key_Hook([](keys::Key& key, std::uint8_t&, std::uint8_t& action) {
            if (key == k::Key_Esc) action = fields::Abandon_Form;
        });
        console.Type("n");
        console.Then([&](Virtual_Console& vc) {
            EXPECT_EQ(vc.Text(X, Y, 1), "n");
            EXPECT_EQ(flat, "y");
            vc.Key(k::Key_Esc);
        });
        Run();
        EXPECT_EQ(flat, "y");
        fields::Dispose_Fields();
    }
}

TEST_F(Fields, Empty_And_Unreadable_Numbers_Get_Their_Messages) {
    // A 0, 0 range means 0 to 255, so in the rows that have it the message comes from the text
    // being no number. In the first row the blank field counts as 0, which is a number but lies
    // below 2, hence the range message. The # placeholder lets '.', 'E' and '-' be typed, so these
    // are caught when the field is finished.
    struct Case {
        const char* Name;
        std::uint16_t Options;
        std::int32_t Minimum, Maximum;
        std::uint8_t Initial;
        std::vector<keys::Key> Keys;
        std::string Message;
    } cases[] = {
        {"empty, Zero_Blank on: counts as 0",
         fields::Zero_Blank,
         2,
         40,
         0,
         {},
         Range_Text("2", "40")},
        {"empty, Zero_Blank off", 0, 0, 0, 5, {k::Key_Home, k::Key_Del}, Invalid_Number},
        {"a point", fields::Empty_Allowed + fields::Zero_Blank, 0, 0, 0, {'.'}, Invalid_Number},
        {"the letter E",
         fields::Empty_Allowed + fields::Zero_Blank,
         0,
         0,
         0,
         {'1', 'E'},
         Invalid_Number},
        {"a lone minus",
         fields::Empty_Allowed + fields::Zero_Blank,
         0,
         0,
         0,
         {'-'},
         Invalid_Number},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::uint8_t number = c.Initial;
        One_Field();
        fields::Set_Field_Options(1, c.Options);
        fields::Add_Byte_Field(1, number, "##", static_cast<std::uint8_t>(c.Minimum),
                               static_cast<std::uint8_t>(c.Maximum));
        Press(c.Keys);
        console.Key(k::Key_F10);
        // The comparison sits inside a step that would not run if no message came up, and the test
        // would then pass unnoticed. The flag makes a missing message a failure.
        bool shown = false;
        At_Message(
            [&](Virtual_Console& vc) {
                shown = true;
                EXPECT_EQ(vc.Row_Text(24), Centred(c.Message));
            },
            k::Key_Esc);
        console.Then([](Virtual_Console& vc) { vc.Key(k::Key_Esc); });
        Run();
        EXPECT_TRUE(shown);
        EXPECT_EQ(number, c.Initial);
        fields::Dispose_Fields();
    }
}

TEST_F(Fields, The_Range_Message_Is_Cut_To_One_Row) {
    std::int32_t value = 0;
    One_Field();
    fields::Add_Long_Field(1, value, "", 0, 0);
    // One below the lowest value allowed. It fits the 11 places of the default picture and can be
    // read as a number, so it is the range that refuses it.
    console.Type("-2147483648");
    console.Key(k::Key_F10);
    At_Message(
        [](Virtual_Console& vc) {
            // The full text has 84 characters, so the row ends after "cor". Centred is not used
            // because it needs a text that fits the row.
            EXPECT_EQ(vc.Row_Text(24), Range_Text("-2147483647", "2147483647").substr(0, 80));
        },
        k::Key_Esc);
    console.Then([](Virtual_Console& vc) { vc.Key(k::Key_Esc); });
    Run();
    EXPECT_EQ(value, 0);
}

TEST_F(Fields, An_Empty_Text_Field_Without_Empty_Allowed_Beeps_And_Stays) {
    support::Bounded_String<20> name = "x";
    support::Bounded_String<20> other;
    fields::Create_Fields(2);
    // Leaves out Empty_Allowed, and is called before the fields are added so that they take these
    // defaults.
    fields::Set_Default_Options(fields::Zero_Blank);
    fields::Add_Field(1, 0, 0, 0, 2, X, Y);
    fields::Add_Field(2, 0, 0, 0, 0, X, Y + 1);
    fields::Add_Text_Field(1, name, "*****");
    fields::Add_Text_Field(2, other, "*****");
    // Backspace empties the field and Tab tries to leave for field 2. The refusal is a beep alone,
    // unlike a number's, and field 1 stays current with "x" still in its variable.
    Press({k::Key_Backspace, k::Key_Tab});
    console.Then([this](Virtual_Console& vc) {
        EXPECT_EQ(fields::Table().Current, 1);
        EXPECT_EQ(Beeps(), 1);
        EXPECT_EQ(vc.Row_Text(24), std::string(80, ' ')) << "no message";
        vc.Key(k::Key_Esc);
    });
    Run();
    EXPECT_EQ(name, "x");
}

} // namespace

namespace {

// A text field's own rule: a text it refuses gets the rule's message on row 24 and keeps
// the field current, whether it is left by a move or by F10; Esc at the message brings
// back the variable; an empty text in a field that may be empty is never put to the rule.
TEST_F(Fields, A_Text_Fields_Own_Check_Refuses_Like_A_Range) {
    // The rule answers with an empty string for a text it accepts and with the message to show for
    // one it refuses.
    const auto only_digits = [](std::string_view text) {
        return text.find_first_not_of("0123456789") == std::string_view::npos
                   ? std::string()
                   : std::string("Digits only - press any key & correct");
    };
    struct Case {
        const char* Name;
        keys::Key Leaving;
        keys::Key Answer;
        std::string Shown_After;
        // Says what becomes of the key that closes the message. Taken uses it up; Passed_On also
        // hands it to the field, so x after "12a" gives "12ax". Esc restores the 7 under both, and
        // the form stays open.
        fields::Refusal_Key Refusal = fields::Refusal_Key::Taken;
    } cases[] = {
        {"left by Enter, any key at the message", k::Key_Enter, 'x', "12a··"},
        {"finished with F10, Esc at the message", k::Key_F10, k::Key_Esc, "7····"},
        {"the key passed on is typed", k::Key_Enter, 'x', "12ax·", fields::Refusal_Key::Passed_On},
        {"Esc passed on restores", k::Key_F10, k::Key_Esc, "7····", fields::Refusal_Key::Passed_On},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        support::Bounded_String<5> text = "7";
        One_Field();
        fields::Add_Text_Field(1, text, "*****");
        fields::Set_Text_Check(1, only_digits, c.Refusal);
        // Removes the 7 so that the field holds exactly "12a", whose last letter breaks the rule.
        console.Key(k::Key_Backspace);
        console.Type("12a");
        console.Key(c.Leaving);
        At_Message(
            [](Virtual_Console& vc) {
                EXPECT_EQ(vc.Row_Text(24), Centred("Digits only - press any key & correct"));
            },
            c.Answer);
        console.Then([&](Virtual_Console& vc) {
            EXPECT_EQ(fields::Table().Current, 1);
            EXPECT_EQ(vc.Text(X, Y, 5), c.Shown_After);
            EXPECT_EQ(text, "7") << "a refused text is never stored";
            vc.Key(k::Key_Esc);
        });
        Run();
        fields::Dispose_Fields();
    }

    support::Bounded_String<5> text = "7";
    One_Field();
    fields::Add_Text_Field(1, text, "*****");
    fields::Set_Field_Options(1, fields::Empty_Allowed);
    // This rule refuses whatever it is given. If the empty text were put to it, F10 could not
    // finish the form, so the stored empty string shows that it was not asked.
    fields::Set_Text_Check(1, [](std::string_view) { return std::string("refused"); });
    console.Key(k::Key_Backspace);
    console.Key(k::Key_F10);
    Run();
    EXPECT_EQ(text, "") << "an empty text that may be empty passes without the rule";
}

} // namespace
