// The input loop of a form: one key after another through the table's key hook and the
// two key tables (extended and ordinary), moving between fields, finishing, erasing, and
// the help message of the current field. Editing inside a field is field_editing.cpp's.
#include <algorithm>
#include <array>
#include <utility>

#include "fields/field_editing.hpp"
#include "fields/field_tables.hpp"
#include "keys/keys.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"

namespace fields {

namespace {

enum class Key_Action : std::uint8_t {
    Beep,
    Nothing,
    Move_Up,
    Move_Down,
    Move_Left,
    Move_Right,
    End_Form,
    Cursor_Home,
    Cursor_Left,
    Cursor_Right,
    Cursor_To_End,
    Delete_At_Cursor,
    Delete_Before_Cursor,
    Toggle_Insert,
    Clear_Field,
    Erase_All,
    Type_Char,
};

struct Key_Binding {
    keys::Key Key;
    Key_Action Action;
};

using Key_Table = std::array<Key_Action, 256>;

template <std::size_t N>
constexpr Key_Table Make_Key_Table(Key_Action otherwise, const Key_Binding (&bindings)[N]) {
    Key_Table table{};
    table.fill(otherwise);
    for (const auto& binding : bindings) table[binding.Key.Code] = binding.Action;
    return table;
}

// Extended keys and the mouse; anything not listed beeps.
constexpr Key_Binding Extended_Bindings[] = {
    {keys::Key_Mouse_Up, Key_Action::Move_Up},
    {keys::Key_Up, Key_Action::Move_Up},
    {keys::Key_Mouse_Down, Key_Action::Move_Down},
    {keys::Key_Down, Key_Action::Move_Down},
    {keys::Key_Mouse_Left, Key_Action::Move_Left},
    {keys::Key_Shift_Tab, Key_Action::Move_Left},
    {keys::Key_Ctrl_Left, Key_Action::Move_Left},
    {keys::Key_Mouse_Right, Key_Action::Move_Right},
    {keys::Key_Left_Button, Key_Action::Move_Right},
    {keys::Key_Ctrl_Right, Key_Action::Move_Right},
    {keys::Key_Right_Button, Key_Action::End_Form},
    {keys::Key_Home, Key_Action::Cursor_Home},
    {keys::Key_Left, Key_Action::Cursor_Left},
    {keys::Key_Right, Key_Action::Cursor_Right},
    {keys::Key_End, Key_Action::Cursor_To_End},
    {keys::Key_Del, Key_Action::Delete_At_Cursor},
    {keys::Key_Ins, Key_Action::Toggle_Insert},
    {keys::Key_Alt_D, Key_Action::Clear_Field},
    {keys::Key_Alt_E, Key_Action::Erase_All},
};
constexpr Key_Table Extended_Keys = Make_Key_Table(Key_Action::Beep, Extended_Bindings);

// Ordinary keys: the characters 32..255 are typed; control codes not listed do nothing.
constexpr Key_Table Make_Ordinary_Keys() {
    constexpr Key_Binding bindings[] = {
        {keys::Key_Esc, Key_Action::End_Form},
        {keys::Key_Backspace, Key_Action::Delete_Before_Cursor},
        {keys::Key_Tab, Key_Action::Move_Right},
        {keys::Key_Enter, Key_Action::Move_Right},
    };
    Key_Table table = Make_Key_Table(Key_Action::Nothing, bindings);
    for (int code = 32; code <= 255; ++code)
        table[static_cast<std::size_t>(code)] = Key_Action::Type_Char;
    return table;
}
constexpr Key_Table Ordinary_Keys = Make_Ordinary_Keys();

// Backspace, Tab, Enter, Esc, Shift-Tab, Alt-E, Alt-D, Up, Left, Right, Down, Ins, Del,
// Ctrl-Left, Ctrl-Right: keys with their flag, so a typed ╚ is a character like any other.
constexpr std::array<keys::Key, 15> Control_Keys = {
    keys::Key_Backspace, keys::Key_Tab,       keys::Key_Enter,      keys::Key_Esc,
    keys::Key_Shift_Tab, keys::Key_Alt_E,     keys::Key_Alt_D,      keys::Key_Up,
    keys::Key_Left,      keys::Key_Right,     keys::Key_Down,       keys::Key_Ins,
    keys::Key_Del,       keys::Key_Ctrl_Left, keys::Key_Ctrl_Right,
};

constexpr std::string_view Erase_Question = "Erase all entries!  Are you sure? (Y/N)";

void Set_Cursor_Shape(const Field_Table& table) {
    if (table.Insert_Mode) {
        screen::Normal_Cursor();
    } else {
        screen::Block_Cursor();
    }
}

void Put_Cursor(Field_Table& table) {
    const Field_Record& field = table.Current_Field();
    screen::Goto_XY(field.Cursor_Column, field.Row);
}

void Enter_Current_Field(Field_Table& table) {
    Draw_Field(table.Current, true);
    Show_Field_Message(table.Current);
    Put_Cursor(table);
}

void Act_On(Key_Action action, std::uint8_t key) {
    Field_Table& table = Table();
    const Field_Record& field = table.Current_Field();
    switch (action) {
    case Key_Action::Beep:
        Error_Beep();
        break;
    case Key_Action::Nothing:
        break;
    case Key_Action::Move_Up:
        Move_To_Field(field.Up);
        break;
    case Key_Action::Move_Down:
        Move_To_Field(field.Down);
        break;
    case Key_Action::Move_Left:
        Move_To_Field(field.Left);
        break;
    case Key_Action::Move_Right:
        Move_To_Field(field.Right);
        break;
    case Key_Action::End_Form:
        State.Done = true;
        break;
    case Key_Action::Cursor_Home:
        Cursor_Home();
        break;
    case Key_Action::Cursor_Left:
        Cursor_Left();
        break;
    case Key_Action::Cursor_Right:
        Cursor_Right();
        break;
    case Key_Action::Cursor_To_End:
        Cursor_To_End();
        break;
    case Key_Action::Delete_At_Cursor:
        Delete_At_Cursor();
        break;
    case Key_Action::Delete_Before_Cursor:
        Delete_Before_Cursor();
        break;
    case Key_Action::Toggle_Insert:
        table.Insert_Mode = !table.Insert_Mode;
        Set_Cursor_Shape(table);
        break;
    case Key_Action::Clear_Field:
        Clear_Field(table.Current);
        break;
    case Key_Action::Erase_All:
        Erase_All();
        break;
    case Key_Action::Type_Char:
        Type_Char(key);
        break;
    }
}

} // namespace

bool Is_Control_Key(keys::Key key) {
    return std::find(Control_Keys.begin(), Control_Keys.end(), key) != Control_Keys.end();
}

void Show_Field_Message(int id) {
    Field_Record& field = Table().Field(id);
    if (!field.Has_Message()) return;
    Hide_Field_Message();
    const auto length = static_cast<int>(field.Message_Text.size());
    if (field.Message_Column == Centred_Message_Column) {
        field.Message_Column =
            static_cast<std::uint8_t>(std::max(1, (screen::Screen_Columns - length) / 2));
    }
    // Exactly the cells written are saved: one more would later put back a stale copy of
    // the cell after the message. A message too long for its place is cut at the right
    // edge rather than running on into the next row, whose cells would not be put back.
    const int shown = std::min(length, screen::Screen_Columns - field.Message_Column + 1);
    State.Shown_Column = field.Message_Column;
    State.Shown_Row = field.Message_Row;
    State.Shown_Length = static_cast<std::uint8_t>(shown);
    if (shown > 0) {
        const int last = State.Shown_Column + shown - 1;
        screen::Save_Area(State.Shown_Column, State.Shown_Row, last, State.Shown_Row,
                          State.Message_Cells);
        const Colour_Pair colours = Table().Message_Colours;
        screen::Write_At(State.Shown_Column, State.Shown_Row, colours.Foreground,
                         colours.Background, field.Message_Text.view().substr(0, shown));
    }
    State.Message_Shown = true;
}

void Hide_Field_Message() {
    if (!State.Message_Shown) return;
    if (State.Shown_Length > 0) {
        const int last = State.Shown_Column + State.Shown_Length - 1;
        screen::Restore_Area(State.Shown_Column, State.Shown_Row, last, State.Shown_Row,
                             State.Message_Cells);
    }
    State.Message_Shown = false;
}

void Run_Fields(int start) {
    Field_Table& table = Table();
    // A table without fields would go on to draw a field 1 that does not exist.
    if (!table.Fields_Created) Field_Error(3);
    if (!table.Displayed) Show_All_Fields();
    table.Current = static_cast<std::uint8_t>(start >= 1 && start <= table.Count ? start : 1);
    Enter_Current_Field(table);
    State.First_Key = true;
    Set_Cursor_Shape(table);
    State.Done = false;
    State.Passed_Key = keys::No_Key;
    while (!State.Done) Handle_Key();
    Hide_Field_Message();
}

void Handle_Key() {
    Field_Table& table = Table();
    const std::uint8_t old = table.Current;
    keys::Key key = State.Passed_Key != keys::No_Key ? std::exchange(State.Passed_Key, keys::No_Key)
                                                     : keys::Read_Key();

    std::uint8_t field = table.Current;
    std::uint8_t action = 0;
    table.Key_Hook(key, field, action);

    if (action == Abandon_Form) {
        // Every field shows its variable again, so what was typed and not stored is gone.
        Show_All_Fields();
        State.Done = true;
    }
    // A hook's field id that names no field is not followed.
    if (field != table.Current && field <= table.Count) Move_To_Field(field);

    // F10 is the extended key only: a typed ─ (the same code) is typed into the field.
    if (key == keys::Key_F10) {
        Finish_Form();
    } else {
        const Field_Record& current = table.Current_Field();
        const bool allowed = key.Is_Character() && current.Allowed_Keys.test(key.Code);
        if (Is_Given(current.Allowed_Keys) && !allowed && !Is_Control_Key(key)) {
            if (key.Code != 0) Error_Beep();
            return;
        }
        if (key.Code != 0 && !State.Done) {
            Act_On(key.Extended ? Extended_Keys[key.Code] : Ordinary_Keys[key.Code], key.Code);
        }
    }
    Draw_Field(table.Current, true);
    Put_Cursor(table);
    State.First_Key = table.Current != old;
}

void Move_To_Field(int target) {
    Field_Table& table = Table();
    if (Check_Field(table.Current) != Check_Result::Passed) return;
    Store_Field(table.Current);
    Draw_Field(table.Current, false);
    Hide_Field_Message();
    if (target == 0) {
        State.Done = true;
        return;
    }
    table.Current = static_cast<std::uint8_t>(target);
    Enter_Current_Field(table);
}

void Finish_Form() {
    Field_Table& table = Table();
    if (Check_Field(table.Current) != Check_Result::Passed) return;
    Store_Field(table.Current);
    State.Done = true;
}

void Erase_All() {
    const keys::Key answer = Engine_Message(Erase_Question);
    if (answer != 'Y' && answer != 'y') return;
    Field_Table& table = Table();
    for (int id = 1; id <= table.Count; ++id) Clear_Field(id);
    // Off first, so that drawing the fields does not put the old field's message back.
    Hide_Field_Message();
    Show_All_Fields();
    table.Current = 1;
    Show_Field_Message(table.Current);
}

} // namespace fields
