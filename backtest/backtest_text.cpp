// The back-test's outputs. The figures are rounded once, by Figure_Texts, so the table, the
// CSV and the JSON can never disagree on a digit.
#include "backtest/backtest_text.hpp"

#include <algorithm>
#include <cstdio>

#include "support/csv_field.hpp"
#include "support/json_string.hpp"
#include "support/strings.hpp"

namespace backtest {

namespace {

// The order here is the order of Figure_Texts, and the two are paired by position alone: a figure
// added or moved there must be added or moved here and in Table_Headings too, or values appear
// under the wrong name.
constexpr std::array<std::string_view, Figure_Columns> Csv_Keys = {
    "races", "wins", "strike_rate", "placed_rate", "average_place", "bets", "profit", "roi"};

// A figure of a race count that may be missing: null when no race was counted.
std::string Loss_Or_Null(double loss, std::int64_t races) {
    // With no race counted the loss field still holds its initial 0, which a script would take for
    // a perfect fit.
    return races > 0 ? Fixed(loss, 4) : "null";
}

// A figure's text in whole units, rounded half away from zero from the decimals it shows:
// the whole figure is then the one its pennies say (-604675.50 is -604676), where rounding
// the sum itself goes by a binary value a hair either side of the half, or to even.
std::string Whole_Units(const std::string& shown) {
    // Works on the text's digits only. "-604675.50" splits into sign and "604675", the 5 after the
    // point rounds up, and the sign goes back on. A text without a point, such as a race count or
    // an empty figure, comes back unchanged.
    const std::size_t point = shown.find('.');
    if (point == std::string::npos || point + 1 >= shown.size()) return shown;
    const bool negative = shown.front() == '-';
    std::string whole = shown.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
    // The first decimal settles it: .50 to .99 go up, .00 to .49 are dropped. The sign is off by
    // now, so up means away from zero.
    if (shown[point + 1] >= '5') {
        // Carries by hand: trailing nines become zeros and the digit before them grows by one.
        // "1299" gives "1300"; in "999" every digit is a nine, k reaches 0 and a leading 1 makes
        // "1000".
        std::size_t k = whole.size();
        while (k > 0 && whole[k - 1] == '9') whole[--k] = '0';
        if (k == 0) {
            whole.insert(whole.begin(), '1');
        } else {
            ++whole[k - 1];
        }
    }
    // The minus returns only if some digit is not zero, so "-0.40" becomes "0" and not "-0".
    if (negative && whole.find_first_not_of('0') != std::string::npos) whole.insert(0, "-");
    return whole;
}

} // namespace

// snprintf returns the length the full text would need, or a negative number on failure. The clamp
// keeps that inside the buffer: a failure gives an empty text, a longer text is cut to 63
// characters.
std::string Fixed(double value, int decimals) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::string(text, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof text) - 1)));
}

// Wins has decimals because shared stakes and dead heats count in fractions: one winner among
// three joint top-rated adds 1/3, shown as 0.33.
std::array<std::string, Figure_Columns> Figure_Texts(const Selection_Figures& figures) {
    return {std::to_string(figures.Races),     Fixed(figures.Wins, 2),
            Fixed(figures.Strike_Rate(), 4),   Fixed(figures.Placed_Rate(), 4),
            Fixed(figures.Average_Place(), 2), Fixed(figures.Bets, 2),
            Fixed(figures.Profit(), 2),        Fixed(figures.Roi(), 4)};
}

// {"0"} fills the race count and leaves the other seven texts empty. The outputs rely on that:
// nothing between the commas in CSV, null in JSON, blanks in the table.
std::array<std::string, Figure_Columns> Row_Texts(const Backtest_Row& row) {
    if (row.Empty_Without_Races && row.Figures.Races == 0) return {"0"};
    return Figure_Texts(row.Figures);
}

// The text comes back with its quotes on, so callers add none around it.
std::string Json_String(std::string_view text) {
    std::string out;
    support::Append_Json_String(out, text, support::Json_Escapes::Per_Sequence);
    return out;
}

// Only the name goes through the CSV quoting; keys and figures are written as they are and must
// hold no comma or quote. An empty figure still gets its comma, so a model row over no race reads
// "model,0,,,,,,," and keeps its columns.
std::string Named_Rows_Csv(std::span<const std::string_view> keys,
                           std::span<const Named_Texts> rows) {
    std::string out = "name";
    for (const std::string_view key : keys) (out += ',') += key;
    out += '\n';
    for (const Named_Texts& row : rows) {
        support::Append_Csv_Field(out, row.Name);
        for (const std::string& text : row.Texts) (out += ',') += text;
        out += '\n';
    }
    return out;
}

// Figures are written without quotes, so each text has to be a JSON number, "null" or empty. Keys
// and texts are paired up to the shorter of the two lists.
std::string Named_Rows_Json(std::span<const std::string_view> keys,
                            std::span<const Named_Texts> rows) {
    std::string out;
    for (const Named_Texts& row : rows) {
        out += "{\"name\":" + Json_String(row.Name);
        for (std::size_t k = 0; k < row.Texts.size() && k < keys.size(); ++k)
            out += ",\"" + std::string(keys[k]) +
                   "\":" + (row.Texts[k].empty() ? "null" : row.Texts[k]);
        out += "}\n";
    }
    return out;
}

namespace {

// Each Named_Texts only views its row's name, so the rows must outlive the result; the figure
// texts are copied.
std::vector<Named_Texts> Named_Rows(std::span<const Backtest_Row> rows) {
    std::vector<Named_Texts> named;
    for (const Backtest_Row& row : rows) {
        const auto texts = Row_Texts(row);
        named.push_back({row.Name, {texts.begin(), texts.end()}});
    }
    return named;
}

} // namespace

