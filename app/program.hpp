// The program's own state, beneath every screen: the race, the rating settings and the
// form model in force, the scheme, where the main menu stands, and what the race files, the form
// book's fills and Configure's form keep, in one object that start-up resets. Beside it the colours
// of the scheme and the main menu's entries by their places.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/model_file.hpp"
#include "race/race_record.hpp"
#include "race/rating_settings.hpp"
#include "storage/recovery_files.hpp"

namespace app {

// The main menu's titles by their places on the bar, as Main_Pick holds them. No_Title is
// the menu left with Esc or the right button, and, once the quit question is answered
// yes, the end of the program.
enum Main_Title : std::uint8_t {
    No_Title = 0,
    Race_Title = 1,
    Analysis_Title,
    Info_Title,
    Configure_Title,
    Quit_Title,
};

// The items of the Race and Info drop-downs by their places, as Sub_Pick holds them.
enum Race_Item : std::uint8_t {
    New_Race_Item = 1,
    Continue_Race_Item,
    Load_Race_Item,
    Save_Race_Item,
    Enter_Result_Item,
    Back_Test_Item,
};
enum Info_Item : std::uint8_t { About_Item = 1, Manual_Item };
// The Sub_Pick of a title without a drop-down.
inline constexpr std::uint8_t No_Item = 0;

// What the race files keep between screens (race_file_screens.hpp).
struct Race_File_State {
    // The file text of the race when it was last saved or loaded from a saved file; empty
    // when it never was, so that any race of two runners or more counts as changed.
    std::string Kept_Text;
    // The name (CP437, without ".json") of the races folder's file the race was loaded
    // from or last saved as, which Save offers again; empty: Save offers one made from the
    // meeting and the time.
    std::string File_Name;
    // Set by main from the command line; Start_Up takes it as the race to start with.
    std::optional<race::Race_Record> Opening_Race;
    // The file main read it from: where that is a file of the races folder, Save offers
    // its name.
    std::string Opening_Path;
    // The recovery file could not be written: said once, not after every screen.
    bool Keeping_Failed = false;
    // This instance's own recovery file, claimed when the first race is kept.
    storage::Recovery_Claim Recovery;
};

// What a form filled from the book was filled for: the horse's name and the race's day,
// meeting and distance. Once one of them differs the form is stale.
struct Book_Fill_Facts {
    race::Runner_Name Name;
    race::Calendar_Day Day{};
    support::Bounded_String<race::Meeting_Length> Meeting;
    std::optional<support::Bounded_String<race::Distance_Length>> Distance;
    friend bool operator==(const Book_Fill_Facts&, const Book_Fill_Facts&) = default;
};

// Which runners' form the form book filled (form_from_book.hpp).
struct Book_Fill_State {
    // Filled from the book and not opened since: the runner list marks it " -Book".
    race::Numbered<bool, race::Max_Runners> Filled{};
    // Its form window has been opened in this race.
    race::Numbered<bool, race::Max_Runners> Opened{};
    // What each filled runner's form was filled for.
    race::Numbered<Book_Fill_Facts, race::Max_Runners> Filled_For{};
};

// Configure's form while it runs: the copy it edits, and how it ended (configure_screen.hpp).
struct Configure_Form_State {
    race::Rating_Settings Editing;
    bool Left = false;         // Esc answered with Y: nothing changes
    bool Finishing = false;    // the last key the form saw was F10
    bool Back_Testing = false; // ... or Alt-B, which ends the form as F10 does to check it
};

struct Program_State {
    // The one race, for the whole run: every screen edits it in place, Analysis rates it.
    race::Race_Record Race{};
    // The rating settings in force, which Configure edits and every rating uses.
    race::Rating_Settings Settings{};
    // The form model in force, read at start: nothing without one (or with a refused one),
    // and then no chance is shown.
    std::optional<model::Form_Model> Model;
    bool Mono_Mode = false;
    // Kept between menu runs, so the menu opens where it was left.
    std::uint8_t Main_Pick = No_Title;
    std::uint8_t Sub_Pick = No_Item;
    std::string Settings_Problem; // why the settings file was not used, until it is shown
    std::string Model_Problem;    // why the model file was refused, until it is shown
    Race_File_State Race_Files;
    Book_Fill_State Book_Fills;
    Configure_Form_State Configure_Form;
};

extern Program_State Program;

// Start-up: every part of the state as it is before any race, and any recovery claim an
// earlier run (a test's) left released. The opening race goes too, so start-up takes it
// out first.
void Reset_Program();

// A colour that differs between the schemes: the colour one, or the monochrome one.
inline int In_Scheme(int colour, int mono) {
    return Program.Mono_Mode ? mono : colour;
}

} // namespace app
