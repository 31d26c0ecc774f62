// The pick list's state and its start-up: the defaults of every setting, which differ
// between a colour and a monochrome display only in the colours.
#include <array>

#include "keys/key_codes.hpp"
#include "picklist/pick_list.hpp"
#include "screen/screen.hpp"

namespace picklist {

Pick_State State;

namespace {

struct Scheme {
    std::uint8_t Box_Foreground, Box_Background;
    std::uint8_t Hot_Letter_Foreground;
    std::uint8_t Normal_Foreground, Normal_Background;
    std::uint8_t Selected_Foreground, Selected_Background;
};

// Chosen by the display adapter, not by the application's monochrome scheme: on a
// monochrome display only black, grey and white are safe.
//                                    box      hot  normal   selected
constexpr Scheme Colour_Defaults = {14, 1, 15, 7, 1, 15, 4};
constexpr Scheme Monochrome_Defaults = {15, 0, 15, 7, 0, 15, 0};

} // namespace

void Init_Pick_List() {
    State = Pick_State{};
    Settings& s = State.Pick_Settings;
    const Scheme& scheme = screen::State.Colour_Screen ? Colour_Defaults : Monochrome_Defaults;
    s.Box_Foreground = scheme.Box_Foreground;
    s.Box_Background = scheme.Box_Background;
    s.Hot_Letter_Foreground = scheme.Hot_Letter_Foreground;
    s.Normal_Foreground = scheme.Normal_Foreground;
    s.Normal_Background = scheme.Normal_Background;
    s.Selected_Foreground = scheme.Selected_Foreground;
    s.Selected_Background = scheme.Selected_Background;
    s.End_Keys.set(keys::Key_Enter).set(keys::Key_Left_Button);
    s.Tag_Keys.set(' ');
}

} // namespace picklist
