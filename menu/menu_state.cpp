// The menu's settings: their defaults for the two kinds of screen, and the start-up.
#include "menu/menu_state.hpp"

#include "keys/keys.hpp"
#include "screen/screen.hpp"
#include "screen/start_screen.hpp"

namespace menu {

Menu_State State;

namespace {

constexpr Menu_Settings Colour_Defaults = {
    .Menu_Left = 1,
    .Menu_Top = 1,
    .Menu_Border = 1,
    .Menu_Gap = 2,
    .Menu_Text_Fg = 14,
    .Menu_Back = 1,
    .Menu_Hot_Fg = 11,
    .Menu_Bar_Select_Back = 4,
    .Menu_Select_Fg = 14,
    .Menu_Drop_Select_Back = 4,
    .Menu_Border_Fg = 3,
    .Menu_Mark_Left = 16,
    .Menu_Mark_Right = 17,
    .Menu_Esc_Allowed = true,
    .Menu_Restore_Screen = true,
    .Menu_Esc_Leaves = true,
};

// The same menu in the colours a monochrome screen can show.
constexpr Menu_Settings Monochrome_Defaults = [] {
    Menu_Settings s = Colour_Defaults;
    s.Menu_Text_Fg = 7;
    s.Menu_Back = 0;
    s.Menu_Hot_Fg = 15;
    s.Menu_Bar_Select_Back = 7;
    s.Menu_Select_Fg = 0;
    s.Menu_Drop_Select_Back = 7;
    s.Menu_Border_Fg = 7;
    return s;
}();

// Sideways mouse steps must be clearly meant: the titles are several columns apart.
constexpr std::int16_t Menu_Mouse_Step_Columns = 4;

} // namespace

void Set_Menu_Defaults() {
    static_cast<Menu_Settings&>(State) =
        screen::State.Colour_Screen ? Colour_Defaults : Monochrome_Defaults;
    State.Menu_Key_Hook = [](keys::Key&, std::uint8_t, std::uint8_t) {};
}

void Init_Menu() {
    screen::Require_Screen_Started("the menu (Init_Menu)");
    State = Menu_State{};
    State.Screen_Start = screen::Screen_Start_Count();
    keys::State.Mouse_Step_Columns = Menu_Mouse_Step_Columns;
    Set_Menu_Defaults();
}

} // namespace menu
