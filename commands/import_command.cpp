// furlonix import: the options, the files read before the book is touched, and the line
// printed per file. The CSV rules and the book are book/'s.
#include "commands/import_command.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/form_book.hpp"
#include "book/race_csv.hpp"
#include "commands/command_output.hpp"
#include "storage/file_places.hpp"
#include "support/option_reader.hpp"
#include "support/shown_text.hpp"
#include "support/strings.hpp"

namespace commands {

namespace {

// Turns the words after "import" into a list of files and one set of CSV options, then takes the
// files in the order given. Each is parsed whole by Load_Race_Csv, its messages go to err, and its
// races go to Store_Races, after which one line of counts is written to out. The words are checked
// in full first, so a usage error leaves every file unread. One book object, opened at the first
// file that is not refused, serves the rest of the run.
constexpr std::string_view Import_Who = "furlonix import";
constexpr std::string_view Import_Usage_Line =
    "Usage: furlonix import [--skip-bad] [--encoding NAME] FILE.csv...";
// Shown for --help, while Import_Usage_Line follows a usage error; the two repeat the same first
// line, so a new option has to be added to both.
constexpr std::string_view Import_Usage =
    R"(Usage: furlonix import [--skip-bad] [--encoding NAME] FILE.csv...

Reads results (CSV, one row per runner, a header row naming the columns) into
the form book. Each file is one transaction: a file with any bad row is refused
whole, every problem named by its row and column (the first 50), and the others
are still imported. A race already in the book (the same date, course and time)
is replaced, so importing a file twice changes nothing. Prints, per file, the
races, runs and horses it added. FILE - reads standard input.

  --skip-bad       import every race without a problem, and name each race
                   left out with its problems (a row whose date, course or
                   time is bad still refuses the file whole)
  --encoding NAME  the files are in that encoding, any name iconv knows
                   (windows-1252, latin1, utf-16); the default is UTF-8
  --help           show this help and exit

The columns, the book's tables and an example query: man furlonix, or the
manual's chapter on the form book.

Exit codes: 0 every file imported; 1 some file refused or, with --skip-bad,
some race left out (each named on stderr, the others still imported); 64 a
usage error.
)";

// Parse_Options takes any key it does not test for as help, so a new key needs its own branch
// there.
enum Import_Option { Help_Option, Skip_Bad_Option, Encoding_Option };

constexpr support::Known_Option Import_Option_Table[] = {
    {"--help", Help_Option},
    {"-h", Help_Option},
    {"--skip-bad", Skip_Bad_Option},
    {"--encoding", Encoding_Option, "NAME"},
};

// Csv is complete before the first file is opened, so the options hold for every file, wherever
// they stood among the words.
struct Import_Options {
    std::vector<std::string> Files;
    book::Csv_Options Csv;
    bool Help = false;
};

// "" when the words make sense, else what is wrong with them.
std::string Parse_Options(std::span<const std::string> words, Import_Options& options) {
    using Kind = support::Command_Word::Kind;
    bool encoding_given = false; // an empty NAME names no encoding, not UTF-8
    // Lone_Dash::Operand lets "-" through as a file name, which stands for standard input.
    for (const support::Command_Word& word :
         support::Read_Options(Import_Option_Table, words, support::Lone_Dash::Operand)) {
        // The first problem ends the reading, even when --help came before it.
        if (word.What == Kind::Problem) return word.Text;
        if (word.What == Kind::Operand) {
            options.Files.push_back(word.Text);
        } else if (word.Key == Skip_Bad_Option) {
            options.Csv.Skip_Bad = true;
        } else if (word.Key == Encoding_Option) {
            // A repeated --encoding overwrites the earlier one, so only the last name is checked
            // below.
            options.Csv.Encoding = word.Text;
            encoding_given = true;
        } else {
            options.Help = true;
        }
    }
    // Checked after the loop so that --help, before or after a bad encoding name, still shows the
    // help.
    if (!options.Help && encoding_given && !book::Encoding_Known(options.Csv.Encoding))
        return Unknown_Encoding(options.Csv.Encoding);
    return "";
}

} // namespace

int Import_Command(std::span<const std::string> words, std::FILE* out, std::FILE* err) {
    Import_Options options;
    if (const std::string problem = Parse_Options(words, options); !problem.empty())
        return Usage_Error(err, Import_Who, problem, Import_Usage_Line);
    if (options.Help) return Show_Text(out, err, Import_Who, Import_Usage);
    if (options.Files.empty())
        return Usage_Error(err, Import_Who, "no FILE.csv given", Import_Usage_Line);
    Command_Output output(out);

    // The files are read before the book is touched, so that a wrong name never makes one.
    std::unique_ptr<book::Form_Book> book;
    // Never set back to 0: if the second of three files is refused, the third is still imported
    // and the exit code is 1.
    int status = 0;
    for (const std::string& file : options.Files) {
        const book::Csv_Reading read = book::Load_Race_Csv(file, options.Csv);
        for (const std::string& message : read.Messages) Say(err, Import_Who, message);
        // Messages do not always mean refusal: with --skip-bad a file can have races left out and
        // the others stored, which prints its line and still exits 1.
        if (!read.Messages.empty()) status = Exit_Refused_File;
        if (read.Refused) continue;
        if (!book) {
            // A larger page cache than the screen's: a season's import touches every index.
            storage::File_Result opened = book::Form_Book::Open(
                storage::Form_Book_File(), book::Form_Book::Use::Write, book, 32 * 1024);
            if (!opened.Ok()) {
                Say(err, Import_Who, opened.Error);
                // Returning without output.Finish loses nothing: the book is opened before the
                // first line is written.
                return Exit_Refused_File;
            }
        }
        // Fresh for each file, so the line printed counts that file alone.
        book::Store_Counts counts;
        if (storage::File_Result stored = book->Store_Races(read.Races, counts); !stored.Ok()) {
            Say(err, Import_Who, stored.Error);
            // Unlike a book that will not open, a failed store costs only this file; the loop goes
            // on with the same book.
            status = Exit_Refused_File;
            continue;
        }
        output.Write(support::Shown_Text(book::Csv_File_Name(file)) + ": " +
                     support::Count_Text(counts.Races, "race", "races") + " (" +
                     std::to_string(counts.Replaced) + " replaced), " +
                     support::Count_Text(counts.Runs, "run", "runs") + ", " +
                     support::Count_Text(counts.New_Horses, "horse", "horses") +
                     " new to the book\n");
    }
    // A failed write outranks a refused file in the exit code, and does not undo what was already
    // stored.
    return output.Finish(err, Import_Who) ? status : Exit_Write_Failed;
}

} // namespace commands
