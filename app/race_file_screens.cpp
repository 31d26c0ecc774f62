// The Save and Load windows and the recovery file. Both windows use the race details
// screen's colours; the Save window's one field is a form of its own in field table 5, the
// Load window's list the pick list.
#include "app/race_file_screens.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs.hpp"
#include "app/entry_form.hpp"
#include "app/form_from_book.hpp"
#include "app/program.hpp"
#include "app/race_date_screen.hpp"
#include "fields/fields.hpp"
#include "keys/keys.hpp"
#include "picklist/pick_list.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "storage/file_places.hpp"
#include "storage/race_file.hpp"
#include "storage/race_folder.hpp"
#include "support/cp437_text.hpp"
#include "support/strings.hpp"

namespace app {

namespace {

constexpr int Save_Table = 5;
// The longest name a racecard's file gets (a date, a meeting of 20 characters, a time and
// "-NN" for a name taken), so a card's race saves under its own name again.
constexpr std::size_t Card_Date_Length = 10; // YYYY-MM-DD
constexpr std::size_t Card_Copy_Length = 3;  // -NN
constexpr std::size_t File_Name_Length =
    Card_Date_Length + 1 + race::Meeting_Length + 1 + race::Race_Time_Length + Card_Copy_Length;
static_assert(File_Name_Length >= storage::Offered_Name_Length);
// The Save window, wide enough for the name field and ".json" after it.
constexpr int Save_Left = 9, Save_Right = 72;
constexpr int Save_Label_Column = 11;
constexpr int Save_Field_Column = Save_Label_Column + 11; // after "File name: "
constexpr std::string_view Last_Race_Line = "Last race (not saved)";
// The Load window's sides: room for a last race's row with a meeting of 20 characters.
constexpr int Load_Left = 10;
constexpr int Load_Right = 71;

void Write_Help(int x1, int x2, int row, std::string_view text) {
    screen::Write_Centred(x1, x2, row, In_Scheme(15, 0), Entry_Window_Bg(), text);
}

// The one-field form of the Save window. Enter saves as F10 does; Esc and the right button
// leave without saving. True when the user asked to save.
bool Ask_File_Name(support::Bounded_String<File_Name_Length>& name) {
    Begin_Entry_Form(Save_Table, 1, fields::Empty_Allowed + fields::Zero_Blank);
    fields::Add_Field(1, 1, 1, 1, 1, Save_Field_Column, 13);
    fields::Add_Text_Field(1, name, std::string(File_Name_Length, '*'));
    bool save = false;
    fields::Set_Key_Hook([&save](keys::Key& key, std::uint8_t&, std::uint8_t& action) {
        if (key == keys::Key_Enter) key = keys::Key_F10;
        if (key == keys::Key_F10) save = true;
        if (key == keys::Key_Esc || key == keys::Key_Right_Button) action = fields::Abandon_Form;
    });
    fields::Run_Fields(1);
    fields::Dispose_Fields();
    return save;
}

// What the Load list offers: a saved file, or the last race.
struct Load_Choice {
    std::string Path;
    std::string Line;
    bool Readable = false;
    bool Last_Race = false;
    std::string Problem;      // why it cannot be loaded
    bool Left_Behind = false; // a recovery file that an instance which ended left
};

constexpr std::size_t Label_Width = 22;

// "26 Dec", the day a row shows; days 1..9 padded to line up.
std::string Day_Text(int day, int month) {
    static constexpr std::array<const char*, 12> Months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12) return "";
    return (day < 10 ? " " : "") + support::Number_To_Text(day) + " " +
           Months[static_cast<std::size_t>(month - 1)];
}

// The race's own date where its file has one (version 2), else the local day the file was
// last written.
std::string Race_Day_Text(const race::Race_Record& race, std::int64_t modified_ns) {
    if (race.Details.Date) return Day_Text(race.Details.Date->Day, race.Details.Date->Month);
    const time_t seconds = static_cast<time_t>(modified_ns / 1'000'000'000);
    tm local{};
    if (!localtime_r(&seconds, &local)) return "";
    return Day_Text(local.tm_mday, local.tm_mon + 1);
}

// A saved race's row: "Kempton                12:45   6 26 Dec".
std::string Saved_Line(std::string_view label, const race::Race_Record& race,
                       std::string_view day) {
    return support::Pad_Right(label, Label_Width, ' ') + " " +
           support::Pad_Right(race.Details.Race_Time.view(), 5, ' ') + "  " +
           (race.Details.Field_Size < 10 ? " " : "") +
           support::Number_To_Text(race.Details.Field_Size) + " " + std::string(day);
}

// A recovery file's row: "Last race (not saved)  Kempton 12:45".
std::string Last_Race_Line_Of(std::string_view label, const race::Race_Record& race) {
    std::string line = support::Pad_Right(Last_Race_Line, Label_Width, ' ') + " ";
    line += label;
    if (!label.empty() && !race.Details.Race_Time.empty()) line += " ";
    line += race.Details.Race_Time.view();
    return line;
}

// A file's name without ".json", as the screen shows it.
std::string Shown_File_Name(const std::string& name) {
    const std::string stem = name.ends_with(".json") ? name.substr(0, name.size() - 5) : name;
    return support::Cp437_Shown(stem).substr(0, Label_Width);
}

// What a row calls its race: the meeting, or the file's name where the meeting is empty
// or two rows would read the same.
std::string File_Label(const std::string& name, const race::Race_Record& race, bool by_name) {
    if (!by_name && !race.Details.Meeting.empty()) return std::string(race.Details.Meeting.view());
    return Shown_File_Name(name);
}

// A race the list may offer, read: its choice and what its row is made from.
struct Listed_Race {
    Load_Choice Choice;
    std::string Name; // the file's name
    race::Race_Record Race{};
    std::string Day;
};

// The rows of the readable races: each with its meeting, or its file's name where its row
// would otherwise read as another's.
void Make_Lines(std::vector<Listed_Race>& listed, bool last_races) {
    const auto line_of = [last_races](const Listed_Race& entry, bool by_name) {
        const std::string label = File_Label(entry.Name, entry.Race, by_name);
        return last_races ? Last_Race_Line_Of(label, entry.Race)
                          : Saved_Line(label, entry.Race, entry.Day);
    };
    std::vector<std::string> plain;
    for (const Listed_Race& entry : listed)
        plain.push_back(entry.Choice.Readable ? line_of(entry, false) : "");
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!listed[i].Choice.Readable) continue;
        const bool same_as_another = std::count(plain.begin(), plain.end(), plain[i]) > 1;
        listed[i].Choice.Line = line_of(listed[i], same_as_another);
    }
}

