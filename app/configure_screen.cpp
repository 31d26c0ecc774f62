// The Configure form: the value bands above the 5 x 5 weights grid they label, then the
// other numbers, one a line with what it does. The field engine keeps each number it checks
// in its range; when F10 has ended the form the whole set is checked again, for the one
// rule across fields (bands falling from left to right) and for fields the engine emptied
// without a check, and the form goes on at the first that breaks a rule.
#include "app/configure_screen.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/backtest_screen.hpp"
#include "app/dialogs.hpp"
#include "app/entry_form.hpp"
#include "app/program.hpp"
#include "backtest/value_bands.hpp"
#include "book/form_book.hpp"
#include "fields/fields.hpp"
#include "keys/keys.hpp"
#include "race/rating_settings.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "storage/file_places.hpp"
#include "storage/rating_settings_file.hpp"
#include "support/strings.hpp"

namespace app {

namespace {

// Configure runs from the menu only, never while a race form is open, so it borrows the
// race details' table.
constexpr int Configure_Table = 1;

constexpr int Band_Count = race::Value_Band_Count;
constexpr int Rows = race::Weight_Rows;
constexpr int Columns = race::Weight_Columns;
constexpr int Other_Count = static_cast<int>(race::Number_Settings.size());

// Field ids: the bands 1..4, the weights row by row 5..29, the other numbers 30..36.
constexpr int First_Weight = Band_Count + 1;
constexpr int First_Other = First_Weight + Rows * Columns;
constexpr int Field_Count = First_Other + Other_Count - 1;
static_assert(Field_Count <= fields::Max_Input_Fields);

int Weight_Id(int row, int column) {
    return First_Weight + row * Columns + column;
}

// Where things stand: the window, the band fields and the weight fields under each band's
// last digits, "otherwise" for the last column, the other numbers' fields.
constexpr int Window_Left = 3, Window_Top = 4, Window_Right = 78, Window_Bottom = 23;
constexpr int Label_Column = 6;
constexpr int Band_Row = 7;
constexpr std::array<int, Band_Count> Band_Columns = {23, 34, 45, 56};
constexpr int Band_Width = 10;                                            // 2147483647
constexpr std::array<int, Columns> Weight_Columns = {32, 43, 54, 65, 71}; // last digits
constexpr int First_Weight_Row = 8;
constexpr int First_Other_Row = 14;
constexpr int Other_Field_End = 32; // the last digit of every other number
constexpr int Explanation_Column = 34;
constexpr int Help_Row = 21;
constexpr int Keys_Row = 22;

constexpr std::array<const char*, Rows> Result_Labels = {
    "Result 1:", "Result 2:", "Result 3:", "Result 4:", "Other result:"};

// The other numbers in the order of race::Number_Settings, whose ranges they show.
struct Other_Number {
    const char* Label;
    int Width;               // digit positions
    const char* Explanation; // on the line, after the field
    const char* Help;        // the help message; the range follows it
};

constexpr std::array<Other_Number, Other_Count> Other_Numbers = {{
    {"Improving form bonus:", 2, "points when each score beats the one before",
     "Points added when the scores rise, oldest to latest"},
    {"Adjustment:", 2, "points each adjustment adds or takes off", "Points of every adjustment"},
    {"Absence limit, flat:", 5, "days off before a flat runner loses points",
     "Days off a flat runner may have without losing points"},
    {"Absence limit, jumps:", 5, "days off before a jumps runner loses points",
     "Days off a jumps runner may have without losing points"},
    {"Handicap front share:", 2, "the front is runners 1 to field size / this",
     "Divisor of the field size giving the handicap front share"},
    {"Good or firmer up to:", 1, "going up to this counts as good or firmer",
     "Going (1 -Firm ... 6 -Heavy) counted as good or firmer"},
    {"Going form within:", 1, "going steps a past 1st or 2nd may be off",
     "Going steps a past 1st or 2nd may be from this race's"},
}};

constexpr const char* Band_Order_Message =
    "Each value band must be below the one before it - press any key & correct";
constexpr const char* Defaults_Question = "Bring back the default ratings!  Are you sure? (Y/N)";
constexpr const char* Keys_Line =
    "F10 saves, Alt-B back-tests, Alt-V bands from the book, Alt-R defaults.";

std::string Range_Words(const race::Setting_Range& range) {
    return support::Number_To_Text(range.Minimum) + " to " + support::Number_To_Text(range.Maximum);
}

std::string Picture(int width) {
    return std::string(static_cast<std::size_t>(width), '#');
}

// Up and down follow the grid's columns, Tab, Enter, left and right the reading order; the
// form is one cycle, so no move ends it.
void Place_Fields() {
    auto cycle = [](int id) { return id < 1 ? Field_Count : id > Field_Count ? 1 : id; };
    for (int band = 0; band < Band_Count; ++band) {
        const int id = band + 1;
        fields::Add_Field(id, Field_Count, Weight_Id(0, band), cycle(id - 1), id + 1,
                          Band_Columns[static_cast<std::size_t>(band)], Band_Row);
    }
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const int id = Weight_Id(row, column);
            const int up = row > 0 ? id - Columns : std::min(column, Band_Count - 1) + 1;
            const int down = row < Rows - 1 ? id + Columns : First_Other;
            fields::Add_Field(id, up, down, id - 1, id + 1,
                              Weight_Columns[static_cast<std::size_t>(column)] - 1,
                              First_Weight_Row + row);
        }
    }
    for (int k = 0; k < Other_Count; ++k) {
        const int id = First_Other + k;
        const int width = Other_Numbers[static_cast<std::size_t>(k)].Width;
        fields::Add_Field(id, k == 0 ? Weight_Id(Rows - 1, 0) : id - 1, cycle(id + 1), id - 1,
                          cycle(id + 1), Other_Field_End - width + 1, First_Other_Row + k);
    }
}

