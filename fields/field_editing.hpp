// Inside one field: the kinds and the variables they bind, pictures, options and key sets,
// drawing, the cursor and the editing keys, the conversion between a field's text and its
// variable, and the check made when a field is left, with the messages that refuse a value.
// Operations without an id work on the current field of the current table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fields/field_state.hpp"

namespace fields {

void Set_Field_Colours(int current_fg, int current_bg, int other_fg, int other_bg, int message_fg,
                       int message_bg);
void Set_Default_Options(std::uint16_t options);

// A text field shows and edits at most as many characters as its variable holds: a picture
// with more placeholders is cut after the last one the variable has room for.
void Add_Text_Field(int id, support::Text_View variable, std::string_view picture);
template <std::size_t N>
void Add_Text_Field(int id, support::Bounded_String<N>& variable, std::string_view picture) {
    Add_Text_Field(id, variable.Bind(), picture);
}
// An empty picture gives "###", "#####" or "###########". A maximum of 0 or below the
// minimum becomes the kind's largest value; a minimum above the maximum becomes the
// smallest (and a long field declared 0, 0 takes -2147483647 .. 2147483647).
void Add_Byte_Field(int id, std::uint8_t& variable, std::string_view picture, std::uint8_t minimum,
                    std::uint8_t maximum);
void Add_Word_Field(int id, std::uint16_t& variable, std::string_view picture,
                    std::uint16_t minimum, std::uint16_t maximum);
void Add_Long_Field(int id, std::int32_t& variable, std::string_view picture, std::int32_t minimum,
                    std::int32_t maximum);
void Set_Field_Options(int id, std::uint16_t options, const Key_Set& allowed = No_Set(),
                       const Key_Set& excluded = No_Set());
// Gives text field id a rule of its own (a date, a price): a text it refuses is refused as
// a number out of range is, with its message on row 24, and the field stays current.
// Passed_On: the key that closes that message is then acted on as well, so typing straight
// on after a refusal loses nothing.
enum class Refusal_Key { Taken, Passed_On };
void Set_Text_Check(int id, Text_Check check, Refusal_Key key = Refusal_Key::Taken);

enum class Check_Result { Passed, Failed, Failed_Restored };

Check_Result Check_Field(int id);
void Store_Field(int id);
Field_Text Format_Value(int id);
void Draw_Field(int id, bool as_current);
void Clear_Field(int id);      // empties the text and stores it (Alt-D)
void Empty_Field_Text(int id); // empties the text only (the first key of a clearing field)
void Cursor_To_End(int id);

void Cursor_Home();
void Cursor_Left();
void Cursor_Right();
void Cursor_To_End();
void Delete_At_Cursor();
void Delete_Before_Cursor();
// A character 32..255 typed into the current field.
void Type_Char(std::uint8_t key);
void Error_Beep();

// The engine's one-line messages on row 24: each beeps, waits for one key, puts the row
// back and returns the key.
keys::Key Engine_Message(std::string_view text);
keys::Key Invalid_Number_Message();
keys::Key Range_Message(std::int32_t minimum, std::int32_t maximum);
std::string Range_Message_Text(std::int32_t minimum, std::int32_t maximum);

// What the field shows: the picture with its placeholders filled from the text.
Field_Text Display_Text(const Field_Record& field);

} // namespace fields