// The recovery files the list may offer: this instance's own, then those that instances
// which ended left behind.
struct Recovery_File {
    std::string Path;
    bool Left_Behind = false;
};
std::vector<Recovery_File> Recovery_Files() {
    std::vector<Recovery_File> found;
    if (Program.Race_Files.Recovery.Held())
        found.push_back({Program.Race_Files.Recovery.Path(), false});
    for (std::string& path : storage::Unheld_Recovery_Files(storage::State_Folder()))
        found.push_back({std::move(path), true});
    return found;
}

// The folder's files newest first (no more than the pick list shows), and before them the
// last race while it differs from every one of them. The folder's problem, if it cannot
// be read, is in listed; the last race is offered all the same.
std::vector<Load_Choice> Load_Choices(const std::string& folder, storage::File_Result& listed) {
    const std::vector<storage::Race_File_Entry> files = storage::List_Race_Files(folder, listed);
    const std::vector<Recovery_File> recovery_files = Recovery_Files();
    std::vector<Listed_Race> saved;
    std::vector<std::string> saved_texts;
    for (const storage::Race_File_Entry& file : files) {
        if (saved.size() + recovery_files.size() >= picklist::Max_Items) break;
        Listed_Race entry{{file.Path, "", false, false, ""}, file.Name, {}, ""};
        const storage::File_Result read = storage::Load_Race_File(file.Path, entry.Race);
        entry.Choice.Readable = read.Ok();
        entry.Choice.Problem = read.Error;
        if (read.Ok()) {
            entry.Day = Race_Day_Text(entry.Race, file.Modified);
            saved_texts.push_back(storage::Race_File_Text(entry.Race));
        } else {
            entry.Choice.Line =
                support::Pad_Right(Shown_File_Name(file.Name) + ".json", Label_Width, ' ') +
                " (cannot be loaded)";
        }
        saved.push_back(std::move(entry));
    }
    Make_Lines(saved, false);

    std::vector<Listed_Race> last;
    for (const Recovery_File& file : recovery_files) {
        Listed_Race entry{
            {file.Path, "", true, true, "", file.Left_Behind}, storage::Name_Of(file.Path), {}, ""};
        if (!storage::Load_Race_File(file.Path, entry.Race, storage::Links::Not_Followed).Ok())
            continue;
        const std::string text = storage::Race_File_Text(entry.Race);
        if (std::find(saved_texts.begin(), saved_texts.end(), text) != saved_texts.end()) continue;
        last.push_back(std::move(entry));
    }
    Make_Lines(last, true);

    std::vector<Load_Choice> choices;
    for (Listed_Race& entry : last) choices.push_back(std::move(entry.Choice));
    for (Listed_Race& entry : saved) choices.push_back(std::move(entry.Choice));
    return choices;
}

