// The CSV files' rules: the header's columns, each field checked by its column's rule as
// its row ends, rows gathered into races, the races' own rules checked at the end, and
// every problem kept with its row (the first Max_Shown_Problems of them) and its race.
#include "book/race_csv.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <unordered_map>

#include "book/csv_records.hpp"
#include "book/name_keys.hpp"
#include "race/race_record.hpp"
#include "storage/safe_files.hpp"
#include "support/cp437_text.hpp"
#include "support/owners.hpp"
#include "support/shown_text.hpp"
#include "support/strings.hpp"

namespace book {

namespace {

enum Column : int {
    Date,
    Course,
    Time,
    Type,
    Handicap,
    Going,
    Distance,
    Value,
    Number,
    Horse,
    Place,
    Price,
    Column_Count
};

struct Column_Name {
    // As a header holds it once case, blanks, - and _ are dropped; messages name it so.
    std::string_view Name;
    bool Required; // by both kinds; finish is a results file's alone
};
constexpr std::array<Column_Name, Column_Count> Columns = {{
    {"date", true},
    {"course", true},
    {"time", true},
    {"type", true},
    {"handicap", false},
    {"going", true},
    {"distance", false},
    {"value", true},
    {"number", true},
    {"horse", true},
    {"finish", false},
    {"sp", false},
}};

std::string Name_Of_Column(int column) {
    return std::string(Columns[static_cast<std::size_t>(column)].Name);
}

// The columns every row of a race repeats, as indexes of the race's known values.
constexpr std::array<int, 8> Race_Level_Columns = {Date,     Course, Time,     Type,
                                                   Handicap, Going,  Distance, Value};
constexpr std::size_t Race_Level_Index(int column) {
    return static_cast<std::size_t>(column - Date);
}

// The codes of a runner that started and did not finish, all stored as 0.
constexpr std::array<std::string_view, 11> Not_Finished = {"F",  "PU",  "UR",  "BD",  "RO", "SU",
                                                           "RR", "REF", "DSQ", "DNF", "0"};

constexpr std::size_t No_Race = static_cast<std::size_t>(-1);

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string Header_Name(std::string_view text) {
    std::string name;
    for (const char c : Lower(text))
        if (c != ' ' && c != '\t' && c != '-' && c != '_') name += c;
    return name;
}

// Blanks and hyphens between words as one blank, lower case: "Good-to  Firm" is
// "good to firm".
std::string Going_Text(std::string_view text) {
    std::string words;
    for (const char c : Lower(Trimmed(text))) {
        if (c == ' ' || c == '-' || c == '\t') {
            if (!words.empty() && words.back() != ' ') words += ' ';
        } else {
            words += c;
        }
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

bool All_Digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number of digits only, up to limit.
std::optional<std::int64_t> Whole_Number(std::string_view text, std::int64_t limit) {
    if (!All_Digits(text) || text.size() > 12) return std::nullopt;
    std::int64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    if (number > limit) return std::nullopt;
    return number;
}

// Quotes a text from the file for a message, escaped and cut as a token of someone's file.
std::string Quoted(std::string_view text) {
    return "\"" + support::Shown_Token(text) + "\"";
}

// "a, b or c"
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

// A problem: its row, the order it was found in, what it says (without the file's name)
// and the race it is a problem of, or No_Race for the whole file's.
struct Problem {
    int Row = 0;
    std::size_t Order = 0;
    std::string Text;
    std::size_t Race = No_Race;
};

// One runner's row as read, with what the race's own checks need.
struct Pending_Runner {
    Book_Runner Runner;
    int Row = 0;
    bool Number_Read = false; // its number, horse and finish passed their columns' rules
    bool Horse_Read = false;
    bool Finish_Read = false;
};

struct Pending_Race {
    Book_Race Race;
    int First_Row = 0;
    std::string Distance_Key;
    // The row that gave each race-level column its value; 0: no row has yet.
    std::array<int, Race_Level_Columns.size()> Known_Row{};
    std::vector<Pending_Runner> Runners; // every row that ran, read whole or not
    bool Bad = false;
};

// What a row's field kept: its text (a column that is read holds at most Max_Field_Bytes),
// and the first byte in it that was no text.
struct Row_Field {
    std::string Text;
    std::optional<unsigned char> Broken_Byte;
};

} // namespace

// The splitter's sink: the header, then each row as it ends.
class Race_Csv_Reader::Rows final : public Csv_Record_Sink {
public:
    Rows(const std::string& name, const Csv_Options& options)
        : Name_(support::Shown_Text(name)), Options_(options), Records_(*this),
          Input_(Records_, options.Encoding) {
        Positions_.fill(-1);
    }

    bool Feed(std::string_view bytes) {
        if (Done_) return false;
        return Went_On(Input_.Feed(bytes));
    }
    void Read_Failed(const std::string& reason) {
        if (Done_) return;
        Stop(Row_, support::Shown_Text(reason));
    }
    // What came of the whole file, once it has all been fed.
    Csv_Reading Reading();

    // Csv_Record_Sink
    std::size_t Bytes_To_Keep(std::size_t field) override {
        if (Row_ == 1) return Max_Field_Bytes;
        return Column_At(field) >= 0 ? Max_Field_Bytes : 0;
    }
    bool Field_Too_Long(std::size_t field, std::string_view) override;
    bool Field_End(const Csv_Field& field) override;
    bool Record_End() override;

private:
    // Whether to go on after the input stage's outcome.
    [[nodiscard]] bool Went_On(Csv_Input::Outcome outcome);
    int Column_At(std::size_t field) const {
        for (int column = 0; column < Column_Count; ++column)
            if (Positions_[static_cast<std::size_t>(column)] == static_cast<int>(field))
                return column;
        return -1;
    }
    void Add(int row, std::string text, std::size_t race);
    // A problem that ends the reading: no more of the file is looked at.
    void Stop(int row, std::string text) {
        Add(row, std::move(text), No_Race);
        Stopped_At_ = Row_;
        Done_ = true;
    }
    bool Header_End();
    void Row_End();
    [[nodiscard]] bool Same_Race_As_Last_Row() const;
    void End_Races();

    // The problems of the row in progress: column (or -1 for the row's own) and what.
    void Row_Problem(int column, const std::string& what) {
        Row_Problems_.push_back(column < 0 ? "row " + std::to_string(Row_) + ": " + what
                                           : "row " + std::to_string(Row_) + ", " +
                                                 Name_Of_Column(column) + ": " + what);
    }
    std::string_view Raw_Value_Of(int column) const {
        return Positions_[static_cast<std::size_t>(column)] < 0
                   ? std::string_view()
                   : std::string_view(Fields_[static_cast<std::size_t>(column)].Text);
    }
    std::string_view Value_Of(int column) const { return Trimmed(Raw_Value_Of(column)); }
    // Whether the column's field is text (UTF-8, or of the file's encoding); one that is
    // not was told as the row's problem.
    bool Is_Text(int column) const {
        return !Fields_[static_cast<std::size_t>(column)].Broken_Byte;
    }
    // The CP437 text of a column's value, 1 (0 where empty_allowed) ..limit characters.
    std::optional<std::string> Text(int column, std::size_t limit, bool empty_allowed);

    const std::string Name_; // as a message shows it
    const Csv_Options Options_;
    Csv_Records Records_;
    Csv_Input Input_;
    bool Done_ = false;          // nothing more is read
    int Stopped_At_ = 0;         // the row a problem stopped the reading in; 0: it was not
    int Row_ = 1;                // the record in progress, the header being 1
    std::size_t Found_ = 0;      // problems found
    std::vector<Problem> Shown_; // the first Max_Shown_Problems, in row order
    int Unplaced_Row_ = 0;       // the first row that belongs to no race
    bool Whole_File_Problem_ = false;

    std::array<int, Column_Count> Positions_{}; // each column's field, -1 none
    std::vector<std::string> Twice_;            // columns the header names twice
    std::string First_Header_Field_;            // for the separator: a header of one field
    std::size_t Field_Count_ = 0;               // fields of the record in progress
    bool Empty_Record_ = true;                  // its only field so far is empty
    std::array<Row_Field, Column_Count> Fields_;
    std::vector<std::string> Row_Problems_;

    std::vector<Pending_Race> Races_;
    std::unordered_map<std::string, std::size_t> Race_Index_;
    // The race of the last row that named one with nothing wrong in its race-level columns,
    // and their texts.
    std::size_t Last_Race_ = No_Race;
    std::array<std::string, Race_Level_Columns.size()> Last_Race_Texts_;
};

void Race_Csv_Reader::Rows::Add(int row, std::string text, std::size_t race) {
    ++Found_;
    if (race == No_Race) {
        Whole_File_Problem_ = true;
    } else {
        Races_[race].Bad = true;
    }
    const Problem problem{row, Found_, std::move(text), race};
    const auto before = [](const Problem& a, const Problem& b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Order < b.Order;
    };
    if (Shown_.size() == Max_Shown_Problems && !before(problem, Shown_.back())) return;
    Shown_.insert(std::upper_bound(Shown_.begin(), Shown_.end(), problem, before), problem);
    if (Shown_.size() > Max_Shown_Problems) Shown_.pop_back();
}

bool Race_Csv_Reader::Rows::Went_On(Csv_Input::Outcome outcome) {
    switch (outcome) {
    case Csv_Input::Outcome::Going:
        return true;
    case Csv_Input::Outcome::Stopped:
        break;
    case Csv_Input::Outcome::Utf16:
        Stop(0, "is UTF-16: save it as UTF-8");
        break;
    case Csv_Input::Outcome::Bad_Quote: {
        // A header of ';'-separated names in quotes meets its first ';' after a closing
        // quote: named for what the file is, as a header without quotes is.
        const std::string_view kept = Records_.Kept();
        const auto separator = Records_.Bad_Byte() == ';' || Records_.Bad_Byte() == '\t'
                                   ? static_cast<char>(Records_.Bad_Byte())
                               : kept.find_first_of(";\t") != std::string_view::npos
                                   ? kept[kept.find_first_of(";\t")]
                                   : '\0';
        if (Row_ == 1 && Records_.Field() == 0 && separator != '\0') {
            Stop(0, separator == ';'
                        ? "columns are separated by ';': furlonix reads comma-separated files"
                        : "columns are separated by tabs: furlonix reads comma-separated files");
        } else {
            Stop(Row_, "row " + std::to_string(Row_) +
                           ": a quote out of place (a quoted field is \"...\", a quote inside "
                           "it \"\")");
        }
        break;
    }
    }
    Done_ = true;
    return false;
}

bool Race_Csv_Reader::Rows::Field_Too_Long(std::size_t field, std::string_view) {
    if (Row_ == 1) return true; // no column's name: Field_End leaves it unmatched
    Stop(Row_, "row " + std::to_string(Row_) + ", " + Name_Of_Column(Column_At(field)) +
                   ": longer than " + support::Grouped_Number(Max_Field_Bytes, ',') +
                   " bytes; the file is read no further");
    return false;
}

bool Race_Csv_Reader::Rows::Field_End(const Csv_Field& field) {
    ++Field_Count_;
    if (field.Number > 0 || !field.Empty) Empty_Record_ = false;
    if (Row_ == 1) {
        if (field.Number == 0) First_Header_Field_.assign(field.Kept);
        if (field.Too_Long) return true;
        const std::string name = Header_Name(field.Kept);
        for (int column = 0; column < Column_Count; ++column) {
            if (Columns[static_cast<std::size_t>(column)].Name != name) continue;
            int& position = Positions_[static_cast<std::size_t>(column)];
            if (position >= 0) {
                if (std::find(Twice_.begin(), Twice_.end(), name) == Twice_.end())
                    Twice_.push_back(name);
            } else {
                position = static_cast<int>(field.Number);
            }
        }
        return true;
    }
    if (const int column = Column_At(field.Number); column >= 0) {
        Row_Field& kept = Fields_[static_cast<std::size_t>(column)];
        kept.Text.assign(field.Kept);
        kept.Broken_Byte = field.Broken_Byte;
    }
    return true;
}

bool Race_Csv_Reader::Rows::Record_End() {
    const bool header = Row_ == 1;
    const bool going = header ? Header_End() : (Row_End(), true);
    ++Row_;
    Field_Count_ = 0;
    Empty_Record_ = true;
    for (Row_Field& field : Fields_) {
        field.Text.clear();
        field.Broken_Byte.reset();
    }
    if (!going) Done_ = true;
    return going;
}

bool Race_Csv_Reader::Rows::Header_End() {
    // What a spreadsheet saves under another list separator: one field holding them all.
    if (Field_Count_ == 1) {
        const std::size_t at = First_Header_Field_.find_first_of(";\t");
        if (at != std::string::npos) {
            Stop(0, First_Header_Field_[at] == ';'
                        ? "columns are separated by ';': furlonix reads comma-separated files"
                        : "columns are separated by tabs: furlonix reads comma-separated files");
            return false;
        }
    }
    bool refused = false;
    for (const std::string& name : Twice_) {
        Add(1, "row 1: the " + name + " column is there twice", No_Race);
        refused = true;
    }
    std::vector<std::string> missing;
    for (int column = 0; column < Column_Count; ++column) {
        const bool required = Columns[static_cast<std::size_t>(column)].Required ||
                              (column == Place && Options_.Kind == Csv_Kind::Results);
        if (required && Positions_[static_cast<std::size_t>(column)] < 0)
            missing.push_back(Name_Of_Column(column));
    }
    if (missing == std::vector<std::string>{"finish"}) {
        Add(1, "row 1: a racecard (no finish column): furlonix card reads racecards", No_Race);
        refused = true;
    } else if (!missing.empty()) {
        Add(1, "row 1: no " + Listed(missing) + " column", No_Race);
        refused = true;
    }
    if (refused) {
        Stopped_At_ = 1;
        return false;
    }
    if (Options_.Kind == Csv_Kind::Racecard) Positions_[Place] = Positions_[Price] = -1;
    return true;
}

std::optional<std::string> Race_Csv_Reader::Rows::Text(int column, std::size_t limit,
                                                       bool empty_allowed) {
    if (!Is_Text(column)) return std::nullopt;
    const std::string_view value = Value_Of(column);
    // Plain printable ASCII, as most names are, is its own code-page-437 text.
    if (value.size() <= limit && (empty_allowed || !value.empty()) &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        return std::string(value);
    support::Cp437_Text cp437 = support::Cp437_Plain_From_Utf8(value);
    if (!cp437.Ok) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp437.Missing));
        Row_Problem(column,
                    Quoted(value) + " has a character with no code-page-437 form (" + code + ")");
        return std::nullopt;
    }
    if (cp437.Text.empty() && !empty_allowed) {
        Row_Problem(column, "empty");
        return std::nullopt;
    }
    if (cp437.Text.size() > limit) {
        const std::size_t characters = support::Utf8_Characters(value);
        // "Œ" is "OE" in code page 437: a name can pass the limit only in its plain form.
        if (characters <= limit) {
            Row_Problem(column, Quoted(value) + " is longer than " + std::to_string(limit) +
                                    " characters in its plain form " +
                                    Quoted(support::Utf8_From_Cp437(cp437.Text)));
        } else {
            Row_Problem(column,
                        Quoted(value) + " is longer than " + std::to_string(limit) + " characters");
        }
        return std::nullopt;
    }
    return std::move(cp437.Text);
}

bool Race_Csv_Reader::Rows::Same_Race_As_Last_Row() const {
    if (Last_Race_ == No_Race) return false;
    for (std::size_t i = 0; i < Race_Level_Columns.size(); ++i)
        if (!Is_Text(Race_Level_Columns[i]) ||
            Raw_Value_Of(Race_Level_Columns[i]) != Last_Race_Texts_[i])
            return false;
    return true;
}

void Race_Csv_Reader::Rows::Row_End() {
    if (Field_Count_ == 1 && Empty_Record_) return; // a line of nothing
    Row_Problems_.clear();

    // Bytes that are no text: one problem for the row, at the first of them.
    {
        int first_field = -1;
        unsigned char byte = 0;
        for (int column = 0; column < Column_Count; ++column) {
            const int at = Positions_[static_cast<std::size_t>(column)];
            const Row_Field& field = Fields_[static_cast<std::size_t>(column)];
            if (at < 0 || !field.Broken_Byte || (first_field >= 0 && at > first_field)) continue;
            first_field = at;
            byte = *field.Broken_Byte;
        }
        if (first_field >= 0) {
            char shown[8];
            std::snprintf(shown, sizeof shown, "0x%02X", byte);
            Row_Problem(-1, Options_.Encoding.empty()
                                ? std::string("not UTF-8 (byte ") + shown +
                                      "); a file saved as Windows-1252 reads with --encoding "
                                      "windows-1252"
                                : "not " + support::Shown_Token(Options_.Encoding) + " (byte " +
                                      shown + ")");
        }
    }

    std::size_t race_index = No_Race;
    if (Same_Race_As_Last_Row()) {
        // A race's rows mostly come together with the same texts, which were read once.
        race_index = Last_Race_;
    } else {
        Book_Race race;
        // The race's name: a row without one belongs to no race.
        bool named = true;
        const std::string_view date = Value_Of(Date);
        if (!Is_Text(Date)) {
            named = false;
        } else if (const std::optional<Day_Number> day = Day_From_Text(date)) {
            race.Day = *day;
        } else {
            Row_Problem(Date, Quoted(date) + " is not a day (YYYY-MM-DD)");
            named = false;
        }
        if (std::optional<std::string> course = Text(Course, Course_Length, false)) {
            race.Course = std::move(*course);
        } else {
            named = false;
        }
        if (std::optional<std::string> time = Text(Time, race::Race_Time_Length, false)) {
            race.Time = std::move(*time);
        } else {
            named = false;
        }

        // The race-level columns: each read, or nothing where it breaks its rule.
        std::array<bool, Race_Level_Columns.size()> read{};
        const auto mark = [&](int column) { read[Race_Level_Index(column)] = true; };
        const std::string type = Lower(Value_Of(Type));
        if (!Is_Text(Type)) {
        } else if (type == "flat" || type == "f") {
            race.Flat = true, mark(Type);
        } else if (type == "jumps" || type == "j") {
            race.Flat = false, mark(Type);
        } else {
            Row_Problem(Type, Quoted(Value_Of(Type)) + " is not flat or jumps");
        }

        const std::string handicap = Lower(Value_Of(Handicap));
        if (!Is_Text(Handicap)) {
        } else if (handicap == "y" || handicap == "yes") {
            race.Handicap = true, mark(Handicap);
        } else if (handicap == "n" || handicap == "no") {
            race.Handicap = false, mark(Handicap);
        } else if (handicap.empty()) {
            mark(Handicap);
        } else {
            Row_Problem(Handicap, Quoted(Value_Of(Handicap)) + " is not Y or N");
        }

        const std::string_view going = Value_Of(Going);
        if (!Is_Text(Going)) {
        } else if (going.size() == 1 && going[0] >= '1' && going[0] <= '6') {
            race.Going = static_cast<std::uint8_t>(going[0] - '0'), mark(Going);
        } else {
            // Going_Text gives the words in lower case with single blanks; 0 is not a going.
            const std::string words = Going_Text(going);
            const auto word =
                std::find_if(race::Going_Names.begin() + 1, race::Going_Names.end(),
                             [&](std::string_view name) { return Lower(name) == words; });
            if (word == race::Going_Names.end()) {
                Row_Problem(Going, Quoted(going) + " is not a going");
            } else {
                race.Going = static_cast<std::uint8_t>(word - race::Going_Names.begin());
                mark(Going);
            }
        }

        if (std::optional<std::string> distance = Text(Distance, race::Distance_Length, true)) {
            if (!distance->empty()) race.Distance = std::move(*distance);
            mark(Distance);
        }

        // Digits only: not even a blank around them.
        const std::string_view value = Raw_Value_Of(Value);
        if (!Is_Text(Value)) {
        } else if (const std::optional<std::int64_t> prize = Whole_Number(value, 2147483647)) {
            race.Value = static_cast<std::int32_t>(*prize), mark(Value);
        } else {
            Row_Problem(Value, Quoted(value) + " is not a whole number 0..2147483647");
        }

        if (named) {
            // The race: the rows of one date, course and time.
            const std::string key =
                Day_Text(race.Day) + '\n' + Name_Key(race.Course) + '\n' + race.Time;
            race_index = Race_Index_.try_emplace(key, Races_.size()).first->second;
            if (race_index == Races_.size()) {
                Pending_Race pending;
                pending.First_Row = Row_;
                pending.Race.Day = race.Day;
                pending.Race.Course = race.Course;
                pending.Race.Time = race.Time;
                Races_.push_back(std::move(pending));
            }
            Pending_Race& known = Races_[race_index];
            const auto differs = [&](int column, const char* what) {
                Row_Problem(column, Quoted(Value_Of(column)) + " differs from the race's " + what +
                                        " (row " +
                                        std::to_string(known.Known_Row[Race_Level_Index(column)]) +
                                        ")");
            };
            const std::string distance_key =
                race.Distance ? Distance_Key(*race.Distance) : std::string();
            // Each column read: the race's value where no row gave one yet, else the same.
            const auto agrees = [&](int column, bool same, auto take) {
                if (!read[Race_Level_Index(column)]) return;
                int& row = known.Known_Row[Race_Level_Index(column)];
                if (row == 0) {
                    take();
                    row = Row_;
                } else if (!same) {
                    differs(column, Name_Of_Column(column).c_str());
                    read[Race_Level_Index(column)] = false;
                }
            };
            agrees(Type, known.Race.Flat == race.Flat, [&] { known.Race.Flat = race.Flat; });
            agrees(Handicap, known.Race.Handicap == race.Handicap,
                   [&] { known.Race.Handicap = race.Handicap; });
            agrees(Going, known.Race.Going == race.Going, [&] { known.Race.Going = race.Going; });
            agrees(Distance, known.Distance_Key == distance_key, [&] {
                known.Race.Distance = race.Distance;
                known.Distance_Key = distance_key;
            });
            agrees(Value, known.Race.Value == race.Value, [&] { known.Race.Value = race.Value; });
            const bool all_read = std::all_of(read.begin() + Race_Level_Index(Type), read.end(),
                                              [](bool r) { return r; });
            Last_Race_ = all_read ? race_index : No_Race;
            if (all_read) {
                for (std::size_t i = 0; i < Race_Level_Columns.size(); ++i)
                    Last_Race_Texts_[i].assign(Raw_Value_Of(Race_Level_Columns[i]));
            }
        } else {
            Last_Race_ = No_Race;
        }
    }

    // The runner's own columns.
    Pending_Runner runner;
    runner.Row = Row_;
    const std::string_view number = Value_Of(Number);
    if (!Is_Text(Number)) {
    } else if (const std::optional<std::int64_t> card_number =
                   Whole_Number(number, race::Max_Runner_Number);
               card_number && *card_number >= 1) {
        runner.Runner.Number = static_cast<std::uint8_t>(*card_number);
        runner.Number_Read = true;
    } else {
        Row_Problem(Number, Quoted(number) + " is not a number 1..99");
    }
    if (std::optional<std::string> horse = Text(Horse, race::Runner_Name_Length, false)) {
        runner.Runner.Horse = std::move(*horse);
        runner.Horse_Read = true;
    }
    bool ran = true;
    if (Options_.Kind == Csv_Kind::Results) {
        const std::string finish = support::Upper_Case(Value_Of(Place));
        if (!Is_Text(Place)) {
        } else if (finish == "NR") {
            ran = false; // a non-runner: not part of the race
        } else if (std::find(Not_Finished.begin(), Not_Finished.end(), finish) !=
                   Not_Finished.end()) {
            runner.Runner.Finish = 0;
            runner.Finish_Read = true;
        } else if (const std::optional<std::int64_t> place =
                       Whole_Number(finish, race::Max_Runners);
                   place && *place >= 1) {
            runner.Runner.Finish = static_cast<std::uint8_t>(*place);
            runner.Finish_Read = true;
        } else {
            Row_Problem(Place,
                        Quoted(Value_Of(Place)) +
                            " is not a place 1..40 or a code of a runner that did not finish");
        }
        const std::string_view price = Value_Of(Price);
        if (Is_Text(Price) && !price.empty()) {
            runner.Runner.Starting_Price = Starting_Price_From_Text(price);
            if (!runner.Runner.Starting_Price)
                Row_Problem(Price, Quoted(price) + " is not a starting price");
        }
    }

    if (race_index == No_Race) {
        if (Unplaced_Row_ == 0) Unplaced_Row_ = Row_;
    } else if (ran) {
        Races_[race_index].Runners.push_back(std::move(runner));
    }
    for (std::string& problem : Row_Problems_) Add(Row_, std::move(problem), race_index);
}

void Race_Csv_Reader::Rows::End_Races() {
    for (std::size_t index = 0; index < Races_.size(); ++index) {
        Pending_Race& pending = Races_[index];
        const Book_Race& race = pending.Race;
        const std::string named = support::Shown_Text(support::Utf8_From_Cp437(race.Course)) + " " +
                                  Day_Text(race.Day) + " " +
                                  support::Shown_Text(support::Utf8_From_Cp437(race.Time));
        const std::size_t size = pending.Runners.size();
        // A row that belongs to no race may be one of this race's runners: its field size,
        // and a place measured against it, are then not known.
        const bool sized = Unplaced_Row_ == 0;
        if (sized && (size < 2 || size > static_cast<std::size_t>(race::Max_Runners))) {
            Add(pending.First_Row,
                "row " + std::to_string(pending.First_Row) + ": " + named + " has " +
                    std::to_string(size) + (size == 1 ? " runner" : " runners") +
                    " (2..40 make a race)",
                index);
        }
        const auto problem = [&](const Pending_Runner& runner, int column,
                                 const std::string& what) {
            Add(runner.Row,
                "row " + std::to_string(runner.Row) + ", " + Name_Of_Column(column) + ": " + what,
                index);
        };
        // One horse runs once in a race: by its key, so "dup  horse" is "Dup Horse". The
        // later row in the file is the one refused.
        std::unordered_map<std::string, int> horse_rows;
        for (const Pending_Runner& runner : pending.Runners) {
            if (!runner.Horse_Read) continue;
            const auto [first, added] =
                horse_rows.try_emplace(Name_Key(runner.Runner.Horse), runner.Row);
            if (!added)
                problem(runner, Horse,
                        Quoted(support::Utf8_From_Cp437(runner.Runner.Horse)) +
                            " is the same horse as row " + std::to_string(first->second) +
                            " of the same race");
        }
        std::stable_sort(pending.Runners.begin(), pending.Runners.end(),
                         [](const Pending_Runner& a, const Pending_Runner& b) {
                             return a.Runner.Number < b.Runner.Number;
                         });
        const Pending_Runner* previous = nullptr;
        for (const Pending_Runner& runner : pending.Runners) {
            if (runner.Number_Read) {
                if (previous && previous->Runner.Number == runner.Runner.Number)
                    problem(runner, Number,
                            std::to_string(runner.Runner.Number) + " is taken by row " +
                                std::to_string(previous->Row) + " of the same race");
                previous = &runner;
            }
            if (sized && runner.Finish_Read && runner.Runner.Finish > size)
                problem(runner, Place,
                        std::to_string(runner.Runner.Finish) + " is more than the race's " +
                            std::to_string(size) + " runners");
        }
    }
}

Csv_Reading Race_Csv_Reader::Rows::Reading() {
    if (!Done_) (void)Went_On(Input_.Finish());
    if (Row_ == 1 && Found_ == 0) Add(0, "empty, not even a header row", No_Race);
    // A reading that stopped has races cut short: their own checks would only mislead.
    if (Stopped_At_ == 0) End_Races();

    Csv_Reading reading;
    const bool skipping = Options_.Skip_Bad && !Whole_File_Problem_;
    for (const Problem& problem : Shown_) {
        std::string line = Name_ + ": ";
        if (skipping && problem.Race != No_Race) {
            const Book_Race& race = Races_[problem.Race].Race;
            line += support::Shown_Text(support::Utf8_From_Cp437(race.Course)) + " " +
                    Day_Text(race.Day) + " " +
                    support::Shown_Text(support::Utf8_From_Cp437(race.Time)) + " left out: ";
        }
        reading.Messages.push_back(line + problem.Text);
    }
    if (Found_ > Shown_.size())
        reading.Messages.push_back(Name_ + ": ... and " + std::to_string(Found_ - Shown_.size()) +
                                   " more");
    if (Options_.Skip_Bad && Whole_File_Problem_) {
        if (Unplaced_Row_ > 0) {
            reading.Messages.push_back(Name_ + ": refused whole: row " +
                                       std::to_string(Unplaced_Row_) +
                                       " belongs to no race (its date, course or time is bad)");
        } else if (Stopped_At_ > 1) {
            reading.Messages.push_back(Name_ + ": refused whole: read no further than row " +
                                       std::to_string(Stopped_At_));
        }
    }
    if (Found_ > 0 && !skipping) {
        reading.Refused = true;
        return reading;
    }
    for (Pending_Race& pending : Races_) {
        if (pending.Bad) {
            ++reading.Left_Out;
            continue;
        }
        for (Pending_Runner& runner : pending.Runners)
            pending.Race.Runners.push_back(std::move(runner.Runner));
        reading.Races.push_back(std::move(pending.Race));
    }
    return reading;
}

Race_Csv_Reader::Race_Csv_Reader(const std::string& name, const Csv_Options& options)
    : Rows_(std::make_unique<Rows>(name, options)) {}

Race_Csv_Reader::~Race_Csv_Reader() = default;

bool Race_Csv_Reader::Feed(std::string_view bytes) {
    return Rows_->Feed(bytes);
}

void Race_Csv_Reader::Read_Failed(const std::string& reason) {
    Rows_->Read_Failed(reason);
}

Csv_Reading Race_Csv_Reader::Finish() {
    return Rows_->Reading();
}

std::optional<double> Starting_Price_From_Text(std::string_view text) {
    std::string price = Lower(Trimmed(text));
    // The favourite marks: joint (JF), co- (CF) or the favourite (F).
    for (const std::string_view mark : {"jf", "cf", "f"}) {
        if (price.size() > mark.size() && price.ends_with(mark)) {
            price.resize(price.size() - mark.size());
            break;
        }
    }
    price = std::string(Trimmed(price));
    if (price == "evens" || price == "evs" || price == "evn") return 2.0;
    const auto whole = [](std::string_view digits) -> std::optional<double> {
        if (!All_Digits(digits) || digits.size() > 6) return std::nullopt;
        int number = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), number);
        return number;
    };
    double odds = 0;
    // A fraction is written 7/2 or, as many lists print it, 7-2.
    if (const std::size_t stroke = price.find_first_of("/-"); stroke != std::string::npos) {
        const std::optional<double> up = whole(std::string_view(price).substr(0, stroke));
        const std::optional<double> down = whole(std::string_view(price).substr(stroke + 1));
        if (!up || !down || *down == 0) return std::nullopt;
        odds = 1 + *up / *down;
    } else {
        // Decimal odds: digits, at most one point with digits after it; seven digits before
        // it hold the longest fraction's odds (999999/1).
        const std::size_t point = price.find('.');
        const std::string_view before = std::string_view(price).substr(0, point);
        const std::string_view after = point == std::string::npos
                                           ? std::string_view("0")
                                           : std::string_view(price).substr(point + 1);
        // As many decimals as a writer gives (1/7 as odds is 1.1428571428571428).
        if (!All_Digits(before) || !All_Digits(after) || before.size() > 7 || after.size() > 24)
            return std::nullopt;
        const auto parsed = std::from_chars(price.data(), price.data() + price.size(), odds);
        if (parsed.ec != std::errc() || parsed.ptr != price.data() + price.size())
            return std::nullopt;
    }
    if (!Is_Starting_Price(odds)) return std::nullopt;
    return odds;
}

Csv_Reading Read_Race_Csv(std::string_view text, const std::string& name,
                          const Csv_Options& options) {
    Race_Csv_Reader reader(name, options);
    (void)reader.Feed(text); // Finish says what came of it
    return reader.Finish();
}

Csv_Reading Load_Race_Csv(const std::string& path, const Csv_Options& options) {
    const bool standard_input = path == "-";
    const std::string name = Csv_File_Name(path);
    support::Unique_Fd opened;
    int fd = STDIN_FILENO;
    if (!standard_input) {
        if (storage::File_Result open = storage::Open_Regular_File(path, opened); !open.Ok()) {
            Csv_Reading refused;
            refused.Refused = true;
            refused.Messages.push_back(open.Error);
            return refused;
        }
        fd = opened.Get();
    }
    Race_Csv_Reader reader(name, options);
    std::string buffer(1 << 16, '\0');
    for (;;) {
        const ssize_t got = storage::File_System.Read(fd, buffer.data(), buffer.size());
        if (got > 0) {
            if (!reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) break;
            continue;
        }
        if (got == 0) break;
        if (errno == EINTR) continue;
        reader.Read_Failed(std::strerror(errno));
        break;
    }
    return reader.Finish();
}

} // namespace book
