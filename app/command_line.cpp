// Reading the command line. Only the first argument can be the monochrome m, as it always
// was; so a race file named m is given as ./m or after "--".
#include "app/command_line.hpp"

#include <array>
#include <string_view>

#include "support/option_reader.hpp"
#include "support/strings.hpp"

namespace app {

// The first line of Usage_Text repeats this, so the two change together.
const char* const Usage_Line = "Usage: furlonix [M] [--] [RACE_FILE]";

// A raw string: its line breaks and spaces are printed as they stand here, and the text starts
// right after the bracket so that no empty line comes first. The commands it lists are those of
// Command_Names below, and nothing but care keeps the two in step.
const char* const Usage_Text = R"(Usage: furlonix [M] [--] [RACE_FILE]
       furlonix rate [--csv|--json] [--settings FILE] PATH...
       furlonix backtest [--settings FILE]... [--from DATE] [--to DATE] [--store]
                         [--csv|--json]
       furlonix fit [--from DATE] [--to DATE] [--test-from DATE] [--store]
                    [--model FILE] [--csv|--json]
       furlonix import [--skip-bad] [--encoding NAME] FILE.csv...
       furlonix card [--to FOLDER] [--replace] [--encoding NAME] FILE.csv...
       furlonix book [--csv] HORSE...
       furlonix -h | --help | --version

Rates the runners of one horse race from their recent form and shows the two
top-rated horses, then (Enter) the whole field in order with how each rating was
made. Needs a terminal of at least 80 x 25.

  M, m          the monochrome scheme: black, grey and white screens, the menu
                bar still yellow on blue (the first argument only)
  RACE_FILE     start with this race loaded (a file that Save race details wrote)
  --            end of the options: what follows is a file name, even m or rate
  -h, --help    show this help and exit
  --version     show the version and exit

