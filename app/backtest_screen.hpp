// Race > Back-test, and Alt-B in Configure: the back-test of a rating settings over the
// whole form book on the screen; and the tissue beta fitted again when Configure keeps new
// numbers. The same table as furlonix backtest (the settings, the form model's row where a
// model is in force, the favourite, every runner), the tissue in a line, and a bar chart of
// the strike rate by rating rank with the favourite's as a level across it. A progress bar
// moves while the book is rated; Esc stops it and shows the figures so far. Any key closes
// the window; in Race > Back-test, F closes it to fit the form model
// (model_fit_screen.hpp).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "backtest/backtest_text.hpp"
#include "keys/key_codes.hpp"
#include "race/rating_settings.hpp"

namespace app {

// Alt-B: scan code 48.
inline constexpr keys::Key Key_Alt_B = keys::Extended_Key(128 + 48);

// Race > Back-test: the settings in force.
void Back_Test();

// The settings given (Configure's form as it stands), titled as not yet saved.
void Back_Test_Settings(const race::Rating_Settings& settings);

// Configure keeping other numbers than it opened with, while the settings hold a tissue
// beta: the beta fitted again to the new numbers over every race of the book, in the
// back-test's window with its progress bar, the window saying so. Esc, no book (or no race
// in it, or none with one winner to fit to) or a book that cannot be read drop the beta,
// and the window says that too.
void Refit_Tissue_Beta(race::Rating_Settings& settings);

// The window's table: the headings' line, then a line per row, each at most room
// characters: two blanks between columns where they fit, else one, else bets, then
// profit, then wins in whole units, as a book of many years needs; Units then says so,
// to stand over the headings (empty while every figure has its pennies).
struct Backtest_Table {
    std::string Units;
    std::vector<std::string> Lines;
};
Backtest_Table Backtest_Table_Lines(std::span<const backtest::Backtest_Row> rows, int room);

} // namespace app
