// The back-test window. The pass is backtest/'s (backtest_run.hpp), the window's frame and
// progress book_pass_window.hpp's; this file draws its table and its chart, with the block
// characters of code page 437 the screen already draws with (219 full, 220 lower half, 178 for the
// favourite's level where it crosses a bar), so the chart reads in the monochrome scheme too.
#include "app/backtest_screen.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/book_pass_window.hpp"
#include "app/model_fit_screen.hpp"
#include "app/program.hpp"
#include "backtest/backtest_run.hpp"
#include "backtest/backtest_text.hpp"
#include "book/form_book.hpp"
#include "book/form_on_date.hpp"
#include "keys/keys.hpp"
#include "model/model_file.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "storage/file_places.hpp"
#include "support/cp437_text.hpp"
#include "support/strings.hpp"

namespace app {

namespace {

using namespace book_window;

// Under the status row: the units' note over the headings, then a row per settings, the
// form model's where there is one, the favourite and every runner; the tissue in two rows
// below them, and the chart in what is left above the ranks' rows (a row fewer with the
// model's row).
constexpr int Units_Row = Status_Row + 1;
constexpr int Chart_Bottom = 20; // its rows of two half blocks each end here
constexpr int Axis_Column = 17;  // the rows' labels to its left
constexpr int First_Bar_Column = Axis_Column + 3, Bar_Width = 5, Bar_Step = 7;
constexpr int Level_End = First_Bar_Column + Bar_Step * (backtest::Chart_Ranks - 1) + Bar_Width;
constexpr int Rank_Row = 21, Rate_Row = 22;

constexpr std::uint8_t Full_Block = 219, Lower_Half = 220, Level_Block = 178;
constexpr std::uint8_t Axis_Line = 179, Level_Line = 196;

constexpr std::array<const char*, backtest::Chart_Ranks> Rank_Names = {"Top", "2nd", "3rd",
                                                                       "4th", "5th", "6th"};

constexpr std::array<std::string_view, backtest::Figure_Columns> Headings = {
    "Races", "Wins", "Strike", "Placed", "Av pl", "Bets", "Profit", "ROI"};
// Given up to whole units in this order, as far as the table needs to fit: bets, profit,
// wins (the widest first).
constexpr std::array<std::size_t, 3> Money_Columns = {5, 6, 1};
constexpr std::array<const char*, 3> Units_Notes = {"Bets in whole units",
                                                    "Bets and profit in whole units",
                                                    "Wins, bets and profit in whole units"};

// Where the rate falls on a chart of rows rows, in half rows from the bottom.
int Half_Rows(double rate, double scale, int rows) {
    return std::clamp(static_cast<int>(std::lround(rate / scale * 2 * rows)), 0, 2 * rows);
}

void Draw_Chart(const backtest::Backtest& backtest, int chart_top) {
    const int chart_rows = Chart_Bottom - chart_top + 1;
    const double favourite = backtest.Favourite.Strike_Rate();
    double highest = backtest.Favourite.Races > 0 ? favourite : 0;
    for (const backtest::Selection_Figures& rank : backtest.Ranks)
        highest = std::max(highest, rank.Strike_Rate());
    // The scale's top is the next tenth above the highest rate, so the axis reads plainly.
    const double scale = std::max(0.1, std::ceil(highest * 10 - 1e-9) / 10);

    screen::Write_At(Text_Column, Rank_Row, Strong_Fg(), Window_Bg(), "Rating rank");
    screen::Write_At(Text_Column, Rate_Row, Strong_Fg(), Window_Bg(), "Strike rate");
    screen::Write_At(Axis_Column - 4, chart_top, Window_Fg(), Window_Bg(),
                     backtest::Fixed(scale, 2));
    screen::Write_At(Axis_Column - 4, Chart_Bottom, Window_Fg(), Window_Bg(), "0.00");
    for (int row = chart_top; row <= Chart_Bottom; ++row)
        screen::Write_Cell(Axis_Column, row, Window_Fg(), Window_Bg(), Axis_Line);

    // The favourite's level: the row whose half blocks hold it.
    const int level_half = Half_Rows(favourite, scale, chart_rows);
    const int level_row =
        backtest.Favourite.Races > 0 ? Chart_Bottom - std::max(0, (level_half - 1) / 2) : 0;
    for (int j = 0; j < backtest::Chart_Ranks; ++j) {
        const backtest::Selection_Figures& rank = backtest.Ranks[static_cast<std::size_t>(j)];
        const int column = First_Bar_Column + Bar_Step * j;
        const int halves = rank.Races > 0 ? Half_Rows(rank.Strike_Rate(), scale, chart_rows) : 0;
        for (int row = Chart_Bottom; row >= chart_top; --row) {
            const int below = 2 * (Chart_Bottom - row); // half rows under this row
            const std::uint8_t block = halves >= below + 2   ? Full_Block
                                       : halves == below + 1 ? Lower_Half
                                                             : ' ';
            for (int x = column; x < column + Bar_Width; ++x)
                screen::Write_Cell(x, row, Window_Fg(), Window_Bg(),
                                   row == level_row && block != ' ' ? Level_Block : block);
        }
        screen::Write_At(column + 1, Rank_Row, Window_Fg(), Window_Bg(),
                         Rank_Names[static_cast<std::size_t>(j)]);
        screen::Write_At(column, Rate_Row, Window_Fg(), Window_Bg(),
                         rank.Races > 0 ? backtest::Fixed(rank.Strike_Rate(), 3) : "  -  ");
    }
    if (level_row == 0) return;
    for (int x = Axis_Column + 1; x <= Level_End; ++x)
        if (screen::Cell_At(x, level_row)->Character == ' ')
            screen::Write_Cell(x, level_row, Strong_Fg(), Window_Bg(), Level_Line);
    screen::Write_At(Level_End + 2, level_row, Strong_Fg(), Window_Bg(),
                     "favourite " + backtest::Fixed(favourite, 3));
}

// The tissue in two rows, each figure with the races it is over: beta and the races of
// the fit, then the log-losses of the fit, of equal chances (the same races) and of the
// starting prices (the races where every runner had one).
std::array<std::string, 2> Tissue_Lines(const backtest::Tissue_Figures& tissue) {
    if (tissue.Races == 0) return {"Tissue: no race with one winner to fit it to", ""};
    const char* bound = !tissue.At_Bound                          ? ""
                        : tissue.Beta <= race::Tissue_Beta_Lowest ? " (lower bound)"
                                                                  : " (upper bound)";
    std::string loss = "Log-loss: tissue " + backtest::Fixed(tissue.Log_Loss, 4) + ", equal " +
                       backtest::Fixed(tissue.Equal_Chances, 4) + "; ";
    loss += tissue.Sp_Races > 0 ? "prices " + backtest::Fixed(tissue.Starting_Prices, 4) +
                                      " over " + Races_Text(tissue.Sp_Races)
                                : "no race with every runner priced";
    return {"Tissue beta " + backtest::Fixed(tissue.Beta, 4) + bound + " over " +
                Races_Text(tissue.Races) + " with one winner",
            loss};
}

// The model's row over no race: it was fitted on every race the book had to its last day,
// so none is left to judge it on; said in the row's empty figures.
std::string Model_Row_Note(const std::optional<model::Form_Model>& form_model) {
    return form_model
               ? "fitted on every race, to " + race::Calendar_Day_Text(form_model->Trained.To)
               : "";
}

void Draw_Figures(const backtest::Backtest& backtest, std::string_view name,
                  const std::optional<model::Form_Model>& form_model) {
    std::vector<backtest::Backtest_Row> rows = {{std::string(name), backtest.Settings[0]}};
    if (backtest.Model)
        rows.push_back({std::string(backtest::Form_Model_Row_Name), *backtest.Model, true});
    rows.push_back({std::string(backtest::Favourite_Row_Name), backtest.Favourite});
    rows.push_back({std::string(backtest::Every_Runner_Row_Name), backtest.Every_Runner});
    const Backtest_Table table = Backtest_Table_Lines(rows, Text_Width);
    Write_Row(Units_Row, "");
    screen::Write_At(Text_Column + static_cast<int>(table.Lines[0].size() - table.Units.size()),
                     Units_Row, Strong_Fg(), Window_Bg(), table.Units);
    for (std::size_t k = 0; k < table.Lines.size(); ++k) {
        std::string line = table.Lines[k];
        if (k == 2 && backtest.Model && backtest.Model->Races == 0)
            line += "   " + Model_Row_Note(form_model);
        Write_Row(Heading_Row + static_cast<int>(k), line, k == 0 ? Strong_Fg() : -1);
    }
    const int tissue_row = Heading_Row + static_cast<int>(table.Lines.size());
    const std::array<std::string, 2> tissue = Tissue_Lines(backtest.Tissue.Fit());
    for (std::size_t k = 0; k < tissue.size(); ++k)
        Write_Row(tissue_row + static_cast<int>(k), tissue[k]);
    Draw_Chart(backtest, tissue_row + 2);
}

// How a pass over the book in the open window ended.
enum class Pass_End {
    No_Book,    // there is none
    No_Race,    // it holds none
    Unreadable, // Error says why
    Stopped,    // by Esc: the figures are those so far
    Done
};

struct Book_Pass {
    Pass_End End = Pass_End::No_Book;
    std::string Error;
    std::int64_t Total = 0; // the races the book holds
};

// Rates every race of the book with settings into backtest, and with a model its chances
// the races after its last day, the progress bar on the status row of the open window, Esc
// stopping it.
Book_Pass Rate_The_Book(const race::Rating_Settings& settings, backtest::Backtest& backtest,
                        const std::optional<model::Form_Model>& form_model = std::nullopt) {
    Book_Pass pass;
    const std::string path = storage::Form_Book_File();
    if (!book::Form_Book_Exists(path)) return pass;
    std::unique_ptr<book::Form_Book> book;
    storage::File_Result read = book::Form_Book::Open(path, book::Form_Book::Use::Read, book);
    if (read.Ok()) read = book->Race_Count(pass.Total);
    if (!read.Ok()) return {Pass_End::Unreadable, read.Error, 0};
    if (pass.Total == 0) return {Pass_End::No_Race, "", 0};
    const std::vector<race::Rating_Settings> rated = {settings};
    bool stopped = false;
    std::optional<backtest::Backtest_Model> ranking;
    if (form_model)
        ranking = backtest::Backtest_Model{form_model->Feature_Weights,
                                           book::Day_Of(form_model->Trained.To)};
    const std::string what = "Rating " + Races_Text(pass.Total);
    const std::int64_t step = Progress_Step(pass.Total);
    Show_Progress(what, 0, pass.Total);
    read = backtest::Run_Backtest(
        *book, rated, {}, backtest, stopped,
        [&](std::int64_t races) {
            if (races % step != 0) return true;
            Show_Progress(what, races, pass.Total);
            return Go_On();
        },
        ranking);
    if (!read.Ok()) return {Pass_End::Unreadable, read.Error, pass.Total};
    pass.End = stopped ? Pass_End::Stopped : Pass_End::Done;
    return pass;
}

// The status row once a pass has rated the book: the whole of it, or how far Esc let it go.
void Write_Pass_Status(const Book_Pass& pass, const backtest::Backtest& backtest) {
    if (pass.End == Pass_End::Stopped)
        Write_Row(Status_Row,
                  "Stopped after " + Races_Text(backtest.Races) + " of " + Grouped(pass.Total),
                  Strong_Fg());
    else
        Write_Row(Status_Row, "Over the whole form book: " + Races_Text(pass.Total));
}

// Whether the back-test offers the form model's fit once its figures are shown: the fit's
// rating row is the settings in force, so only their back-test offers it.
enum class Fit_Offer { None, Offered };

void Run(const race::Rating_Settings& settings, std::string_view name, const std::string& title,
         Fit_Offer offer) {
    Open(title);
    backtest::Backtest backtest(1);
    const Book_Pass pass = Rate_The_Book(settings, backtest, Program.Model);
    bool fitting = false;
    switch (pass.End) {
    case Pass_End::No_Book:
    case Pass_End::No_Race:
        Say_Lines({"The form book holds no race yet.", "",
                   "Fill it from the command line with the results of past races:",
                   "furlonix import RESULTS.csv", "",
                   "or enter a race's result with Race > Enter result."});
        break;
    case Pass_End::Unreadable:
        Say_Lines({"The form book could not be read:", support::Cp437_Shown(pass.Error)});
        break;
    case Pass_End::Stopped:
    case Pass_End::Done:
        Write_Pass_Status(pass, backtest);
        Draw_Figures(backtest, name, Program.Model);
        if (offer == Fit_Offer::None) {
            (void)Wait_For_Key("Press any key to close");
            break;
        }
        const keys::Key key = Wait_For_Key("F fits the form model, any other key closes");
        fitting = key == 'F' || key == 'f';
        break;
    }
    Close();
    // Over the backdrop, not the figures: keeping a model changes the model's row.
    if (fitting) Fit_Form_Model();
}

// Where the refit's outcome is said: below the line saying what it does.
constexpr int Refit_Row = Heading_Row + 2;

// The refit's ending when it keeps no beta.
void Say_Dropped(std::vector<std::string> why) {
    why.push_back("so the tissue beta is dropped: furlonix backtest --store fits one again.");
    Say_Lines(why, Refit_Row);
}

} // namespace

void Refit_Tissue_Beta(race::Rating_Settings& settings) {
    Open("Tissue beta for the new numbers");
    screen::Write_Centred(Left + 1, Right - 1, Heading_Row, Window_Fg(), Window_Bg(),
                          "The numbers have changed, so the tissue beta is fitted to them again.");
    backtest::Backtest backtest(1);
    const Book_Pass pass = Rate_The_Book(settings, backtest);
    const backtest::Tissue_Figures fit = backtest.Tissue.Fit();
    settings.Tissue_Beta.reset();
    switch (pass.End) {
    case Pass_End::No_Book:
    case Pass_End::No_Race:
        Say_Dropped({"There is no race in the form book to fit it to,"});
        break;
    case Pass_End::Unreadable:
        Say_Dropped({"The form book could not be read:", support::Cp437_Shown(pass.Error)});
        break;
    case Pass_End::Stopped:
        Write_Pass_Status(pass, backtest);
        Say_Dropped({"Stopped before the whole book was rated,"});
        break;
    case Pass_End::Done: {
        Write_Pass_Status(pass, backtest);
        if (fit.Races == 0) {
            Say_Dropped({"No race of the book has one winner to fit it to,"});
            break;
        }
        settings.Tissue_Beta = backtest::Beta_As_Stored(fit.Beta);
        const std::array<std::string, 2> tissue = Tissue_Lines(fit);
        Say_Lines({tissue[0], tissue[1], "", "It is kept with the new numbers."}, Refit_Row);
        break;
    }
    }
    Close();
}

Backtest_Table Backtest_Table_Lines(std::span<const backtest::Backtest_Row> rows, int room) {
    const auto fits = [&](const std::vector<std::string>& lines) {
        return std::ranges::all_of(lines, [&](const std::string& l) {
            return l.size() <= static_cast<std::size_t>(room);
        });
    };
    // Two blanks between columns where they fit, then one, then the money in whole units,
    // a column at a time: a decade's book stakes a million on every runner.
    backtest::Backtest_Layout layout{.Headings = Headings};
    if (std::vector<std::string> lines = backtest::Backtest_Table_Lines(rows, layout); fits(lines))
        return {"", std::move(lines)};
    layout.Gap = 1;
    for (std::size_t whole = 0;; ++whole) {
        std::vector<std::string> lines = backtest::Backtest_Table_Lines(rows, layout);
        if (fits(lines) || whole == Money_Columns.size())
            return {whole > 0 ? Units_Notes[whole - 1] : "", std::move(lines)};
        layout.Whole[Money_Columns[whole]] = true;
    }
}

void Back_Test() {
    Run(Program.Settings, backtest::Settings_Row_Name(Program.Settings),
        "Back-test of the rating in force", Fit_Offer::Offered);
}

void Back_Test_Settings(const race::Rating_Settings& settings) {
    Run(settings, backtest::Settings_Row_Name(settings),
        "Back-test of the numbers on the form, not saved", Fit_Offer::None);
}

} // namespace app
