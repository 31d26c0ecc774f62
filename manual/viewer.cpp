// The viewer's screen and keys. The whole screen is drawn again after every key: the
// console sends only the cells that changed, so a redraw costs what a scroll shows.
#include "manual/viewer.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "fields/fields.hpp"
#include "keys/keys.hpp"
#include "picklist/pick_list.hpp"
#include "screen/screen.hpp"
#include "screen/start_screen.hpp"
#include "screen/windows.hpp"
#include "support/strings.hpp"

namespace manual {

// The one state that drawing, scrolling and searching share. Start_Viewer fills it and must run
// before the other functions; Run_Viewer then changes it key by key.
Viewer_State Viewer;

namespace {

constexpr int Search_Table = 1;
constexpr int Contents_Levels = 3;  // headings deeper than this stay out of the contents
constexpr int Match_Row_Offset = 2; // a match scrolled to is shown on the third text row

int In_Scheme(int colour, int mono) {
    return Viewer.Mono_Mode ? mono : colour;
}

// An attribute byte holds the text colour in its low four bits and the background above them: 0x17
// is 7 on 1, grey on blue. Style_Table has one row for each Style; Attribute_Of falls back to the
// body colours for a style without one.
struct Style_Colours {
    Style What;
    std::uint8_t Colour, Mono; // attribute bytes; the monochrome ones are those an MDA shows
};

// The contents: the headings, centred from row 3, eighteen rows; in the display's colours,
// or black, grey and white for the monochrome scheme.
constexpr picklist::List_Preset Colour_Contents = {
    .List_Row = 3,
    .Visible_Rows = 18,
    .Tagging_Allowed = false,
};
constexpr picklist::List_Preset Mono_Contents = {
    .List_Row = 3,
    .Visible_Rows = 18,
    .Box_Foreground = 15,
    .Box_Background = 0,
    .Hot_Letter_Foreground = 15,
    .Normal_Foreground = 7,
    .Normal_Background = 0,
    .Selected_Foreground = 0,
    .Selected_Background = 7,
    .Tagging_Allowed = false,
};

// Grey on blue to read in; yellow headings; the first level a white-on-red bar like the
// program's windows. Monochrome: normal, bright and reverse video only.
constexpr std::array<Style_Colours, 10> Style_Table = {{
    {Style::Body, 0x17, 0x07},
    {Style::Strong, 0x1F, 0x0F},
    {Style::Emphasis, 0x1B, 0x0F},
    {Style::Code, 0x1A, 0x07},
    {Style::Link, 0x1B, 0x07},
    {Style::Heading_1, 0x4F, 0x70},
    {Style::Heading_2, 0x1E, 0x0F},
    {Style::Heading_3, 0x1E, 0x0F},
    {Style::Rule, 0x13, 0x07},
    {Style::Table_Header, 0x1E, 0x0F},
}};

// What a key asks for, kept apart from the key itself: Bindings gives several keys the same
// action, and Run_Viewer has a case for each action. A new one needs an entry in both.
enum class Action {
    Nothing,
    Line_Up,
    Line_Down,
    Page_Up,
    Page_Down,
    Home,
    End,
    Search,
    Next,
    Contents,
    Leave
};

struct Key_Binding {
    keys::Key Key;
    Action What;
};

// Every other key, and moving the mouse, does nothing.
constexpr Key_Binding Bindings[] = {
    {keys::Key_Up, Action::Line_Up},
    {keys::Key_Down, Action::Line_Down},
    {keys::Key_PgUp, Action::Page_Up},
    {keys::Key_PgDn, Action::Page_Down},
    {' ', Action::Page_Down},
    {keys::Key_Home, Action::Home},
    {keys::Key_End, Action::End},
    {'/', Action::Search},
    {'n', Action::Next},
    {'N', Action::Next},
    {keys::Key_Tab, Action::Contents},
    {'c', Action::Contents},
    {'C', Action::Contents},
    {'q', Action::Leave},
    {'Q', Action::Leave},
    {keys::Key_Esc, Action::Leave},
    {keys::Key_Right_Button, Action::Leave},
};

Action Action_Of(keys::Key key) {
    for (const auto& binding : Bindings)
        if (binding.Key == key) return binding.What;
    return Action::Nothing;
}

const std::vector<Line>& Lines() {
    return Viewer.Manual.Lines;
}
int Line_Count() {
    return static_cast<int>(Lines().size());
}

// The section the first text row is in: the last heading of level 1 or 2 above it.
std::string Section_Title() {
    std::string title = "Furlonix manual";
    // The headings are stored in the order of their lines, so the walk can stop at the first one
    // below the top row. One exactly on that row counts; before the first heading the default
    // title stands.
    for (const auto& heading : Viewer.Manual.Headings) {
        if (heading.Line > Viewer.Top) break;
        if (heading.Level <= 2) title = heading.Text;
    }
    return title;
}

std::string Position_Text() {
    if (Line_Count() <= Text_Rows) return " All ";
    if (Viewer.Top == 0) return " Top ";
    const int percent = std::min(100, (Viewer.Top + Text_Rows) * 100 / Line_Count());
    return " " + std::to_string(percent) + "% ";
}

void Draw_Frame() {
    const int frame_fg = In_Scheme(15, 0);
    screen::Filled_Box(1, 1, 80, 25, frame_fg, 7, 1);
    std::string title = " " + Section_Title() + " ";
    // 68 is the number of columns from 3 to 70, so a long section title cannot reach the position
    // text that starts in column 72.
    screen::Write_Centred(3, 70, 1, In_Scheme(1, 0), 7, title.substr(0, 68));
    screen::Write_At(72, 1, frame_fg, 7, Position_Text());
    screen::Write_At(13, 25, frame_fg, 7, " Furlonix v5 manual ");
    screen::Write_At(36, 25, In_Scheme(1, 0), 7, " / find  n next  Tab contents  Esc leave ");
}

void Draw_Line(int row, const Line& line, int index) {
    std::size_t start = 0;
    while (start < line.Text.size()) {
        std::size_t end = start;
        while (end < line.Text.size() && line.Styles[end] == line.Styles[start]) ++end;
        screen::Write_Attr(Text_Left + static_cast<int>(start), row,
                           Attribute_Of(line.Styles[start]),
                           std::string_view(line.Text).substr(start, end - start));
        start = end;
    }
    // Painted after the text, so the highlight lies over the runs whatever their styles. Search
    // sets both fields to -1 while there is no match.
    if (index == Viewer.Match_Line && Viewer.Match_Column >= 0) {
        screen::Paint_Cells(Text_Left + Viewer.Match_Column, row, Match_Attribute(),
                            static_cast<std::uint16_t>(Viewer.Search_Text.size()));
    }
}

void Draw_Text() {
    const std::uint8_t body = Attribute_Of(Style::Body);
    for (int r = 0; r < Text_Rows; ++r) {
        const int row = Text_Top + r;
        // Each row is cleared in the body colours first, also those past the last line, so nothing
        // of the previous view is left beside shorter text.
        screen::Clear_Area(2, row, 79, row, body & 0x0F, body >> 4);
        const int index = Viewer.Top + r;
        if (index < Line_Count()) Draw_Line(row, Lines()[static_cast<std::size_t>(index)], index);
    }
}

bool Same_Letters(std::string_view a, std::string_view b) {
    // b must be at least as long as a, which the loop bound in Find_In_Line sees to. The bytes are
    // made unsigned first, as characters above 127 would be negative where char is signed.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (support::Upper_Char(static_cast<std::uint8_t>(a[i])) !=
            support::Upper_Char(static_cast<std::uint8_t>(b[i])))
            return false;
    }
    return true;
}

