// The whole-field window: its columns, the compact form of a breakdown, and the window
// itself, whose list is the pick list's with its scroll marks. The ranking and every part of
// a rating come from race::Rank_Field, so what is shown is what Analysis computed.
#include "app/whole_field_window.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "backtest/backtest_text.hpp"
#include "keys/key_codes.hpp"
#include "model/race_chances.hpp"
#include "picklist/pick_list.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "support/strings.hpp"

namespace app {

namespace {

// The window spans the work area (columns 3..78; its shadow falls on the frame's inner
// column). Its list has an invisible border (style 0) just inside the window's own, which
// leaves the text column room for a 30-character name and a full breakdown; the scroll
// marks stand beside the window's right side.
constexpr int Window_Left = 3;
constexpr int Window_Right = 78;
constexpr int Window_Top = 4;
constexpr int List_Left = Window_Left + 1;
constexpr int List_Top = Window_Top + 3; // below the title and the column heads
constexpr int List_Rows = 12;            // the most the window shows at once
// The text column: the list's box fills the window's inside (W + 6 columns).
constexpr int Line_Width = Window_Right - Window_Left - 1 - 6;
// Where the list writes an item's text, after the bar's marker, the tag mark and a blank.
constexpr int Text_Column = List_Left + 4;

constexpr int Place_Width = 3;  // "=39"
constexpr int Number_Width = 2; // 1..99, a racecard's numbers
constexpr int Rating_Width = 3; // 0..255

constexpr const char* Legend_Lines[] = {
    "S: past-race scores (-- left out)   +: improving form bonus",
    "A absence   C course   D distance   H handicap   G going form",
};

struct Scheme {
    int Window_Fg, Window_Bg, Title_Fg, Title_Bg, Head_Fg, Item_Fg, Hot_Fg, Bar_Fg, Bar_Bg,
        Legend_Fg, Prompt_Fg;
};
// The colour scheme goes on from the result window's red; the monochrome one keeps to
// black, grey and white with the bar in reverse.
constexpr Scheme Colour_Scheme = {15, 4, 4, 7, 14, 15, 14, 15, 1, 15, 14};
constexpr Scheme Mono_Scheme = {15, 0, 0, 7, 15, 7, 15, 0, 7, 7, 15};

std::string Right_Aligned(const std::string& text, int width) {
    const int pad = std::max(0, width - static_cast<int>(text.size()));
    return std::string(static_cast<std::size_t>(pad), ' ') + text;
}

// Place, number, name and rating, in the columns every row of the list shares.
std::string Runner_Columns(const race::Ranked_Runner& runner, int number, std::string_view name) {
    return Right_Aligned(race::Place_Text(runner), Place_Width) + " " +
           Right_Aligned(support::Number_To_Text(number), Number_Width) + " " +
           support::Pad_Right(name, race::Runner_Name_Length, ' ') + " " +
           Right_Aligned(support::Number_To_Text(runner.Breakdown.Rating), Rating_Width) + "  ";
}

// The prices view's columns after the rating: the tissue price (8), then the model's chance
// in percent (7) and its fair price (9), each where there is one.
constexpr int Tissue_Width = 8;
constexpr int Chance_Width = 7;
constexpr int Price_Width = 9;

// What the prices view shows.
struct Prices {
    bool Tissue = false;
    bool Model = false;
};

// The row with the runner's prices in place of its breakdown; an empty text is a column
// not shown.
std::string Prices_Line(const race::Ranked_Runner& runner, int number, std::string_view name,
                        const std::string& tissue, const std::optional<double>& chance) {
    std::string line = Runner_Columns(runner, number, name);
    if (!tissue.empty()) line += Right_Aligned(tissue, Tissue_Width);
    if (chance) {
        line += Right_Aligned(model::Chance_Percent_Text(*chance) + "%", Chance_Width);
        line += Right_Aligned(model::Fair_Price_Text(*chance), Price_Width);
    }
    return line;
}

// The heads stand over the columns of Field_Line, "Place", "Rating" and the model's
// columns right-aligned to theirs; they start two columns left of the items' text, under
// the bar's marker. Every heads line is as long as the longest, so that each covers the
// last.
constexpr int Heads_Width =
    9 + race::Runner_Name_Length - 2 + 6 + 2 + Tissue_Width + Chance_Width + Price_Width;
std::string Heads_Line(const std::optional<Prices>& prices) {
    std::string heads = "Place No " + support::Pad_Right("Name", race::Runner_Name_Length - 2, ' ');
    if (!prices) {
        heads += "Rating  Breakdown";
    } else if (!prices->Model) {
        heads += "Rating  Tissue price";
    } else {
        // The blanks between the rating and the first column's head go with that column.
        heads += "Rating";
        if (prices->Tissue) heads += Right_Aligned("Tissue", 2 + Tissue_Width);
        heads += Right_Aligned("Chance", (prices->Tissue ? 0 : 2) + Chance_Width);
        heads += Right_Aligned("Price", Price_Width);
    }
    return support::Pad_Right(heads, Heads_Width, ' ');
}

void Draw_Window(const Scheme& colours, int rows, int runners, const Prices& prices) {
    const int list_bottom = List_Top + rows + 1;
    const int bottom = list_bottom + 3; // two legend rows, then the border
    screen::Open_Window(Window_Left, Window_Top, Window_Right, bottom, colours.Window_Fg,
                        colours.Window_Bg, 9);
    const std::string title = " " + std::string(Program.Race.Details.Meeting.view()) + " - " +
                              std::string(Program.Race.Details.Race_Time.view()) +
                              "   the whole field, " + support::Number_To_Text(runners) +
                              " runners" +
                              (race::Is_Default(Program.Settings) ? " " : ", own weights ");
    screen::Write_Centred(Window_Left + 1, Window_Right - 1, Window_Top + 1, colours.Title_Fg,
                          colours.Title_Bg, title);
    screen::Write_At(Text_Column - 2, Window_Top + 2, colours.Head_Fg, colours.Window_Bg,
                     Heads_Line(std::nullopt));
    for (int k = 0; k < 2; ++k) {
        screen::Write_Centred(Window_Left + 1, Window_Right - 1, list_bottom + 1 + k,
                              colours.Legend_Fg, colours.Window_Bg, Legend_Lines[k]);
    }
    // In the bottom border, as the backdrop carries its texts in its frame.
    screen::Write_Centred(
        Window_Left + 1, Window_Right - 1, bottom, colours.Prompt_Fg, colours.Window_Bg,
        prices.Model    ? " Tab: prices or breakdown   Esc or Enter: back to the menu "
        : prices.Tissue ? " Tab: tissue price or breakdown   Esc or Enter: back to the menu "
                        : " Esc or Enter: back to the menu ");
}

// The runners inside the window, in its colours, with no border of their own (style 0);
// Esc and the right button close it, as Enter and the left button do.
constexpr picklist::List_Preset List_In(const Scheme& colours) {
    return {
        .List_Column = List_Left,
        .List_Row = List_Top,
        .List_Box_Style = 0,
        .Visible_Rows = List_Rows,
        .Item_Width = Line_Width,
        .Box_Foreground = static_cast<std::uint8_t>(colours.Window_Fg),
        .Box_Background = static_cast<std::uint8_t>(colours.Window_Bg),
        .Hot_Letter_Foreground = static_cast<std::uint8_t>(colours.Hot_Fg),
        .Normal_Foreground = static_cast<std::uint8_t>(colours.Item_Fg),
        .Normal_Background = static_cast<std::uint8_t>(colours.Window_Bg),
        .Selected_Foreground = static_cast<std::uint8_t>(colours.Bar_Fg),
        .Selected_Background = static_cast<std::uint8_t>(colours.Bar_Bg),
        .Tagging_Allowed = false,
    };
}
constexpr picklist::List_Preset Colour_List = List_In(Colour_Scheme);
constexpr picklist::List_Preset Mono_List = List_In(Mono_Scheme);

} // namespace

std::string Breakdown_Text(const race::Rating_Breakdown& why, bool packed) {
    std::string text = "S";
    for (int p = 1; p <= race::Past_Race_Count; ++p) {
        const std::uint8_t score = why.Scores[static_cast<std::size_t>(p - 1)];
        text += ' ';
        text += p == why.Left_Out ? "--"
                                  : Right_Aligned(support::Number_To_Text(score), packed ? 0 : 2);
    }
    if (why.Bonus != 0) text += " +" + support::Number_To_Text(why.Bonus);
    for (int k = 0; k < why.Adjustment_Count; ++k) {
        const race::Adjustment& a = why.Adjustments[static_cast<std::size_t>(k)];
        if (!packed || k == 0) text += ' ';
        if (a.Amount < 0) text += '-';
        text += a.Code;
    }
    return text;
}

std::string Field_Line(const race::Ranked_Runner& runner, int number, std::string_view name) {
    const std::string columns = Runner_Columns(runner, number, name);
    const std::string line = columns + Breakdown_Text(runner.Breakdown);
    return line.size() <= static_cast<std::size_t>(Line_Width)
               ? line
               : columns + Breakdown_Text(runner.Breakdown, true);
}

void Show_Whole_Field() {
    const std::vector<race::Ranked_Runner> field = race::Rank_Field(Program.Race, Program.Settings);
    if (field.empty()) return;
    const Scheme& colours = Program.Mono_Mode ? Mono_Scheme : Colour_Scheme;

    std::vector<std::string> lines, price_lines;
    lines.reserve(field.size());
    for (const race::Ranked_Runner& runner : field)
        lines.push_back(Field_Line(runner, race::Displayed_Number(Program.Race, runner.Number),
                                   Program.Race.Runner_Names[runner.Number].view()));
    const Prices prices{Program.Settings.Tissue_Beta.has_value(), Program.Model.has_value()};
    if (prices.Tissue || prices.Model) {
        const std::vector<std::string> tissue =
            prices.Tissue ? backtest::Tissue_Price_Texts(field, *Program.Settings.Tissue_Beta)
                          : std::vector<std::string>(field.size());
        const std::vector<double> chances =
            prices.Model ? model::Race_Chances(Program.Race, Program.Model->Feature_Weights)
                         : std::vector<double>();
        for (std::size_t k = 0; k < field.size(); ++k) {
            const int runner = field[k].Number;
            price_lines.push_back(Prices_Line(
                field[k], race::Displayed_Number(Program.Race, runner),
                Program.Race.Runner_Names[runner].view(), tissue[k],
                prices.Model ? std::optional(chances[static_cast<std::size_t>(runner - 1)])
                             : std::nullopt));
        }
    }
    const std::vector<std::string_view> items(lines.begin(), lines.end());
    const std::vector<std::string_view> price_items(price_lines.begin(), price_lines.end());

    const int runners = static_cast<int>(field.size());
    Draw_Window(colours, std::min(runners, List_Rows), runners, prices);
    // The list's settings stay as a caller leaves them, so this window's (an invisible
    // border among them) must not outlive it.
    const picklist::Settings saved = picklist::State.Pick_Settings;
    picklist::Use_Preset(Program.Mono_Mode ? Mono_List : Colour_List);
    // With prices to show, Tab ends the list too, to show it again with the other columns.
    if (!price_lines.empty()) picklist::State.Pick_Settings.End_Keys.set(keys::Key_Tab);
    bool showing_prices = false;
    for (;;) {
        picklist::Pick_From_List(showing_prices ? price_items : items);
        if (picklist::State.Pick_Last_Key != keys::Key_Tab) break;
        showing_prices = !showing_prices;
        screen::Write_At(Text_Column - 2, Window_Top + 2, colours.Head_Fg, colours.Window_Bg,
                         Heads_Line(showing_prices ? std::optional(prices) : std::nullopt));
    }
    picklist::State.Pick_Settings = saved;
    screen::Close_Window();
}

} // namespace app
