// The pick list: a boxed, scrolling list of texts drawn straight onto the screen, with a
// highlight bar moved by the cursor keys, the mouse and initial letters. It opens no window
// and restores nothing: the caller covers the box, or closes a window under it, when done.
// Callers set the fields of State.Pick_Settings they need just before Pick_From_List (a
// whole kind of list at once with Use_Preset), and read State.Pick_Last_Key,
// State.Pick_Chosen and State.Pick_Tags afterwards.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "keys/key_codes.hpp"

namespace picklist {

inline constexpr int Max_Items = 255;
// Each item is read as this many characters at most.
inline constexpr int Max_Item_Text = 80;

// A set of keys, characters and extended keys apart.
using Key_Set = keys::Key_Set;
// Bit i is the tag of item i (1..255); bit 0 is never used.
using Tag_Set = std::bitset<Max_Items + 1>;
// Sees every key before the list acts on it and may change it (0 makes the list ignore it).
using Key_Hook_Procedure = std::function<void(keys::Key& key, int current_item)>;

// The settings every call obeys. Init_Pick_List sets the defaults; callers change fields
// before a call and the changes stay.
struct Settings {
    bool Esc_Allowed = true;         // Esc or the right button ends the list
    std::uint8_t List_Column = 0;    // left or right edge of the box; 0 centres it
    std::uint8_t List_Row = 0;       // top edge; 0 stands for row 7
    bool Column_Is_Left = true;      // List_Column is the left edge (else the right edge)
    std::uint8_t List_Box_Style = 1; // border style as screen::Draw_Box takes it
    std::uint8_t Visible_Rows = 0;   // item rows; 0 stands for 10
    std::uint8_t Item_Width = 0;     // width of the text column; 0: longest item + 1
    // Colours: Init_Pick_List sets them for the display found at start-up.
    std::uint8_t Box_Foreground = 0; // border and scroll marks
    std::uint8_t Box_Background = 0;
    std::uint8_t Hot_Letter_Foreground = 0; // an unselected item's first capital
    std::uint8_t Normal_Foreground = 0;     // unselected items
    std::uint8_t Normal_Background = 0;     // unselected items and the inside of the box
    std::uint8_t Selected_Foreground = 0;   // the item under the bar
    std::uint8_t Selected_Background = 0;
    std::uint8_t Left_Marker = 16;  // ►
    std::uint8_t Right_Marker = 17; // ◄
    std::uint8_t Tag_Mark = 251;    // √
    bool Tagging_Allowed = true;
    Key_Set End_Keys; // Enter and the left button unless changed
    Key_Set Tag_Keys; // the space bar unless changed
    Key_Hook_Procedure Key_Hook = [](keys::Key&, int) {};
};

// One kind of list as a named constant, as the menu's settings have theirs: where its box
// stands and its size, its colours, and the keys that end it. Use_Preset makes these the
// settings; a colour left out keeps the display's default, and the key hook does nothing.
// (The markers and the tag keys keep what they are.)
struct List_Preset {
    std::uint8_t List_Column = 0;
    std::uint8_t List_Row = 0;
    bool Column_Is_Left = true;
    std::uint8_t List_Box_Style = 1;
    std::uint8_t Visible_Rows = 0;
    std::uint8_t Item_Width = 0;
    std::optional<std::uint8_t> Box_Foreground{};
    std::optional<std::uint8_t> Box_Background{};
    std::optional<std::uint8_t> Hot_Letter_Foreground{};
    std::optional<std::uint8_t> Normal_Foreground{};
    std::optional<std::uint8_t> Normal_Background{};
    std::optional<std::uint8_t> Selected_Foreground{};
    std::optional<std::uint8_t> Selected_Background{};
    bool Tagging_Allowed = true;
    bool Esc_Allowed = true;
    std::array<keys::Key, 2> End_Keys = {keys::Key_Enter, keys::Key_Left_Button};
};

void Use_Preset(const List_Preset& preset);

// The layout and position of the call in progress, worked out at its start.
struct List_Call {
    int Item_Count = 0; // n
    int Top_Item = 1;
    int Current_Item = 1;
    Tag_Set Tags;
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int Width = 0;     // W, the text column
    int Rows = 0;      // R, the visible item rows
    bool More = false; // not all items fit
};

struct Pick_State {
    Settings Pick_Settings;
    // Results of the last call, kept until the next one.
    keys::Key Pick_Last_Key = keys::No_Key;
    int Pick_Chosen = 0;
    Tag_Set Pick_Tags;
    List_Call Call;
};

extern Pick_State State;

// Start-up, after screen::Find_Screen: every setting to its default for this display,
// results and call state cleared.
void Init_Pick_List();

// The list over the first 255 items at most (item 1 is items[0]). Starts with the bar on
// item 1 at the top; returns when an end key, or Esc when allowed, is read. With no items
// it draws nothing, reads no key and leaves Pick_Last_Key and Pick_Chosen at 0.
void Pick_From_List(std::span<const std::string_view> items);

// The same over items[0 .. n-1] of the caller's own array of texts, each of at most
// item_length characters: bounded strings, std::string, or anything else that converts to
// std::string_view. n is cut to the size of the array and to 255; n < 1 gives no items.
template <typename Items> void Pick_From_List(const Items& items, int item_length, int n) {
    std::array<std::string_view, Max_Items> texts;
    const int count =
        std::clamp(std::min<int>(n, static_cast<int>(std::size(items))), 0, Max_Items);
    const auto length = static_cast<std::size_t>(std::clamp(item_length, 0, Max_Item_Text));
    for (int i = 0; i < count; ++i) {
        texts[static_cast<std::size_t>(i)] =
            std::string_view(items[static_cast<std::size_t>(i)]).substr(0, length);
    }
    Pick_From_List(
        std::span<const std::string_view>(texts.data(), static_cast<std::size_t>(count)));
}

} // namespace picklist
