// furlonix import, card and book: the form book from the command line. The CSV rules, the
// book and the form rule are book/'s; here are the options, the files each
// command writes and the lines it prints.
#include "app/book_commands.hpp"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/command_output.hpp"
#include "book/form_book.hpp"
#include "book/race_csv.hpp"
#include "storage/file_places.hpp"
#include "storage/race_file.hpp"
#include "storage/race_folder.hpp"
#include "support/cp437_text.hpp"
#include "support/csv_field.hpp"
#include "support/shown_text.hpp"
#include "support/strings.hpp"

namespace app {

namespace {

// This line and its two fellows go to Usage_Error when the words make no sense or no operand is
// left; the long texts below are shown only for --help. A change to what a command takes has to be
// made in both, and in the flags its call of Read_Options passes.
constexpr const char* Import_Usage_Line = "Usage: furlonix import FILE.csv...";
constexpr const char* Card_Usage_Line = "Usage: furlonix card [--to FOLDER] FILE.csv...";
constexpr const char* Book_Usage_Line = "Usage: furlonix book [--csv] HORSE...";

constexpr const char* Import_Usage = R"(Usage: furlonix import FILE.csv...

Reads results (CSV, one row per runner, a header row naming the columns) into
the form book. Each file is one transaction: a file with any bad row is refused
whole with the row and column named, and the others are still imported. A race
already in the book (the same date, course and time) is replaced, so importing
a file twice changes nothing. Prints, per file, the races, runs and horses it
added.

  --help           show this help and exit

The columns, the book's tables and an example query: man furlonix, or the
manual's chapter on the form book.

Exit codes: 0 every file imported; 1 some file refused (each named on stderr,
the others still imported); 64 a usage error.
)";

constexpr const char* Card_Usage = R"(Usage: furlonix card [--to FOLDER] FILE.csv...

Reads a racecard (CSV, one row per runner) and writes one race file per race,
each runner's form filled from the form book as it stood before the card's
date. Each card is checked whole before anything of it is written. A file is named
YYYY-MM-DD-Course-HH-MM.json (a name already taken gets -2, -3); the files
written are printed.

  --to FOLDER      write the race files there (default: the races folder)
  --help           show this help and exit

Exit codes: 0 every card written; 1 some card refused (each named on stderr,
nothing of it written, the others still written) or no form book; 64 a usage
error.
)";

constexpr const char* Book_Usage = R"(Usage: furlonix book [--csv] HORSE...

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

constexpr std::string_view Import_Who = "furlonix import";
constexpr std::string_view Card_Who = "furlonix card";
constexpr std::string_view Book_Who = "furlonix book";

// What Read_Options makes of the words, in one shape for the three commands. An empty Folder
// stands for none given, and Card_Command then takes the races folder.
struct Options {
    std::vector<std::string> Operands;
    bool Help = false;
    bool Csv = false;
    std::string Folder;
};

// The words of a command: the flags it takes (--csv), --to FOLDER where it takes a
// folder, --help, and its operands. "" when they make sense, else what is wrong.
std::string Read_Options(std::span<char* const> words, bool takes_csv, bool takes_folder,
                         Options& options) {
    // Set by a bare "--", after which every word is an operand, so a file or horse whose name
    // begins with a dash can still be given: "-- --csv" yields the operand "--csv".
    bool options_over = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (options_over || word == "-" || !word.starts_with("-")) {
            options.Operands.emplace_back(word);
        } else if (word == "--") {
            options_over = true;
        } else if (word == "--help" || word == "-h") {
            options.Help = true;
        } else if (takes_csv && word == "--csv") {
            options.Csv = true;
        } else if (takes_folder && word == "--to") {
            // Tested before the index moves on, so a trailing --to is reported instead of reading
            // past the words. The word after it is taken as the folder whatever it looks like,
            // even "--help".
            if (i + 1 == words.size()) return "--to needs a FOLDER";
            options.Folder = words[++i];
        } else if (takes_folder && word.starts_with("--to=")) {
            // Five is the length of "--to=", so "--to=cards" gives "cards". A bare "--to=" leaves
            // the folder empty, which counts as none given.
            options.Folder = std::string(word.substr(5));
        } else {
            // A flag known to another command ends here too: import and card pass takes_csv false,
            // so --csv is unknown to them. The whole list is read before --help is acted on, so an
            // unknown option beside --help is still a usage error.
            return "unknown option " + std::string(word);
        }
    }
    return "";
}

