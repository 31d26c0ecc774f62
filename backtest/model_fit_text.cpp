// The fit's texts. Each figure is worked into its text once, by Row_Texts, so the table,
// the CSV and the JSON can never disagree on a digit.
#include "backtest/model_fit_text.hpp"

#include <algorithm>
#include <charconv>

#include "backtest/backtest_text.hpp"
#include "model/form_features.hpp"
#include "support/strings.hpp"

namespace backtest {

namespace {

// Turns the held-out rows and the fit's result into CSV, JSON lines, an aligned table and
// sentences. The row figures pass through Row_Texts: for CSV and JSON, Named_Rows pairs them with
// the row's name and hands them to the back-test's shared writers, while Fit_Table measures and
// pads them itself. The fit's days, lambda and largest effects are written by Fit_Json and
// Fit_Words from the same Model_Fit. Nothing is kept between calls.
constexpr int Columns = 6;
// Keys, Headings and the list Row_Texts returns are matched by position alone, so a column added
// or moved in one has to change in all three, and in Columns.
constexpr std::array<std::string_view, Columns> Keys = {"races",    "strike_rate", "roi",
                                                        "ll_races", "log_loss",    "pseudo_r2"};
constexpr std::array<std::string_view, Columns> Headings = {"Races",    "Strike",   "ROI",
                                                            "LL races", "Log-loss", "Pseudo R2"};

// The texts of a row's figures; "" where a figure is over no race (or no bet).
std::array<std::string, Columns> Row_Texts(const Held_Out_Row& row) {
    const Selection_Figures& figures = row.Figures;
    const auto rate = [](std::optional<double> value) {
        return value ? Fixed(*value, 4) : std::string();
    };
    // Strike rate depends on Stakes but ROI on Bets, so one can be empty while the other has a
    // figure. The ratios are only asked for when their count is above zero.
    return {std::to_string(figures.Races),
            rate(figures.Stakes > 0 ? std::optional(figures.Strike_Rate()) : std::nullopt),
            rate(figures.Bets > 0 ? std::optional(figures.Roi()) : std::nullopt),
            std::to_string(row.Log_Loss_Races),
            rate(row.Log_Loss()),
            rate(row.Pseudo_R2())};
}

std::vector<Named_Texts> Named_Rows(std::span<const Held_Out_Row> rows) {
    std::vector<Named_Texts> named;
    for (const Held_Out_Row& row : rows) {
        const auto texts = Row_Texts(row);
        named.push_back({row.Name, {texts.begin(), texts.end()}});
    }
    return named;
}

std::string Json_Days(const Fit_Days& days) {
    return "{\"from\": \"" + book::Day_Text(days.From) + "\", \"to\": \"" +
           book::Day_Text(days.To) + "\", \"races\": " + std::to_string(days.Races) + "}";
}

std::string Days_Words(const Fit_Days& days) {
    return support::Count_Text(days.Races, "race", "races", ',') + " from " +
           book::Day_Text(days.From) + " to " + book::Day_Text(days.To);
}

} // namespace

std::string Shortest_Number(double value) {
    char text[32];
    // Without a precision, to_chars picks the fewest digits that read back as the same double, at
    // most 24 characters, so 32 are enough. It writes no terminating zero, hence the string built
    // up to end.
    const auto [end, failed] = std::to_chars(text, text + sizeof text, value);
    return failed == std::errc() ? std::string(text, end) : "null";
}

std::string Fit_Csv(std::span<const Held_Out_Row> rows) {
    return Named_Rows_Csv(Keys, Named_Rows(rows));
}

std::string Fit_Json(std::span<const Held_Out_Row> rows, const Model_Fit& fit) {
    std::string out = Named_Rows_Json(Keys, Named_Rows(rows));
    // With no training result lambda is written as 0, and with no effects the list is [], so the
    // line has the same keys either way.
    out += "{\"fit\": {\"training\": " + Json_Days(fit.Training) +
           ", \"held_out\": " + Json_Days(fit.Held_Out) +
           ", \"lambda\": " + Shortest_Number(fit.Trained ? fit.Trained->Lambda : 0) +
           ", \"largest\": [";
    for (std::size_t k = 0; k < fit.Largest.size(); ++k)
        out += std::string(k ? ", " : "") + "{\"feature\": \"" +
               std::string(model::Feature_Names[fit.Largest[k].Feature]) +
               "\", \"effect\": " + Fixed(fit.Largest[k].Effect, 4) + "}";
    return out + "]}}\n";
}

std::string Fit_Table(std::span<const Held_Out_Row> rows) {
    std::vector<std::array<std::string, Columns>> texts;
    std::size_t name_width = 0;
    std::array<std::size_t, Columns> widths{};
    // Starting from the headings keeps a column wide enough when all its figures are shorter or
    // empty.
    for (std::size_t k = 0; k < Columns; ++k) widths[k] = Headings[k].size();
    for (const Held_Out_Row& row : rows) {
        texts.push_back(Row_Texts(row));
        name_width = std::max(name_width, row.Name.size());
        for (std::size_t k = 0; k < Columns; ++k)
            widths[k] = std::max(widths[k], texts.back()[k].size());
    }
    // Pads names on the right and figures on the left. It reads the widths by reference, so it may
    // run only after every row has been measured; then no subtraction goes below zero. In a column
    // 8 wide, "120" gets 2 + 8 - 3 = 7 spaces before it.
    const auto line = [&](std::string_view name, const auto& cells) {
        std::string out(name);
        out.append(name_width - std::min(name_width, name.size()), ' ');
        for (std::size_t k = 0; k < Columns; ++k) {
            out.append(2 + widths[k] - std::string_view(cells[k]).size(), ' ');
            out += cells[k];
        }
        // A row of empty figures ends at its last text.
        out.erase(out.find_last_not_of(' ') + 1);
        return out + '\n';
    };
    std::string out = line("", Headings);
    // texts was filled in the order of rows, so the same index gives a row's name and its figures.
    for (std::size_t k = 0; k < rows.size(); ++k) out += line(rows[k].Name, texts[k]);
    return out;
}

std::string Fit_Words(const Model_Fit& fit) {
    std::string out = "Trained on " + Days_Words(fit.Training) + ";\nheld out " +
                      Days_Words(fit.Held_Out) + ".\n";
    // The days are told even without a training result; lambda and the effects need one.
    if (!fit.Trained) return out;
    out += "Lambda " + Shortest_Number(fit.Trained->Lambda) + ", chosen on the training races.\n";
    if (fit.Largest.empty()) return out;
    out += "The largest effects (|weight| x the feature's deviation):\n";
    for (const model::Feature_Effect& effect : fit.Largest)
        out += "  " + std::string(model::Feature_Names[effect.Feature]) + " " +
               Fixed(effect.Effect, 4) + "\n";
    return out;
}

} // namespace backtest
