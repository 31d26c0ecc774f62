// furlonix fit: the options, the checks made before the book is read (the dates, the
// settings in force, the model file --store would replace), the fit (backtest/'s), its
// outputs and --store.
#include "commands/fit_command.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backtest/model_fit.hpp"
#include "backtest/model_fit_text.hpp"
#include "book/form_book.hpp"
#include "commands/command_output.hpp"
#include "model/model_file.hpp"
#include "model/model_in_force.hpp"
#include "storage/file_places.hpp"
#include "storage/rating_settings_file.hpp"
#include "support/option_reader.hpp"
#include "support/shown_text.hpp"
#include "support/strings.hpp"

namespace commands {

namespace {

// Fits the form model over a range of the form book, prints how it did and, with --store, writes
// the model to a file. Parse_Options fills Options, whose days go into a Fit_Request; the
// Model_Fit that comes back supplies the figures, the refusal wording and the model to store.
// Fit_Command loads the settings and checks the place to store before it opens the book, so a bad
// file is refused before the work of fitting. The model is written before the figures are printed,
// because the printed text tells where it went.
constexpr int Done = 0;
constexpr int Refused = 1;

constexpr std::string_view Who = "furlonix fit";
constexpr std::string_view Usage_Line =
    "Usage: furlonix fit [--from DATE] [--to DATE] [--test-from DATE] [--store] "
    "[--model FILE] [--csv|--json]";

// Fit_Command puts Usage_Line and a line end before this text, so the line break it opens with
// becomes the blank line under the usage line.
constexpr const char* Fit_Usage = R"(
Fits the form model, a chance of winning for every runner, on the form book's
races from the form each runner had before the race's day, and shows how it did
on the later races it was not fitted on (the held-out races) beside the rating
(its chance the tissue), the starting-price favourite and every runner. Only the
held-out figures are honest: on the races it was fitted on, any model looks
better than it is.