// Outside texts (a file name, an argument, a message with them) as a person's terminal may
// show them.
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

// The race record of a racecard's race, each runner's form filled from the book where the
// book knows the horse, as a new race leaves it elsewhere.
storage::File_Result Card_Race(book::Form_Book& book, const book::Book_Race& card,
                               race::Race_Record& record) {
    record = race::Race_Record{};
    race::Reset_For_New_Race(record);
    record.Details = book::Details_Of(card);
    std::vector<int> runners;
    for (std::size_t r = 0; r < card.Runners.size(); ++r) {
        // The record counts runners from 1 and the card's vector from 0: card.Runners[0] becomes
        // runner 1. The number printed on the card is kept apart in Runner_Numbers, so the two may
        // differ.
        const int number = static_cast<int>(r) + 1;
        record.Runner_Names[number] = card.Runners[r].Horse;
        record.Runner_Numbers[number] = card.Runners[r].Number;
        runners.push_back(number);
    }
    // Fill_Known_Forms needs somewhere to mark runners; nothing here reads the marks afterwards,
    // since only its result goes back to the caller.
    race::Numbered<bool, race::Max_Runners> filled{};
    return book::Fill_Known_Forms(book, record, card.Day, runners, filled);
}

// With shortest, the fewest digits that read back as the same double, for the CSV; otherwise two
// decimals, so the table's prices line up. Odds of 3.5 come out as "3.5" and "3.50".
std::string Decimal_Odds(double odds, bool shortest) {
    char text[32];
    if (shortest) {
        // to_chars writes no closing zero, so the string is built from the two pointers. The
        // shortest form of a double takes at most 24 characters, so the buffer holds it.
        const auto end = std::to_chars(text, text + sizeof text, odds).ptr;
        return std::string(text, end);
    }
    std::snprintf(text, sizeof text, "%.2f", odds);
    return text;
}

// A CP437 text as a person's terminal shows it (UTF-8, a backslash doubled), cut to width
// characters of the book and filled with blanks to width characters shown.
std::string Padded(std::string_view cp437, std::size_t width, bool right) {
    // The cut is made while the text is still CP437, one byte to a character; cutting after the
    // conversion could split a UTF-8 character in two.
    const std::string text = Shown(Utf8(cp437.substr(0, width)));
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives characters,
    // not bytes: an e with an acute accent is two bytes, C3 A9, and counts once.
    const auto shown = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
    // A doubled backslash can make the shown text longer than width: five characters with one
    // backslash among them show as six. The test keeps the unsigned subtraction from wrapping
    // round to a huge fill; such a text gets no blanks and pushes its row out by one.
    const std::string fill(width > shown ? width - shown : 0, ' ');
    return right ? fill + text : text + fill;
}

} // namespace

int Import_Command(std::span<char* const> words, std::FILE* out, std::FILE* err) {
    Options options;
    if (const std::string problem = Read_Options(words, false, false, options); !problem.empty())
        return Usage_Error(err, Import_Who, Shown(problem), Import_Usage_Line);
    if (options.Help) return Show_Text(out, err, Import_Who, Import_Usage);
    if (options.Operands.empty())
        return Usage_Error(err, Import_Who, "no FILE.csv given", Import_Usage_Line);
    Command_Output output(out);

    // The files are read before the book is touched, so that a wrong name never makes one.
    std::unique_ptr<book::Form_Book> book;
    // Once a file is refused this stays at Exit_Refused_File; later files that go in do not set it
    // back to 0.
    int status = 0;
    for (const std::string& file : options.Operands) {
        std::vector<book::Book_Race> races;
        if (storage::File_Result read = book::Load_Race_Csv(file, book::Csv_Kind::Results, races);
            !read.Ok()) {
            Say(err, Import_Who, read.Error);
            status = Exit_Refused_File;
            continue;
        }
        if (!book) {
            // A larger page cache than the screen's: a season's import touches every index.
            storage::File_Result opened = book::Form_Book::Open(
                storage::Form_Book_File(), book::Form_Book::Use::Write, book, 32 * 1024);
            // Without the book no file can be stored, so this ends the command instead of passing
            // to the next file. The book is opened at the first file that reads well, so no result
            // line has been written yet.
            if (!opened.Ok()) {
                Say(err, Import_Who, opened.Error);
                return Exit_Refused_File;
            }
        }
        book::Store_Counts counts;
        // One call stores all the races of a file, and counts is new for each file, so the line
        // printed below speaks of that file alone.
        if (storage::File_Result stored = book->Store_Races(races, counts); !stored.Ok()) {
            Say(err, Import_Who, stored.Error);
            status = Exit_Refused_File;
            continue;
        }
        output.Write(Shown(file) + ": " + support::Count_Text(counts.Races, "race", "races") +
                     " (" + std::to_string(counts.Replaced) + " replaced), " +
                     support::Count_Text(counts.Runs, "run", "runs") + ", " +
                     support::Count_Text(counts.New_Horses, "horse", "horses") +
                     " new to the book\n");
    }
    // A failure to write the output outranks a refused file: status is returned only when Finish
    // succeeds.
    return output.Finish(err, Import_Who) ? status : Exit_Write_Failed;
}