// The first column at or after `from` where the line holds the text, or -1.
int Find_In_Line(const std::string& line, std::string_view text, int from) {
    if (text.empty()) return -1;
    for (int column = std::max(from, 0);
         column + static_cast<int>(text.size()) <= static_cast<int>(line.size()); ++column) {
        if (Same_Letters(
                std::string_view(line).substr(static_cast<std::size_t>(column), text.size()), text))
            return column;
    }
    return -1;
}

void Not_Found() {
    fields::Activate_Table(Search_Table);
    fields::Engine_Message("Not found: \"" + std::string(Viewer.Search_Text.view()) +
                           "\" - press any key");
}

void Set_Search_Colours() {
    // The entry forms' monochrome field colours, as the program sets them.
    if (Viewer.Mono_Mode) fields::Set_Field_Colours(15, 1, 15, 7, 14, 4);
}

} // namespace

int Viewer_State::Last_Top() const {
    // The top line that puts the manual's last line on the last text row, or 0 when the manual is
    // shorter than the text area.
    return std::max(0, static_cast<int>(Manual.Lines.size()) - Text_Rows);
}

std::uint8_t Attribute_Of(Style style) {
    for (const auto& entry : Style_Table)
        if (entry.What == style) return Viewer.Mono_Mode ? entry.Mono : entry.Colour;
    return Viewer.Mono_Mode ? 0x07 : 0x17;
}

