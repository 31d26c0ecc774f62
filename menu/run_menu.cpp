// The menu's key loop: one table of what each key means on the bar and in a drop-down, and
// the moves it is made of. Hot letters are looked up in the parsed titles and sub picks.
#include "menu/run_menu.hpp"

#include <array>

#include "keys/keys.hpp"
#include "menu/menu_layout.hpp"
#include "screen/screen.hpp"
#include "screen/start_screen.hpp"
#include "screen/windows.hpp"
#include "support/strings.hpp"

namespace menu {

namespace {

enum class Action {
    Nothing,
    Previous_Title_Wrapping, // the first title goes on to the last
    Next_Title_Wrapping,
    Previous_Title, // stops at the first title
    Next_Title,
    Open_If_Sub_Picks,
    Next_Sub_Wrapping,
    Next_Sub,
    Previous_Sub_Wrapping,
    Previous_Sub,
    First_Title,
    Last_Title,
    First_Sub_Or_Title, // a title without sub picks jumps to the first title
    Last_Sub_Or_Title,
    Open_Or_Choose,
    Choose,
    Leave,
    Close_Or_Leave,
};

struct Key_Meaning {
    keys::Key Key;
    Action On_Bar;  // Drop_Open off
    Action Dropped; // Drop_Open on
};

// The mouse moves like the arrow keys but never wraps round, so that a hand pushing on
// past the end stays there.
constexpr std::array<Key_Meaning, 14> Key_Table = {{
    {keys::Key_Left, Action::Previous_Title_Wrapping, Action::Previous_Title_Wrapping},
    {keys::Key_Right, Action::Next_Title_Wrapping, Action::Next_Title_Wrapping},
    {keys::Key_Mouse_Left, Action::Previous_Title, Action::Previous_Title},
    {keys::Key_Mouse_Right, Action::Next_Title, Action::Next_Title},
    {keys::Key_Down, Action::Open_If_Sub_Picks, Action::Next_Sub_Wrapping},
    {keys::Key_Mouse_Down, Action::Open_If_Sub_Picks, Action::Next_Sub},
    {keys::Key_Up, Action::Nothing, Action::Previous_Sub_Wrapping},
    {keys::Key_Mouse_Up, Action::Nothing, Action::Previous_Sub},
    {keys::Key_Home, Action::First_Title, Action::First_Sub_Or_Title},
    {keys::Key_End, Action::Last_Title, Action::Last_Sub_Or_Title},
    {keys::Key_Enter, Action::Open_Or_Choose, Action::Choose},
    {keys::Key_Left_Button, Action::Open_Or_Choose, Action::Choose},
    {keys::Key_Esc, Action::Leave, Action::Close_Or_Leave},
    {keys::Key_Right_Button, Action::Leave, Action::Close_Or_Leave},
}};

Action Meaning_Of(keys::Key key, bool dropped) {
    for (const auto& row : Key_Table) {
        if (row.Key == key) return dropped ? row.Dropped : row.On_Bar;
    }
    return Action::Nothing;
}

// One run: the caller's Main and Sub, changed in place as the user moves.
class Menu_Run {
public:
    Menu_Run(std::uint8_t& main, std::uint8_t& sub) : Main_(main), Sub_(sub) {}

    bool Finished() const { return Finished_; }

    // Only a typed character is a hot letter; an extended key is looked up by its code and
    // its flag together, so a typed box character is never taken for a cursor key.
    void Act_On(keys::Key key) {
        const std::uint8_t letter = support::Upper_Char(key.Code);
        if (key.Is_Character() && letter >= 'A' && letter <= 'Z') {
            Hot_Key(letter);
        } else {
            Act(Meaning_Of(key, State.Drop_Open));
        }
    }

private:
    int Titles() const { return State.Main_Count; }
    int Subs() const { return State.Entry(Main_).Sub_Count; }

    void Select_Title(int j) {
        Draw_Main_Pick(Main_, false);
        if (State.Drop_Open) Close_Drop_Down(Main_, Sub_);
        Main_ = static_cast<std::uint8_t>(j);
        Draw_Main_Pick(j, true);
        if (State.Drop_Open) Open_Drop_Down(j, Sub_);
    }

    void Open() {
        State.Drop_Open = true;
        Draw_Main_Pick(Main_, true);
        Open_Drop_Down(Main_, Sub_);
    }

    void Jump_To_Title(int j) {
        Draw_Main_Pick(Main_, false);
        Main_ = static_cast<std::uint8_t>(j);
        Open();
    }

    void Select_Sub(int k) {
        Draw_Sub_Pick(Sub_, false);
        Sub_ = static_cast<std::uint8_t>(k);
        Draw_Sub_Pick(k, true);
    }

    void Finish(int main, int sub) {
        Main_ = static_cast<std::uint8_t>(main);
        Sub_ = static_cast<std::uint8_t>(sub);
        Finished_ = true;
    }

    void Leave() {
        if (!State.Menu_Esc_Allowed) return;
        Main_ = 0; // sub keeps its value; it means nothing now
        Finished_ = true;
    }

