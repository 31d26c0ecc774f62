// Inside one field: giving it a kind, a picture and options, drawing it, and the cursor and
// editing keys. The cursor's screen column is always worked out from its position in the
// text, so the two can never disagree. Values and checks are in field_values.cpp.
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "fields/field_editing.hpp"
#include "fields/field_tables.hpp"
#include "screen/screen.hpp"
#include "support/strings.hpp"

namespace fields {

namespace {

constexpr bool Is_Placeholder(char p) {
    return p == '#' || p == '@' || p == '*' || p == '!';
}

// What may be typed at a # and at an @ position. The @ row ends with the CP437 letters
// u-umlaut, a-umlaut, A-umlaut, o-umlaut, O-umlaut, U-umlaut and sharp s.
constexpr std::array<bool, 256> Make_Accepted(std::string_view characters) {
    std::array<bool, 256> accepted{};
    for (unsigned char c : characters) accepted[c] = true;
    return accepted;
}
constexpr auto Number_Characters = Make_Accepted("0123456789-.Ee");
constexpr auto Letter_Characters =
    Make_Accepted("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ,.:;"
                  "\x81\x84\x8e\x94\x99\x9a\xe1");

bool Accepts(char placeholder, std::uint8_t key) {
    switch (placeholder) {
    case '#':
        return Number_Characters[key];
    case '@':
        return Letter_Characters[key];
    case '*':
    case '!':
        return key >= 32;
    default:
        return false;
    }
}

int Length(const Field_Record& field) {
    return static_cast<int>(field.Text.size());
}

int Count_Placeholders(std::string_view picture) {
    return static_cast<int>(std::count_if(picture.begin(), picture.end(), Is_Placeholder));
}

// The index in the picture of placeholder k (1-based), or -1.
int Placeholder_Index(const Field_Record& field, int k) {
    const std::string_view picture = field.Picture.view();
    for (std::size_t i = 0; i < picture.size(); ++i) {
        if (Is_Placeholder(picture[i]) && --k == 0) return static_cast<int>(i);
    }
    return -1;
}

// Right-aligned, the text fills the last placeholders, so position p is placeholder
// positions - length + p (position 0 the free one before the text).
void Place_Cursor(Field_Record& field) {
    if (field.Input_Positions == 0) {
        field.Cursor_Column = field.Column;
        return;
    }
    int k = field.Cursor_Position;
    if (field.Right_Aligned) k += field.Input_Positions - Length(field);
    k = std::clamp(k, 1, static_cast<int>(field.Input_Positions));
    field.Cursor_Column = static_cast<std::uint8_t>(field.Column + Placeholder_Index(field, k));
}

void Set_Position(Field_Record& field, int position) {
    field.Cursor_Position = static_cast<std::uint8_t>(std::clamp(position, 0, 255));
    Place_Cursor(field);
}

// One place right, as far as the text and the placeholders reach. A typed key places the
// cursor before it: the column is due again even where the cursor cannot move on, as the
// field may have been moved since the cursor was last placed.
void Move_Right(Field_Record& field) {
    const int position = field.Cursor_Position;
    const bool after_text =
        field.Right_Aligned ? position < Length(field) : position <= Length(field);
    if (after_text && position < field.Input_Positions) Set_Position(field, position + 1);
}

// The picture character under the cursor, or 0 off the picture.
char Picture_At_Cursor(const Field_Record& field) {
    const int index = field.Cursor_Column - field.Column;
    const std::string_view picture = field.Picture.view();
    return index >= 0 && index < static_cast<int>(picture.size())
               ? picture[static_cast<std::size_t>(index)]
               : 0;
}

Field_Record& Current() {
    return Table().Current_Field();
}

void Set_Options(Field_Record& field, std::uint16_t options) {
    field.Empty_Allowed = (options & Empty_Allowed) != 0;
    field.Zero_Blank = (options & Zero_Blank) != 0;
    field.Right_Aligned = (options & Right_Aligned) != 0;
    field.Clear_On_First_Key = (options & Clear_On_First_Key) != 0;
}

void Apply_Default_Options(Field_Record& field) {
    Set_Options(field, State.Default_Options);
    field.Allowed_Keys = No_Set();
    field.Excluded_Keys = No_Set();
    field.Set_Up = true;
}

// Gives the field its kind, variable and picture and shows the variable's value. A field
// set up before keeps its options; the options come first, as Zero_Blank shapes the text.
Field_Record& Bind_Field(int id, Field_Kind kind, Field_Variable variable,
                         std::string_view picture) {
    Check_Field_Id(id);
    Field_Record& field = Table().Field(id);
    field.Kind = kind;
    if (!field.Set_Up) Apply_Default_Options(field);
    field.Variable = variable;
    field.Picture = picture;
    field.Input_Positions = static_cast<std::uint8_t>(Count_Placeholders(field.Picture.view()));
    field.Text = Format_Value(id);
    Cursor_To_End(id);
    return field;
}

template <typename Number>
void Add_Number_Field(int id, Field_Kind kind, Number& variable, std::string_view picture,
                      std::int32_t minimum, std::int32_t maximum, std::string_view default_picture,
                      std::int32_t smallest, std::int32_t largest) {
    Field_Record& field =
        Bind_Field(id, kind, &variable, picture.empty() ? default_picture : picture);
    field.Maximum = maximum != 0 && maximum >= minimum ? maximum : largest;
    field.Minimum = minimum <= field.Maximum ? minimum : smallest;
    if (kind == Field_Kind::Long && minimum == 0 && maximum == 0) field.Minimum = smallest;
}

void Insert_Char(Field_Record& field, std::uint8_t key) {
    std::string text(field.Text.view());
    // Where the key goes in the text: at the cursor, or (right-aligned) just after it.
    const auto at = [&text](int position) {
        return static_cast<std::size_t>(std::clamp(position - 1, 0, static_cast<int>(text.size())));
    };
    if (Length(field) < field.Input_Positions) {
        if (field.Right_Aligned) {
            const int position = field.Cursor_Position + 1;
            text.insert(at(position), 1, static_cast<char>(key));
            field.Text = text;
            Set_Position(field, position);
        } else {
            text.insert(at(field.Cursor_Position), 1, static_cast<char>(key));
            field.Text = text;
            Place_Cursor(field);
            Move_Right(field);
        }
    } else if (field.Input_Positions == 1) {
        field.Text = std::string(1, static_cast<char>(key));
        Place_Cursor(field);
    } else {
        Error_Beep();
    }
}

void Overwrite_Char(Field_Record& field, std::uint8_t key) {
    std::string text(field.Text.view());
    const int position = field.Cursor_Position;
    if (field.Right_Aligned && position == 0) {
        if (Length(field) >= field.Input_Positions) return Error_Beep();
        field.Text = static_cast<char>(key) + text;
        Set_Position(field, 1);
        return;
    }
    if (position >= 1 && position <= Length(field)) {
        text[static_cast<std::size_t>(position - 1)] = static_cast<char>(key);
    } else if (position == Length(field) + 1 && Length(field) < field.Input_Positions) {
        text += static_cast<char>(key);
    } else {
        return Error_Beep();
    }
    field.Text = text;
    Place_Cursor(field);
    Move_Right(field);
}

} // namespace

void Set_Field_Colours(int current_fg, int current_bg, int other_fg, int other_bg, int message_fg,
                       int message_bg) {
    Field_Table& table = Table();
    const auto pair = [](int fg, int bg) {
        return Colour_Pair{static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
    };
    table.Current_Colours = pair(current_fg, current_bg);
    table.Other_Colours = pair(other_fg, other_bg);
    table.Message_Colours = pair(message_fg, message_bg);
}

void Set_Default_Options(std::uint16_t options) {
    Table();
    State.Default_Options = options;
}

void Add_Text_Field(int id, support::Text_View variable, std::string_view picture) {
    // Placeholders beyond what the variable holds are dropped with the rest of the picture.
    picture = picture.substr(0, Max_Field_Text);
    std::size_t end = 0;
    for (std::size_t room = variable.Capacity(); end < picture.size(); ++end) {
        if (Is_Placeholder(picture[end])) {
            if (room == 0) break;
            --room;
        }
    }
    Bind_Field(id, Field_Kind::Text, variable, picture.substr(0, end));
}

void Add_Byte_Field(int id, std::uint8_t& variable, std::string_view picture, std::uint8_t minimum,
                    std::uint8_t maximum) {
    Add_Number_Field(id, Field_Kind::Byte, variable, picture, minimum, maximum, "###", 0, 255);
}

void Add_Word_Field(int id, std::uint16_t& variable, std::string_view picture,
                    std::uint16_t minimum, std::uint16_t maximum) {
    Add_Number_Field(id, Field_Kind::Word, variable, picture, minimum, maximum, "#####", 0, 65535);
}

void Add_Long_Field(int id, std::int32_t& variable, std::string_view picture, std::int32_t minimum,
                    std::int32_t maximum) {
    Add_Number_Field(id, Field_Kind::Long, variable, picture, minimum, maximum, "###########",
                     -2147483647, 2147483647);
}

void Set_Field_Options(int id, std::uint16_t options, const Key_Set& allowed,
                       const Key_Set& excluded) {
    Check_Field_Id(id);
    Field_Record& field = Table().Field(id);
    Set_Options(field, options);
    field.Allowed_Keys = allowed;
    field.Excluded_Keys = excluded;
    field.Text = Format_Value(id);
    // The text may have changed (Zero_Blank), so the cursor is put back after it.
    Cursor_To_End(id);
    field.Set_Up = true;
}

void Set_Text_Check(int id, Text_Check check, Refusal_Key key) {
    Check_Field_Id(id);
    Field_Record& field = Table().Field(id);
    field.Own_Check = std::move(check);
    field.Refusal_Passes_Key = key == Refusal_Key::Passed_On;
}

Field_Text Display_Text(const Field_Record& field) {
    std::string shown;
    const std::string_view text = field.Text.view();
    const int length = Length(field);
    int k = 0;
    for (char p : field.Picture.view()) {
        if (!Is_Placeholder(p)) {
            shown += p;
            continue;
        }
        ++k;
        const int index = field.Right_Aligned ? length - field.Input_Positions + k - 1 : k - 1;
        shown += index >= 0 && index < length ? text[static_cast<std::size_t>(index)]
                                              : static_cast<char>(Pad_Char);
    }
    return Field_Text(shown);
}

void Draw_Field(int id, bool as_current) {
    Field_Table& table = Table();
    const Field_Record& field = table.Field(id);
    const Colour_Pair colours = as_current ? table.Current_Colours : table.Other_Colours;
    screen::Write_At(field.Column, field.Row, colours.Foreground, colours.Background,
                     Display_Text(field).view());
}

void Clear_Field(int id) {
    Empty_Field_Text(id);
    Store_Field(id);
}

void Empty_Field_Text(int id) {
    Table().Field(id).Text = std::string_view{};
    Cursor_To_End(id);
}

void Cursor_To_End(int id) {
    Field_Record& field = Table().Field(id);
    if (field.Right_Aligned) {
        Set_Position(field, Length(field));
    } else {
        Set_Position(field, std::max(1, std::min(Length(field) + 1,
                                                 static_cast<int>(field.Input_Positions))));
    }
}

void Cursor_To_End() {
    Cursor_To_End(Table().Current);
}

void Cursor_Right() {
    Move_Right(Current());
}

void Cursor_Left() {
    Field_Record& field = Current();
    const int position = field.Cursor_Position;
    // Right-aligned, the free placeholder before a text that does not fill the field is
    // position 0.
    if (position > 1 ||
        (field.Right_Aligned && position == 1 && Length(field) < field.Input_Positions)) {
        Set_Position(field, position - 1);
    }
}

void Cursor_Home() {
    Field_Record& field = Current();
    for (;;) {
        const std::uint8_t column = field.Cursor_Column;
        Cursor_Left();
        if (field.Cursor_Column == column) break;
    }
}

void Delete_At_Cursor() {
    Field_Record& field = Current();
    const int position = field.Cursor_Position;
    if (position < 1 || position > Length(field)) return;
    std::string text(field.Text.view());
    text.erase(static_cast<std::size_t>(position - 1), 1);
    field.Text = text;
    // Right-aligned, the characters before the cursor moved right under it.
    Set_Position(field, field.Right_Aligned ? position - 1 : position);
}

void Delete_Before_Cursor() {
    Field_Record& field = Current();
    const int position = field.Cursor_Position;
    if (position <= 1) return;
    std::string text(field.Text.view());
    if (field.Right_Aligned) {
        // The cursor may stand beyond the text: a key typed into a one-place field replaces
        // a longer text without moving it.
        if (position - 2 < Length(field)) text.erase(static_cast<std::size_t>(position - 2), 1);
        field.Text = text;
        Set_Position(field, position - 1);
    } else {
        Cursor_Left();
        const int at = field.Cursor_Position;
        if (at >= 1 && at <= Length(field)) text.erase(static_cast<std::size_t>(at - 1), 1);
        field.Text = text;
        Place_Cursor(field);
    }
}

void Type_Char(std::uint8_t key) {
    Field_Table& table = Table();
    const char placeholder = Picture_At_Cursor(table.Current_Field());
    if (placeholder == '!') key = support::Upper_Char(key);
    const Field_Record& field = table.Current_Field();
    if (Is_Given(field.Allowed_Keys) && !field.Allowed_Keys.test(key)) return;
    if (Is_Given(field.Excluded_Keys) && field.Excluded_Keys.test(key)) return;
    if (!Accepts(placeholder, key)) return Error_Beep();
    if (State.First_Key) {
        // Only the text is emptied: the variable keeps its value until the new one is
        // stored, so a form abandoned now, or Esc at a refusal, brings the old value back
        // rather than an empty one.
        if (field.Clear_On_First_Key) Empty_Field_Text(table.Current);
        State.First_Key = false;
    }
    if (table.Insert_Mode) {
        Insert_Char(table.Current_Field(), key);
    } else {
        Overwrite_Char(table.Current_Field(), key);
    }
}

} // namespace fields
