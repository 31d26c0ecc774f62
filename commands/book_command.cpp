// furlonix book: the options and a horse's runs as a table for a person or as CSV. The
// book and how it matches a horse's name are book/'s.
#include "commands/book_command.hpp"

#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/form_book.hpp"
#include "book/form_on_date.hpp"
#include "commands/command_output.hpp"
#include "storage/file_places.hpp"
#include "support/cp437_text.hpp"
#include "support/csv_field.hpp"
#include "support/option_reader.hpp"
#include "support/shown_text.hpp"

namespace commands {

namespace {

// Prints the runs of the named horses from the form book, as an aligned table or as CSV.
// Parse_Options turns the words into Book_Options; Book_Command then opens the book for reading,
// looks the horses up in the order given and gathers the answer in one string, written at the end.
// Cp437_Name takes a typed name into the book's CP437 for the lookup, and Utf8 brings the book's
// texts back. Table cells also pass through Shown, by way of Padded, while CSV fields go to
// Append_Csv_Field without it.
constexpr std::string_view Book_Who = "furlonix book";
constexpr std::string_view Book_Usage_Line = "Usage: furlonix book [--csv] HORSE...";
constexpr std::string_view Book_Usage = R"(Usage: furlonix book [--csv] HORSE...

Prints a horse's runs in the form book, the most recent first: date, course,
time, type, going, distance, value, runners, finish (- for one that did not
finish) and the starting price as decimal odds. A horse is found without
regard to case, marks on letters and repeated blanks.

  --csv            one row per run with a header row, for a spreadsheet
                   (finish 0 for one that did not finish)
  --help           show this help and exit

Exit codes: 0 every horse printed; 1 some horse not in the book (each named on
stderr, the others still printed); 64 a usage error.
)";

// The keys Parse_Options compares with word.Key. Its last branch takes any key but Csv_Option for
// help, so an option added here needs a branch of its own there.
enum Book_Option { Help_Option, Csv_Option };

constexpr support::Known_Option Book_Option_Table[] = {
    {"--help", Help_Option},
    {"-h", Help_Option},
    {"--csv", Csv_Option},
};

struct Book_Options {
    std::vector<std::string> Horses;
    bool Csv = false;
    bool Help = false;
};

// "" when the words make sense, else what is wrong with them.
std::string Parse_Options(std::span<const std::string> words, Book_Options& options) {
    using Kind = support::Command_Word::Kind;
    for (const support::Command_Word& word :
         support::Read_Options(Book_Option_Table, words, support::Lone_Dash::Operand)) {
        if (word.What == Kind::Problem) return word.Text;
        if (word.What == Kind::Operand) {
            options.Horses.push_back(word.Text);
        } else if (word.Key == Csv_Option) {
            options.Csv = true;
        } else {
            options.Help = true;
        }
    }
    return "";
}

// Outside texts (a horse as the command line names it, a name of the book) as a person's
// terminal may show them.
std::string Shown(std::string_view text) {
    return support::Shown_Text(text);
}

std::string Utf8(std::string_view cp437) {
    return support::Utf8_From_Cp437(cp437);
}

// A name from the command line as the book's CP437.
std::string Cp437_Name(std::string_view utf8) {
    return support::Cp437_Plain_From_Utf8(utf8).Text;
}

// With shortest, the fewest digits that read back as the same double (3.5 stays 3.5); without it
// two decimals (3.50). The shortest form of a double fits well within 32 characters, and to_chars
// writes no closing zero, so the string is built from both ends.
std::string Decimal_Odds(double odds, bool shortest) {
    char text[32];
    if (shortest) {
        const auto end = std::to_chars(text, text + sizeof text, odds).ptr;
        return std::string(text, end);
    }
    std::snprintf(text, sizeof text, "%.2f", odds);
    return text;
}

// A CP437 text as a person's terminal shows it (UTF-8, a backslash doubled), cut to width
// characters of the book and filled with blanks to width characters shown.
std::string Padded(std::string_view cp437, std::size_t width, bool right) {
    // The cut comes before the conversion because a CP437 character is one byte; cutting the UTF-8
    // text could split a character.
    const std::string text = Shown(Utf8(cp437.substr(0, width)));
    const std::size_t shown = support::Utf8_Characters(text);
    // A doubled backslash can make the text longer than width: five characters with one backslash
    // show as six. The comparison keeps the unsigned subtraction from wrapping round to a huge
    // fill.
    const std::string fill(width > shown ? width - shown : 0, ' ');
    return right ? fill + text : text + fill;
}

} // namespace

