// The program's keys: one value per key press, its code and whether it came from an
// extended key or the mouse. Ordinary characters are their CP437 code; extended keys are
// 128 + scan code (scan codes 128..140 give scan code + 6); the mouse gives 128..133. The
// flag keeps a typed character apart from the extended key of the same code: a pasted box
// character (byte 200) is never the Up arrow (code 200).
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>

namespace keys {

struct Key {
    std::uint8_t Code = 0;
    bool Extended = false; // an extended key or the mouse

    constexpr Key() = default;
    // A byte alone is an ordinary character: an extended key is always named.
    constexpr Key(std::uint8_t character) : Code(character) {}
    constexpr Key(std::uint8_t code, bool extended) : Code(code), Extended(extended) {}
    friend constexpr bool operator==(const Key&, const Key&) = default;

    constexpr bool Is_Character() const { return !Extended; }
};

// "'a'", "200" or "extended 200", for messages and test failures.
std::ostream& operator<<(std::ostream& out, const Key& key);

// An extended key or mouse code by its folded code.
constexpr Key Extended_Key(std::uint8_t code) {
    return Key{code, true};
}

// Code 0: no key; a hook that sets it makes the reader ignore the key.
inline constexpr Key No_Key{};

// A set of keys: the 256 characters and the 256 extended codes apart.
class Key_Set {
public:
    Key_Set() = default;
    Key_Set(std::initializer_list<Key> members) {
        for (const Key key : members) set(key);
    }
    Key_Set& set(Key key) {
        Bits_.set(Index(key));
        return *this;
    }
    Key_Set& reset() {
        Bits_.reset();
        return *this;
    }
    bool test(Key key) const { return Bits_.test(Index(key)); }
    bool operator[](Key key) const { return test(key); }
    bool none() const { return Bits_.none(); }
    friend bool operator==(const Key_Set&, const Key_Set&) = default;

private:
    static std::size_t Index(Key key) { return key.Code + (key.Extended ? 256u : 0u); }
    std::bitset<512> Bits_;
};

inline constexpr Key Key_Backspace{8};
inline constexpr Key Key_Tab{9};
inline constexpr Key Key_Enter{13};
inline constexpr Key Key_Esc{27};
inline constexpr Key Key_Mouse_Up = Extended_Key(128);
inline constexpr Key Key_Mouse_Down = Extended_Key(129);
inline constexpr Key Key_Mouse_Left = Extended_Key(130);
inline constexpr Key Key_Mouse_Right = Extended_Key(131);
inline constexpr Key Key_Right_Button = Extended_Key(132);
inline constexpr Key Key_Left_Button = Extended_Key(133);
inline constexpr Key Key_Shift_Tab = Extended_Key(143);
inline constexpr Key Key_Alt_E = Extended_Key(146);
inline constexpr Key Key_Alt_D = Extended_Key(160);
inline constexpr Key Key_F1 = Extended_Key(187);
inline constexpr Key Key_F2 = Extended_Key(188);
inline constexpr Key Key_F3 = Extended_Key(189);
inline constexpr Key Key_F4 = Extended_Key(190);
inline constexpr Key Key_F5 = Extended_Key(191);
inline constexpr Key Key_F6 = Extended_Key(192);
inline constexpr Key Key_F7 = Extended_Key(193);
inline constexpr Key Key_F8 = Extended_Key(194);
inline constexpr Key Key_F9 = Extended_Key(195);
inline constexpr Key Key_F10 = Extended_Key(196);
inline constexpr Key Key_Home = Extended_Key(199);
inline constexpr Key Key_Up = Extended_Key(200);
inline constexpr Key Key_PgUp = Extended_Key(201);
inline constexpr Key Key_Left = Extended_Key(203);
inline constexpr Key Key_Right = Extended_Key(205);
inline constexpr Key Key_End = Extended_Key(207);
inline constexpr Key Key_Down = Extended_Key(208);
inline constexpr Key Key_PgDn = Extended_Key(209);
inline constexpr Key Key_Ins = Extended_Key(210);
inline constexpr Key Key_Del = Extended_Key(211);
inline constexpr Key Key_Ctrl_Left = Extended_Key(243);
inline constexpr Key Key_Ctrl_Right = Extended_Key(244);

} // namespace keys
