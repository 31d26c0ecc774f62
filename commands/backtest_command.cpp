// furlonix backtest: the options, the settings to compare, the pass over the book
// (backtest/'s), the three outputs and --store. Everything is checked before a race is rated: the
// dates, every settings file, the book.
#include "commands/backtest_command.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backtest/backtest_run.hpp"
#include "backtest/backtest_text.hpp"
#include "book/form_book.hpp"
#include "commands/command_output.hpp"
#include "model/model_in_force.hpp"
#include "storage/file_places.hpp"
#include "storage/rating_settings_file.hpp"
#include "support/option_reader.hpp"
#include "support/shown_text.hpp"

namespace commands {

namespace {

constexpr int Done = 0;
// Shared by unreadable input, a range with no race to rate and a failed --store. Usage errors and
// failed output return their own values through Usage_Error and Exit_Write_Failed.
constexpr int Refused = 1;

constexpr std::string_view Who = "furlonix backtest";
constexpr std::string_view Usage_Line =
    "Usage: furlonix backtest [--settings FILE]... [--from DATE] [--to DATE] [--store] "
    "[--model FILE|none] [--csv|--json]";

// Printed only for --help, after Usage_Line and a newline. The raw string starts with a newline of
// its own, which leaves the blank line between the two.
constexpr const char* Backtest_Usage = R"(
Rates every race of the form book from the form its runners had before the
race's day, and shows how the top-rated horse did: one row per rating settings,
then the starting-price favourite and every runner, as baselines. A joint top
or joint favourites share the stake; a dead heat for first pays its share.

  races          races counted (the favourite: those where some runner had a
                 starting price)
  wins           stakes on winners; strike rate: wins per unit staked
  placed rate    stakes on runners placed 1st to 3rd, per unit staked
  average place  a runner that did not finish counts as placed last
  bets, profit   stakes at a starting price, and what they won or lost
  roi            profit per unit bet

With a form model in force (furlonix fit --store), a model row ranks by its
chance, over the range's races after the last day it was fitted on only: it has
seen every race up to that day.

Then the tissue: the rating turned into each runner's chance, exp(beta x rating)
over its field's sum, beta fitted to the winners; its log-loss per race beside
that of equal chances and of the starting prices.

