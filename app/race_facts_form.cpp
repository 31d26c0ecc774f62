// The race facts form: a window in the race details screen's look with one line a fact,
// the field engine's text fields with a rule each, and after F10 the same rules over every
// field once more, since Alt-D and Alt-E empty a field without asking them.
#include "app/race_facts_form.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "app/entry_form.hpp"
#include "app/program.hpp"
#include "fields/fields.hpp"
#include "keys/key_codes.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"

namespace app {

namespace {

// The form runs between the race details and the names, or from the menu: never while
// another form is open, so it borrows the race details' table.
constexpr int Facts_Table = 1;

constexpr int Window_Left = 8, Window_Right = 72, Window_Top = 9;
// Facts stand two rows apart from here: ids 1, 2 and 3 fall on rows 12, 14 and 16.
constexpr int First_Fact_Row = 12;
constexpr int Label_End = 30; // each label ends just left of its field
constexpr int Field_Column = 32;
// The pictures are ten characters wide, so a field covers columns 32 to 41 and the hint starts
// clear of it.
constexpr int Hint_Column = 44;
// The upper bound the refusal message names is also the largest number Value_Of can return. Ten
// digits can go past it: 9999999999 fits the picture but not the type.
constexpr std::int32_t Highest_Value = std::numeric_limits<std::int32_t>::max();

struct Fact_Line {
    std::string_view Label;
    std::string_view Picture;
    std::string_view Hint;
};

// Line_Of uses the enum value as the index, so these rows must keep the order of Race_Fact: Value,
// Date, Distance.
constexpr std::array<Fact_Line, 3> Fact_Lines = {{
    {"Prize to the winner: ", "##########", "its value as a past race"},
    {"Date: ", "####-##-##", "year-month-day"},
    {"Distance: ", "**********", "as the card has it: 2m4f"},
}};

const Fact_Line& Line_Of(Race_Fact fact) {
    return Fact_Lines[static_cast<std::size_t>(fact)];
}

// The field's check asks Value_Of, as First_Refused does after F10, so both take exactly the same
// texts. Date_Refusal shares Date_Of in the same way.
std::string Value_Refusal(std::string_view digits) {
    return Value_Of(digits) ? "" : fields::Range_Message_Text(0, Highest_Value);
}

std::string Date_Refusal(std::string_view digits) {
    return Date_Of(digits) ? "" : std::string(Not_A_Day_Message);
}

// The first fact whose text the race cannot take (its field id), 0 when there is none. A
// distance may be anything, or empty.
int First_Refused(std::span<const Race_Fact> facts, const Race_Fact_Texts& texts) {
    // Field ids are positions in facts plus one, not enum values. With facts {Date, Distance} and
    // an incomplete date the result is 1, although Date has the enum value 1 and index 0 here.
    for (std::size_t i = 0; i < facts.size(); ++i) {
        const bool taken = facts[i] == Race_Fact::Value  ? Value_Of(texts.Value.view()).has_value()
                           : facts[i] == Race_Fact::Date ? Date_Of(texts.Date.view()).has_value()
                                                         : true;
        if (!taken) return static_cast<int>(i) + 1;
    }
    return 0;
}

void Add_Fact_Field(int id, int count, Race_Fact fact, Race_Fact_Texts& texts) {
    const int row = First_Fact_Row + 2 * (id - 1);
    Add_Cycle_Field(id, count, Field_Column, row);
    const Fact_Line& line = Line_Of(fact);
    switch (fact) {
    case Race_Fact::Value:
        fields::Add_Text_Field(id, texts.Value, line.Picture);
        fields::Set_Field_Options(id, fields::Right_Aligned + fields::Clear_On_First_Key,
                                  fields::Key_Set_Of("0123456789"));
        fields::Set_Text_Check(id, Value_Refusal);
        break;
    case Race_Fact::Date:
        fields::Add_Text_Field(id, texts.Date, line.Picture);
        fields::Set_Field_Options(id, fields::Clear_On_First_Key, fields::Key_Set_Of("0123456789"));
        // A date typed straight on after a refusal (2005, Tab, 0829) loses no digit.
        fields::Set_Text_Check(id, Date_Refusal, fields::Refusal_Key::Passed_On);
        break;
    case Race_Fact::Distance:
        fields::Add_Text_Field(id, texts.Distance, line.Picture);
        fields::Set_Field_Options(id, fields::Empty_Allowed);
        break;
    }
}

// Whether key is a - or / typed where a dash of the field's picture stands: just before
// the cursor, which the engine has moved past the dash already. Taken as that dash, the key
// does nothing, so 2005-08-29 and 2005/08/29 type as they read.
bool Types_A_Dash(const fields::Field_Record& field, keys::Key key) {
    if (key != keys::Key('-') && key != keys::Key('/')) return false;
    const int at = field.Cursor_Column - field.Column;
    const std::string_view picture = field.Picture.view();
    return at >= 1 && at <= static_cast<int>(picture.size()) &&
           picture[static_cast<std::size_t>(at - 1)] == '-';
}

} // namespace

// 2024-12-26 becomes 20241226: the dashes come from the field's picture, and the text holds just
// eight characters.
std::string Date_Digits(race::Calendar_Day day) {
    std::string digits = race::Calendar_Day_Text(day);
    std::erase(digits, '-');
    return digits;
}

Race_Fact_Texts Race_Fact_Texts_Of(const race::Race_Details& details) {
    Race_Fact_Texts texts;
    if (details.Value) texts.Value = std::to_string(*details.Value);
    if (details.Date) texts.Date = Date_Digits(*details.Date);
    if (details.Distance) texts.Distance = details.Distance->view();
    return texts;
}

std::optional<std::int32_t> Value_Of(std::string_view digits) {
    std::int32_t value = 0;
    // The digit test comes first because from_chars would accept a minus sign and read "-5" as a
    // number.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for 32 bits sets error, so 2147483648 gives nothing while 2147483647 is
    // returned. Leading zeros do no harm: "007" is 7.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<race::Calendar_Day> Date_Of(std::string_view digits) {
    // The exact length also protects the substr calls below, which throw when they start past the
    // end of the text.
    if (digits.size() != 8) return std::nullopt;
    const std::string text = std::string(digits.substr(0, 4)) + "-" +
                             std::string(digits.substr(4, 2)) + "-" +
                             std::string(digits.substr(6, 2));
    return race::Parse_Calendar_Day(text);
}

std::optional<support::Bounded_String<race::Distance_Length>> Distance_Of(std::string_view text) {
    // Blanks alone count as no distance; any other text is kept as typed, blanks included.
    if (text.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    return support::Bounded_String<race::Distance_Length>(text);
}

Form_Ending Run_Race_Facts_Form(std::string_view title, std::span<const Race_Fact> facts,
                                Race_Fact_Texts& texts) {
    const int count = static_cast<int>(facts.size());
    const int help_row = First_Fact_Row + 2 * count;
    Open_Entry_Window(Window_Left, Window_Top, Window_Right, help_row + 2, title);
    const int window_bg = Entry_Window_Bg();
    for (int id = 1; id <= count; ++id) {
        const Fact_Line& line = Line_Of(facts[static_cast<std::size_t>(id - 1)]);
        const int row = First_Fact_Row + 2 * (id - 1);
        screen::Write_Current(Label_End - static_cast<int>(line.Label.size()) + 1, row, line.Label);
        screen::Write_Current(Hint_Column, row, line.Hint);
    }
    const int help_fg = In_Scheme(15, 0);
    screen::Write_Centred(Window_Left, Window_Right, help_row, help_fg, window_bg,
                          "Use Cursor Keys, Tab, or Enter to move through fields.");
    screen::Write_Centred(Window_Left, Window_Right, help_row + 1, help_fg, window_bg,
                          "Press F10 when complete.");

    Begin_Entry_Form(Facts_Table, count, fields::Zero_Blank);
    for (int id = 1; id <= count; ++id)
        Add_Fact_Field(id, count, facts[static_cast<std::size_t>(id - 1)], texts);

    bool finishing = false;
    bool left = false;
    const auto date = std::find(facts.begin(), facts.end(), Race_Fact::Date);
    const int date_field = date == facts.end() ? 0 : static_cast<int>(date - facts.begin()) + 1;
    fields::Set_Key_Hook([&](keys::Key& key, std::uint8_t& field, std::uint8_t& action) {
        if (field == date_field && Types_A_Dash(fields::Table().Current_Field(), key))
            key = keys::No_Key;
        finishing = key == keys::Key_F10;
        Stop_Filling_Hook(key, field, action);
        left = action == fields::Abandon_Form;
    });
    int start = 1;
    Form_Ending ending = Form_Ending::Left;
    for (;;) {
        fields::Run_Fields(start);
        if (left || !finishing) break;
        start = First_Refused(facts, texts);
        if (start == 0) {
            ending = Form_Ending::Finished;
            break;
        }
        // Only a field emptied without a check can be refused here: it beeps, as an empty
        // field does when it is left.
        fields::Error_Beep();
        fields::Draw_Field(fields::Table().Current, false);
    }
    fields::Dispose_Fields();
    screen::Close_Window();
    return ending;
}

} // namespace app
