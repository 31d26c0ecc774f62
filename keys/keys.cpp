// Read_Key: the idle hook, the mouse and the keyboard polled in that order, sleeping in the
// console between passes. Extended keys fold to 128 + scan code through one table of the
// accepted scan codes; the rest are dropped without a trace.
#include "keys/keys.hpp"

#include <array>
#include <ostream>
#include <utility>

#include "platform/console.hpp"

namespace keys {

Keyboard_State State;

namespace {

using platform::Con;

struct Scan_Range {
    int First, Last;
};

// Accepted extended keys: Shift-Tab, the Alt letters by keyboard row, F1..F10, the cursor
// block, the shifted F-keys, Ctrl keys and Alt digits, and the F11/F12 group above 127.
constexpr std::array<Scan_Range, 10> Accepted_Scan_Codes = {{
    {15, 15},
    {16, 25},
    {30, 38},
    {44, 50},
    {59, 68},
    {71, 73},
    {75, 75},
    {77, 77},
    {79, 127},
    {128, 140},
}};

} // namespace

std::ostream& operator<<(std::ostream& out, const Key& key) {
    if (key.Extended) return out << "extended " << int{key.Code};
    if (key.Code >= 32 && key.Code < 127) return out << '\'' << static_cast<char>(key.Code) << '\'';
    return out << int{key.Code};
}

int Extended_Code(std::uint8_t scan_code) {
    for (const auto& range : Accepted_Scan_Codes) {
        if (scan_code >= range.First && scan_code <= range.Last) {
            return scan_code <= 127 ? 128 + scan_code : scan_code + 6;
        }
    }
    return -1;
}

void Init_Keyboard() {
    State = Keyboard_State{};
    State.Mouse_Present = Con().Mouse_Installed();
}

void Set_Idle_Hook(Idle_Procedure hook) {
    State.Idle_Hook = hook ? std::move(hook) : Idle_Procedure([] {});
}

void Wait_For_Key() {
    while (!Con().Key_Waiting()) Con().Wait_For_Input();
}

void Hide_Mouse_Pointer() {
    if (State.Mouse_Present) Con().Hide_Mouse_Pointer();
}

namespace {

// One look at the mouse: a button code (repeating every 200 ms while held, and once for a
// click already over, its press and release both in before this look), replaced by a
// movement code when the pointer has gone far enough from the centre. No_Key when nothing.
Key Mouse_Key() {
    auto& console = Con();
    const platform::Mouse_Reading mouse = console.Read_Mouse();
    Key code = No_Key;
    const int buttons = mouse.Buttons & 3;
    if (buttons == 1 || buttons == 2) {
        const int button = buttons == 1 ? platform::Left_Button : platform::Right_Button;
        code = buttons == 1 ? Key_Left_Button : Key_Right_Button;
        console.Delay(Button_Repeat_Ms);
        while (console.Button_Presses(button)) {
        }
    } else if (buttons == 0) {
        // A quick tap, a touchpad or a fast terminal: the button is up again already.
        const bool left = console.Button_Presses(platform::Left_Button);
        const bool right = console.Button_Presses(platform::Right_Button);
        if (left != right) code = left ? Key_Left_Button : Key_Right_Button;
    }
    if (mouse.Row - Mouse_Centre_Row > State.Mouse_Step_Rows) {
        code = Key_Mouse_Down;
    } else if (Mouse_Centre_Row - mouse.Row > State.Mouse_Step_Rows) {
        code = Key_Mouse_Up;
    } else if (mouse.Column - Mouse_Centre_Column > State.Mouse_Step_Columns) {
        code = Key_Mouse_Right;
    } else if (Mouse_Centre_Column - mouse.Column > State.Mouse_Step_Columns) {
        code = Key_Mouse_Left;
    }
    return code;
}

} // namespace

Key Read_Key() {
    auto& console = Con();
    if (State.Mouse_Present) console.Place_Mouse(Mouse_Centre_Column, Mouse_Centre_Row);
    for (;;) {
        State.Idle_Hook();
        if (State.Mouse_Present) {
            if (const Key code = Mouse_Key(); code != No_Key) {
                State.Last_Key_Extended = true;
                return code;
            }
        }
        if (console.Key_Waiting()) break;
        console.Wait_For_Input();
    }
    // A dropped extended key is skipped at once: the next key is read directly, without
    // the idle hook or the mouse.
    for (;;) {
        const std::uint8_t c = console.Read_Keyboard();
        if (c != 0) {
            State.Last_Key_Extended = false;
            return Key{c};
        }
        const std::uint8_t scan = console.Read_Keyboard();
        State.Last_Key_Extended = true;
        if (const int code = Extended_Code(scan); code >= 0)
            return Extended_Key(static_cast<std::uint8_t>(code));
    }
}

} // namespace keys
