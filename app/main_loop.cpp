// Start-up, the main loop and its commands. Every command opens its windows over a fresh
// backdrop and closes them again, so the window stack is empty whenever the backdrop is
// drawn; the race record keeps its contents across cycles.
#include "app/main_loop.hpp"

#include <array>
#include <string>

#include "app/backtest_screen.hpp"
#include "app/configure_screen.hpp"
#include "app/enter_result_screen.hpp"
#include "app/form_entry_screen.hpp"
#include "app/form_from_book.hpp"
#include "app/race.hpp"
#include "app/race_date_screen.hpp"
#include "app/race_details_screen.hpp"
#include "app/race_file_screens.hpp"
#include "app/result_window.hpp"
#include "app/runner_names_screen.hpp"
#include "fields/fields.hpp"
#include "keys/keys.hpp"
#include "menu/menu.hpp"
#include "picklist/pick_list.hpp"
#include "platform/console.hpp"
#include "race/rating.hpp"
#include "screen/screen.hpp"
#include "screen/start_screen.hpp"
#include "screen/windows.hpp"
#include "storage/race_file.hpp"
#include "support/clock_text.hpp"
#include "support/program_folder.hpp"
#include "support/strings.hpp"

namespace app {

Program_State Program;
race::Race_Record Race{};
race::Rating_Settings Settings{};

namespace {

using platform::Con;

constexpr std::array<const char*, 14> Menu_Lines = {
    "\\Race",
    " New race ",
    " Continue with current race ",
    " Load race details ",
    " Save race details ",
    " Enter result ",
    " Back-test ",
    "\\Analysis",
    "\\Info",
    " About ",
    " Manual ",
    "\\Configure",
    "\\Quit",
    "\\\\",
};

void Run_Main_Menu() {
    Use_Main_Menu_Settings();
    menu::Run_Menu(Main_Menu_Definition(), Program.Main_Pick, Program.Sub_Pick);
}

[[noreturn]] void Exit_Sequence() {
    screen::Restore_Video();
    fields::Dispose_Tables();
    keys::Set_Idle_Hook([] {});
    screen::Clear_Area(1, 1, 80, screen::State.Screen_Rows, 7, 0);
    screen::Goto_XY(1, 20);
    screen::Normal_Cursor();
    platform::Exit_Program(0);
}

} // namespace

menu::Menu_Definition Main_Menu_Definition() {
    menu::Menu_Definition definition{};
    for (std::size_t i = 0; i < Menu_Lines.size(); ++i) definition[i] = Menu_Lines[i];
    return definition;
}

void Use_Main_Menu_Settings() {
    auto& settings = menu::State;
    settings.Menu_Left = 1;
    settings.Menu_Top = 1;
    if (!Program.Mono_Mode) {
        settings.Menu_Text_Fg = 1;
        settings.Menu_Back = 7;
        settings.Menu_Hot_Fg = 4;
        settings.Menu_Border_Fg = 15;
    }
    settings.Menu_Gap = 5;
    settings.Menu_Restore_Screen = false;
}

void Start_Up() {
    screen::Start_Screen();
    menu::Init_Menu();
    picklist::Init_Pick_List();
    fields::Init_Fields();

    screen::Clear_Area(1, 1, 80, screen::State.Screen_Rows, 0, 7);

    Program = Program_State{};
    Program.Mono_Mode = !screen::State.Colour_Screen;
    const auto& parameters = Con().Parameters();
    if (!parameters.empty() && support::Upper_Case(parameters.front()) == "M")
        Program.Mono_Mode = true;

    // Tables 1..4 are the race entry's; 5 is the Save window's file name.
    fields::Create_Tables(5);
    Race = race::Race_Record{};
    Start_Race_Files();
    Forget_Book_Fills();
    if (Race_Files.Opening_Race) {
        // A race from the command line: kept as loaded, and the menu on Continue with it.
        Race = *Race_Files.Opening_Race;
        Race_Files.Opening_Race.reset();
        Date_If_Undated(Race);
        Race_Files.Kept_Text = storage::Race_File_Text(Race);
        Program.Main_Pick = 1;
        Program.Sub_Pick = 2;
    }
    Program.Settings_Problem = Load_Settings_In_Force();
}

void Draw_Backdrop() {
    keys::Hide_Mouse_Pointer();
    screen::Clear_Area(1, 1, 80, screen::State.Screen_Rows, 7, 0);
    screen::State.Shadow_Colour = 0;
    const int frame_fg = In_Scheme(15, 0);
    screen::Filled_Box(1, 1, 80, 25, frame_fg, 7, 1);
    screen::Write_At(13, 25, frame_fg, 7, " Furlonix v5 ");
    screen::Fill_Area(3, 4, 78, 24, In_Scheme(1, 15), 0, 178);
    keys::Set_Idle_Hook(Clock_Hook);
    screen::Hide_Cursor();
}

void Clock_Hook() {
    const int clock_fg = In_Scheme(4, 0);
    // One reading for both, so that at midnight the date never lags the time.
    const support::Clock_Reading now = Con().Now();
    screen::Write_Centred(62, 78, 2, clock_fg, 7, " " + support::Time_Text(now) + " ");
    screen::Write_Centred(54, 78, 25, clock_fg, 7, " " + support::Date_Text(now) + " ");
}

void Analysis() {
    screen::Open_Window(20, 10, 60, 14, 15, 4, 9);
    screen::Write_Centred(21, 59, 11, 15, 4, "Analysing the race data.");
    screen::State.Current_Foreground = 15;
    screen::State.Current_Background = 4;
    screen::Write_Current(31, 13, "Please wait . ");
    Con().Delay(1000);
    screen::Write_Current(31, 13, "Please wait . . ");
    Con().Delay(1000);
    screen::Write_Current(31, 13, "Please wait . . . ");
    race::Rate_Runners(Race, Settings);
    race::Sort_By_Rating(Race);
    // What was typed or moved while the user waited would close the result window before
    // it was ever seen.
    while (Con().Key_Waiting()) Con().Read_Keyboard();
    Show_Top_Two();
}

void About() {
    screen::Open_Window(20, 9, 60, 15, 15, 4, 9);
    screen::Write_Centred(21, 59, 10, 15, 4, "FURLONIX V5");
    Con().Delay(2000);
    screen::Open_Window(23, 18, 56, 20, In_Scheme(15, 0), 7, 9);
    screen::Write_Centred(24, 55, 19, In_Scheme(1, 0), 7, " Press any key to continue ... ");
    keys::Read_Key();
    screen::Close_Window();
    screen::Close_Window();
}

// A manual.exe installed beside this program wins, as one beside the program always has;
// otherwise our own viewer from there, told when to be monochrome (the parameter m, as
// this program takes it). Never one from the current folder, which may be any folder the
// user downloaded. Whether a viewer ran, failed or was never there, the next cycle
// redraws everything.
void Manual() {
    const std::string viewer_options = Program.Mono_Mode ? "m" : "";
    const std::string folder = support::Program_Folder();
    if (folder.empty()) {
        Con().Run_Program(std::string(Manual_Viewer), viewer_options); // along PATH
        return;
    }
    if (Con().Run_Program(folder + "/" + std::string(Own_Manual_Program), "") >= 0) return;
    Con().Run_Program(folder + "/" + std::string(Manual_Viewer), viewer_options);
}

bool Ask_Yes(std::string_view question) {
    screen::Open_Window(21, 12, 61, 14, In_Scheme(15, 0), 7, 9);
    screen::Write_Centred(22, 60, 13, In_Scheme(1, 0), 7, question);
    const keys::Key key = keys::Read_Key();
    return key == 'Y' || key == 'y';
}

void Quit_Confirmation() {
    if (Ask_Yes("Do you really want to quit?")) {
        Program.Main_Pick = 0; // the window stays for the exit sequence
    } else {
        screen::Close_Window();
        Program.Main_Pick = 1;
    }
}

// The race entry screens, in the order a race is entered. The names follow the details
// however the details form ended, as long as the race has runners to name. The race is
// kept for recovery after each screen (the form entry keeps it after each runner's form).
// With a form book, the race's date and distance follow the details (the book's form
// depends on them), and the forms the book knows are filled once the names are in.
void Enter_Race() {
    Date_If_Undated(Race);
    Input_Race_Details();
    Keep_Last_Race();
    if (Race.Details.Field_Size > 1) {
        if (Form_Book_Present()) {
            Input_Race_Date_And_Distance();
            Keep_Last_Race();
        }
        const auto names_before = Race.Runner_Names;
        Input_Runner_Names();
        Fill_Forms_From_Book(names_before);
        Input_Runner_Forms();
    }
}

// A race that changed since it was last saved or loaded is thrown away only when the user
// says so: until then neither it nor its recovery file is touched.
void New_Race() {
    if (!May_Replace_Race()) return;
    race::Reset_For_New_Race(Race);
    Forget_Book_Fills();
    Enter_Race();
}

void Run_Program() {
    Start_Up();
    for (;;) {
        Draw_Backdrop();
        // Said once, over the first backdrop; the defaults are in force meanwhile.
        if (!Program.Settings_Problem.empty()) {
            Show_Failure("The rating settings could not be read; the defaults are in force:",
                         Program.Settings_Problem);
            Program.Settings_Problem.clear();
        }
        Run_Main_Menu();
        switch (Program.Main_Pick) {
        case 0:
            Quit_Confirmation();
            break;
        case 1:
            // Each Race entry is tested against the sub pick as the previous one left it:
            // the form entry ends by preselecting Analysis (main 2, sub 0).
            if (Program.Sub_Pick == 1) New_Race();
            if (Program.Sub_Pick == 2) Enter_Race();
            if (Program.Sub_Pick == 3) Load_Race_Details();
            if (Program.Sub_Pick == 4) Save_Race_Details();
            if (Program.Sub_Pick == 5) Enter_Result();
            if (Program.Sub_Pick == 6) Back_Test();
            break;
        case 2:
            Analysis();
            break;
        case 3:
            if (Program.Sub_Pick == 1) About();
            if (Program.Sub_Pick == 2) Manual();
            break;
        case 5:
            Quit_Confirmation();
            break;
        case 4:
            Configure();
            break;
        default:
            break;
        }
        if (Program.Main_Pick == 0) Exit_Sequence();
    }
}

} // namespace app
