// The field engine: forms of typed input fields bound to the application's variables. The
// application opens its window and draws the labels; the engine draws the fields and their
// help messages, reads the keys, moves between fields, edits the current one, refuses bad
// values and stores good ones in the bound variables.
//
// A form, in the order the application uses it:
//     Activate_Table(t); Create_Fields(n);
//     Set_Default_Options(options); Set_Field_Colours(...);   (both optional)
//     for every field: Add_Field(id, up, down, left, right, column, row);
//         a kind: Add_Text_Field(id, name, picture), Add_Byte_Field(id, going, "#", 1, 6) ...
//         Add_Message(...), Set_Field_Options(...) as it needs;
//     Set_Key_Hook(hook); Run_Fields(1);
//     close the window; Dispose_Fields();
#pragma once

#include "fields/field_editing.hpp"
#include "fields/field_state.hpp"
#include "fields/field_tables.hpp"