std::string Backtest_Csv(std::span<const Backtest_Row> rows) {
    return Named_Rows_Csv(Csv_Keys, Named_Rows(rows));
}

std::string Backtest_Json(std::span<const Backtest_Row> rows, const Tissue_Figures& tissue) {
    std::string out = Named_Rows_Json(Csv_Keys, Named_Rows(rows));
    // This last line has "tissue" where the rows have "name", which is how a script tells them
    // apart. The starting prices' loss depends on Sp_Races, not Races, so it can be null while the
    // other two are numbers.
    out += "{\"tissue\": {\"beta\": " + Fixed(tissue.Beta, 4) +
           ", \"races\": " + std::to_string(tissue.Races) +
           ", \"log_loss\": " + Loss_Or_Null(tissue.Log_Loss, tissue.Races) +
           ", \"equal_chances\": " + Loss_Or_Null(tissue.Equal_Chances, tissue.Races) +
           ", \"sp_races\": " + std::to_string(tissue.Sp_Races) +
           ", \"starting_prices\": " + Loss_Or_Null(tissue.Starting_Prices, tissue.Sp_Races) +
           "}}\n";
    return out;
}

// Needs two passes: every text has to be made and measured before the first line can be padded.
// Widths are counted in bytes.
std::vector<std::string> Backtest_Table_Lines(std::span<const Backtest_Row> rows,
                                              const Backtest_Layout& layout) {
    std::vector<std::array<std::string, Figure_Columns>> texts;
    std::size_t name_width = 0;
    std::array<std::size_t, Figure_Columns> widths{};
    for (std::size_t k = 0; k < widths.size(); ++k) widths[k] = layout.Headings[k].size();
    for (const Backtest_Row& row : rows) {
        texts.push_back(Row_Texts(row));
        // Rounding comes before the measuring below, so a column in whole units also becomes
        // narrower.
        for (std::size_t k = 0; k < Figure_Columns; ++k)
            if (layout.Whole[k]) texts.back()[k] = Whole_Units(texts.back()[k]);
        name_width = std::max(name_width, row.Name.size());
        for (std::size_t k = 0; k < widths.size(); ++k)
            widths[k] = std::max(widths[k], texts.back()[k].size());
    }
    const auto line = [&](std::string_view name, const auto& cells) {
        std::string out(name);
        out.append(name_width - std::min(name_width, name.size()), ' ');
        for (std::size_t k = 0; k < cells.size(); ++k) {
            // The subtraction cannot go below zero, as widths[k] is the maximum over the heading
            // and every text of the column. The string_view lets one lambda take both the headings
            // and the rows' strings.
            out.append(layout.Gap + widths[k] - std::string_view(cells[k]).size(), ' ');
            out += cells[k];
        }
        // A row of empty figures ends at its last text.
        out.erase(out.find_last_not_of(' ') + 1);
        return out;
    };
    std::vector<std::string> lines = {line("", layout.Headings)};
    for (std::size_t k = 0; k < rows.size(); ++k) lines.push_back(line(rows[k].Name, texts[k]));
    return lines;
}

std::string Backtest_Table(std::span<const Backtest_Row> rows) {
    std::string out;
    for (const std::string& line : Backtest_Table_Lines(rows)) (out += line) += '\n';
    return out;
}

// The chance is compared before dividing, so one that has underflowed to 0 never becomes a
// divisor. A chance of 0.25 gives "4.00", one of 0.000001 gives "99999.99".
std::vector<std::string> Tissue_Price_Texts(std::span<const std::uint8_t> ratings, double beta) {
    std::vector<std::string> prices;
    for (const double chance : Tissue_Chances(ratings, beta))
        prices.push_back(
            Fixed(chance > 1 / Longest_Tissue_Price ? 1 / chance : Longest_Tissue_Price, 2));
    return prices;
}

std::vector<std::string> Tissue_Price_Texts(std::span<const race::Ranked_Runner> field,
                                            double beta) {
    std::vector<std::uint8_t> ratings;
    for (const race::Ranked_Runner& runner : field) ratings.push_back(runner.Breakdown.Rating);
    return Tissue_Price_Texts(ratings, beta);
}

std::string Tissue_Words(const Tissue_Figures& tissue, std::string_view settings_name) {
    std::string out = "Tissue of " + std::string(settings_name) + ": ";
    // Without a fitted race the beta and the losses mean nothing, so the text ends here.
    if (tissue.Races == 0) return out + "no race with one winner to fit it to.\n";
    out += "beta " + Fixed(tissue.Beta, 4) + " over " +
           support::Count_Text(tissue.Races, "race", "races") + " with one winner";
    // At_Bound does not say which bound was met; comparing Beta with the lowest one does.
    if (tissue.At_Bound)
        out += tissue.Beta <= race::Tissue_Beta_Lowest
                   ? ", at its lower bound 0 (higher ratings won no more often)"
                   : ", at its upper bound 5 (the best fit lies beyond it)";
    out += ".\nLog-loss per race: the tissue " + Fixed(tissue.Log_Loss, 4) + ", equal chances " +
           Fixed(tissue.Equal_Chances, 4) + ";\n";
    // The price loss is over its own, possibly smaller, set of races, so its count is printed
    // beside it.
    if (tissue.Sp_Races == 0) return out + "no such race had a starting price for every runner.\n";
    return out + "starting prices " + Fixed(tissue.Starting_Prices, 4) + " over " +
           support::Count_Text(tissue.Sp_Races, "race", "races") + " where every runner had one.\n";
}

} // namespace backtest
