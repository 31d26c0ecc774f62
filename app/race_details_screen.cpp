// The race details screen and the Esc question of the entry forms. The screen draws its
// window and labels; the field engine draws the fields, checks them and stores them.
#include "app/race_details_screen.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/main_loop.hpp"
#include "app/race_record.hpp"
#include "fields/fields.hpp"
#include "keys/keys.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"

namespace app {

namespace {

using fields::Clear_On_First_Key;
using fields::Right_Aligned;
using fields::Zero_Blank;

constexpr int Details_Table = 1;

// The six fields in id order: Meeting, Flat, Going, Race_Time, Handicap, Field_Size.
// Up and left lead to the previous field, down and right to the next, round in a cycle.
// Fields without options of their own take the defaults, Zero_Blank.
struct Detail_Field {
    int Column, Row;
    int Previous, Next;
    std::optional<std::uint16_t> Options;
    std::string_view Allowed_Keys; // empty: no set
};

constexpr std::array<Detail_Field, 6> Detail_Fields = {{
    {26, 10, 6, 2, std::nullopt, ""},
    {26, 12, 1, 3, Zero_Blank + Clear_On_First_Key, "NYny"},
    {41, 12, 2, 4, Right_Aligned + Clear_On_First_Key, ""},
    {26, 14, 3, 5, std::nullopt, ""},
    {26, 16, 4, 6, Zero_Blank + Clear_On_First_Key, "NYny"},
    {26, 18, 5, 1, Zero_Blank + Right_Aligned + Clear_On_First_Key, "0123456789"},
}};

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
    for (int id = 1; id <= static_cast<int>(Detail_Fields.size()); ++id) {
        const Detail_Field& f = Detail_Fields[static_cast<std::size_t>(id - 1)];
        fields::Add_Field(id, f.Previous, f.Next, f.Previous, f.Next, f.Column, f.Row);
    }
    auto& details = Race.Details;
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
    for (int id = 1; id <= static_cast<int>(Detail_Fields.size()); ++id) {
        const Detail_Field& f = Detail_Fields[static_cast<std::size_t>(id - 1)];
        if (!f.Options) continue;
        fields::Set_Field_Options(id, *f.Options,
                                  f.Allowed_Keys.empty() ? fields::No_Set()
                                                         : fields::Key_Set_Of(f.Allowed_Keys));
    }
}

} // namespace

void Input_Race_Details() {
    fields::Activate_Table(Details_Table);
    fields::Create_Fields(static_cast<int>(Detail_Fields.size()));

    const int window_fg = In_Scheme(14, 0);
    const int window_bg = In_Scheme(4, 7);
    screen::Open_Window(6, 7, 76, 22, window_fg, window_bg, 9);
    screen::State.Current_Foreground = static_cast<std::uint8_t>(window_fg);
    screen::State.Current_Background = static_cast<std::uint8_t>(window_bg);
    screen::Write_Centred(6, 76, 8, In_Scheme(4, 0), 7, "Input Race Data");
    for (const Label& label : Labels) screen::Write_Current(7, label.Row, label.Text);
    const int help_fg = In_Scheme(15, 0);
    const int help_bg = In_Scheme(4, 7);
    screen::Write_Centred(6, 76, 20, help_fg, help_bg,
                          "Use Cursor Keys, Tab, or Enter to move through fields.");
    screen::Write_Centred(6, 76, 21, help_fg, help_bg, "Press F10 when complete.");

    fields::Set_Default_Options(Zero_Blank);
    if (Program.Mono_Mode) fields::Set_Field_Colours(15, 1, 15, 7, 14, 4);
    Add_Detail_Fields();
    fields::Set_Key_Hook(Stop_Filling_Hook);
    screen::Write_At(43, 12, In_Scheme(14, 0), In_Scheme(4, 7), "Enter 1 to 6 for the going.");
    fields::Run_Fields(1);

    screen::Close_Window();
    fields::Dispose_fields();
}

void Stop_Filling_Hook(std::uint8_t& key, std::uint8_t& /*field*/, std::uint8_t& action) {
    if (key != keys::Key_Esc) return;
    const bool stop = Ask_Yes("Do you want to stop filling this in?");
    screen::Close_Window();
    if (stop) {
        action = fields::Abandon_Form;
    } else {
        key = 0; // the engine ignores it: the Esc is swallowed
    }
}

} // namespace app
