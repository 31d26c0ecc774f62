// The containers of the field engine: tables and field records, their set-up operations and
// the numbered set-up errors. Misuse of these operations is a programming error, so it ends
// the program (exit 10) rather than being reported back. The input loop is in run_fields.cpp.
#include <array>
#include <string>
#include <utility>

#include "fields/field_editing.hpp"
#include "fields/field_tables.hpp"
#include "keys/keys.hpp"
#include "screen/screen.hpp"
#include "screen/start_screen.hpp"
#include "screen/windows.hpp"

namespace fields {

Field_State State;

namespace {

struct Error_Text {
    int Code;
    std::string_view Text; // each {} takes the next number
};

// Word for word as the engine has always shown them, the old spellings of the calls'
// names (MaxInputFields, Dispose_fields) among them.
constexpr std::array<Error_Text, 10> Error_Texts = {{
    {1, "Error 1: Invalid value of {} in Create_Fields with a MaxInputFields of {}"},
    {2, "Error 2 : Insufficient Memory on Heap. Available {}. Required {}"},
    {3, "Error 3 : Field operation not allowed before before Create_Fields"},
    {4, "Error 4 : Field ID: {} out of range"},
    {6, "Error 6 : Invalid X or Y value defined in Add_Field ID: {}"},
    {9, "Error 9 : Invalid X or Y coordinate defined in Add_Message ID: {}"},
    {10, "Error 10 : Cannot Dispose_fields, no fields exist"},
    {12, "Error 12 : Use Create_Tables before Activate_Table"},
    {13, "Error 13 : Cannot Activate_Table - Table outside range"},
    {14, "Error 14 : call Create_Tables or Create_Fields first"},
}};

std::string Error_Message(int code, std::int64_t value, std::int64_t second) {
    std::string_view text = "Error ?";
    for (const auto& entry : Error_Texts) {
        if (entry.Code == code) text = entry.Text;
    }
    std::string message;
    const std::int64_t numbers[2] = {value, second};
    int next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "{}" && next < 2) {
            message += std::to_string(numbers[next++]);
            ++i;
        } else {
            message += text[i];
        }
    }
    return message;
}

// Memory is asked for before every table and field record, as a PC heap would be.
void Check_Memory(std::size_t required) {
    const std::size_t available = screen::Largest_Free_Block();
    if (available < required) {
        Field_Error(2, static_cast<std::int64_t>(available), static_cast<std::int64_t>(required));
    }
}

bool Tables_Exist() {
    return State.Tables_Created && State.Table_Count > 0;
}

} // namespace

void Field_Error(int code, std::int64_t value, std::int64_t second) {
    const std::string message = Error_Message(code, value, second);
    screen::Write_At(1, 12, 0, 7, message);
    // The key that ends the wait is left unread, for whatever reads keys next.
    keys::Wait_For_Key();
    screen::Exit_Program(Field_Error_Exit_Code, message);
}

Key_Set No_Set() {
    return Key_Set{}.set(0);
}

Key_Set Key_Set_Of(std::string_view characters) {
    Key_Set keys;
    for (unsigned char c : characters) keys.set(c);
    return keys;
}

Key_Set Key_Set_Of(std::initializer_list<std::uint8_t> codes) {
    Key_Set keys;
    for (std::uint8_t code : codes) keys.set(code);
    return keys;
}

Key_Set Key_Range(std::uint8_t first, std::uint8_t last) {
    Key_Set keys;
    for (int code = first; code <= last; ++code) keys.set(static_cast<std::size_t>(code));
    return keys;
}

bool Is_Given(const Key_Set& keys) {
    return keys.any() && keys != No_Set();
}

void Init_Fields() {
    screen::Require_Screen_Started("the fields (Init_Fields)");
    State = Field_State{};
}

Field_Table& Table() {
    if (!Tables_Exist() || State.Current_Table < 1 || State.Current_Table > State.Table_Count) {
        Field_Error(14);
    }
    return *State.Tables[State.Current_Table - 1];
}

