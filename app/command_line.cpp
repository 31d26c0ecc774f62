// Reading the command line. Only the first argument can be the monochrome m, as it always
// was; so a race file named m is given as ./m or after "--".
#include "app/command_line.hpp"

#include "support/shown_text.hpp"
#include "support/strings.hpp"

namespace app {

// The header's extern declaration gives this constant and the next external linkage; a
// namespace-scope const without it would be private to this source file.
const char* const Usage_Line = "Usage: furlonix [M] [--] [RACE_FILE]";

// A raw string, printed exactly as laid out: the text starts right after the opening parenthesis
// so that no blank line comes first, and a closing parenthesis followed by a double quote anywhere
// inside would end it early. Its first line repeats Usage_Line by hand, so change the two
// together.
const char* const Usage_Text = R"(Usage: furlonix [M] [--] [RACE_FILE]
       furlonix rate [--csv|--json] [--settings FILE] PATH...
       furlonix backtest [--settings FILE]... [--from DATE] [--to DATE] [--store]
                         [--csv|--json]
       furlonix import FILE.csv...
       furlonix card [--to FOLDER] FILE.csv...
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

// Starts from a fresh Command_Line, so whatever the caller had read so far is dropped: "m a b"
// ends as a usage error with Mono false and Race_File empty.
Command_Line Asking(Command what, std::string problem) {
    Command_Line line;
    line.What = what;
    line.Problem = std::move(problem);
    return line;
}

} // namespace

// Reads in three passes, and their order decides what wins: a command name in first place, then
// help or version anywhere before "--", then the optional m and the race file.
Command_Line Read_Command_Line(std::span<const std::string> arguments) {
    Command_Line line;
    // Command names are matched exactly and in first place only: "Rate" or "m rate" makes the word
    // a race file. Returning here, before the help scan, leaves "rate --help" to the command
    // itself.
    if (!arguments.empty() && arguments[0] == "rate") return Asking(Command::Rate, "");
    if (!arguments.empty() && arguments[0] == "backtest") return Asking(Command::Backtest, "");
    if (!arguments.empty() && arguments[0] == "import") return Asking(Command::Import, "");
    if (!arguments.empty() && arguments[0] == "card") return Asking(Command::Card, "");
    if (!arguments.empty() && arguments[0] == "book") return Asking(Command::Book, "");
    // Scanned ahead of the main loop so that help wins over errors: "--bogus --help" shows the
    // help, not the unknown option. Of help and version, the one given first wins.
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") return Asking(Command::Help, "");
        if (argument == "--version") return Asking(Command::Version, "");
    }
    std::size_t next = 0;
    // Looks at the first word alone, so in "-- m" the m stays a file name, while "m -- m" is
    // monochrome with a race file named m.
    if (!arguments.empty() && support::Upper_Case(arguments[0]) == "M") {
        line.Mono = true;
        next = 1;
    }
    bool options_over = false;
    for (; next < arguments.size(); ++next) {
        const std::string& argument = arguments[next];
        // Just the first "--" is swallowed; with options_over set, a second one falls through and
        // is taken as a file name.
        if (!options_over && argument == "--") {
            options_over = true;
            continue;
        }
        // A lone "-" lands here too, as an unknown option. The word goes through Shown_Token
        // because Problem is printed as it stands.
        if (!options_over && argument.starts_with("-"))
            return Asking(Command::Usage_Error, "unknown option " + support::Shown_Token(argument));
        if (!line.Race_File.empty()) return Asking(Command::Usage_Error, "more than one race file");
        line.Race_File = argument;
    }
    // With no arguments at all, the defaults come back: Run, in colour, with no race loaded.
    return line;
}

} // namespace app
