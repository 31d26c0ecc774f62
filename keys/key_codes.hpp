// The program's key codes: one byte per key press. Ordinary characters are their CP437
// code; extended keys are 128 + scan code (scan codes 128..140 give scan code + 6); the
// mouse gives 128..133. keys::State.Last_Key_Extended tells a code above 127 from an
// ordinary character of the same value.
#pragma once

#include <cstdint>

namespace keys {

inline constexpr std::uint8_t Key_Backspace = 8;
inline constexpr std::uint8_t Key_Tab = 9;
inline constexpr std::uint8_t Key_Enter = 13;
inline constexpr std::uint8_t Key_Esc = 27;
inline constexpr std::uint8_t Key_Mouse_Up = 128;
inline constexpr std::uint8_t Key_Mouse_Down = 129;
inline constexpr std::uint8_t Key_Mouse_Left = 130;
inline constexpr std::uint8_t Key_Mouse_Right = 131;
inline constexpr std::uint8_t Key_Right_Button = 132;
inline constexpr std::uint8_t Key_Left_Button = 133;
inline constexpr std::uint8_t Key_Shift_Tab = 143;
inline constexpr std::uint8_t Key_Alt_E = 146;
inline constexpr std::uint8_t Key_Alt_D = 160;
inline constexpr std::uint8_t Key_F1 = 187;
inline constexpr std::uint8_t Key_F2 = 188;
inline constexpr std::uint8_t Key_F3 = 189;
inline constexpr std::uint8_t Key_F4 = 190;
inline constexpr std::uint8_t Key_F5 = 191;
inline constexpr std::uint8_t Key_F6 = 192;
inline constexpr std::uint8_t Key_F7 = 193;
inline constexpr std::uint8_t Key_F8 = 194;
inline constexpr std::uint8_t Key_F9 = 195;
inline constexpr std::uint8_t Key_F10 = 196;
inline constexpr std::uint8_t Key_Home = 199;
inline constexpr std::uint8_t Key_Up = 200;
inline constexpr std::uint8_t Key_PgUp = 201;
inline constexpr std::uint8_t Key_Left = 203;
inline constexpr std::uint8_t Key_Right = 205;
inline constexpr std::uint8_t Key_End = 207;
inline constexpr std::uint8_t Key_Down = 208;
inline constexpr std::uint8_t Key_PgDn = 209;
inline constexpr std::uint8_t Key_Ins = 210;
inline constexpr std::uint8_t Key_Del = 211;
inline constexpr std::uint8_t Key_Ctrl_Left = 243;
inline constexpr std::uint8_t Key_Ctrl_Right = 244;

} // namespace keys
