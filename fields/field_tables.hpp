// Field tables and navigation: the tables (one per form), the field records with their
// places, neighbours and help messages, the key hook, the input loop and its key dispatch,
// and the numbered set-up errors. What happens inside one field is in field_editing.hpp.
#pragma once

#include <cstdint>
#include <string_view>

#include "fields/field_state.hpp"

namespace fields {

// Start-up: no tables, table 1 current, the default options 3.
void Init_Fields();
// Makes tables 1..n (n 1..10); any other n makes nothing. Tables count as created after.
void Create_Tables(int n);
void Activate_Table(int n);
// Makes field records 1..n (1..40) in the current table, making table 1 first if needed.
void Create_Fields(int n);
// Places field id at (column, row) and sets the neighbours that name a field (0: none).
void Add_Field(int id, int up, int down, int left, int right, int column, int row);
// Column 0 centres the message on the screen.
void Add_Message(int id, int column, int row, std::string_view text);
void Set_Key_Hook(Form_Key_Hook hook);
// Runs the form from field start (field 1 if start names none) until F10 with a valid
// field, Esc, the right button, the hook's Abandon_Form, or a move to neighbour 0.
void Run_Fields(int start);
void Show_All_Fields();
void Dispose_Fields();
void Dispose_Tables();

// One key of a running form, and what the keys lead to.
void Handle_Key();
void Move_To_Field(int target);
void Finish_Form();
void Erase_All();
void Show_Field_Message(int id);
void Hide_Field_Message();

// The codes let through even in a field whose allowed-key set lacks them.
bool Is_Control_Key(keys::Key key);

// The current table; error 14 when there is none.
Field_Table& Table();
// Error 14, 3 or 4 unless id names a field of the current table.
void Check_Field_Id(int id);
// Shows the numbered set-up error at column 1, row 12, waits for a key and ends the
// program with exit code 10.
[[noreturn]] void Field_Error(int code, std::int64_t value = 0, std::int64_t second = 0);

} // namespace fields