void Check_Field_Id(int id) {
    Field_Table& table = Table();
    if (!table.Fields_Created) Field_Error(3);
    if (id < 1 || id > table.Count) Field_Error(4, id);
}

void Create_Tables(int n) {
    if (n >= 1 && n <= Max_Tables) {
        for (int i = 0; i < n; ++i) {
            Check_Memory(sizeof(Field_Table));
            State.Tables[static_cast<std::size_t>(i)] = std::make_unique<Field_Table>();
        }
        for (int i = n; i < Max_Tables; ++i) State.Tables[static_cast<std::size_t>(i)].reset();
        State.Table_Count = static_cast<std::uint8_t>(n);
    }
    State.Tables_Created = true;
}

void Activate_Table(int n) {
    if (!State.Tables_Created) Field_Error(12);
    if (n < 1 || n > State.Table_Count) Field_Error(13);
    State.Current_Table = static_cast<std::uint8_t>(n);
}

void Create_Fields(int n) {
    if (!Tables_Exist()) Create_Tables(1);
    Field_Table& table = Table();
    if (n < 1 || n > Max_Input_Fields) Field_Error(1, n, Max_Input_Fields);
    // Records not freed by Dispose_Fields are simply replaced by the new ones.
    table.Fields.clear();
    table.Fields.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Check_Memory(sizeof(Field_Record));
        table.Fields.emplace_back();
    }
    table.Count = static_cast<std::uint8_t>(n);
    table.Current = 1;
    table.Fields_Created = true;
    table.Displayed = false;
}

void Add_Field(int id, int up, int down, int left, int right, int column, int row) {
    Check_Field_Id(id);
    if (column < 1 || column > screen::Screen_Columns || row < 1 ||
        row > screen::State.Screen_Rows) {
        Field_Error(6, id);
    }
    Field_Table& table = Table();
    Field_Record& field = table.Field(id);
    // A neighbour id beyond the fields made leaves that direction as it was.
    const auto set = [&table](std::uint8_t& neighbour, int value) {
        if (value >= 0 && value <= table.Count) neighbour = static_cast<std::uint8_t>(value);
    };
    set(field.Up, up);
    set(field.Down, down);
    set(field.Left, left);
    set(field.Right, right);
    field.Column = static_cast<std::uint8_t>(column);
    field.Row = static_cast<std::uint8_t>(row);
}

void Add_Message(int id, int column, int row, std::string_view text) {
    Check_Field_Id(id);
    if (column < 0 || column > screen::Screen_Columns || row < 1 || row > screen::Screen_Lines) {
        Field_Error(9, id);
    }
    Field_Record& field = Table().Field(id);
    field.Message_Column = static_cast<std::uint8_t>(column);
    field.Message_Row = static_cast<std::uint8_t>(row);
    field.Message_Text = text;
}

void Set_Key_Hook(Form_Key_Hook hook) {
    Field_Table& table = Table();
    if (hook) {
        table.Key_Hook = std::move(hook);
    } else {
        table.Key_Hook = Field_Table{}.Key_Hook;
    }
}

void Show_All_Fields() {
    Field_Table& table = Table();
    // The help message may cover fields: take it off while they are drawn, so that putting
    // its cells back later cannot bring back what the fields showed before.
    const bool message_was_shown = State.Message_Shown;
    Hide_Field_Message();
    for (int id = 1; id <= table.Count; ++id) {
        Field_Record& field = table.Field(id);
        field.Text = Format_Value(id);
        Cursor_To_End(id);
        Draw_Field(id, false);
    }
    table.Displayed = true;
    if (message_was_shown && table.Fields_Created) Show_Field_Message(table.Current);
}

void Dispose_Fields() {
    Field_Table& table = Table();
    if (!table.Fields_Created) Field_Error(10);
    table = Field_Table{};
}

void Dispose_Tables() {
    if (!State.Tables_Created) Field_Error(14);
    for (auto& table : State.Tables) table.reset();
    State.Table_Count = 0;
}

} // namespace fields
