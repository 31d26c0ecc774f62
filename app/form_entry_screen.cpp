// The form entry: one pass shows the runners in the pick list beside the help window; Enter
// opens the form window of the chosen runner, whose fifteen fields edit its Runner_Form in
// place. The field engine does the editing and the checks; this file lays out the windows,
// the labels and the fields, and marks the runner done when its window closes.
#include "app/form_entry_screen.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/entry_form.hpp"
#include "app/form_from_book.hpp"
#include "app/program.hpp"
#include "app/race_file_screens.hpp"
#include "fields/fields.hpp"
#include "keys/key_codes.hpp"
#include "keys/keys.hpp"
#include "picklist/pick_list.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"

namespace app {

namespace {

constexpr int Form_Table = 4;
constexpr int Form_Field_Count = 15;
constexpr std::uint16_t Form_Default_Options =
    fields::Empty_Allowed + fields::Zero_Blank + fields::Right_Aligned;

// What a field of the form window edits: the days, a Y/N text, or a part of past race 1..3.
enum class Form_Part {
    Days_Since_Run,
    Course_Winner,
    Distance_Winner,
    Value,
    Runners,
    Going,
    Result
};

struct Form_Field {
    Form_Part Part;
    int Past_Race; // 1..3 for the parts of a past race, else 0
    int Column, Row;
    const char* Picture; // empty: the kind's default digit positions
    std::int32_t Minimum, Maximum;
    std::optional<Own_Options> Own; // none: the form's defaults
};

constexpr Own_Options Yes_No_Options{fields::Clear_On_First_Key, "NYny"};
constexpr Own_Options Going_Result_Options{fields::Right_Aligned + fields::Clear_On_First_Key, ""};

// The fields by id (1 first), round one cycle. The days and the values take every number
// their record fields hold (a book or a race file fills all of them): five positions for
// 0..65535, and a sign and ten digits for any 32-bit value.
constexpr std::int32_t Any_Value_Low = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Any_Value_High = std::numeric_limits<std::int32_t>::max();
constexpr const char* Days_Picture = "#####";
constexpr const char* Value_Picture = "###########";
constexpr int Value_Column = 38;
constexpr int Runners_Column = 51;

constexpr std::array<Form_Field, Form_Field_Count> Form_Fields = {{
    {Form_Part::Days_Since_Run, 0, 56, 10, Days_Picture, 0, 0, std::nullopt},
    {Form_Part::Course_Winner, 0, 42, 12, "@", 0, 0, Yes_No_Options},
    {Form_Part::Distance_Winner, 0, 64, 12, "@", 0, 0, Yes_No_Options},
    {Form_Part::Value, 1, Value_Column, 15, Value_Picture, Any_Value_Low, Any_Value_High,
     std::nullopt},
    {Form_Part::Runners, 1, Runners_Column, 15, "", 2, 40, std::nullopt},
    {Form_Part::Going, 1, 59, 15, "#", 1, 6, Going_Result_Options},
    {Form_Part::Result, 1, 67, 15, "", 0, 40, Going_Result_Options},
    {Form_Part::Value, 2, Value_Column, 16, Value_Picture, Any_Value_Low, Any_Value_High,
     std::nullopt},
    {Form_Part::Runners, 2, Runners_Column, 16, "", 2, 40, std::nullopt},
    {Form_Part::Going, 2, 59, 16, "#", 1, 6, Going_Result_Options},
    {Form_Part::Result, 2, 67, 16, "", 0, 40, Going_Result_Options},
    {Form_Part::Value, 3, Value_Column, 17, Value_Picture, Any_Value_Low, Any_Value_High,
     std::nullopt},
    {Form_Part::Runners, 3, Runners_Column, 17, "", 2, 40, std::nullopt},
    {Form_Part::Going, 3, 59, 17, "#", 1, 6, Going_Result_Options},
    {Form_Part::Result, 3, 67, 17, "", 0, 40, Going_Result_Options},
}};

constexpr const char* Going_Help =
    "1 -Firm, 2 -Good to Firm, 3 -Good, 4 -Good to Soft, 5 -Soft, 6 -Heavy";
constexpr const char* Result_Help =
    " Enter result, 1,2,3,4,5,etc. or enter 0 for Fell, Pulled Up, etc ";
constexpr int Going_Help_Column = 6;
constexpr int Result_Help_Column = fields::Centred_Message_Column;

struct Placed_Text {
    int Column, Row;
    const char* Text;
};

constexpr std::array<Placed_Text, 7> Form_Labels = {{
    {31, 10, "No. days since last run:"},
    {27, 12, "Course Winner?"},
    {47, 12, "Distance Winner?"},
    {16, 14, "                       Value   Runners   Going   Result"},
    {16, 15, "Most Recent Race:"},
    {16, 16, "2nd Most Recent Race:"},
    {16, 17, "3rd Most Recent Race:"},
}};

struct Centred_Line {
    int Row;
    const char* Text;
};

// Rows of the help window, centred between columns 49 and 77.
constexpr std::array<Centred_Line, 7> Help_Lines = {{
    {11, " Use Cursor Keys and press "},
    {12, " Enter to select the horse "},
    {13, " to analyse, "},
    {15, " Press F10 when analysis "},
    {16, " is complete. "},
    {18, " 'Done' = Analysis has "},
    {19, " been done for that horse "},
}};

// Rows of the advice window, centred between columns 24 and 55.
constexpr std::array<Centred_Line, 5> Advice_Lines = {{
    {15, " If you have entered data"},
    {16, " for all the horses you  "},
    {17, " want to analyse, choose "},
    {18, " Analysis from the menu. "},
    {20, " Press any key to continue ..."},
}};

constexpr const char* Done_Mark = " -Done";

void Open_Help_Window() {
    screen::Open_Window(48, 10, 77, 22, 15, 1, 9);
    for (const auto& line : Help_Lines) screen::Write_Centred(49, 77, line.Row, 15, 1, line.Text);
}

// The runners, going or result of a past race, within the row's range.
void Add_Past_Race_Byte(int id, const Form_Field& field, std::uint8_t& part) {
    fields::Add_Byte_Field(id, part, field.Picture, static_cast<std::uint8_t>(field.Minimum),
                           static_cast<std::uint8_t>(field.Maximum));
}

void Bind_Field(int id, const Form_Field& field, race::Runner_Form& form) {
    switch (field.Part) {
    case Form_Part::Days_Since_Run:
        fields::Add_Word_Field(id, form.Days_Since_Run, field.Picture,
                               static_cast<std::uint16_t>(field.Minimum),
                               static_cast<std::uint16_t>(field.Maximum));
        break;
    case Form_Part::Course_Winner:
        fields::Add_Text_Field(id, form.Course_Winner, field.Picture);
        break;
    case Form_Part::Distance_Winner:
        fields::Add_Text_Field(id, form.Distance_Winner, field.Picture);
        break;
    case Form_Part::Value:
        fields::Add_Long_Field(id, form.Past_Races[field.Past_Race].Value, field.Picture,
                               field.Minimum, field.Maximum);
        break;
    case Form_Part::Runners:
        Add_Past_Race_Byte(id, field, form.Past_Races[field.Past_Race].Runners);
        break;
    case Form_Part::Going:
        Add_Past_Race_Byte(id, field, form.Past_Races[field.Past_Race].Going);
        fields::Add_Message(id, Going_Help_Column, field.Row + 1, Going_Help);
        break;
    case Form_Part::Result:
        Add_Past_Race_Byte(id, field, form.Past_Races[field.Past_Race].Result);
        fields::Add_Message(id, Result_Help_Column, field.Row + 1, Result_Help);
        break;
    }
}

void Add_Form_Fields(race::Runner_Form& form) {
    for (int id = 1; id <= Form_Field_Count; ++id) {
        const Form_Field& field = Form_Fields[static_cast<std::size_t>(id - 1)];
        Add_Cycle_Field(id, Form_Field_Count, field.Column, field.Row);
        Set_Own_Options(id, field.Own);
        Bind_Field(id, field, form);
    }
}

// The form window of runner r over the painted-out list and help window. The help window
// stays open beneath it; both close together afterwards.
void Enter_Form(int r) {
    Note_Form_Opened(r);
    screen::Fill_Area(3, 10, 78, 24, In_Scheme(1, 15), 0, 178);
    screen::Open_Window(15, 7, 76, 22, 15, 1, 9);
    screen::State.Current_Foreground = 15;
    screen::State.Current_Background = 1;
    const std::string title = " " + std::string(Program.Race.Details.Race_Time.view()) +
                              " Enter the form for:- " +
                              std::string(Program.Race.Runner_Names[r].view()) + " ";
    screen::Write_Centred(15, 76, 8, In_Scheme(4, 0), 7, title);

    Begin_Entry_Form(Form_Table, Form_Field_Count, Form_Default_Options);
    screen::Write_Centred(16, 76, 20, 15, 1,
                          " Use Cursor Keys, Tab, or Enter to move through fields.");
    screen::Write_Centred(16, 76, 21, 15, 1, "Press F10 when complete.");
    for (const auto& label : Form_Labels)
        screen::Write_Current(label.Column, label.Row, label.Text);
    Add_Form_Fields(Program.Race.Runner_Form[r]);
    Run_Entry_Form();

    // Done however the form ended: what was stored before an Esc counts as entered.
    Program.Race.Pick_Texts[r] = std::string(Program.Race.Runner_Names[r].view()) + Done_Mark;
    screen::Close_Window(); // the form window
    screen::Close_Window(); // the help window
    Keep_Last_Race();
}

// The runners, white on red with a blue bar, twelve rows at column 4; only Enter (open
// the form) and F10 (the entry is done) end it.
constexpr picklist::List_Preset Runner_List = {
    .List_Column = 4,
    .List_Row = 10,
    .Visible_Rows = 12,
    .Item_Width = 35, // the last of an item's 36 characters is never shown
    .Box_Background = 4,
    .Normal_Foreground = 15,
    .Normal_Background = 4,
    .Selected_Background = 1,
    .Tagging_Allowed = false,
    .Esc_Allowed = false,
    .End_Keys = {keys::Key_Enter, keys::Key_F10},
};

void Show_Advice() {
    screen::Open_Window(23, 14, 56, 21, 15, 7, 9);
    for (const auto& line : Advice_Lines) screen::Write_Centred(24, 55, line.Row, 15, 7, line.Text);
    keys::Read_Key();
    screen::Close_Window(); // the advice window
    screen::Close_Window(); // the help window of the last pass
}

} // namespace

void Use_Runner_List_Settings() {
    picklist::Use_Preset(Runner_List);
}

void Input_Runner_Forms() {
    const int n = Program.Race.Details.Field_Size;
    for (;;) {
        Use_Runner_List_Settings();
        Open_Help_Window();
        picklist::Pick_From_List(Program.Race.Pick_Texts.Slots,
                                 static_cast<int>(race::Pick_Text_Length), n);
        // Enter and F10 are the list's only end keys. Anything but Enter (F10, or no key at
        // all for an empty list) ends the entry, so no runner outside 1..n is ever opened.
        if (picklist::State.Pick_Last_Key != keys::Key_Enter) break;
        Enter_Form(picklist::State.Pick_Chosen);
    }
    Program.Main_Pick = Analysis_Title;
    Program.Sub_Pick = No_Item;
    Show_Advice();
}

} // namespace app
