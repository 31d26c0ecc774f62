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
    std::optional<std::uint8_t> List_Preset::*Preset_Field;
    std::uint8_t Colour, Monochrome;
};

constexpr std::array<Colour_Default, 7> Colour_Defaults = {{
    {&Settings::Box_Foreground, &List_Preset::Box_Foreground, 14, 15},
    {&Settings::Box_Background, &List_Preset::Box_Background, 1, 0},
    {&Settings::Hot_Letter_Foreground, &List_Preset::Hot_Letter_Foreground, 15, 15},
    {&Settings::Normal_Foreground, &List_Preset::Normal_Foreground, 7, 7},
    {&Settings::Normal_Background, &List_Preset::Normal_Background, 1, 0},
    {&Settings::Selected_Foreground, &List_Preset::Selected_Foreground, 15, 15},
    {&Settings::Selected_Background, &List_Preset::Selected_Background, 4, 0},
}};

std::uint8_t Display_Default(const Colour_Default& d) {
    return screen::State.Colour_Screen ? d.Colour : d.Monochrome;
}

} // namespace

void Init_Pick_List() {
    screen::Require_Screen_Started("the pick list (Init_Pick_List)");
    State = Pick_State{};
    Settings& s = State.Pick_Settings;
    for (const auto& d : Colour_Defaults) s.*d.Field = Display_Default(d);
    s.End_Keys.set(keys::Key_Enter).set(keys::Key_Left_Button);
    s.Tag_Keys.set(' ');
}

void Use_Preset(const List_Preset& preset) {
    Settings& s = State.Pick_Settings;
    s.List_Column = preset.List_Column;
    s.List_Row = preset.List_Row;
    s.Column_Is_Left = preset.Column_Is_Left;
    s.List_Box_Style = preset.List_Box_Style;
    s.Visible_Rows = preset.Visible_Rows;
    s.Item_Width = preset.Item_Width;
    for (const auto& d : Colour_Defaults)
        s.*d.Field = (preset.*d.Preset_Field).value_or(Display_Default(d));
    s.Tagging_Allowed = preset.Tagging_Allowed;
    s.Esc_Allowed = preset.Esc_Allowed;
    s.End_Keys.reset();
    for (const keys::Key key : preset.End_Keys) s.End_Keys.set(key);
    s.Key_Hook = [](keys::Key&, int) {};
}

} // namespace picklist