void Bind_Fields(race::Rating_Settings& s) {
    for (int band = 0; band < Band_Count; ++band) {
        const int id = band + 1;
        fields::Add_Long_Field(id, s.Value_Bands[static_cast<std::size_t>(band)],
                               Picture(Band_Width), race::Value_Band_Range.Minimum,
                               race::Value_Band_Range.Maximum);
        fields::Add_Message(id, fields::Centred_Message_Column, Help_Row,
                            "Value band " + std::to_string(band + 1) +
                                ": races worth more than this use its column, " +
                                Range_Words(race::Value_Band_Range));
    }
    for (int row = 0; row < Rows; ++row) {
        const std::string result =
            row < Rows - 1 ? "result " + std::to_string(row + 1) : std::string("other results");
        for (int column = 0; column < Columns; ++column) {
            const int id = Weight_Id(row, column);
            const std::string band = column < Band_Count
                                         ? "value band " + std::to_string(column + 1)
                                         : std::string("lower values");
            fields::Add_Byte_Field(
                id,
                s.Score_Weights[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)],
                "##", static_cast<std::uint8_t>(race::Score_Weight_Range.Minimum),
                static_cast<std::uint8_t>(race::Score_Weight_Range.Maximum));
            fields::Add_Message(id, fields::Centred_Message_Column, Help_Row,
                                "Score weight for " + result + " in " + band + ", " +
                                    Range_Words(race::Score_Weight_Range));
        }
    }
    for (int k = 0; k < Other_Count; ++k) {
        const int id = First_Other + k;
        const race::Number_Setting& number = race::Number_Settings[static_cast<std::size_t>(k)];
        const Other_Number& other = Other_Numbers[static_cast<std::size_t>(k)];
        const std::string picture = Picture(other.Width);
        std::visit(
            [&](auto member) {
                auto& variable = s.*member;
                using Number = std::remove_reference_t<decltype(variable)>;
                const auto low = static_cast<Number>(number.Range.Minimum);
                const auto high = static_cast<Number>(number.Range.Maximum);
                if constexpr (sizeof(Number) == 1) {
                    fields::Add_Byte_Field(id, variable, picture, low, high);
                } else {
                    fields::Add_Word_Field(id, variable, picture, low, high);
                }
            },
            number.Member);
        fields::Add_Message(id, fields::Centred_Message_Column, Help_Row,
                            std::string(other.Help) + ", " + Range_Words(number.Range));
    }
}

