// The back-test's figures as texts: the rounding every output shares (C's %.4f for rates,
// %.2f for wins, bets, profit and average place), the CSV and JSON lines scripts read, and
// the table and words for a person. The names are as given (file names); the caller
// passes them through support::Shown_Text for the table and the words.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backtest/backtest.hpp"
#include "race/rating.hpp"
#include "race/rating_settings.hpp"

namespace backtest {

// A row of the table: a settings file's name, or default / own, or a baseline's.
struct Backtest_Row {
    std::string Name;
    Selection_Figures Figures;
    // Figures over no race shown empty (null in JSON) rather than as 0: the form model's
    // row, which may have no race after the last day it was fitted on.
    bool Empty_Without_Races = false;
};

// The row of settings that no file names: the defaults', or the user's own.
inline std::string_view Settings_Row_Name(const race::Rating_Settings& settings) {
    return race::Is_Default(settings) ? "default" : "own";
}
inline constexpr std::string_view Favourite_Row_Name = "favourite";
inline constexpr std::string_view Form_Model_Row_Name = "model";
inline constexpr std::string_view Every_Runner_Row_Name = "every runner";

// printf's "%.*f".
std::string Fixed(double value, int decimals);

// races, wins, strike_rate, placed_rate, average_place, bets, profit, roi, in that order.
inline constexpr int Figure_Columns = 8;
std::array<std::string, Figure_Columns> Figure_Texts(const Selection_Figures& figures);
// A row's: its Figure_Texts, or the race count alone where it is to be empty.
std::array<std::string, Figure_Columns> Row_Texts(const Backtest_Row& row);

// A row of figures as scripts read it: its name and its figures' texts, "" where a figure
// is over nothing (empty in CSV, null in JSON).
struct Named_Texts {
    std::string_view Name;
    std::vector<std::string> Texts;
};
// The header "name" and keys, then a line per row.
std::string Named_Rows_Csv(std::span<const std::string_view> keys,
                           std::span<const Named_Texts> rows);
// A JSON object a line per row: its name, then each key with its figure.
std::string Named_Rows_Json(std::span<const std::string_view> keys,
                            std::span<const Named_Texts> rows);
// A JSON string; bytes that are not UTF-8 (a file name may hold any) become U+FFFD.
std::string Json_String(std::string_view text);

// The header row and a row per line.
std::string Backtest_Csv(std::span<const Backtest_Row> rows);
// A line per row, then the tissue object's line.
std::string Backtest_Json(std::span<const Backtest_Row> rows, const Tissue_Figures& tissue);

// How the table for a person is laid out: the headings over the figures, the blanks before
// each column, and which columns are rounded to whole units (a window narrower than a
// decade's money gives up its pennies).
inline constexpr std::array<std::string_view, Figure_Columns> Table_Headings = {
    "Races", "Wins", "Strike", "Placed", "Av place", "Bets", "Profit", "ROI"};
struct Backtest_Layout {
    std::array<std::string_view, Figure_Columns> Headings = Table_Headings;
    std::size_t Gap = 2;
    std::array<bool, Figure_Columns> Whole{};
};
// The headings' line, then a line per row: the name to the left, the figures to the right,
// each column as wide as its widest text.
std::vector<std::string> Backtest_Table_Lines(std::span<const Backtest_Row> rows,
                                              const Backtest_Layout& layout = {});
// Those lines, each ended by a newline.
std::string Backtest_Table(std::span<const Backtest_Row> rows);
// Each runner's tissue price, 1 / its chance at beta, as decimal odds with two decimals,
// in the order of ratings. A chance too small to bet on is shown at the longest price, so
// a text of hundreds of digits never reaches a row.
inline constexpr double Longest_Tissue_Price = 99999.99;
std::vector<std::string> Tissue_Price_Texts(std::span<const std::uint8_t> ratings, double beta);
// The same for a ranked field, in its order.
std::vector<std::string> Tissue_Price_Texts(std::span<const race::Ranked_Runner> field,
                                            double beta);

// The tissue of the settings named, in words, a sentence to a line.
std::string Tissue_Words(const Tissue_Figures& tissue, std::string_view settings_name);

} // namespace backtest