    void Act(Action action) {
        const int n = Titles();
        const int s = Subs();
        switch (action) {
        case Action::Nothing:
            break;
        case Action::Previous_Title_Wrapping:
            Select_Title(Main_ == 1 ? n : Main_ - 1);
            break;
        case Action::Next_Title_Wrapping:
            Select_Title(Main_ == n ? 1 : Main_ + 1);
            break;
        case Action::Previous_Title:
            if (Main_ > 1) Select_Title(Main_ - 1);
            break;
        case Action::Next_Title:
            if (Main_ < n) Select_Title(Main_ + 1);
            break;
        case Action::Open_If_Sub_Picks:
            if (s > 0) Open();
            break;
        case Action::Next_Sub_Wrapping:
            if (s > 0) Select_Sub(Sub_ == s ? 1 : Sub_ + 1);
            break;
        case Action::Next_Sub:
            if (s > 0 && Sub_ < s) Select_Sub(Sub_ + 1);
            break;
        case Action::Previous_Sub_Wrapping:
            if (s > 0) Select_Sub(Sub_ == 1 ? s : Sub_ - 1);
            break;
        case Action::Previous_Sub:
            if (s > 0 && Sub_ >= 2) Select_Sub(Sub_ - 1);
            break;
        case Action::First_Title:
            Select_Title(1);
            break;
        case Action::Last_Title:
            Select_Title(n);
            break;
        case Action::First_Sub_Or_Title:
            if (s > 0) {
                Select_Sub(1);
            } else {
                Jump_To_Title(1);
            }
            break;
        case Action::Last_Sub_Or_Title:
            if (s > 0) {
                Select_Sub(s);
            } else {
                Jump_To_Title(n);
            }
            break;
        case Action::Open_Or_Choose:
            if (s > 0) {
                Open();
            } else {
                Finish(Main_, 0);
            }
            break;
        case Action::Choose:
            Finish(Main_, s > 0 ? Sub_ : 0);
            break;
        case Action::Leave:
            Leave();
            break;
        case Action::Close_Or_Leave:
            if (State.Menu_Esc_Leaves) {
                Leave();
            } else {
                State.Drop_Open = false;
                Close_Drop_Down(Main_, Sub_);
                Draw_Bar(Main_);
            }
            break;
        }
    }

    // On the bar a letter jumps to the first title it is the hot letter of; in a drop-down it
    // chooses the first sub pick of the current title it is the hot letter of.
    void Hot_Key(std::uint8_t letter) {
        std::uint8_t position = 0;
        if (!State.Drop_Open) {
            for (int j = 1; j <= Titles(); ++j) {
                if (Hot_Letter(State.Entry(j).Title, position) == letter) {
                    Jump_To_Title(j);
                    return;
                }
            }
            return;
        }
        const Menu_Entry& entry = State.Entry(Main_);
        for (int k = 1; k <= entry.Sub_Count; ++k) {
            if (Hot_Letter(entry.Sub_Pick(k), position) == letter) {
                Select_Sub(k);
                Finish(Main_, k);
                return;
            }
        }
    }

    std::uint8_t& Main_;
    std::uint8_t& Sub_;
    bool Finished_ = false;
};

} // namespace

void Run_Menu(const Menu_Definition& definition, std::uint8_t& main, std::uint8_t& sub) {
    if (State.Screen_Start != screen::Screen_Start_Count())
        screen::Start_Up_Out_Of_Order("a run of the menu",
                                      "the menu (Init_Menu) since the screen started again");
    Parse_Menu(definition);

    const int rows = screen::State.Screen_Rows;
    const auto copy_cells = static_cast<std::size_t>(rows * screen::Screen_Columns);
    if (screen::Largest_Free_Block() < copy_cells * 2) Menu_Error(8);
    State.Screen_Copy.assign(copy_cells, screen::Cell{});
    screen::Save_Area(1, 1, screen::Screen_Columns, rows, State.Screen_Copy);

    // A pick beyond the last title would name no title at all: open on the first.
    if (main < 1 || main > State.Main_Count) main = 1;
    Draw_Bar(main);

    for (int k = 1; k <= State.Main_Count; ++k) State.Entry(k).Last_Sub = 1;
    State.Entry(main).Last_Sub = sub;

    State.Drop_Open = sub != 0;
    if (State.Drop_Open) Open_Drop_Down(main, sub);

    Menu_Run run(main, sub);
    while (!run.Finished()) {
        keys::Key key = keys::Read_Key();
        if (State.Menu_Key_Hook) State.Menu_Key_Hook(key, main, State.Drop_Open ? sub : 0);
        run.Act_On(key);
        if (main >= 1 && State.Entry(main).Sub_Count == 0) sub = 0;
    }

    if (State.Menu_Restore_Screen) {
        screen::Restore_Area(1, 1, screen::Screen_Columns, rows, State.Screen_Copy);
    }
    State.Screen_Copy = {};
    State.Drop_Open = false;
}

} // namespace menu