void Draw_Window() {
    Open_Entry_Window(Window_Left, Window_Top, Window_Right, Window_Bottom, "Configure the Rating");
    screen::Write_Current(Label_Column, Band_Row, "Value over:");
    screen::Write_Current(Weight_Columns[Columns - 1] - 4, Band_Row, "otherwise");
    for (int row = 0; row < Rows; ++row)
        screen::Write_Current(Label_Column, First_Weight_Row + row,
                              Result_Labels[static_cast<std::size_t>(row)]);
    for (int k = 0; k < Other_Count; ++k) {
        const Other_Number& other = Other_Numbers[static_cast<std::size_t>(k)];
        screen::Write_Current(Label_Column, First_Other_Row + k, other.Label);
        screen::Write_Current(Explanation_Column, First_Other_Row + k, other.Explanation);
    }
    screen::Write_Centred(Window_Left, Window_Right, Keys_Row, In_Scheme(15, 0), Entry_Window_Bg(),
                          Keys_Line);
}

// The form drawn again from what it edits, once a key has changed many numbers at once.
void Show_Form_Again() {
    fields::Hide_Field_Message();
    fields::Show_All_Fields();
    fields::Show_Field_Message(fields::Table().Current);
}

// Alt-V: the value bands of the form book's races into the form, and a window saying
// where they came from; the form keeps them only as it keeps any number, by F10. Without a
// book, or with one that gives no four bands, the form stays as it was and a window says
// why.
void Bands_From_The_Book(race::Rating_Settings& editing) {
    const std::string path = storage::Form_Book_File();
    if (!book::Form_Book_Exists(path)) {
        Show_Message({"There is no form book yet to take value bands from:",
                      "import results first, or enter one with Race > Enter result."});
        return;
    }
    std::unique_ptr<book::Form_Book> book;
    std::vector<std::int32_t> values;
    storage::File_Result read = book::Form_Book::Open(path, book::Form_Book::Use::Read, book);
    if (read.Ok()) read = backtest::Race_Values(*book, values);
    if (!read.Ok()) {
        Show_Failure("The form book cannot be read, so the value bands stay as they are:",
                     read.Error);
        return;
    }
    if (values.empty()) {
        Show_Message({"The form book holds no race yet to take value bands from."});
        return;
    }
    const std::optional<race::Band_Floors> bands = backtest::Value_Bands_Of(values);
    if (!bands) {
        Show_Message({"The races of the form book are worth too little",
                      "for four value bands, each below the one before it."});
        return;
    }
    editing.Value_Bands = *bands;
    Show_Form_Again();
    const std::string races =
        support::Count_Text(static_cast<long long>(values.size()), "race", "races", ',');
    Show_Message({"The value bands of the " + races + " in the form book:",
                  "their values at the 80th, 60th, 40th and 20th percentiles.",
                  "F10 keeps them, as it keeps every number of the form."});
}

// Esc and the right button ask before leaving; Alt-R asks before bringing back the
// defaults, as Alt-E asks before erasing; Alt-V needs no question, as Esc still leaves the
// bands as they were. Alt-B goes on as F10, so that the engine checks the current field
// and the form is checked whole before anything is back-tested.
void Configure_Hook(keys::Key& key, std::uint8_t& /*field*/, std::uint8_t& action) {
    Configure_Form_State& form = Program.Configure_Form;
    form.Back_Testing = key == Key_Alt_B;
    if (form.Back_Testing) key = keys::Key_F10;
    form.Finishing = key == keys::Key_F10;
    if (key == keys::Key_Esc || key == keys::Key_Right_Button) {
        const bool stop = Ask_Yes("Do you want to stop filling this in?");
        screen::Close_Window();
        if (stop) {
            form.Left = true;
            action = fields::Abandon_Form;
        } else {
            key = keys::No_Key;
        }
    } else if (key == Key_Alt_R) {
        key = keys::No_Key;
        const keys::Key answer = fields::Engine_Message(Defaults_Question);
        if (answer != 'Y' && answer != 'y') return;
        // The beta stays: it is fitted again once F10 keeps the defaults' numbers.
        const std::optional<double> beta = form.Editing.Tissue_Beta;
        form.Editing = race::Default_Rating_Settings;
        form.Editing.Tissue_Beta = beta;
        Show_Form_Again();
    } else if (key == Key_Alt_V) {
        key = keys::No_Key;
        Bands_From_The_Book(form.Editing);
    }
}