  --settings FILE  rate with these settings (again for more rows); without it,
                   the settings in force
  --from DATE      the first day rated, YYYY-MM-DD (the races before it still
                   give the form)
  --to DATE        the last day rated, YYYY-MM-DD
  --store          write beta as tissue_beta into the settings in force, or the
                   one --settings FILE; furlonix rate then shows tissue prices
  --model FILE     the form model of this file (none: no model row); without
                   it, the model in force
  --csv            the table alone, a header row and a row each
  --json           a line per row, then a line with the tissue
  --help           show this help and exit

Exit codes: 0 done; 1 a settings or model file refused, no form book or no race
in it to rate, or --store could not write; 64 a usage error.

Alt-B in Configure back-tests the numbers on the form before they are saved.
)";

// The defaults describe a run with no words at all: a table, the settings in force (an empty
// Settings_Files), no bound on the days and nothing stored.
struct Options {
    Output Format = Output::Table;
    std::vector<std::string> Settings_Files;
    backtest::Backtest_Days Days;
    bool Store = false;
    bool Help = false;
    model::Model_Choice Model;
};

// The keys that tie a row of Backtest_Option_Table to its case in Parse_Options: a new option
// needs an entry in all three places.
enum Backtest_Option {
    Csv_Option,
    Json_Option,
    Store_Option,
    Help_Option,
    Settings_Option,
    From_Option,
    To_Option,
    Model_Option
};

constexpr support::Known_Option Backtest_Option_Table[] = {
    {"--csv", Csv_Option},
    {"--json", Json_Option},
    {"--store", Store_Option},
    {"--help", Help_Option},
    {"-h", Help_Option},
    {"--settings", Settings_Option, "FILE", true}, // one row each
    {"--from", From_Option, "DATE"},
    {"--to", To_Option, "DATE"},
    {"--model", Model_Option, "FILE"},
};

// "" when the words make sense, else what is wrong with them.
std::string Parse_Options(std::span<const std::string> words, Options& options) {
    using Kind = support::Command_Word::Kind;
    // Stops at the first problem, which leaves options filled only up to that word, so the caller
    // must not use them after a non-empty answer.
    for (const support::Command_Word& word :
         support::Read_Options(Backtest_Option_Table, words, support::Lone_Dash::Refused)) {
        // A problem's text is already the whole message. An operand's text is the user's own word,
        // so it goes through Shown_Token before being quoted.
        if (word.What == Kind::Problem) return word.Text;
        if (word.What == Kind::Operand)
            return "unexpected argument " + support::Shown_Token(word.Text);
        switch (word.Key) {
        case Csv_Option:
        case Json_Option:
            if (std::string problem = Choose_Output(
                    options.Format, word.Key == Csv_Option ? Output::Csv : Output::Json);
                !problem.empty())
                return problem;
            break;
        case Store_Option:
            options.Store = true;
            break;
        case Help_Option:
            options.Help = true;
            break;
        case Settings_Option:
            options.Settings_Files.push_back(word.Text);
            break;
        case Model_Option:
            options.Model.Option = word.Text;
            break;
        case From_Option:
        case To_Option: {
            // The two options differ only in the name an error gives and in the bound that is set,
            // so one flag picks both.
            const bool from = word.Key == From_Option;
            const std::optional<book::Day_Number> day = book::Day_From_Text(word.Text);
            if (!day) return Not_A_Date(from ? "--from" : "--to", word.Text);
            (from ? options.Days.From : options.Days.To) = day;
            break;
        }
        }
    }
    // Tested after the loop because the words come in any order, as in "--settings a --store
    // --settings b". The fitted beta goes to the file of settings[0] alone, so a second file would
    // leave the target unclear.
    if (options.Store && options.Settings_Files.size() > 1)
        return "--store takes at most one --settings FILE";
    return "";
}

// One settings row of the output, with what is needed to rate by it and to save it again.
struct Named_Settings {
    std::string Name;
    std::string Path; // where --store writes
    race::Rating_Settings Settings;
};

// On success all holds at least one entry, which the command relies on when it uses settings[0]:
// the settings in force, or one per --settings in the order given. The first file that fails ends
// the reading, and entries read before it stay in all.
storage::File_Result Read_Settings(const Options& options, std::vector<Named_Settings>& all) {
    if (options.Settings_Files.empty()) {
        Named_Settings in_force{"", storage::Rating_Settings_File(), {}};
        if (auto loaded = storage::Load_Rating_Settings(in_force.Path, in_force.Settings);
            !loaded.Ok())
            return loaded;
        // The name is made from the settings' contents, so it can be set only once they are
        // loaded.
        in_force.Name = backtest::Settings_Row_Name(in_force.Settings);
        all.push_back(std::move(in_force));
        return {};
    }
    for (const std::string& path : options.Settings_Files) {
        // The path as typed serves as both the row's name and the place --store writes to.
        Named_Settings named{path, path, {}};
        if (auto read = storage::Read_Rating_Settings_File(path, named.Settings); !read.Ok())
            return read;
        all.push_back(std::move(named));
    }
    return {};
}

// Each part brings its own leading blank, so the result can be put straight after a phrase: " from
// 2024-03-01 to 2024-03-31", or nothing when neither bound was given.
std::string Days_Words(const backtest::Backtest_Days& days) {
    std::string words;
    if (days.From) words += " from " + book::Day_Text(*days.From);
    if (days.To) words += " to " + book::Day_Text(*days.To);
    return words;
}

// What the model row counts, in words: a model has seen every race to its last day.
std::string Model_Words(const backtest::Selection_Figures& figures,
                        const backtest::Backtest_Model& model) {
    const std::string last = book::Day_Text(model.Trained_To);
    // With no race counted the row's figures have nothing behind them, so the words say that
    // instead of describing the row.
    if (figures.Races == 0)
        return "The form model was fitted on every race of the range (to " + last +
               "):\nno race of it is left to judge the model on.\n";
    return "The model row counts only the races after " + last +
           ", the last day the model\nwas fitted on.\n";
}

} // namespace

