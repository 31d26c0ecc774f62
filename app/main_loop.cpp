// Start-up, the main loop and its commands. Every command opens its windows over a fresh
// backdrop and closes them again, so the window stack is empty whenever the backdrop is
// drawn; the race record keeps its contents across cycles.
#include "app/main_loop.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/backtest_screen.hpp"
#include "app/command_line.hpp"
#include "app/configure_screen.hpp"
#include "app/dialogs.hpp"
#include "app/enter_result_screen.hpp"
#include "app/form_entry_screen.hpp"
#include "app/form_from_book.hpp"
#include "app/program.hpp"
#include "app/race_date_screen.hpp"
#include "app/race_details_screen.hpp"
#include "app/race_file_screens.hpp"
#include "app/result_window.hpp"
#include "app/runner_names_screen.hpp"
#include "fields/fields.hpp"
#include "keys/keys.hpp"
#include "menu/menu.hpp"
#include "model/model_in_force.hpp"
#include "picklist/pick_list.hpp"
#include "platform/console.hpp"
#include "race/rating.hpp"
#include "screen/screen.hpp"
#include "screen/start_screen.hpp"
#include "screen/windows.hpp"
#include "storage/race_file.hpp"
#include "support/clock_text.hpp"
#include "support/program_folder.hpp"

namespace app {

namespace {

using platform::Con;

// Where a line of the main menu stands: its title's place on the bar and its own place in
// the title's drop-down (No_Item for the title itself).
struct Menu_Place {
    int Title = No_Title;
    int Item = No_Item;
    constexpr bool operator==(const Menu_Place&) const = default;
};

struct Main_Menu_Line {
    const char* Text;
    Menu_Place Place;
};

constexpr std::array<Main_Menu_Line, 14> Menu_Lines = {{
    {"\\Race", {Race_Title, No_Item}},
    {" New race ", {Race_Title, New_Race_Item}},
    {" Continue with current race ", {Race_Title, Continue_Race_Item}},
    {" Load race details ", {Race_Title, Load_Race_Item}},
    {" Save race details ", {Race_Title, Save_Race_Item}},
    {" Enter result ", {Race_Title, Enter_Result_Item}},
    {" Back-test ", {Race_Title, Back_Test_Item}},
    {"\\Analysis", {Analysis_Title, No_Item}},
    {"\\Info", {Info_Title, No_Item}},
    {" About ", {Info_Title, About_Item}},
    {" Manual ", {Info_Title, Manual_Item}},
    {"\\Configure", {Configure_Title, No_Item}},
    {"\\Quit", {Quit_Title, No_Item}},
    {"\\\\", {}},
}};

// Each line stands at the place its entry's name says, as the menu counts them: a title
// (a line starting with \) is the next place on the bar, any other line the next item of
// the title above it.
constexpr bool Lines_Stand_At_Their_Places() {
    Menu_Place place;
    for (std::size_t i = 0; i + 1 < Menu_Lines.size(); ++i) {
        if (Menu_Lines[i].Text[0] == '\\') {
            ++place.Title;
            place.Item = No_Item;
        } else {
            ++place.Item;
        }
        if (Menu_Lines[i].Place != place) return false;
    }
    return true;
}
static_assert(Lines_Stand_At_Their_Places(), "a menu line moved without its entry's place");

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
    for (std::size_t i = 0; i < Menu_Lines.size(); ++i) definition[i] = Menu_Lines[i].Text;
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

    // The race main took from the command line is handed over in the state the reset
    // makes anew, so it is taken out first.
    const std::optional<race::Race_Record> opening = std::move(Program.Race_Files.Opening_Race);
    const std::string opening_path = std::move(Program.Race_Files.Opening_Path);
    Reset_Program();
    // A monochrome screen, or the command line's m, read as main reads it.
    Program.Mono_Mode = !screen::State.Colour_Screen || Read_Command_Line(Con().Parameters()).Mono;

    // Tables 1..4 are the race entry's; 5 is the Save window's file name.
    fields::Create_Tables(5);
    Start_Race_Files();
    if (opening) {
        // A race from the command line: kept as loaded, and the menu on Continue with it.
        Program.Race = *opening;
        Date_If_Undated(Program.Race);
        Program.Race_Files.Kept_Text = storage::Race_File_Text(Program.Race);
        Offer_Name_Of(opening_path);
        Program.Main_Pick = Race_Title;
        Program.Sub_Pick = Continue_Race_Item;
    }
    Program.Settings_Problem = Load_Settings_In_Force();
    std::string model_path;
    Program.Model_Problem = model::Model_In_Force({}, Program.Model, model_path).Error;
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
    race::Rate_Runners(Program.Race, Program.Settings);
    race::Sort_By_Rating(Program.Race);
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

void Quit_Confirmation() {
    if (Ask_Yes("Do you really want to quit?")) {
        Program.Main_Pick = No_Title; // the window stays for the exit sequence
    } else {
        screen::Close_Window();
        Program.Main_Pick = Race_Title;
    }
}

// The race entry screens, in the order a race is entered. The names follow the details
// however the details form ended, as long as the race has runners to name. The race is
// kept for recovery after each screen (the form entry keeps it after each runner's form).
// With a form book, the race's date and distance follow the details (the book's form
// depends on them), and the forms the book knows are filled once the names are in.
void Enter_Race() {
    Date_If_Undated(Program.Race);
    Input_Race_Details();
    Keep_Last_Race();
    if (Program.Race.Details.Field_Size > 1) {
        if (Form_Book_Present()) {
            Input_Race_Date_And_Distance();
            Keep_Last_Race();
        }
        const auto names_before = Program.Race.Runner_Names;
        Input_Runner_Names();
        Fill_Forms_From_Book(names_before);
        Input_Runner_Forms();
    }
}

// A race that changed since it was last saved or loaded is thrown away only when the user
// says so: until then neither it nor its recovery file is touched.
void New_Race() {
    if (!May_Replace_Race()) return;
    race::Reset_For_New_Race(Program.Race);
    Program.Race_Files.File_Name.clear(); // a new race is no file's yet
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
        if (!Program.Model_Problem.empty()) {
            Show_Failure("The form model could not be read; no chances are shown:",
                         Program.Model_Problem);
            Program.Model_Problem.clear();
        }
        Run_Main_Menu();
        switch (Program.Main_Pick) {
        case No_Title:
            Quit_Confirmation();
            break;
        case Race_Title:
            // Each Race entry is tested against the sub pick as the previous one left it:
            // the form entry ends by preselecting Analysis (no item).
            if (Program.Sub_Pick == New_Race_Item) New_Race();
            if (Program.Sub_Pick == Continue_Race_Item) Enter_Race();
            if (Program.Sub_Pick == Load_Race_Item) Load_Race_Details();
            if (Program.Sub_Pick == Save_Race_Item) Save_Race_Details();
            if (Program.Sub_Pick == Enter_Result_Item) Enter_Result();
            if (Program.Sub_Pick == Back_Test_Item) Back_Test();
            break;
        case Analysis_Title:
            Analysis();
            break;
        case Info_Title:
            if (Program.Sub_Pick == About_Item) About();
            if (Program.Sub_Pick == Manual_Item) Manual();
            break;
        case Quit_Title:
            Quit_Confirmation();
            break;
        case Configure_Title:
            Configure();
            break;
        default:
            break;
        }
        if (Program.Main_Pick == No_Title) Exit_Sequence();
    }
}

} // namespace app
