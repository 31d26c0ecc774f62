// The runner names screens. Each screen is a window with a title naming the race, the name
// fields, and two lines of advice; the field engine does the editing. At most one names
// window is open at a time.
#include "app/runner_names_screen.hpp"

#include <string>
#include <string_view>

#include "app/entry_form.hpp"
#include "app/program.hpp"
#include "app/race_file_screens.hpp"
#include "fields/fields.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"

namespace app {

namespace {

constexpr int Names_Per_Screen = 20;
constexpr int Names_Per_Column = 10;
constexpr std::string_view Not_Done = "      ";

struct Names_Screen {
    int Table;
    int First_Runner; // the runner of field 1
    std::string_view Title_Suffix;
    std::string_view Advice; // row 20
};

constexpr Names_Screen Only_Screen{2, 1, ":- Enter the names of the horses. ",
                                   "Use Cursor Keys, Tab, or Enter to move through fields."};
constexpr Names_Screen First_Screen{
    2, 1, ":- Enter the names of the horses. ",
    "Enter the first 20 horses then press F10 to move to screen 2."};
constexpr Names_Screen Second_Screen{
    3, 21, ":- Continue from runner number 21. ",
    "    Use Cursor Keys, Tab, or Enter to move through fields.   "};

std::string Title(const Names_Screen& names) {
    const auto& details = Program.Race.Details;
    return " " + std::string(details.Meeting.view()) + " - " +
           std::string(details.Race_Time.view()) + std::string(names.Title_Suffix);
}

// Opens the screen's window, runs its form of `count` names and frees the fields; the
// window stays open for the caller to close.
void Run_Names_Screen(const Names_Screen& names, int count) {
    screen::Open_Window(6, 7, 76, 22, In_Scheme(14, 15), In_Scheme(4, 0), 9);
    screen::Write_Centred(6, 76, 8, In_Scheme(4, 15), In_Scheme(7, 0), Title(names));

    Begin_Entry_Form(names.Table, count, fields::Empty_Allowed + fields::Zero_Blank);
    screen::Write_Centred(6, 76, 20, 15, 4, names.Advice);
    screen::Write_Centred(6, 76, 21, 15, 4, "Press F10 when complete.");

    // Ten down the left, ten down the right; left and right step through the runners in
    // number order like up and down.
    for (int j = 1; j <= count; ++j) {
        const bool left_column = j <= Names_Per_Column;
        Add_Cycle_Field(j, count, left_column ? 8 : 45, left_column ? 9 + j : j - 1);
        fields::Add_Text_Field(j, Program.Race.Runner_Names[names.First_Runner + j - 1],
                               std::string(race::Runner_Name_Length, '*'));
    }
    Run_Entry_Form();
}

} // namespace

void Input_Runner_Names() {
    const int runners = Program.Race.Details.Field_Size;
    if (runners <= Names_Per_Screen) {
        Run_Names_Screen(Only_Screen, runners);
    } else {
        Run_Names_Screen(First_Screen, Names_Per_Screen);
        screen::Close_Window();
        Keep_Last_Race();
        Run_Names_Screen(Second_Screen, runners - Names_Per_Screen);
    }
    // Every runner starts the form entry as not yet done, also on Continue with current race.
    for (int r = 1; r <= runners; ++r) {
        Program.Race.Pick_Texts[r] =
            std::string(Program.Race.Runner_Names[r].view()) + std::string(Not_Done);
    }
    screen::Close_Window();
    Keep_Last_Race();
}

} // namespace app