// The first field whose number the settings cannot take, and why: out of its range (which
// Alt-E's emptying of every field leaves behind, as F10 checks the current field alone) or
// a band not below the one before it. Field 0: none.
struct Form_Problem {
    int Field = 0;
    bool Band_Order = false;
    race::Setting_Range Range{};
};

Form_Problem First_Bad_Field(const race::Rating_Settings& s) {
    for (int band = 0; band < Band_Count; ++band) {
        const std::int32_t floor = s.Value_Bands[static_cast<std::size_t>(band)];
        if (!race::Value_Band_Range.Holds(floor)) return {band + 1, false, race::Value_Band_Range};
        if (band > 0 && floor >= s.Value_Bands[static_cast<std::size_t>(band - 1)])
            return {band + 1, true};
    }
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            if (!race::Score_Weight_Range.Holds(s.Score_Weights[static_cast<std::size_t>(row)]
                                                               [static_cast<std::size_t>(column)]))
                return {Weight_Id(row, column), false, race::Score_Weight_Range};
    for (int k = 0; k < Other_Count; ++k) {
        const race::Number_Setting& number = race::Number_Settings[static_cast<std::size_t>(k)];
        if (!number.Range.Holds(number.Get(s))) return {First_Other + k, false, number.Range};
    }
    return {};
}

// Runs the form until it is left, or finished with every number one the settings can take.
// Alt-B back-tests those numbers and goes back to the form where it was.
void Run_Configure_Form() {
    Configure_Form_State& form = Program.Configure_Form;
    fields::Set_Key_Hook(Configure_Hook);
    int start = 1;
    for (;;) {
        fields::Run_Fields(start);
        if (form.Left || !form.Finishing) return;
        const Form_Problem problem = First_Bad_Field(form.Editing);
        if (problem.Field == 0 && form.Back_Testing) {
            form.Back_Testing = false;
            start = fields::Table().Current;
            Back_Test_Settings(form.Editing);
            continue;
        }
        if (problem.Field == 0) return;
        if (problem.Band_Order) {
            fields::Engine_Message(Band_Order_Message);
        } else {
            fields::Range_Message(problem.Range.Minimum, problem.Range.Maximum);
        }
        fields::Draw_Field(fields::Table().Current, false);
        start = problem.Field;
    }
}

void Put_In_Force(const race::Rating_Settings& settings) {
    Program.Settings = settings;
    const storage::File_Result saved =
        storage::Save_Rating_Settings(storage::Rating_Settings_File(), settings);
    if (!saved.Ok()) Show_Failure("The settings are in force but could not be saved:", saved.Error);
}

// The rating's numbers alone: a tissue beta says what they mean, not what they are.
race::Rating_Settings Numbers_Of(race::Rating_Settings settings) {
    settings.Tissue_Beta.reset();
    return settings;
}

} // namespace

// A beta fitted to other numbers would price every runner wrongly, so new numbers kept
// with a beta have it fitted again (or dropped) before they are put in force.
void Configure() {
    Configure_Form_State& form = Program.Configure_Form;
    form = Configure_Form_State{.Editing = Program.Settings};
    Begin_Entry_Form(Configure_Table, Field_Count,
                     fields::Right_Aligned + fields::Clear_On_First_Key);
    Draw_Window();
    Place_Fields();
    Bind_Fields(form.Editing);
    Run_Configure_Form();
    fields::Dispose_Fields();
    screen::Close_Window();
    if (form.Left || !form.Finishing) return;
    race::Rating_Settings kept = form.Editing;
    if (kept.Tissue_Beta && Numbers_Of(kept) != Numbers_Of(Program.Settings))
        Refit_Tissue_Beta(kept);
    Put_In_Force(kept);
}

std::string Load_Settings_In_Force() {
    Program.Settings = race::Default_Rating_Settings;
    const storage::File_Result loaded =
        storage::Load_Rating_Settings(storage::Rating_Settings_File(), Program.Settings);
    return loaded.Error;
}

} // namespace app
