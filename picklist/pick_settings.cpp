// The pick list's state and its start-up: the defaults of every setting, which differ
// between a colour and a monochrome display only in the colours.
#include <array>

#include "keys/key_codes.hpp"
#include "picklist/pick_list.hpp"
#include "screen/screen.hpp"
#include "screen/start_screen.hpp"

namespace picklist {

Pick_State State;

namespace {

// The defaults that differ with the display adapter, not with the application's
// monochrome scheme: a monochrome display shows only black, grey and white.
struct Colour_Default {
    std::uint8_t Settings::*Field;
    std::uint8_t Colour, Monochrome;
};

constexpr std::array<Colour_Default, 7> Colour_Defaults = {{
    {&Settings::Box_Foreground, 14, 15},
    {&Settings::Box_Background, 1, 0},
    {&Settings::Hot_Letter_Foreground, 15, 15},
    {&Settings::Normal_Foreground, 7, 7},
    {&Settings::Normal_Background, 1, 0},
    {&Settings::Selected_Foreground, 15, 15},
    {&Settings::Selected_Background, 4, 0},
}};

} // namespace

void Init_Pick_List() {
    screen::Require_Screen_Started("the pick list (Init_Pick_List)");
    State = Pick_State{};
    Settings& s = State.Pick_Settings;
    for (const auto& d : Colour_Defaults) {
        s.*d.Field = screen::State.Colour_Screen ? d.Colour : d.Monochrome;
    }
    s.End_Keys.set(keys::Key_Enter).set(keys::Key_Left_Button);
    s.Tag_Keys.set(' ');
}

} // namespace picklist