  races          held-out races counted (the favourite: those where some runner
                 had a starting price)
  strike_rate    stakes on winners per unit staked, a joint pick sharing
  roi            profit per unit bet at the starting prices
  ll_races       the races with one winner its chance is scored on
  log_loss       the mean -ln(the winner's chance) over those
  pseudo_r2      1 - log_loss / that of equal chances

Then the training and held-out days, the lambda chosen on the training races and
the five features of the largest effect.

  --from DATE       the first day fitted, YYYY-MM-DD (the races before it still
                    give the form)
  --to DATE         the last day fitted, YYYY-MM-DD
  --test-from DATE  the first held-out day; by default the day from which the
                    last quarter of the range's races is run
  --store           then fit every race of the range with the same lambda and
                    keep it as the form model in force: rate shows its chances,
                    backtest its figures on the races after the last one fitted
  --model FILE      with --store: write the model to FILE instead
  --csv             the table alone, a header row and a row each
  --json            a line per row, then a line with the fit
  --help            show this help and exit

Exit codes: 0 done; 1 no form book, too few races to fit (200 training races
with one winner), no held-out race or none to choose lambda on, a settings or
model file refused, or --store could not write; 64 a usage error.
)";

// What Parse_Options found. Once it has returned "", Model_File is set only together with Store,
// and Test_From, where given, lies within whichever ends of Days were given. An end left unset
// leaves the range open on that side.
struct Options {
    Output Format = Output::Table;
    backtest::Backtest_Days Days;
    std::optional<book::Day_Number> Test_From;
    bool Store = false;
    std::optional<std::string> Model_File;
    bool Help = false;
};

enum Fit_Option {
    Csv_Option,
    Json_Option,
    Store_Option,
    Help_Option,
    Model_Option,
    From_Option,
    To_Option,
    Test_From_Option
};

// An entry with a third field takes a value, which arrives as word.Text; the field is the name the
// value has in the usage text.
constexpr support::Known_Option Fit_Option_Table[] = {
    {"--csv", Csv_Option},
    {"--json", Json_Option},
    {"--store", Store_Option},
    {"--help", Help_Option},
    {"-h", Help_Option},
    {"--model", Model_Option, "FILE"},
    {"--from", From_Option, "DATE"},
    {"--to", To_Option, "DATE"},
    {"--test-from", Test_From_Option, "DATE"},
};

// "" when the words make sense, else what is wrong with them.
std::string Parse_Options(std::span<const std::string> words, Options& options) {
    using Kind = support::Command_Word::Kind;
    for (const support::Command_Word& word :
         support::Read_Options(Fit_Option_Table, words, support::Lone_Dash::Refused)) {
        if (word.What == Kind::Problem) return word.Text;
        // The command takes options alone, so any operand is a usage error.
        if (word.What == Kind::Operand)
            return "unexpected argument " + support::Shown_Token(word.Text);
        switch (word.Key) {
        case Csv_Option:
        case Json_Option:
            // Format is still Table until one of the two is met; Choose_Output refuses the second
            // only when it differs from the first.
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
        case Model_Option:
            options.Model_File = word.Text;
            break;
        case From_Option:
        case To_Option:
        case Test_From_Option: {
            const std::optional<book::Day_Number> day = book::Day_From_Text(word.Text);
            // The three date options share one branch: the key picks the name for the message here
            // and the field to fill below.
            const std::string_view name = word.Key == From_Option ? "--from"
                                          : word.Key == To_Option ? "--to"
                                                                  : "--test-from";
            // The conditional below names one of three fields, and the assignment goes into that
            // field. An option given twice keeps the later date.
            if (!day) return Not_A_Date(name, word.Text);
            (word.Key == From_Option ? options.Days.From
             : word.Key == To_Option ? options.Days.To
                                     : options.Test_From) = day;
            break;
        }
        }
    }
    // The comparisons wait until the words are all read, so the order of the options does not
    // matter. Both ends are allowed: a first held-out day equal to --from or --to passes, one a
    // day outside is refused.
    if (options.Test_From && options.Days.From && *options.Test_From < *options.Days.From)
        return "--test-from " + book::Day_Text(*options.Test_From) + " is before --from " +
               book::Day_Text(*options.Days.From) + ": the held-out races lie within the range";
    if (options.Test_From && options.Days.To && *options.Test_From > *options.Days.To)
        return "--test-from " + book::Day_Text(*options.Test_From) + " is after --to " +
               book::Day_Text(*options.Days.To) + ": the held-out races lie within the range";
    // Without --store nothing is written, so FILE would be dropped in silence; the command refuses
    // instead.
    if (options.Model_File && !options.Store)
        return "--model FILE is where --store writes the model: give --store too";
    // The word that stands for no model elsewhere must not become the name of a file to write.
    if (options.Model_File && *options.Model_File == model::No_Model_Option)
        return "--store needs a model file: --model none stores nothing";
    return "";
}

// Each part starts with its own blank, so the result can be joined straight to a phrase; with
// neither day given it is "" and the phrase stands alone.
std::string Range_Words(const backtest::Backtest_Days& days) {
    std::string words;
    if (days.From) words += " from " + book::Day_Text(*days.From);
    if (days.To) words += " to " + book::Day_Text(*days.To);
    return words;
}

std::string Races(std::int64_t count) {
    return support::Count_Text(count, "race", "races", ',');
}

// Why the range could not be fitted, with the counts that show it.
std::string Refusal_Words(const backtest::Model_Fit& fit, const Options& options) {
    using backtest::Fit_Refusal;
    // None and No_Race fall through to the empty text at the end: Fit_Command handles both before
    // it asks for these words.
    switch (fit.Refusal) {
    case Fit_Refusal::None:
    case Fit_Refusal::No_Race:
        break;
    case Fit_Refusal::Too_Few_Training_Races: {
        // Two counts are shown because the minimum applies to races with one winner, not to all
        // training races: a range can hold enough races and still be refused.
        std::string words = "too few races to fit: " + std::to_string(fit.One_Winner_Training) +
                            " training races with one winner (of " + Races(fit.Training.Races);
        // With no training race there are no first and last days to name, so the dates are left
        // out.
        if (fit.Training.Races > 0)
            words += " from " + book::Day_Text(fit.Training.From) + " to " +
                     book::Day_Text(fit.Training.To);
        return words + "); a fit needs at least " + std::to_string(model::Fewest_Training_Races);
    }
    case Fit_Refusal::No_Held_Out_Race:
        // A day the user chose and a day sought by the fit fail for different reasons. With
        // --test-from, the range ends before that day. Without it, no day has enough races before
        // it: if all 100 races fall on one day, none is earlier, where 75 would be needed.
        if (options.Test_From)
            return "no held-out race: none of the range's " + Races(fit.Range.Races) +
                   " (the last on " + book::Day_Text(fit.Range.To) + ") is on or after " +
                   book::Day_Text(*options.Test_From);
        return "no held-out race: no day of the range's " + Races(fit.Range.Races) +
               " has three quarters of them on earlier days (--test-from DATE chooses one)";
    case Fit_Refusal::No_Lambda_Races:
        // The same kind of split, made within the training races: the later part scores lambda and
        // needs at least one race with a single winner.
        return "no race to score lambda on: no day of the " + Races(fit.Training.Races) +
               " of training has four fifths of them on earlier days and a race with one "
               "winner from it on";
    }
    return "";
}

// The place --store writes to, checked before anything is fitted: a file there that is not
// a model that reads is named and left alone, rather than replaced by a fit it never asked
// for.
storage::File_Result Store_Place(const Options& options, std::string& path) {
    // Filled only because the call asks for it; the model read is dropped, and what counts is
    // whether the reading succeeds.
    std::optional<model::Form_Model> in_force;
    // Without --model the lookup also sets path to the place of the model in force, where the new
    // one will be written.
    if (!options.Model_File) return model::Model_In_Force({}, in_force, path);
    path = *options.Model_File;
    std::error_code error;
    // A new file needs no check. symlink_status looks at the link itself, so a link whose target
    // is gone still counts as present and goes on to the check below; the error_code form reports
    // a failed lookup without throwing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return {};
    return model::Model_In_Force({options.Model_File}, in_force, path);
}

} // namespace

int Fit_Command(std::span<const std::string> words, std::FILE* out, std::FILE* err) {
    Options options;
    if (const std::string problem = Parse_Options(words, options); !problem.empty())
        return Usage_Error(err, Who, problem, Usage_Line);
    if (options.Help) return Show_Text(out, err, Who, std::string(Usage_Line) + "\n" + Fit_Usage);

    // Settings starts empty and is filled by the load just below. The further fit on every race of
    // the range is asked for only with --store, which writes its result.
    backtest::Fit_Request request{.Days = options.Days,
                                  .Test_From = options.Test_From,
                                  .Settings = {},
                                  .Fit_Every_Race = options.Store};
    if (const storage::File_Result loaded =
            storage::Load_Rating_Settings(storage::Rating_Settings_File(), request.Settings);
        !loaded.Ok()) {
        Say(err, Who, loaded.Error);
        return Refused;
    }
    // Stays empty without --store, and is read again only under the same condition.
    std::string model_path;
    if (options.Store) {
        if (const storage::File_Result place = Store_Place(options, model_path); !place.Ok()) {
            Say(err, Who, place.Error);
            return Refused;
        }
    }
    std::unique_ptr<book::Form_Book> book;
    if (const storage::File_Result opened =
            book::Form_Book::Open(storage::Form_Book_File(), book::Form_Book::Use::Read, book);
        !opened.Ok()) {
        Say(err, Who, opened.Error);
        return Refused;
    }

    backtest::Model_Fit fit;
    // Two kinds of failure come back: a failed File_Result carries its own message, while a fit
    // that ran but could not be made says why in fit.Refusal, worded below.
    if (const storage::File_Result done = backtest::Fit_Model(*book, request, fit); !done.Ok()) {
        Say(err, Who, done.Error);
        return Refused;
    }
    if (fit.Refusal == backtest::Fit_Refusal::No_Race) {
        // Tells an empty book from a range that misses its races: with 0 held the user is told to
        // import results, otherwise the range asked for is named.
        std::int64_t held = 0;
        // Only for the wording: a count that fails reads as an empty book.
        (void)book->Race_Count(held);
        Say(err, Who,
            held == 0 ? support::Shown_Text(book->Path()) +
                            ": the form book holds no race yet: import results first"
                      : "no race in the form book" + Range_Words(options.Days));
        return Refused;
    }
    if (fit.Refusal != backtest::Fit_Refusal::None) {
        Say(err, Who, Refusal_Words(fit, options));
        return Refused;
    }

    std::string text;
    switch (options.Format) {
    case Output::Csv:
        text = backtest::Fit_Csv(fit.Rows);
        break;
    case Output::Json:
        text = backtest::Fit_Json(fit.Rows, fit);
        break;
    case Output::Table:
        text = backtest::Fit_Table(fit.Rows) + "\n" + backtest::Fit_Words(fit);
        break;
    }

    // A model that cannot be written does not hold back the figures: they are still printed, and
    // the exit code becomes 1.
    int status = Done;
    if (options.Store) {
        if (const storage::File_Result saved =
                model::Write_Model_File(model_path, backtest::Stored_Model(fit));
            !saved.Ok()) {
            Say(err, Who, saved.Error);
            status = Refused;
        } else if (options.Format == Output::Table) {
            // Added to the table alone; in CSV or JSON this sentence would break the format for a
            // program reading it.
            text += "Stored in " + support::Shown_Text(model_path) +
                    ": the model fitted with that lambda\non every race of the range, " +
                    Races(fit.Range.Races) + " from " + book::Day_Text(fit.Range.From) + " to " +
                    book::Day_Text(fit.Range.To) + ".\n";
        }
    }
    Command_Output output(out);
    output.Write(text);
    // A failed write of the figures outranks the status from storing. The model file may already
    // have been replaced by then.
    if (!output.Finish(err, Who)) return Exit_Write_Failed;
    return status;
}

} // namespace commands
