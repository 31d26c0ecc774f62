// What every entry form of the program shares: the steps that set a form up and run it in
// the field engine, the fields' cycle of neighbours, a field's own options, and the Esc
// question installed as the forms' key hook, and the windows' look. Each screen draws its
// own labels.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "keys/key_codes.hpp"

namespace app {

// The race details screen's window colours, which the other entry windows share.
int Entry_Window_Fg();
int Entry_Window_Bg();
// Makes them the colours Write_Current writes in.
void Use_Entry_Window_Colours();

// Opens a window in the race details screen's look, its title centred on the row below the
// top border, and makes its colours the ones Write_Current writes in.
void Open_Entry_Window(int x1, int y1, int x2, int y2, std::string_view title);

// Options a field sets for itself instead of taking the form's defaults.
struct Own_Options {
    std::uint16_t Options;
    std::string_view Allowed_Keys; // empty: no set
};

// Makes the form's fields in its table, with the form's default options and, in the
// monochrome scheme, the monochrome field colours.
void Begin_Entry_Form(int table, int count, std::uint16_t default_options);

// Places field id of the cycle 1..count: up and left lead to the field before, down and
// right to the one after; field 1 leads back to the last, the last on to field 1. A lone
// field has no field above it (0 ends the form).
void Add_Cycle_Field(int id, int count, int column, int row);

// Gives field id its own options, if it has any.
void Set_Own_Options(int id, const std::optional<Own_Options>& own);

// Runs the form from field 1 with the Esc question as its key hook, then frees its fields.
// The windows stay open for the caller to close.
void Run_Entry_Form();

// The entry forms' key hook: Esc asks "Do you want to stop filling this in?"; Y abandons
// the form (dropping what the current field has not stored), any other answer swallows
// the Esc so editing goes on in the same field. Every other key passes unchanged.
void Stop_Filling_Hook(keys::Key& key, std::uint8_t& field, std::uint8_t& action);

} // namespace app