  rate          rate race files without the screen, as a table, --csv or --json;
                PATH is a race file, a folder of them or - (furlonix rate --help)
  backtest      how the top-rated horse did over the form book's races, beside
                the favourite and every runner (furlonix backtest --help)
  fit           the form model, a chance for every runner learnt from the form
                book, and how it does on races it was not fitted on
                (furlonix fit --help)
  import        results (CSV) into the form book (furlonix import --help)
  card          a racecard (CSV) into race files, each runner's form filled
                from the form book (furlonix card --help)
  book          a horse's runs in the form book (furlonix book --help)

Files:
  saved races   $FURLONIX_RACES, else $XDG_DATA_HOME/furlonix/races
                (default ~/.local/share/furlonix/races)
  last race     $XDG_STATE_HOME/furlonix/last-race.json
                (default ~/.local/state/furlonix/), kept after every entry screen
                and offered first by Load race details while it is not saved;
                last-race-2.json and on for more instances running at once
  rating        $FURLONIX_RATING, else $XDG_CONFIG_HOME/furlonix/rating.json
                (default ~/.config/furlonix/), the numbers Configure sets
  form book     $FURLONIX_FORMBOOK, else $XDG_DATA_HOME/furlonix/formbook.sqlite
                (default ~/.local/share/furlonix/), made by the first import

Environment:
  NO_COLOR      when set and not empty, everything is black, grey and white
  COLORTERM     truecolor or 24bit shows the exact PC colours
  FURLONIX_RACES, XDG_DATA_HOME, XDG_STATE_HOME, FURLONIX_RATING,
  XDG_CONFIG_HOME, FURLONIX_FORMBOOK  where the files live (above)

Keys: arrows, Home, End, PgUp, PgDn, Tab, Shift-Tab, Enter, Esc, F10 (finish a
form or the runner list), Ins, Del, Backspace, Alt-E (erase a form), Alt-D
(delete a field), Alt-R (the default rating, in Configure), Alt-B (back-test
the numbers on Configure's form over the form book). A letter picks the menu
entry or runner it starts with. The mouse moves through menus and lists
like the arrow keys; the left button is Enter, the right button Esc. Ctrl-Z
suspends the program (fg brings it back); Ctrl-C does nothing, so a stray one
never ends a half-typed race.

Exit codes: 0 normal end; 1 the race file was refused or the output could not
be written (the reason on stderr); 2 not started in a terminal; 10 field set-up
error; 12 menu definition error; 64 a usage error (an unknown option, more than
one race file).

The whole manual: Info > Manual in the program, or man furlonix.
)";

namespace {

// The commands, each named by the first argument.
struct Command_Name {
    // Compared letter for letter, so "Rate" is not the command, while the monochrome letter is
    // taken in either case.
    std::string_view Name;
    Command What;
};
// The 6 must match the rows. One row too many does not compile, but one too few leaves an entry
// with an empty name, which an empty first argument would then match.
constexpr std::array<Command_Name, 6> Command_Names = {{
    {"rate", Command::Rate},
    {"backtest", Command::Backtest},
    {"fit", Command::Fit},
    {"import", Command::Import},
    {"card", Command::Card},
    {"book", Command::Book},
}};

// Each key is a Command value as an int, which Read_Command_Line casts back. Both spellings of
// help share one key, so they need no case of their own there.
constexpr support::Known_Option Program_Options[] = {
    {"--help", static_cast<int>(Command::Help)},
    {"-h", static_cast<int>(Command::Help)},
    {"--version", static_cast<int>(Command::Version)},
};

// Builds an answer from a fresh Command_Line, so Mono and Race_File go back to their defaults:
// after "m --help" the result says Help and no longer holds the m.
Command_Line Asking(Command what, std::string problem) {
    Command_Line line;
    line.What = what;
    line.Problem = std::move(problem);
    return line;
}

} // namespace

// The order of the steps decides what a word means: a command name first, then the monochrome
// letter, then options and file names. With "-- rate" the first word is "--", which is no command,
// so rate is read as a race file.
Command_Line Read_Command_Line(std::span<const std::string> arguments) {
    // Only the first word is compared, so "m rate" is the monochrome scheme with a race file named
    // rate. The words after a command are not looked at here, and even a --help among them is left
    // to that command.
    for (const Command_Name& command : Command_Names)
        if (!arguments.empty() && arguments[0] == command.Name) return Asking(command.What, "");
    Command_Line line;
    std::size_t first = 0;
    if (!arguments.empty() && support::Upper_Case(arguments[0]) == "M") {
        line.Mono = true;
        // Steps over the letter, which would otherwise be taken as the race file. With no
        // arguments it stays 0, and the subspan below is simply empty.
        first = 1;
    }
    std::string problem; // the first; a later --help or --version still wins over it
    using Kind = support::Command_Word::Kind;
    for (const support::Command_Word& word : support::Read_Options(
             Program_Options, arguments.subspan(first), support::Lone_Dash::Refused)) {
        switch (word.What) {
        case Kind::Option:
            // Returning from inside the loop drops any problem noted so far: "a.json b.json
            // --help" shows the help, though the second file had already set one.
            return Asking(static_cast<Command>(word.Key), "");
        case Kind::Problem:
            // Later problems are passed over, so the user is told of the leftmost one.
            if (problem.empty()) problem = word.Text;
            break;
        case Kind::Operand:
            // An empty Race_File is what marks that no name has been taken yet, so there is no
            // separate flag to keep in step with it.
            if (line.Race_File.empty()) {
                line.Race_File = word.Text;
            } else if (problem.empty()) {
                // The first name stays in Race_File, but it does not reach the caller, as the
                // usage error is built afresh.
                problem = "more than one race file";
            }
            break;
        }
    }
    // Tested only once every word has been read, since returning at the first problem would hide a
    // --help that follows it.
    if (!problem.empty()) return Asking(Command::Usage_Error, problem);
    // What is still Run here, the default of Command_Line, with Mono and Race_File as the words
    // set them.
    return line;
}

} // namespace app
