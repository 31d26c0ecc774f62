// Key reading: every key the program acts on comes through Read_Key, one Key per press,
// extended keys and the mouse folded into the same codes and flagged as such. While a key
// is awaited the idle hook runs (the application's clock), at least once at every change of
// the clock's second; between passes the reader sleeps in the console, never spinning.
#pragma once

#include <cstdint>
#include <functional>

#include "keys/key_codes.hpp"

namespace keys {

using Idle_Procedure = std::function<void()>;

// The pointer is brought back here at the start of every Read_Key; movement is measured
// from it.
inline constexpr int Mouse_Centre_Column = 40;
inline constexpr int Mouse_Centre_Row = 13;
inline constexpr int Button_Repeat_Ms = 200;

struct Keyboard_State {
    bool Mouse_Present = false;
    std::int16_t Mouse_Step_Rows = 1;    // rows beyond which a vertical move is reported
    std::int16_t Mouse_Step_Columns = 1; // the same for columns
    Idle_Procedure Idle_Hook = [] {};
    bool Last_Key_Extended = false; // the last Read_Key's Extended, for callers of old
};

extern Keyboard_State State;

// Start-up: looks for the mouse, resets every setting and installs an empty idle hook.
void Init_Keyboard();
void Set_Idle_Hook(Idle_Procedure hook);
Key Read_Key();
// Blocks until a key is waiting, and leaves it unread for whatever reads keys next.
void Wait_For_Key();
void Hide_Mouse_Pointer();

// The key code of an extended key's scan code, or -1 when that key is dropped.
int Extended_Code(std::uint8_t scan_code);

} // namespace keys