// Each step that can fail returns before anything is written to out, so a refused run leaves only
// a message on err. The one exception is --store, whose failure still lets the figures be printed.
int Backtest_Command(std::span<const std::string> words, std::FILE* out, std::FILE* err) {
    Options options;
    if (const std::string problem = Parse_Options(words, options); !problem.empty())
        return Usage_Error(err, Who, problem, Usage_Line);
    // Looked at only once the words have parsed, so a problem found among them is reported even
    // beside --help.
    if (options.Help)
        return Show_Text(out, err, Who, std::string(Usage_Line) + "\n" + Backtest_Usage);

    std::vector<Named_Settings> settings;
    if (const storage::File_Result read = Read_Settings(options, settings); !read.Ok()) {
        Say(err, Who, read.Error);
        return Refused;
    }
    std::optional<model::Form_Model> form_model;
    std::string model_path;
    if (const storage::File_Result read =
            model::Model_In_Force(options.Model, form_model, model_path);
        !read.Ok()) {
        Say(err, Who, read.Error);
        return Refused;
    }
    // Stays empty when no form model was loaded, and the run is then given no model to rank by.
    // The model's last training moment is turned into a day, the unit in which races are held
    // apart from its training.
    std::optional<backtest::Backtest_Model> ranking;
    if (form_model)
        ranking = backtest::Backtest_Model{form_model->Feature_Weights,
                                           book::Day_Of(form_model->Trained.To)};

    std::unique_ptr<book::Form_Book> book;
    if (const storage::File_Result opened =
            book::Form_Book::Open(storage::Form_Book_File(), book::Form_Book::Use::Read, book);
        !opened.Ok()) {
        Say(err, Who, opened.Error);
        return Refused;
    }

    // Kept in the same order as settings: the results come back by index, and backtest.Settings[k]
    // is paired with settings[k].Name below.
    std::vector<race::Rating_Settings> rated;
    for (const Named_Settings& named : settings) rated.push_back(named.Settings);
    backtest::Backtest backtest(rated.size());
    bool stopped = false;
    if (const storage::File_Result run =
            backtest::Run_Backtest(*book, rated, options.Days, backtest, stopped, {}, ranking);
        !run.Ok()) {
        Say(err, Who, run.Error);
        return Refused;
    }
    // Nothing was rated either because the book is empty or because the days leave no race, and
    // the two need different advice. With races held and --from 2030-01-01 the message ends "no
    // race in the form book from 2030-01-01".
    if (backtest.Races == 0) {
        std::int64_t held = 0;
        // Only for the wording: a count that fails reads as an empty book.
        (void)book->Race_Count(held);
        Say(err, Who,
            held == 0 ? support::Shown_Text(book->Path()) +
                            ": the form book holds no race yet: import results first"
                      : "no race in the form book" + Days_Words(options.Days));
        return Refused;
    }

    // The order here is the order of the output: the settings as given, the model if it ran, then
    // the two baselines. The trailing true sets the model's row apart from the others.
    std::vector<backtest::Backtest_Row> rows;
    for (std::size_t k = 0; k < settings.size(); ++k)
        rows.push_back({settings[k].Name, backtest.Settings[k]});
    if (backtest.Model)
        rows.push_back({std::string(backtest::Form_Model_Row_Name), *backtest.Model, true});
    rows.push_back({std::string(backtest::Favourite_Row_Name), backtest.Favourite});
    rows.push_back({std::string(backtest::Every_Runner_Row_Name), backtest.Every_Runner});
    // One fit serves the whole run. It is shown under the name of settings[0] and stored there,
    // however many settings were compared.
    const backtest::Tissue_Figures tissue = backtest.Tissue.Fit();

    // The output is gathered here and written at the very end, so that the --store step can still
    // add its line to the table.
    std::string text;
    switch (options.Format) {
    case Output::Csv:
        text = backtest::Backtest_Csv(rows);
        break;
    case Output::Json:
        text = backtest::Backtest_Json(rows, tissue);
        break;
    // Works on a copy of the rows, so the names are altered for the table alone; CSV and JSON are
    // given them as they were read.
    case Output::Table: {
        // For a person: the names as a terminal may show them.
        std::vector<backtest::Backtest_Row> shown = rows;
        for (backtest::Backtest_Row& row : shown) row.Name = support::Shown_Text(row.Name);
        text = backtest::Backtest_Table(shown) + "\n" +
               backtest::Tissue_Words(tissue, support::Shown_Text(settings[0].Name));
        // Reading *ranking relies on backtest.Model being set only when the run was given a
        // ranking.
        if (backtest.Model) text += Model_Words(*backtest.Model, *ranking);
        break;
    }
    }

    int status = Done;
    if (options.Store) {
        // Without a race to fit to, beta rests on nothing, so the settings file is left as it is.
        // The figures are still printed, but the exit code is 1.
        if (tissue.Races == 0) {
            Say(err, Who, "no race with one winner to fit the tissue to: nothing stored");
            status = Refused;
        } else {
            // Starts from the full settings that were read and changes only the beta, so saving
            // keeps the other values of the file.
            race::Rating_Settings with_tissue = settings[0].Settings;
            with_tissue.Tissue_Beta = backtest::Beta_As_Stored(tissue.Beta);
            const storage::File_Result saved =
                storage::Save_Rating_Settings(settings[0].Path, with_tissue);
            if (!saved.Ok()) {
                Say(err, Who, saved.Error);
                status = Refused;
            } else if (options.Format == Output::Table) {
                // Added to the table only, since an extra line would break the CSV or JSON for a
                // program reading it. The number shown is the beta as stored, to four decimals,
                // not the raw fit.
                text += "tissue_beta " + backtest::Fixed(*with_tissue.Tissue_Beta, 4) +
                        " stored in " + support::Shown_Text(settings[0].Path) + "\n";
            }
        }
    }
    // A failed write outranks the status so far, even a refused --store. Settings saved above stay
    // saved in that case.
    Command_Output output(out);
    output.Write(text);
    if (!output.Finish(err, Who)) return Exit_Write_Failed;
    return status;
}

} // namespace commands