int Card_Command(std::span<char* const> words, std::FILE* out, std::FILE* err) {
    Options options;
    if (const std::string problem = Read_Options(words, false, true, options); !problem.empty())
        return Usage_Error(err, Card_Who, Shown(problem), Card_Usage_Line);
    if (options.Help) return Show_Text(out, err, Card_Who, Card_Usage);
    if (options.Operands.empty())
        return Usage_Error(err, Card_Who, "no FILE.csv given", Card_Usage_Line);
    Command_Output output(out);

    // File by file, as rate does: a refused card is named and the others are still done.
    // Each card is checked whole, and its form filled, before anything of it is written.
    const std::string folder = options.Folder.empty() ? storage::Races_Folder() : options.Folder;
    std::unique_ptr<book::Form_Book> book;
    // The paths this run has saved, looked up beside the disk when a name is chosen, so two races
    // that would share a name get different files.
    std::set<std::string> written;
    int status = 0;
    for (const std::string& file : options.Operands) {
        std::vector<book::Book_Race> card;
        if (storage::File_Result read = book::Load_Race_Csv(file, book::Csv_Kind::Racecard, card);
            !read.Ok()) {
            Say(err, Card_Who, read.Error);
            status = Exit_Refused_File;
            continue;
        }
        // Opened once, at the first card that reads well, and kept for the rest. It is opened for
        // reading only, as a card changes nothing in the book.
        if (!book) {
            if (storage::File_Result opened = book::Form_Book::Open(
                    storage::Form_Book_File(), book::Form_Book::Use::Read, book);
                !opened.Ok()) {
                Say(err, Card_Who, opened.Error);
                return Exit_Refused_File;
            }
        }
        // Every race of the card is filled in this first loop before the second writes a file, so
        // a failure on the third race's form leaves nothing of this card on the disk. Merging the
        // loops would lose that.
        std::vector<race::Race_Record> records(card.size());
        for (std::size_t i = 0; i < card.size(); ++i) {
            if (storage::File_Result filled = Card_Race(*book, card[i], records[i]); !filled.Ok()) {
                Say(err, Card_Who, filled.Error);
                return Exit_Refused_File;
            }
        }
        for (std::size_t i = 0; i < card.size(); ++i) {
            const std::string stem = folder + "/" + book::Day_Text(card[i].Day) + "-" +
                                     storage::Offered_File_Name(records[i].Details);
            std::string path = stem + ".json";
            // The plain name is tried first and the count starts at 2: with stem.json and
            // stem-2.json taken, the loop tries stem-2, then stem-3, and stops there.
            for (int n = 2; written.contains(path) || storage::Path_Exists(path, false); ++n)
                path = stem + "-" + std::to_string(n) + ".json";
            if (storage::File_Result saved =
                    storage::Save_Race_File(path, records[i], storage::Folder_Mode);
                !saved.Ok()) {
                Say(err, Card_Who, saved.Error);
                // A failed save ends the command, with no further races or cards tried. Files
                // saved before it stay, and their paths have already been written to output, so it
                // is still finished here.
                return output.Finish(err, Card_Who) ? Exit_Refused_File : Exit_Write_Failed;
            }
            // Noted and printed only after the save has succeeded, so each path in the output is
            // that of a file written.
            written.insert(path);
            output.Write(Shown(path) + "\n");
        }
    }
    return output.Finish(err, Card_Who) ? status : Exit_Write_Failed;
}