std::uint8_t Match_Attribute() {
    return Viewer.Mono_Mode ? 0x70 : 0x30;
}

void Start_Viewer(std::string_view markdown, bool mono_mode) {
    screen::Start_Screen();
    picklist::Init_Pick_List();
    fields::Init_Fields();
    fields::Create_Tables(1);

    // A fresh state drops any earlier search, position and match. The assignments to Viewer below
    // must follow it, or their values would be lost.
    Viewer = Viewer_State{};
    Viewer.Mono_Mode = mono_mode || !screen::State.Colour_Screen;
    Viewer.Manual = Layout_Markdown(markdown, Text_Width);
    screen::State.Shadow_Colour = 0;
    screen::Hide_Cursor();
}

void Draw_Viewer() {
    keys::Hide_Mouse_Pointer();
    Draw_Frame();
    Draw_Text();
    screen::Hide_Cursor();
}

// Callers pass whatever their sum gives, such as Top - 1 on the first line or a heading close to
// the end; the clamp keeps Top between 0 and Last_Top.
void Scroll_To(int top) {
    Viewer.Top = std::clamp(top, 0, Viewer.Last_Top());
}

bool Find_From(int line, int column) {
    const std::string_view text = Viewer.Search_Text.view();
    const int count = Line_Count();
    // An empty manual has to stop here, because the loop takes a remainder by count.
    if (text.empty() || count == 0) return false;
    line = std::clamp(line, 0, count - 1);
    // Every line once, from the start point round to it again; the start line's columns
    // before the start point come last.
    for (int step = 0; step <= count; ++step) {
        const int index = (line + step) % count;
        const int from = step == 0 ? column : 0;
        int found = Find_In_Line(Lines()[static_cast<std::size_t>(index)].Text, text, from);
        // On the second visit only a match before the start column is new. Find_Next starts one
        // column after the current match, so a lone match is found again here instead of being
        // reported as missing.
        if (step == count && found >= column) found = -1;
        if (found < 0) continue;
        Viewer.Match_Line = index;
        Viewer.Match_Column = found;
        if (index < Viewer.Top || index >= Viewer.Top + Text_Rows)
            Scroll_To(index - Match_Row_Offset);
        return true;
    }
    return false;
}

void Search() {
    screen::Open_Window(17, 11, 63, 13, In_Scheme(15, 0), 7, 9);
    screen::Write_At(19, 12, In_Scheme(1, 0), 7, "Find:");
    fields::Activate_Table(Search_Table);
    fields::Create_Fields(1);
    Set_Search_Colours();
    fields::Add_Field(1, 0, 0, 0, 0, 25, 12);
    fields::Add_Text_Field(1, Viewer.Search_Text, std::string(Search_Length, '*'));
    fields::Set_Field_Options(1, fields::Empty_Allowed + fields::Clear_On_First_Key);
    bool cancelled = false;
    // The hook notes the cancelling keys but passes them on unchanged. The flag is needed
    // afterwards because Search_Text alone does not tell whether the user confirmed it.
    fields::Set_Key_Hook([&cancelled](keys::Key& key, std::uint8_t&, std::uint8_t&) {
        if (key == keys::Key_Esc || key == keys::Key_Right_Button) cancelled = true;
        // Moving the mouse would leave the one field as Enter does.
        if (key == keys::Key_Mouse_Up || key == keys::Key_Mouse_Down ||
            key == keys::Key_Mouse_Left || key == keys::Key_Mouse_Right)
            key = keys::No_Key;
    });
    fields::Run_Fields(1);
    fields::Dispose_Fields();
    screen::Close_Window();
    screen::Hide_Cursor();
    if (cancelled || Viewer.Search_Text.view().empty()) return;
    // Forgetting the old match first means that a failed search leaves no highlight in the redrawn
    // screen, and that a later Find_Next starts from the top row again.
    Viewer.Match_Line = -1;
    Viewer.Match_Column = -1;
    if (!Find_From(Viewer.Top, 0)) {
        Draw_Viewer();
        Not_Found();
    }
}

