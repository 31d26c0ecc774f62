// furlonix card: the options, each card checked and its form filled whole before any file
// of it is written, and the names of the files written or kept. The CSV rules, the book and the
// form rule are book/'s.
#include "commands/card_command.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/form_book.hpp"
#include "book/form_on_date.hpp"
#include "book/name_keys.hpp"
#include "book/race_csv.hpp"
#include "commands/command_output.hpp"
#include "storage/file_places.hpp"
#include "storage/race_file.hpp"
#include "storage/race_folder.hpp"
#include "support/option_reader.hpp"
#include "support/shown_text.hpp"

namespace commands {

namespace {

constexpr std::string_view Card_Who = "furlonix card";
constexpr std::string_view Card_Usage_Line =
    "Usage: furlonix card [--to FOLDER] [--replace] [--encoding NAME] FILE.csv...";
constexpr std::string_view Card_Usage =
    R"(Usage: furlonix card [--to FOLDER] [--replace] [--encoding NAME] FILE.csv...

Reads a racecard (CSV, one row per runner) and writes one race file per race,
each runner's form filled from the form book as it stood before the card's
date. Each card is checked whole before anything of it is written. A file is
named YYYY-MM-DD-Course-HH-MM.json; a file of that name that holds the same race
(date, meeting and time) is kept as it is, and a name taken by another race gets
-2, -3. The files written and kept are printed. FILE - reads standard input.

  --to FOLDER      write the race files there (default: the races folder)
  --replace        write a race again over the file that holds it
  --encoding NAME  the cards are in that encoding, any name iconv knows
                   (windows-1252, latin1, utf-16); the default is UTF-8
  --help           show this help and exit

Exit codes: 0 every card written; 1 some card refused (each named on stderr,
nothing of it written, the others still written) or no form book; 64 a usage
error.
)";

enum Card_Option { Help_Option, Folder_Option, Replace_Option, Encoding_Option };

constexpr support::Known_Option Card_Option_Table[] = {
    {"--help", Help_Option},
    {"-h", Help_Option},
    {"--to", Folder_Option, "FOLDER"},
    {"--replace", Replace_Option},
    {"--encoding", Encoding_Option, "NAME"},
};

struct Card_Options {
    std::vector<std::string> Cards;
    std::string Folder; // empty: the races folder
    bool Replace = false;
    book::Csv_Options Csv{.Kind = book::Csv_Kind::Racecard};
    bool Help = false;
};

// "" when the words make sense, else what is wrong with them.
std::string Parse_Options(std::span<const std::string> words, Card_Options& options) {
    using Kind = support::Command_Word::Kind;
    bool encoding_given = false; // an empty NAME names no encoding, not UTF-8
    for (const support::Command_Word& word :
         support::Read_Options(Card_Option_Table, words, support::Lone_Dash::Operand)) {
        if (word.What == Kind::Problem) return word.Text;
        if (word.What == Kind::Operand) {
            options.Cards.push_back(word.Text);
        } else if (word.Key == Folder_Option) {
            options.Folder = word.Text;
        } else if (word.Key == Replace_Option) {
            options.Replace = true;
        } else if (word.Key == Encoding_Option) {
            options.Csv.Encoding = word.Text;
            encoding_given = true;
        } else {
            options.Help = true;
        }
    }
    if (!options.Help && encoding_given && !book::Encoding_Known(options.Csv.Encoding))
        return Unknown_Encoding(options.Csv.Encoding);
    return "";
}

// Whether the race file at path holds the card's race: its date, meeting (as the book
// matches a course) and time. A file that cannot be read as a race holds another.
bool Holds_Race(const std::string& path, const book::Book_Race& card) {
    race::Race_Record held;
    if (!storage::Load_Race_File(path, held).Ok()) return false;
    const race::Race_Details& details = held.Details;
    return details.Date && book::Day_Of(*details.Date) == card.Day &&
           book::Name_Key(details.Meeting.view()) == book::Name_Key(card.Course) &&
           details.Race_Time.view() == card.Time;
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
        const int number = static_cast<int>(r) + 1;
        record.Runner_Names[number] = card.Runners[r].Horse;
        record.Runner_Numbers[number] = card.Runners[r].Number;
        runners.push_back(number);
    }
    race::Numbered<bool, race::Max_Runners> filled{};
    return book::Fill_Known_Forms(book, record, card.Day, runners, filled);
}

} // namespace

int Card_Command(std::span<const std::string> words, std::FILE* out, std::FILE* err) {
    Card_Options options;
    if (const std::string problem = Parse_Options(words, options); !problem.empty())
        return Usage_Error(err, Card_Who, problem, Card_Usage_Line);
    if (options.Help) return Show_Text(out, err, Card_Who, Card_Usage);
    if (options.Cards.empty())
        return Usage_Error(err, Card_Who, "no FILE.csv given", Card_Usage_Line);
    Command_Output output(out);

    // File by file, as rate does: a refused card is named and the others are still done.
    // Each card is checked whole, and its form filled, before anything of it is written.
    const std::string folder = options.Folder.empty() ? storage::Races_Folder() : options.Folder;
    std::unique_ptr<book::Form_Book> book;
    int status = 0;
    for (const std::string& file : options.Cards) {
        const book::Csv_Reading read = book::Load_Race_Csv(file, options.Csv);
        for (const std::string& message : read.Messages) Say(err, Card_Who, message);
        if (read.Refused) {
            status = Exit_Refused_File;
            continue;
        }
        const std::vector<book::Book_Race>& card = read.Races;
        if (!book) {
            if (storage::File_Result opened = book::Form_Book::Open(
                    storage::Form_Book_File(), book::Form_Book::Use::Read, book);
                !opened.Ok()) {
                Say(err, Card_Who, opened.Error);
                return Exit_Refused_File;
            }
        }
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
            // The first name that is free or holds this very race; another race's is
            // passed by.
            std::string path = stem + ".json";
            bool held = false;
            for (int n = 2; storage::Path_Exists(path, false); ++n) {
                if ((held = Holds_Race(path, card[i]))) break;
                path = stem + "-" + std::to_string(n) + ".json";
            }
            if (held && !options.Replace) {
                output.Write(support::Shown_Text(path) +
                             " kept (the same race; --replace writes over it)\n");
                continue;
            }
            if (storage::File_Result saved =
                    storage::Save_Race_File(path, records[i], storage::Folder_Mode);
                !saved.Ok()) {
                Say(err, Card_Who, saved.Error);
                return output.Finish(err, Card_Who) ? Exit_Refused_File : Exit_Write_Failed;
            }
            output.Write(support::Shown_Text(path) + "\n");
        }
    }
    return output.Finish(err, Card_Who) ? status : Exit_Write_Failed;
}

} // namespace commands