int Book_Command(std::span<char* const> words, std::FILE* out, std::FILE* err) {
    Options options;
    if (const std::string problem = Read_Options(words, true, false, options); !problem.empty())
        return Usage_Error(err, Book_Who, Shown(problem), Book_Usage_Line);
    if (options.Help) return Show_Text(out, err, Book_Who, Book_Usage);
    if (options.Operands.empty())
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
    // The output of all the horses is gathered here and written once at the end, so a book that
    // fails part way through prints no half list.
    std::string text;
    // These eleven names must keep the order of the fields listed in the run loop below. The row
    // is written once, even when no horse turns out to be known.
    if (options.Csv) text += "horse,date,course,time,type,going,distance,value,runners,finish,sp\n";
    // True until a known horse has been printed, so the blank line falls between tables only; a
    // horse not in the book leaves it as it was.
    bool first = true;
    for (const std::string& horse : options.Operands) {
        std::string name;
        std::vector<book::Horse_Run> runs;
        bool known = false;
        if (storage::File_Result read = book->Horse_Runs(Cp437_Name(horse), name, runs, known);
            !read.Ok()) {
            Say(err, Book_Who, read.Error);
            return Exit_Refused_File;
        }
        if (!known) {
            Say(err, Book_Who, Shown(horse) + ": not in the form book");
            status = Exit_Refused_File;
            continue;
        }
        // The heading shows the name Horse_Runs gave back, not the one typed. Its columns are
        // spaced to the Padded widths used for the rows below, so a width changed there has to be
        // changed here.
        if (!options.Csv) {
            if (!first) text += '\n';
            text += Shown(Utf8(name)) + "\n";
            text += "Date        Course                Time   Type   Going         Distance        "
                    " Value  Runners  Finish      SP\n";
        }
        first = false;
        for (const book::Horse_Run& run : runs) {
            const book::Book_Race& r = run.Race;
            const std::string going(race::Going_Names.at(r.Going));
            const std::string distance = r.Distance ? *r.Distance : "";
            // A run without a starting price gets an empty text: an empty last field in the CSV,
            // blanks in the table.
            const std::string price =
                run.Run.Starting_Price ? Decimal_Odds(*run.Run.Starting_Price, options.Csv) : "";
            if (options.Csv) {
                for (const std::string& field :
                     {Utf8(name), book::Day_Text(r.Day), Utf8(r.Course), Utf8(r.Time),
                      std::string(r.Flat ? "flat" : "jumps"), going, Utf8(distance),
                      std::to_string(r.Value), std::to_string(run.Field_Size),
                      std::to_string(run.Run.Finish), price}) {
                    support::Append_Csv_Field(text, field);
                    text += ',';
                }
                // Each field was followed by a comma, so the last comma of the row is turned into
                // its line end: "...,3,4.5," becomes "...,3,4.5" and a newline.
                text.back() = '\n';
            } else {
                // A finish of 0 means the horse did not finish. The table shows a dash for it,
                // while the CSV keeps the 0 so that the column stays numeric.
                const std::string finish =
                    run.Run.Finish == 0 ? "-" : std::to_string(run.Run.Finish);
                text += book::Day_Text(r.Day) + "  " + Padded(r.Course, 20, false) + "  " +
                        Padded(r.Time, 5, false) + "  " +
                        Padded(r.Flat ? "flat" : "jumps", 5, false) + "  " +
                        Padded(going, 12, false) + "  " + Padded(distance, 10, false) + "  " +
                        Padded(std::to_string(r.Value), 10, true) + "  " +
                        Padded(std::to_string(run.Field_Size), 7, true) + "  " +
                        Padded(finish, 6, true) + "  " + Padded(price, 6, true);
                while (!text.empty() && text.back() == ' ') text.pop_back();
                // Added after the trailing blanks are taken off, which a missing price would
                // otherwise leave at the end of the row; put in first, it would stop the trimming
                // at once.
                text += '\n';
            }
        }
    }
    output.Write(text);
    return output.Finish(err, Book_Who) ? status : Exit_Write_Failed;
}

} // namespace app