void Find_Next() {
    if (Viewer.Search_Text.view().empty()) {
        Search();
        return;
    }
    // Going on just one column further also finds overlapping matches: "aa" in "aaa" is found at 0
    // and then at 1.
    const bool found = Viewer.Match_Line >= 0
                           ? Find_From(Viewer.Match_Line, Viewer.Match_Column + 1)
                           : Find_From(Viewer.Top, 0);
    if (!found) Not_Found();
}

void Show_Contents() {
    std::vector<std::string> items;
    std::vector<int> targets;
    for (const auto& heading : Viewer.Manual.Headings) {
        // items and targets grow together, so an item's place in the list also gives its line.
        // Headings past Max_Items are left out.
        if (heading.Level > Contents_Levels || items.size() == picklist::Max_Items) continue;
        items.push_back(std::string(static_cast<std::size_t>(2 * (heading.Level - 1)), ' ') +
                        heading.Text);
        targets.push_back(heading.Line);
    }
    if (items.empty()) return;
    picklist::Use_Preset(Viewer.Mono_Mode ? Mono_Contents : Colour_Contents);
    picklist::Pick_From_List(items, picklist::Max_Item_Text, static_cast<int>(items.size()));
    const auto key = picklist::State.Pick_Last_Key;
    const int chosen = picklist::State.Pick_Chosen;
    // Only Enter and the left button choose; any other way out leaves the view where it was.
    // Pick_Chosen counts from 1, hence the subtraction.
    if ((key == keys::Key_Enter || key == keys::Key_Left_Button) && chosen >= 1)
        Scroll_To(targets[static_cast<std::size_t>(chosen - 1)]);
}

void Run_Viewer() {
    Viewer.Done = false;
    while (!Viewer.Done) {
        // Drawing comes before each wait for a key, so an action that scrolls only has to change
        // Top.
        Draw_Viewer();
        switch (Action_Of(keys::Read_Key())) {
        case Action::Nothing:
            break;
        case Action::Line_Up:
            Scroll_To(Viewer.Top - 1);
            break;
        case Action::Line_Down:
            Scroll_To(Viewer.Top + 1);
            break;
        case Action::Page_Up:
            Scroll_To(Viewer.Top - Text_Rows);
            break;
        case Action::Page_Down:
            Scroll_To(Viewer.Top + Text_Rows);
            break;
        case Action::Home:
            Scroll_To(0);
            break;
        case Action::End:
            Scroll_To(Viewer.Last_Top());
            break;
        case Action::Search:
            Search();
            break;
        case Action::Next:
            Find_Next();
            break;
        case Action::Contents:
            Show_Contents();
            break;
        case Action::Leave:
            Viewer.Done = true;
            break;
        }
    }
}

// The counterpart of Start_Viewer, called once Run_Viewer has returned: the video state is
// restored, the table from Create_Tables disposed of, and the user left with an empty
// grey-on-black screen and the cursor showing at its top left.
void Leave_Viewer() {
    screen::Restore_Video();
    fields::Dispose_Tables();
    screen::Clear_Area(1, 1, 80, screen::State.Screen_Rows, 7, 0);
    screen::Goto_XY(1, 1);
    screen::Normal_Cursor();
}

} // namespace manual