int Book_Command(std::span<const std::string> words, std::FILE* out, std::FILE* err) {
    Book_Options options;
    if (const std::string problem = Parse_Options(words, options); !problem.empty())
        return Usage_Error(err, Book_Who, problem, Book_Usage_Line);
    if (options.Help) return Show_Text(out, err, Book_Who, Book_Usage);
    if (options.Horses.empty())
        return Usage_Error(err, Book_Who, "no HORSE given", Book_Usage_Line);
    Command_Output output(out);

    std::unique_ptr<book::Form_Book> book;
    if (storage::File_Result opened =
            book::Form_Book::Open(storage::Form_Book_File(), book::Form_Book::Use::Read, book);
        !opened.Ok()) {
        Say(err, Book_Who, opened.Error);
        return Exit_Refused_File;
    }
    int status = 0;
    // Gathered whole, so a read that fails for a later horse leaves its message on err and no
    // partial answer on out.
    std::string text;
    if (options.Csv) text += "horse,date,course,time,type,going,distance,value,runners,finish,sp\n";
    bool first = true;
    for (const std::string& horse : options.Horses) {
        std::string name;
        std::vector<book::Horse_Run> runs;
        bool known = false;
        if (storage::File_Result read = book->Horse_Runs(Cp437_Name(horse), name, runs, known);
            !read.Ok()) {
            Say(err, Book_Who, read.Error);
            return Exit_Refused_File;
        }
        // An unknown horse sets the exit code but leaves first alone, so the first table printed
        // has no blank line above it.
        if (!known) {
            Say(err, Book_Who, Shown(horse) + ": not in the form book");
            status = Exit_Refused_File;
            continue;
        }
        if (!options.Csv) {
            if (!first) text += '\n';
            text += Shown(Utf8(name)) + "\n";
            // The spacing repeats the widths given to Padded below, with two blanks between
            // columns (Course: 20 and 2), so both must change together.
            text += "Date        Course                Time   Type   Going         Distance        "
                    " Value  Runners  Finish      SP\n";
        }
        first = false;
        for (const book::Horse_Run& run : runs) {
            const book::Book_Race& r = run.Race;
            const std::string going(race::Going_Names.at(r.Going));
            const std::string distance = r.Distance ? *r.Distance : "";
            const std::string price =
                run.Run.Starting_Price ? Decimal_Odds(*run.Run.Starting_Price, options.Csv) : "";
            if (options.Csv) {
                // The fields stand in the order of the header row above.
                for (const std::string& field :
                     {Utf8(name), book::Day_Text(r.Day), Utf8(r.Course), Utf8(r.Time),
                      std::string(r.Flat ? "flat" : "jumps"), going, Utf8(distance),
                      std::to_string(r.Value), std::to_string(run.Field_Size),
                      std::to_string(run.Run.Finish), price}) {
                    support::Append_Csv_Field(text, field);
                    text += ',';
                }
                // Each field left a comma behind it; the last one becomes the end of the line.
                text.back() = '\n';
            } else {
                const std::string finish =
                    run.Run.Finish == 0 ? "-" : std::to_string(run.Run.Finish);
                // Without a starting price the row would end in eight blanks, two between columns
                // and six of fill; the loop below trims them and stops at the finish, which is
                // never empty.
                text += book::Day_Text(r.Day) + "  " + Padded(r.Course, 20, false) + "  " +
                        Padded(r.Time, 5, false) + "  " +
                        Padded(r.Flat ? "flat" : "jumps", 5, false) + "  " +
                        Padded(going, 12, false) + "  " + Padded(distance, 10, false) + "  " +
                        Padded(std::to_string(r.Value), 10, true) + "  " +
                        Padded(std::to_string(run.Field_Size), 7, true) + "  " +
                        Padded(finish, 6, true) + "  " + Padded(price, 6, true);
                while (!text.empty() && text.back() == ' ') text.pop_back();
                text += '\n';
            }
        }
    }
    output.Write(text);
    // A failed write outranks the status of the horses.
    return output.Finish(err, Book_Who) ? status : Exit_Write_Failed;
}

} // namespace commands