// The races to load, centred, white on red with a blue bar like the runners' list; Esc
// gives up. Its width follows the longest line.
constexpr picklist::List_Preset Load_List = {
    .List_Column = 0, // centred
    .List_Row = 8,
    .Visible_Rows = 10,
    .Box_Background = 4,
    .Normal_Foreground = 15,
    .Normal_Background = 4,
    .Selected_Background = 1,
    .Tagging_Allowed = false,
};

void Set_Load_List_Settings(int width) {
    picklist::Use_Preset(Load_List);
    picklist::State.Pick_Settings.Item_Width = static_cast<std::uint8_t>(width);
}

// The name Save offers for a file of the races folder: its name without ".json", when the
// name field holds it whole and it is saved under the same name again; else empty.
std::string Name_To_Offer(const std::string& file_name) {
    if (!file_name.ends_with(".json")) return "";
    const std::string stem = file_name.substr(0, file_name.size() - 5);
    const support::Cp437_Text name = support::Cp437_From_Utf8(stem);
    if (!name.Ok || name.Text.size() > File_Name_Length) return "";
    if (support::Trimmed(name.Text) != name.Text || !Refused_Name_Reason(name.Text).empty())
        return "";
    return name.Text;
}

// Loads the chosen race into memory. False when it was not (refused, or kept on purpose).
bool Load_Choice_Into_Race(const Load_Choice& choice) {
    race::Race_Record loaded{};
    const storage::File_Result result = storage::Load_Race_File(
        choice.Path, loaded,
        choice.Last_Race ? storage::Links::Not_Followed : storage::Links::Followed);
    if (!result.Ok()) {
        Show_Failure("This race cannot be loaded:", result.Error);
        return false;
    }
    if (!May_Replace_Race()) return false;
    Program.Race = loaded;
    Forget_Book_Fills();
    Date_If_Undated(Program.Race);
    // The last race is not saved anywhere but in a recovery file, which the next entry
    // screen overwrites: so it counts as changed until it is saved.
    Program.Race_Files.Kept_Text = choice.Last_Race ? "" : storage::Race_File_Text(Program.Race);
    Program.Race_Files.File_Name =
        choice.Last_Race ? "" : Name_To_Offer(std::string(storage::Name_Of(choice.Path)));
    // A race an ended instance left behind becomes this one's, so the list does not offer
    // it twice: its file is this instance's from now on, or, when this one has its own
    // already, the race is kept there and the other file goes.
    if (choice.Left_Behind) {
        if (Program.Race_Files.Recovery.Adopt(choice.Path)) {
            Keep_Last_Race();
        } else if (Keep_Last_Race()) {
            // Kept in this instance's own file now: one the other instance took back
            // meanwhile is its own again, and nothing is lost if it stays.
            (void)storage::Remove_Unheld_Recovery_File(choice.Path);
        }
    }
    return true;
}

} // namespace

std::string Refused_Name_Reason(std::string_view typed) {
    const std::string name = support::Trimmed(typed);
    if (name.empty()) return "Please type a name for the file.";
    if (name.find('/') != std::string::npos) return "A file name cannot hold a /.";
    if (name.front() == '.') return "A file name cannot start with a dot.";
    return "";
}

void Offer_Name_Of(const std::string& path) {
    Program.Race_Files.File_Name.clear();
    const std::filesystem::path file(path);
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code error;
    if (!std::filesystem::equivalent(folder, storage::Races_Folder(), error)) return;
    Program.Race_Files.File_Name = Name_To_Offer(file.filename().string());
}

bool Race_Changed() {
    return Program.Race.Details.Field_Size >= storage::Min_Saved_Runners &&
           storage::Race_File_Text(Program.Race) != Program.Race_Files.Kept_Text;
}

bool May_Replace_Race() {
    if (!Race_Changed()) return true;
    const bool replace = Ask_Yes("This race has changed. Replace it?");
    screen::Close_Window();
    return replace;
}

bool Keep_Last_Race() {
    if (Program.Race.Details.Field_Size < storage::Min_Saved_Runners) return false;
    storage::File_Result kept =
        Program.Race_Files.Recovery.Claim(storage::State_Folder(), storage::State_Folder_Mode);
    if (kept.Ok())
        kept = storage::Save_Race_File(Program.Race_Files.Recovery.Path(), Program.Race,
                                       storage::State_Folder_Mode, storage::Links::Not_Followed);
    if (kept.Ok()) return true;
    if (!Program.Race_Files.Keeping_Failed) {
        Program.Race_Files.Keeping_Failed = true;
        Show_Failure("The race could not be kept for recovery (save it):", kept.Error);
    }
    return false;
}

