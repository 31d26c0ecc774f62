// A field's value: its variable shown as text, its text stored into the variable, and the
// check made when the field is left, with the one-line messages that refuse a bad value.
// A variable is read and written only here.
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "fields/field_editing.hpp"
#include "fields/field_tables.hpp"
#include "keys/keys.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "support/strings.hpp"

namespace fields {

namespace {

constexpr std::string_view Invalid_Number_Text =
    "Invalid number - press any key ... and make correction!";

// The number a number field's variable holds; 0 for any other field.
std::int32_t Variable_Number(const Field_Record& field) {
    // The variant decides which branch is compiled: each pointer type is dereferenced and widened
    // to 32 bits, so a byte, a word and a long share one return type. The pointer is not tested,
    // so a number field must already be bound to a live variable.
    return std::visit(
        [](const auto& variable) -> std::int32_t {
            using Type = std::decay_t<decltype(variable)>;
            if constexpr (std::is_pointer_v<Type>) {
                return static_cast<std::int32_t>(*variable);
            } else {
                return 0;
            }
        },
        field.Variable);
}

} // namespace

// Builds the text from the variable alone and leaves the field's own text untouched; Check_Field
// assigns the result when it has to undo typing.
Field_Text Format_Value(int id) {
    const Field_Record& field = Table().Field(id);
    switch (field.Kind) {
    case Field_Kind::None:
        return {};
    case Field_Kind::Text:
        return std::get<support::Text_View>(field.Variable).Get();
    case Field_Kind::Byte:
    case Field_Kind::Word:
    case Field_Kind::Long:
        break;
    }
    const std::int32_t value = Variable_Number(field);
    // A zero shown as blank is matched in Check_Field, which reads an empty text in such a field
    // back as 0.
    if (field.Zero_Blank && value == 0) return {};
    return support::Number_To_Text(value);
}

// Nothing is validated here. Move_To_Field and Finish_Form call it only after Check_Field has
// returned Passed.
void Store_Field(int id) {
    const Field_Record& field = Table().Field(id);
    const std::string_view text = field.Text.view();
    switch (field.Kind) {
    case Field_Kind::None:
        break;
    case Field_Kind::Text:
        std::get<support::Text_View>(field.Variable).Set(text);
        break;
    // The cast keeps the low 8 bits, so a converted 300 would be stored as 44; the earlier range
    // check has to keep such values out.
    case Field_Kind::Byte:
        *std::get<std::uint8_t*>(field.Variable) =
            static_cast<std::uint8_t>(support::Text_To_Integer(text));
        break;
    case Field_Kind::Word:
        *std::get<std::uint16_t*>(field.Variable) =
            static_cast<std::uint16_t>(support::Text_To_Integer(text));
        break;
    case Field_Kind::Long:
        *std::get<std::int32_t*>(field.Variable) = support::Text_To_Long(text);
        break;
    }
}

// Both failing results keep the caller in the field; they differ in whether the typed text was
// kept or replaced by the variable's value.
Check_Result Check_Field(int id) {
    Field_Record& field = Table().Field(id);
    // This comes before the range and the field's own check, so an allowed empty field passes even
    // when its minimum is 1.
    if (field.Text.empty() && field.Empty_Allowed) return Check_Result::Passed;
    switch (field.Kind) {
    case Field_Kind::None:
        return Check_Result::Passed;
    case Field_Kind::Text:
        if (field.Text.empty()) {
            Error_Beep();
            return Check_Result::Failed;
        }
        break;
    case Field_Kind::Byte:
    case Field_Kind::Word:
    case Field_Kind::Long:
        break;
    }
    keys::Key key = keys::No_Key;
    if (field.Kind == Field_Kind::Text) {
        // An empty refusal means the text is accepted, as does having no check at all.
        const std::string refusal = field.Own_Check ? field.Own_Check(field.Text.view()) : "";
        if (refusal.empty()) return Check_Result::Passed;
        key = Engine_Message(refusal);
        // Handle_Key takes this key before it reads a new one, so the key that closed the message
        // also acts on the form. Esc is held back because it already means restore here.
        if (field.Refusal_Passes_Key && key != keys::Key_Esc) State.Passed_Key = key;
    } else {
        // A blank that stands for 0 still faces the range: with limits 1 to 6 it is refused, with
        // 0 to 6 it passes.
        const std::optional<std::int32_t> number =
            field.Text.empty() && field.Zero_Blank ? 0
                                                   : support::Read_Number(field.Text.view(), false);
        if (!number) {
            key = Invalid_Number_Message();
        } else if (*number < field.Minimum || *number > field.Maximum) {
            key = Range_Message(field.Minimum, field.Maximum);
        } else {
            return Check_Result::Passed;
        }
    }
    if (key != keys::Key_Esc) return Check_Result::Failed;
    // Esc at the message: the field shows its variable again.
    field.Text = Format_Value(id);
    Cursor_To_End(id);
    return Check_Result::Failed_Restored;
}

void Error_Beep() {
    screen::Sound_Tone(Error_Beep_Hertz, Error_Beep_Ms);
}

// Returns the key that answered the message, which Check_Field compares with Esc and Erase_All
// with Y.
keys::Key Engine_Message(std::string_view text) {
    Error_Beep();
    const Colour_Pair colours = Table().Message_Colours;
    keys::Key key = keys::No_Key;
    screen::Show_Message(1, Message_Row, colours.Foreground, colours.Background,
                         support::Centre_Text(text, screen::Screen_Columns, ' '), key);
    return key;
}

keys::Key Invalid_Number_Message() {
    return Engine_Message(Invalid_Number_Text);
}

std::string Range_Message_Text(std::int32_t minimum, std::int32_t maximum) {
    const std::string text = "Error value must be in the range " +
                             support::Number_To_Text(minimum) + " to " +
                             support::Number_To_Text(maximum) + " - press any key & correct";
    // The fixed words take 63 characters and the widest limits, -2147483648 and 2147483647, add
    // 21, so the text can reach 84; the cut holds it to one row.
    return text.substr(0, screen::Screen_Columns);
}

keys::Key Range_Message(std::int32_t minimum, std::int32_t maximum) {
    return Engine_Message(Range_Message_Text(minimum, maximum));
}

} // namespace fields
