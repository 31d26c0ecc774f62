// The result window, in the same colours in both schemes. From it Enter opens the whole
// field; with no runners entered it says so instead of showing names left from before.
#include "app/result_window.hpp"

#include <array>
#include <string>

#include "app/program.hpp"
#include "app/whole_field_window.hpp"
#include "keys/key_codes.hpp"
#include "keys/keys.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "support/strings.hpp"

namespace app {

namespace {

constexpr int Prompt_Row = 16;
constexpr int Prompt_Fg = 14;

// Rows 12..14 when Field_Size is 0: Sorted_Names then holds nothing of this race (empty
// names before the first race, the previous race's after New race).
constexpr std::array<const char*, 3> No_Race_Lines = {
    "There is no race to analyse:",
    "no runners have been entered.",
    "Race > New race enters them.",
};

std::string Result_Line(int place) {
    return std::string(Program.Race.Sorted_Names[place].view()) + " " +
           support::Number_To_Text(Program.Race.Ratings[place]);
}

void Show_No_Race() {
    for (std::size_t k = 0; k < No_Race_Lines.size(); ++k)
        screen::Write_Centred(21, 59, 12 + static_cast<int>(k), 15, 4, No_Race_Lines[k]);
    screen::Write_Centred(21, 59, Prompt_Row, Prompt_Fg, 4, "Press any key");
    keys::Read_Key();
}

void Show_Result() {
    std::string title = std::string(Program.Race.Details.Meeting.view()) + " - " +
                        std::string(Program.Race.Details.Race_Time.view());
    // Ratings of other numbers than the defaults are not comparable with anyone else's.
    if (!race::Is_Default(Program.Settings))
        title += title.size() <= 25 ? ", own weights" : " (own)";
    screen::Write_Centred(21, 59, 11, 15, 4, title);
    screen::Write_Centred(21, 59, 12, 15, 4, "Top Two rated horses:-");
    screen::Write_At(22, 13, 15, 4, Result_Line(1));
    screen::Write_At(22, 14, 15, 4, Result_Line(2));
    screen::Write_Centred(21, 59, Prompt_Row, Prompt_Fg, 4,
                          "Enter: whole field   Other key: close");
    const keys::Key key = keys::Read_Key();
    // The left button is the mouse's Enter.
    if (key == keys::Key_Enter || key == keys::Key_Left_Button) Show_Whole_Field();
}

} // namespace

void Show_Top_Two() {
    screen::Close_Window();
    screen::Open_Window(20, 10, 60, 17, 15, 4, 9);
    if (Program.Race.Details.Field_Size == 0) {
        Show_No_Race();
    } else {
        Show_Result();
    }
    screen::Close_Window();
}

} // namespace app