void Start_Race_Files() {
    storage::Remove_Saved_Recovery_Files(storage::State_Folder(), storage::Races_Folder());
}

void Save_Race_Details() {
    if (Program.Race.Details.Field_Size < storage::Min_Saved_Runners) {
        Show_Message({"There is no race to save:", "it needs two runners or more."});
        return;
    }
    const std::string folder = storage::Races_Folder();
    support::Bounded_String<File_Name_Length> name =
        Program.Race_Files.File_Name.empty() ? storage::Offered_File_Name(Program.Race.Details)
                                             : Program.Race_Files.File_Name;

    Open_Entry_Window(Save_Left, 8, Save_Right, 17, "Save Race Details");
    // The folder's end, where it is too long for the window: its own name is there.
    constexpr std::size_t Folder_Room = Save_Right - Save_Field_Column - 1;
    std::string shown_folder = support::Cp437_Shown(folder);
    if (shown_folder.size() > Folder_Room)
        shown_folder = "..." + shown_folder.substr(shown_folder.size() - (Folder_Room - 3));
    screen::Write_Current(Save_Label_Column, 11, "   Folder: " + shown_folder);
    screen::Write_Current(Save_Label_Column, 13, "File name: ");
    screen::Write_Current(Save_Field_Column + static_cast<int>(File_Name_Length), 13, ".json");
    Write_Help(Save_Left, Save_Right, 15, "Letters, digits, - and _ make a safe name.");
    Write_Help(Save_Left, Save_Right, 16, "F10 or Enter saves, Esc returns.");

    while (Ask_File_Name(name)) {
        if (const std::string reason = Refused_Name_Reason(name.view()); !reason.empty()) {
            Show_Message({reason});
            continue;
        }
        std::string file = support::Trimmed(name.view());
        if (file.ends_with(".json")) file.resize(file.size() - 5);
        const std::string path = folder + "/" + support::Utf8_From_Cp437(file) + ".json";
        if (storage::Path_Exists(path, true)) {
            const bool replace = Ask_Yes("That file exists. Replace it?");
            screen::Close_Window();
            if (!replace) continue;
        }
        const storage::File_Result saved =
            storage::Save_Race_File(path, Program.Race, storage::Folder_Mode);
        if (!saved.Ok()) {
            Show_Failure("The race was not saved:", saved.Error);
            continue;
        }
        Program.Race_Files.Kept_Text = storage::Race_File_Text(Program.Race);
        Program.Race_Files.File_Name = file;
        Show_Message({"The race is saved as " + file + ".json."});
        break;
    }
    screen::Close_Window();
}

void Load_Race_Details() {
    const std::string folder = storage::Races_Folder();
    storage::File_Result listed;
    const std::vector<Load_Choice> choices = Load_Choices(folder, listed);
    if (choices.empty()) {
        if (!listed.Ok()) {
            Show_Failure("The races folder cannot be read:", listed.Error);
            return;
        }
        Show_Path_Message("There are no saved races in", folder);
        return;
    }
    std::vector<std::string_view> lines;
    int width = 0;
    for (const Load_Choice& choice : choices) {
        lines.push_back(choice.Line);
        width = std::max(width, static_cast<int>(choice.Line.size()));
    }

    Open_Entry_Window(Load_Left, 5, Load_Right, 22, "Load Race Details");
    if (!listed.Ok()) {
        // The folder's reason alone: its path is the one the user set or the default.
        const std::size_t colon = listed.Error.rfind(": ");
        const std::string reason =
            colon == std::string::npos ? listed.Error : listed.Error.substr(colon + 2);
        const std::string line = support::Cp437_Shown("The races folder cannot be read: " + reason);
        Write_Help(Load_Left, Load_Right, 7, line.substr(0, Load_Right - Load_Left - 1));
    }
    Write_Help(Load_Left, Load_Right, 21, "Enter loads the race, Esc returns.");
    for (;;) {
        Set_Load_List_Settings(width + 1);
        picklist::Pick_From_List(std::span<const std::string_view>(lines));
        const keys::Key key = picklist::State.Pick_Last_Key;
        if (key != keys::Key_Enter && key != keys::Key_Left_Button) break;
        if (Load_Choice_Into_Race(
                choices[static_cast<std::size_t>(picklist::State.Pick_Chosen - 1)])) {
            Program.Main_Pick = Race_Title;
            Program.Sub_Pick = Continue_Race_Item;
            break;
        }
    }
    screen::Close_Window();
}

} // namespace app
