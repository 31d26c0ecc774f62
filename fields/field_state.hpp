// The field engine's data: field records, the field tables that hold one form each, the
// variables fields are bound to, key sets, and the one state struct that Init_Fields
// resets. The operations are in field_tables.hpp (the form) and field_editing.hpp (a field).
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "keys/key_codes.hpp"
#include "screen/screen.hpp"
#include "support/bounded_string.hpp"

namespace fields {

inline constexpr int Max_Tables = 10;
inline constexpr int Max_Input_Fields = 40;
inline constexpr int Max_Field_Text = 80;     // text, picture and help message of a field
inline constexpr std::uint8_t Pad_Char = 250; // the dot shown in an empty input position
inline constexpr int Message_Row = 24;        // the engine's one-line messages
inline constexpr int Error_Beep_Hertz = 750;
inline constexpr int Error_Beep_Ms = 150;
inline constexpr std::uint8_t Centred_Message_Column = 0;
inline constexpr std::uint8_t No_Message_Column = 81;
inline constexpr int Field_Error_Exit_Code = 10;

// The action code with which a key hook abandons the form.
inline constexpr std::uint8_t Abandon_Form = 99;

// Field options, given as a sum.
inline constexpr std::uint16_t Empty_Allowed = 1;
inline constexpr std::uint16_t Zero_Blank = 2;
inline constexpr std::uint16_t Right_Aligned = 4;
inline constexpr std::uint16_t Clear_On_First_Key = 8;

using Field_Text = support::Bounded_String<Max_Field_Text>;

// A set of the 256 key codes. The set that holds only code 0 stands for "no set"; so does
// the empty set, which would otherwise refuse every key of a field.
using Key_Set = std::bitset<256>;
Key_Set No_Set();
Key_Set Key_Set_Of(std::string_view characters);
Key_Set Key_Set_Of(std::initializer_list<std::uint8_t> codes);
Key_Set Key_Range(std::uint8_t first, std::uint8_t last);
bool Is_Given(const Key_Set& keys);

enum class Field_Kind : std::uint8_t { None, Text, Byte, Word, Long };

// The variable a field is bound to, one alternative per kind. A text variable is a view of
// its bytes and capacity: whatever the picture allows, nothing beyond the capacity is
// ever written into it.
using Field_Variable =
    std::variant<std::monostate, support::Text_View, std::uint8_t*, std::uint16_t*, std::int32_t*>;

// A text field's own rule on what it may hold, asked when the field is left with a text
// in it: the message that refuses the text, or empty when the text passes.
using Text_Check = std::function<std::string(std::string_view text)>;

struct Field_Record {
    // where the field is, what lies around it, its help message
    std::uint8_t Up = 0, Down = 0, Left = 0, Right = 0; // neighbour ids; 0: none
    std::uint8_t Column = 0, Row = 0;
    Field_Text Message_Text;
    std::uint8_t Message_Column = No_Message_Column; // 0: centred; 81: no message
    std::uint8_t Message_Row = 0;
    // what it holds and how it is edited
    std::uint8_t Cursor_Column = 0;   // screen column, always on a placeholder
    std::uint8_t Cursor_Position = 0; // 1-based index into Text (right-aligned: may be 0)
    std::uint8_t Input_Positions = 0; // placeholders in the picture
    Field_Text Text;                  // the working copy the user edits
    Field_Text Picture;
    bool Empty_Allowed = false;
    bool Zero_Blank = false;
    bool Right_Aligned = false;
    bool Clear_On_First_Key = false;
    Key_Set Allowed_Keys = No_Set();
    Key_Set Excluded_Keys = No_Set();
    bool Set_Up = false;
    Field_Kind Kind = Field_Kind::None;
    Field_Variable Variable;
    std::int32_t Minimum = 0, Maximum = 0;
    Text_Check Own_Check; // text fields only; none: any text passes
    // The key that closes the own check's refusal is acted on as typed, not only taken
    // for the message (Esc still brings the stored value back).
    bool Refusal_Passes_Key = false;

    bool Has_Message() const { return Message_Column <= 80; }
};

// Called with every key before the engine acts on it. It may change the key (0: the key
// is ignored), set the action to Abandon_Form, or change the field id (the engine then
// moves to that field).
using Form_Key_Hook =
    std::function<void(keys::Key& key, std::uint8_t& field, std::uint8_t& action)>;

struct Colour_Pair {
    std::uint8_t Foreground, Background;
};

struct Field_Table {
    std::vector<Field_Record> Fields; // field id i is Fields[i - 1]
    Colour_Pair Current_Colours{15, 1};
    Colour_Pair Other_Colours{1, 7};
    Colour_Pair Message_Colours{14, 4};
    std::uint8_t Count = 0;
    std::uint8_t Current = 1;
    bool Fields_Created = false;
    bool Displayed = false;
    bool Insert_Mode = true;
    Form_Key_Hook Key_Hook = [](keys::Key&, std::uint8_t&, std::uint8_t&) {};

    Field_Record& Field(int id) { return Fields[static_cast<std::size_t>(id - 1)]; }
    Field_Record& Current_Field() { return Field(Current); }
};

// Everything the engine keeps; Init_Fields resets all of it.
struct Field_State {
    std::uint8_t Current_Table = 1;
    bool Tables_Created = false;
    std::uint8_t Table_Count = 0;
    std::array<std::unique_ptr<Field_Table>, Max_Tables> Tables; // table n is Tables[n - 1]
    bool First_Key = false; // the current field was entered by the previous key
    std::uint16_t Default_Options = Empty_Allowed + Zero_Blank;
    bool Done = false; // the running form has ended
    // A key a refusal passed on (Refusal_Passes_Key): the next key the form acts on.
    keys::Key Passed_Key = keys::No_Key;
    // The one help message on the screen, and the cells it covers.
    bool Message_Shown = false;
    std::uint8_t Shown_Column = 0, Shown_Row = 0, Shown_Length = 0;
    std::array<screen::Cell, Max_Field_Text> Message_Cells{};
};

extern Field_State State;

} // namespace fields
