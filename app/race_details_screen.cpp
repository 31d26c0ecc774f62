// The race details screen. The screen draws its window and labels; the field engine draws
// the fields, checks them and stores them.
#include "app/race_details_screen.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/entry_form.hpp"
#include "app/program.hpp"
#include "fields/fields.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"

namespace app {

namespace {

using fields::Clear_On_First_Key;
using fields::Right_Aligned;
using fields::Zero_Blank;

constexpr int Details_Table = 1;

// The six fields in id order: Meeting, Flat, Going, Race_Time, Handicap, Field_Size, round
// one cycle. Fields without options of their own take the defaults, Zero_Blank.
struct Detail_Field {
    int Column, Row;
    std::optional<Own_Options> Own;
};

constexpr std::array<Detail_Field, 6> Detail_Fields = {{
    {26, 10, std::nullopt},
    {26, 12, Own_Options{Zero_Blank + Clear_On_First_Key, "NYny"}},
    {41, 12, Own_Options{Right_Aligned + Clear_On_First_Key, ""}},
    {26, 14, std::nullopt},
    {26, 16, Own_Options{Zero_Blank + Clear_On_First_Key, "NYny"}},
    {26, 18, Own_Options{Zero_Blank + Right_Aligned + Clear_On_First_Key, "0123456789"}},
}};

constexpr int Detail_Field_Count = static_cast<int>(Detail_Fields.size());

constexpr int Going_Field = 3;

struct Label {
    int Row;
    std::string_view Text;
};

// At column 7, each ending just left of its field.
constexpr std::array<Label, 5> Labels = {{
    {10, "          Meeting: "},
    {12, "             Flat:         Going: "},
    {14, "             Time: "},
    {16, "        Handicap?: "},
    {18, "Size of the Field: "},
}};

void Add_Detail_Fields() {
    for (int id = 1; id <= Detail_Field_Count; ++id) {
        const Detail_Field& f = Detail_Fields[static_cast<std::size_t>(id - 1)];
        Add_Cycle_Field(id, Detail_Field_Count, f.Column, f.Row);
    }
    auto& details = Program.Race.Details;
    // The picture admits 30 characters, but the engine keeps a text field within its
    // variable, so the meeting field has the 20 positions Meeting holds.
    fields::Add_Text_Field(1, details.Meeting, std::string(30, '*'));
    fields::Add_Text_Field(2, details.Flat, "@");
    fields::Add_Byte_Field(3, details.Going, "#", 1, 6);
    fields::Add_Text_Field(4, details.Race_Time, "*****");
    fields::Add_Text_Field(5, details.Handicap, "@");
    fields::Add_Byte_Field(6, details.Field_Size, "##", 2, 40);
    fields::Add_Message(Going_Field, 7, 13,
                        "1 -Firm, 2 -Good to Firm, 3 -Good, 4 -Good to Soft, 5 -Soft, 6 -Heavy");
    for (int id = 1; id <= Detail_Field_Count; ++id)
        Set_Own_Options(id, Detail_Fields[static_cast<std::size_t>(id - 1)].Own);
}

} // namespace

void Input_Race_Details() {
    Begin_Entry_Form(Details_Table, Detail_Field_Count, Zero_Blank);

    Open_Entry_Window(6, 7, 76, 22, "Input Race Data");
    for (const Label& label : Labels) screen::Write_Current(7, label.Row, label.Text);
    const int help_fg = In_Scheme(15, 0);
    screen::Write_Centred(6, 76, 20, help_fg, Entry_Window_Bg(),
                          "Use Cursor Keys, Tab, or Enter to move through fields.");
    screen::Write_Centred(6, 76, 21, help_fg, Entry_Window_Bg(), "Press F10 when complete.");

    Add_Detail_Fields();
    screen::Write_At(43, 12, Entry_Window_Fg(), Entry_Window_Bg(), "Enter 1 to 6 for the going.");
    Run_Entry_Form();
    screen::Close_Window();
}

} // namespace app
