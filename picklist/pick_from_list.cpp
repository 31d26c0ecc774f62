// Pick_From_List: the geometry of one call, the drawing of items and scroll marks, and the
// key loop. Settings and start-up are pick_settings.cpp's; the box is drawn through the
// screen layer and keys come from keys::Read_Key, so the idle hook keeps running.
#include <algorithm>
#include <string>

#include "keys/key_codes.hpp"
#include "keys/keys.hpp"
#include "picklist/pick_list.hpp"
#include "screen/screen.hpp"
#include "support/strings.hpp"

namespace picklist {

namespace {

using Texts = std::span<const std::string_view>;

constexpr std::uint8_t Arrow_Up = 24;   // ↑
constexpr std::uint8_t Arrow_Down = 25; // ↓
constexpr int Default_Rows = 10;
constexpr int Default_Top_Row = 7;
// The widest text column whose box (W + 6 columns) still fits on the 80-column screen.
constexpr int Widest_Item = screen::Screen_Columns - 6;

std::string_view Item_Text(Texts items, int i) {
    return items[static_cast<std::size_t>(i - 1)].substr(0, Max_Item_Text);
}

void Work_Out_Geometry(Texts items) {
    const Settings& s = State.Pick_Settings;
    List_Call& call = State.Call;
    const int n = call.Item_Count;

    int width = s.Item_Width;
    if (width == 0) {
        std::size_t longest = 0;
        for (int i = 1; i <= n; ++i) longest = std::max(longest, Item_Text(items, i).size());
        width = static_cast<int>(longest) + 1;
    }
    call.Width = std::min(width, Widest_Item);

    int rows = s.Visible_Rows != 0 ? s.Visible_Rows : Default_Rows;
    rows = std::min(rows, n);

    const int box_width = call.Width + 6;
    if (s.List_Column == 0) {
        // A box of 79 or 80 columns would start at column 0, off the screen.
        call.X1 = std::max(1, (screen::Screen_Columns - box_width) / 2);
        call.X2 = call.X1 + call.Width + 5;
    } else if (s.Column_Is_Left) {
        call.X1 = s.List_Column;
        call.X2 = call.X1 + call.Width + 5;
    } else {
        call.X2 = s.List_Column;
        call.X1 = call.X2 - (call.Width + 5);
    }

    // The top edge is kept high enough for one item row and the bottom edge, so a list
    // placed too low still shows its bar inside the box.
    const int screen_rows = screen::State.Screen_Rows;
    call.Y1 = std::min(s.List_Row != 0 ? int{s.List_Row} : Default_Top_Row, screen_rows - 2);
    if (call.Y1 + rows + 1 > screen_rows) {
        call.Y2 = screen_rows;
        rows = call.Y2 - call.Y1 - 1;
    } else {
        call.Y2 = call.Y1 + rows + 1;
    }
    call.Rows = rows;
    call.More = rows < n;
}

void Draw_Item(Texts items, int i, bool under_bar) {
    const Settings& s = State.Pick_Settings;
    const List_Call& call = State.Call;
    const int x = call.X1 + 1;
    const int y = call.Y1 + 1 + i - call.Top_Item;
    const std::string_view full = Item_Text(items, i);
    const char mark = static_cast<char>(call.Tags[static_cast<std::size_t>(i)] ? s.Tag_Mark : ' ');

    std::string line;
    line += static_cast<char>(under_bar ? s.Left_Marker : ' ');
    line += mark;
    line += ' ';
    line += support::Pad_Right(full, call.Width, ' ');
    line += static_cast<char>(under_bar ? s.Right_Marker : ' ');
    if (under_bar) {
        screen::Write_At(x, y, s.Selected_Foreground, s.Selected_Background, line);
        return;
    }
    screen::Write_At(x, y, s.Normal_Foreground, s.Normal_Background, line);
    // The hot letter is found in the whole text, so a name without capitals still gets
    // one from its suffix; it is only shown where it falls inside the text column.
    const int k = support::First_Capital_Position(full);
    if (k > 0 && k <= call.Width) {
        screen::Write_At(call.X1 + 3 + k, y, s.Hot_Letter_Foreground, s.Normal_Background,
                         full.substr(static_cast<std::size_t>(k - 1), 1));
    }
}

void Draw_Scroll_Mark(int y, bool shown, std::uint8_t arrow) {
    const Settings& s = State.Pick_Settings;
    const int x = State.Call.X2;
    if (shown) {
        screen::Write_At(x, y, s.Box_Foreground, s.Box_Background,
                         std::string(1, static_cast<char>(arrow)));
    } else {
        screen::Vertical_Line(x, y, y, s.Box_Foreground, s.Box_Background, s.List_Box_Style);
    }
}

void Redraw_List(Texts items) {
    const List_Call& call = State.Call;
    const int last_visible = call.Top_Item + call.Rows - 1;
    for (int i = call.Top_Item; i <= last_visible; ++i) Draw_Item(items, i, false);
    Draw_Item(items, call.Current_Item, true);
    if (call.More) {
        Draw_Scroll_Mark(call.Y1 + 1, call.Top_Item > 1, Arrow_Up);
        Draw_Scroll_Mark(call.Y2 - 1, last_visible < call.Item_Count, Arrow_Down);
    }
}

// Within the visible rows: only the two items concerned are drawn again.
void Move_Bar(Texts items, int to) {
    List_Call& call = State.Call;
    Draw_Item(items, call.Current_Item, false);
    call.Current_Item = to;
    Draw_Item(items, call.Current_Item, true);
}

void Step_Down(Texts items, keys::Key key) {
    List_Call& call = State.Call;
    Draw_Item(items, call.Current_Item, false);
    if (call.Current_Item < call.Item_Count) {
        ++call.Current_Item;
    } else if (!call.More && key == keys::Key_Down) {
        // The mouse never wraps: a hand still moving down would whirl through the list.
        call.Current_Item = 1;
    }
    if (call.Current_Item > call.Top_Item + call.Rows - 1) {
        ++call.Top_Item;
        Redraw_List(items);
    } else {
        Draw_Item(items, call.Current_Item, true);
    }
}

void Step_Up(Texts items, keys::Key key) {
    List_Call& call = State.Call;
    Draw_Item(items, call.Current_Item, false);
    if (call.Current_Item > 1) {
        --call.Current_Item;
    } else if (!call.More && key == keys::Key_Up) {
        call.Current_Item = call.Item_Count;
    }
    if (call.Current_Item < call.Top_Item) {
        --call.Top_Item;
        Redraw_List(items);
    } else {
        Draw_Item(items, call.Current_Item, true);
    }
}

void Page_Up(Texts items) {
    List_Call& call = State.Call;
    if (!call.More) {
        if (call.Current_Item > 1) Move_Bar(items, 1);
        return;
    }
    const int r = call.Rows;
    if (call.Current_Item > r) {
        call.Current_Item -= r;
        call.Top_Item = call.Top_Item > r ? call.Top_Item - r : 1;
    } else {
        call.Current_Item = 1;
        call.Top_Item = 1;
    }
    Redraw_List(items);
}

void Page_Down(Texts items) {
    List_Call& call = State.Call;
    const int n = call.Item_Count;
    if (!call.More) {
        if (call.Current_Item < n) Move_Bar(items, n);
        return;
    }
    const int r = call.Rows;
    if (call.Current_Item + r <= n) {
        call.Current_Item += r;
        call.Top_Item = call.Top_Item + 2 * r - 1 > n ? n - r + 1 : call.Top_Item + r;
    } else {
        call.Current_Item = n;
        call.Top_Item = n - r + 1;
    }
    Redraw_List(items);
}

// The next item, going round after the last, whose first capital is the letter.
void Letter_Jump(Texts items, char letter) {
    List_Call& call = State.Call;
    const int n = call.Item_Count;
    int i = call.Current_Item;
    do {
        i = i % n + 1;
        if (i == call.Current_Item) return;
    } while (support::First_Capital(Item_Text(items, i)) != letter);

    if (i >= call.Top_Item && i <= call.Top_Item + call.Rows - 1) {
        Move_Bar(items, i);
        return;
    }
    call.Current_Item = i;
    call.Top_Item = i + call.Rows - 1 > n ? n - call.Rows + 1 : i;
    Redraw_List(items);
}

// Acts on one key that is neither an end key, nor 0, nor a tag key; true when it ends
// the list.
// A typed character is only ever a letter to jump to: the cursor keys are extended keys,
// so a typed box character of the same code (╚ is Up's 200) moves nothing.
bool Handle_Key(Texts items, keys::Key key) {
    List_Call& call = State.Call;
    if (key.Is_Character()) {
        const std::uint8_t letter = support::Upper_Char(key.Code);
        if (key == keys::Key_Esc) return State.Pick_Settings.Esc_Allowed;
        if (letter >= 'A' && letter <= 'Z') Letter_Jump(items, static_cast<char>(letter));
        return false;
    }
    if (key == keys::Key_Right_Button) return State.Pick_Settings.Esc_Allowed;
    if (key == keys::Key_Down || key == keys::Key_Mouse_Down) {
        Step_Down(items, key);
    } else if (key == keys::Key_Up || key == keys::Key_Mouse_Up) {
        Step_Up(items, key);
    } else if (key == keys::Key_Home) {
        if (call.Current_Item != 1) {
            call.Current_Item = 1;
            call.Top_Item = 1;
            Redraw_List(items);
        }
    } else if (key == keys::Key_End) {
        if (call.Current_Item != call.Item_Count) {
            call.Current_Item = call.Item_Count;
            call.Top_Item = call.Item_Count - call.Rows + 1;
            Redraw_List(items);
        }
    } else if (key == keys::Key_PgUp) {
        Page_Up(items);
    } else if (key == keys::Key_PgDn) {
        Page_Down(items);
    }
    return false;
}

} // namespace

void Pick_From_List(Texts items) {
    List_Call& call = State.Call;
    call = List_Call{};
    call.Item_Count = static_cast<int>(std::min<std::size_t>(items.size(), Max_Items));
    if (call.Item_Count < 1) {
        State.Pick_Last_Key = keys::No_Key;
        State.Pick_Chosen = 0;
        State.Pick_Tags.reset();
        return;
    }
    Work_Out_Geometry(items);

    const Settings& s = State.Pick_Settings;
    screen::Draw_Box(call.X1, call.Y1, call.X2, call.Y2, s.Box_Foreground, s.Box_Background,
                     s.List_Box_Style);
    screen::Clear_Area(call.X1 + 1, call.Y1 + 1, call.X2 - 1, call.Y2 - 1, s.Normal_Foreground,
                       s.Normal_Background);
    Redraw_List(items);

    keys::Key key = keys::No_Key;
    for (;;) {
        key = keys::Read_Key();
        if (s.Key_Hook) s.Key_Hook(key, call.Current_Item);
        if (s.End_Keys[key]) break;
        if (key == keys::No_Key) continue;
        if (s.Tag_Keys[key] && s.Tagging_Allowed) {
            call.Tags.flip(static_cast<std::size_t>(call.Current_Item));
            Draw_Item(items, call.Current_Item, true);
            continue;
        }
        if (Handle_Key(items, key)) break;
    }
    State.Pick_Last_Key = key;
    State.Pick_Tags = call.Tags;
    State.Pick_Chosen = call.Current_Item;
}

} // namespace picklist
