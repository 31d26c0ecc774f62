// The CSV files over libcsv: libcsv splits records and fields (quoting, line ends inside
// quotes, CRLF); here each field is checked by its column's rule as it arrives, rows are
// gathered into races, and the races' own rules are checked at the end.
#include "book/race_csv.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <csv.h>
#include <unordered_map>

#include "book/name_keys.hpp"
#include "race/race_record.hpp"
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
    Finish,
    Price,
    Column_Count
};

struct Column_Name {
    // As a header holds it once case, blanks, - and _ are dropped; messages name it so.
    std::string_view Name;
    bool Required;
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

// The columns every row of a race repeats.
constexpr std::array<int, 8> Race_Level_Columns = {Date,     Course, Time,     Type,
                                                   Handicap, Going,  Distance, Value};

// The codes of a runner that started and did not finish, all stored as 0.
constexpr std::array<std::string_view, 11> Not_Finished = {"F",  "PU",  "UR",  "BD",  "RO", "SU",
                                                           "RR", "REF", "DSQ", "DNF", "0"};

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

// One runner's row as read, with what the race-level checks need.
struct Pending_Runner {
    Book_Runner Runner;
    int Row = 0;
};

struct Pending_Race {
    Book_Race Race;
    int First_Row = 0;
    std::string Distance_Key;
    std::vector<Pending_Runner> Runners;
};

class Reader {
public:
    Reader(const std::string& name, Csv_Kind kind)
        : Name_(support::Shown_Text(name)), Kind_(kind) {}

    // libcsv's callbacks.
    static void On_Field(void* data, std::size_t size, void* self) {
        static_cast<Reader*>(self)->Field(
            std::string_view(static_cast<const char*>(data), data ? size : 0));
    }
    static void On_Record_End(int, void* self) { static_cast<Reader*>(self)->Record_End(); }

    bool Failed() const { return !Problem_.empty(); }
    int Next_Row() const { return Row_ + 1; }
    void Fail_At_Row(int row, const std::string& what) {
        if (!Failed()) Problem_ = Name_ + ": row " + std::to_string(row) + ": " + what;
    }
    // The races, into races, which Parse emptied before the first block: nothing of them
    // on a refusal.
    storage::File_Result Races_Read(std::vector<Book_Race>& races);

private:
    void Field(std::string_view text) {
        if (Failed()) return;
        if (Fields_.size() == Field_Count_) Fields_.emplace_back();
        Fields_[Field_Count_++].assign(text);
    }
    void Record_End();
    void Header();
    void Runner_Row();
    // The race of the row (checked against its other rows), or false after a failure.
    [[nodiscard]] bool Race_Of_Row();
    bool Same_Race_As_Last_Row() const;
    // Always false, so a check can return it.
    bool Fail(int column, const std::string& what) {
        if (!Failed())
            Problem_ = Name_ + ": row " + std::to_string(Row_) + ", " + Name_Of_Column(column) +
                       ": " + what;
        return false;
    }
    // A column's field as the file holds it, and without blanks at either end.
    std::string_view Raw_Value_Of(int column) const {
        const int at = Positions_[column];
        if (at < 0 || static_cast<std::size_t>(at) >= Field_Count_) return {};
        return Fields_[static_cast<std::size_t>(at)];
    }
    std::string_view Value_Of(int column) const { return Trimmed(Raw_Value_Of(column)); }
    // The CP437 text of a column's value, 1 (0 where empty_allowed) ..limit characters.
    [[nodiscard]] bool Text(int column, std::size_t limit, bool empty_allowed, std::string& text);

    const std::string Name_; // as a message shows it
    Csv_Kind Kind_;
    std::string Problem_;
    int Row_ = 0;
    std::vector<std::string> Fields_;
    std::size_t Field_Count_ = 0;
    std::array<int, Column_Count> Positions_{};
    std::vector<Pending_Race> Races_;
    std::unordered_map<std::string, std::size_t> Race_Index_;
    // The race of the last row that named one, and the texts of its race-level columns.
    std::size_t Last_Race_ = static_cast<std::size_t>(-1);
    std::array<std::string, 8> Last_Race_Texts_;
};

void Reader::Record_End() {
    ++Row_;
    if (!Failed()) {
        if (Row_ == 1) {
            Header();
        } else {
            Runner_Row();
        }
    }
    Field_Count_ = 0;
}

void Reader::Header() {
    Positions_.fill(-1);
    for (std::size_t at = 0; at < Field_Count_; ++at) {
        const std::string name = Header_Name(Fields_[at]);
        for (int column = 0; column < Column_Count; ++column) {
            if (Columns[static_cast<std::size_t>(column)].Name != name) continue;
            if (Positions_[column] >= 0) {
                Fail_At_Row(1, "the " + Name_Of_Column(column) + " column is there twice");
                return;
            }
            Positions_[column] = static_cast<int>(at);
        }
    }
    if (Kind_ == Csv_Kind::Results && Positions_[Finish] < 0) {
        Fail_At_Row(1, "a racecard (no finish column): furlonix card reads racecards");
        return;
    }
    for (int column = 0; column < Column_Count; ++column) {
        if (Columns[static_cast<std::size_t>(column)].Required && Positions_[column] < 0) {
            Fail_At_Row(1, "no " + Name_Of_Column(column) + " column");
            return;
        }
    }
    if (Kind_ == Csv_Kind::Racecard) Positions_[Finish] = Positions_[Price] = -1;
}

bool Reader::Text(int column, std::size_t limit, bool empty_allowed, std::string& text) {
    const std::string_view value = Value_Of(column);
    // Plain printable ASCII, as most names are, is its own code-page-437 text.
    if (value.size() <= limit && (empty_allowed || !value.empty()) &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        text.assign(value);
        return true;
    }
    support::Cp437_Text cp437 = support::Cp437_Plain_From_Utf8(value);
    if (!cp437.Ok) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp437.Missing));
        Fail(column, Quoted(value) + " has a character with no code-page-437 form (" + code + ")");
        return false;
    }
    if (cp437.Text.empty() && !empty_allowed) {
        Fail(column, "empty");
        return false;
    }
    if (cp437.Text.size() > limit) {
        const auto characters =
            static_cast<std::size_t>(std::count_if(value.begin(), value.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            }));
        // "Œ" is "OE" in code page 437: a name can pass the limit only in its plain form.
        if (characters <= limit) {
            Fail(column, Quoted(value) + " is longer than " + std::to_string(limit) +
                             " characters in its plain form " +
                             Quoted(support::Utf8_From_Cp437(cp437.Text)));
        } else {
            Fail(column,
                 Quoted(value) + " is longer than " + std::to_string(limit) + " characters");
        }
        return false;
    }
    text = std::move(cp437.Text);
    return true;
}

bool Reader::Same_Race_As_Last_Row() const {
    if (Last_Race_ >= Races_.size()) return false;
    for (std::size_t i = 0; i < Race_Level_Columns.size(); ++i)
        if (Raw_Value_Of(Race_Level_Columns[i]) != Last_Race_Texts_[i]) return false;
    return true;
}

bool Reader::Race_Of_Row() {
    Book_Race race;
    const std::string_view date = Value_Of(Date);
    const std::optional<Day_Number> day = Day_From_Text(date);
    if (!day) return Fail(Date, Quoted(date) + " is not a day (YYYY-MM-DD)");
    race.Day = *day;
    if (!Text(Course, Course_Length, false, race.Course)) return false;
    if (!Text(Time, race::Race_Time_Length, false, race.Time)) return false;

    const std::string type = Lower(Value_Of(Type));
    if (type == "flat" || type == "f") {
        race.Flat = true;
    } else if (type == "jumps" || type == "j") {
        race.Flat = false;
    } else {
        return Fail(Type, Quoted(Value_Of(Type)) + " is not flat or jumps");
    }

    const std::string handicap = Lower(Value_Of(Handicap));
    if (handicap == "y" || handicap == "yes") {
        race.Handicap = true;
    } else if (handicap == "n" || handicap == "no") {
        race.Handicap = false;
    } else if (!handicap.empty()) {
        return Fail(Handicap, Quoted(Value_Of(Handicap)) + " is not Y or N");
    }

    const std::string_view going = Value_Of(Going);
    if (going.size() == 1 && going[0] >= '1' && going[0] <= '6') {
        race.Going = static_cast<std::uint8_t>(going[0] - '0');
    } else {
        // Going_Text gives the words in lower case with single blanks; 0 is not a going.
        const std::string words = Going_Text(going);
        const auto word = std::find_if(race::Going_Names.begin() + 1, race::Going_Names.end(),
                                       [&](std::string_view name) { return Lower(name) == words; });
        if (word == race::Going_Names.end()) return Fail(Going, Quoted(going) + " is not a going");
        race.Going = static_cast<std::uint8_t>(word - race::Going_Names.begin());
    }

    std::string distance;
    if (!Text(Distance, race::Distance_Length, true, distance)) return false;
    if (!distance.empty()) race.Distance = distance;

    // Digits only: not even a blank around them.
    const std::string_view value = Raw_Value_Of(Value);
    const std::optional<std::int64_t> prize = Whole_Number(value, 2147483647);
    if (!prize) return Fail(Value, Quoted(value) + " is not a whole number 0..2147483647");
    race.Value = static_cast<std::int32_t>(*prize);

    // The race: the rows of one date, course and time.
    const std::string key = Day_Text(race.Day) + '\n' + Name_Key(race.Course) + '\n' + race.Time;
    const std::size_t index = Race_Index_.try_emplace(key, Races_.size()).first->second;
    if (index == Races_.size()) {
        Pending_Race pending;
        pending.Distance_Key = race.Distance ? Distance_Key(*race.Distance) : std::string();
        pending.First_Row = Row_;
        pending.Race = std::move(race);
        Races_.push_back(std::move(pending));
    } else {
        const Pending_Race& first = Races_[index];
        const std::string since = " (row " + std::to_string(first.First_Row) + ")";
        const Book_Race& known = first.Race;
        const auto differs = [&](int column, const char* what) {
            return Fail(column,
                        Quoted(Value_Of(column)) + " differs from the race's " + what + since);
        };
        if (known.Flat != race.Flat) return differs(Type, "type");
        if (known.Handicap != race.Handicap) return differs(Handicap, "handicap");
        if (known.Going != race.Going) return differs(Going, "going");
        if (first.Distance_Key != (race.Distance ? Distance_Key(*race.Distance) : std::string()))
            return differs(Distance, "distance");
        if (known.Value != race.Value) return differs(Value, "value");
    }
    Last_Race_ = index;
    for (std::size_t i = 0; i < Race_Level_Columns.size(); ++i)
        Last_Race_Texts_[i].assign(Raw_Value_Of(Race_Level_Columns[i]));
    return true;
}

void Reader::Runner_Row() {
    if (Field_Count_ == 1 && Fields_[0].empty()) return; // a line of nothing
    // A race's rows mostly come together with the same texts, which were checked once.
    if (!Same_Race_As_Last_Row() && !Race_Of_Row()) return;

    Pending_Runner runner;
    runner.Row = Row_;
    const std::string_view number = Value_Of(Number);
    const std::optional<std::int64_t> card_number = Whole_Number(number, race::Max_Runner_Number);
    if (!card_number || *card_number < 1)
        return (void)Fail(Number, Quoted(number) + " is not a number 1..99");
    runner.Runner.Number = static_cast<std::uint8_t>(*card_number);
    if (!Text(Horse, race::Runner_Name_Length, false, runner.Runner.Horse)) return;

    if (Kind_ == Csv_Kind::Results) {
        const std::string finish = support::Upper_Case(Value_Of(Finish));
        if (finish == "NR") return; // a non-runner: not part of the race
        if (std::find(Not_Finished.begin(), Not_Finished.end(), finish) != Not_Finished.end()) {
            runner.Runner.Finish = 0;
        } else if (const std::optional<std::int64_t> place =
                       Whole_Number(finish, race::Max_Runners);
                   place && *place >= 1) {
            runner.Runner.Finish = static_cast<std::uint8_t>(*place);
        } else {
            return (void)Fail(
                Finish, Quoted(Value_Of(Finish)) +
                            " is not a place 1..40 or a code of a runner that did not finish");
        }
        const std::string_view price = Value_Of(Price);
        if (!price.empty()) {
            runner.Runner.Starting_Price = Starting_Price_From_Text(price);
            if (!runner.Runner.Starting_Price)
                return (void)Fail(Price, Quoted(price) + " is not a starting price");
        }
    }
    Races_[Last_Race_].Runners.push_back(std::move(runner));
}

storage::File_Result Reader::Races_Read(std::vector<Book_Race>& races) {
    if (!Failed() && Row_ == 0) Problem_ = Name_ + ": empty, not even a header row";
    for (Pending_Race& pending : Races_) {
        if (Failed()) break;
        Book_Race& race = pending.Race;
        const std::string named = race.Course + " " + Day_Text(race.Day) + " " + race.Time;
        const std::size_t size = pending.Runners.size();
        if (size < 2 || size > static_cast<std::size_t>(race::Max_Runners)) {
            Fail_At_Row(pending.First_Row, named + " has " + std::to_string(size) +
                                               (size == 1 ? " runner" : " runners") +
                                               " (2..40 make a race)");
            break;
        }
        // One horse runs once in a race: by its key, so "dup  horse" is "Dup Horse". The
        // later row in the file is the one refused.
        std::unordered_map<std::string, int> horse_rows;
        for (const Pending_Runner& runner : pending.Runners) {
            const auto [first, added] =
                horse_rows.try_emplace(Name_Key(runner.Runner.Horse), runner.Row);
            if (added) continue;
            Row_ = runner.Row;
            Fail(Horse, Quoted(support::Utf8_From_Cp437(runner.Runner.Horse)) +
                            " is the same horse as row " + std::to_string(first->second) +
                            " of the same race");
            break;
        }
        if (Failed()) break;
        std::stable_sort(pending.Runners.begin(), pending.Runners.end(),
                         [](const Pending_Runner& a, const Pending_Runner& b) {
                             return a.Runner.Number < b.Runner.Number;
                         });
        for (std::size_t r = 0; r < size && !Failed(); ++r) {
            const Pending_Runner& runner = pending.Runners[r];
            if (r > 0 && pending.Runners[r - 1].Runner.Number == runner.Runner.Number) {
                Row_ = runner.Row;
                Fail(Number, std::to_string(runner.Runner.Number) + " is taken by row " +
                                 std::to_string(pending.Runners[r - 1].Row) + " of the same race");
            } else if (runner.Runner.Finish > size) {
                Row_ = runner.Row;
                Fail(Finish, std::to_string(runner.Runner.Finish) + " is more than the race's " +
                                 std::to_string(size) + " runners");
            }
        }
        for (Pending_Runner& runner : pending.Runners)
            race.Runners.push_back(std::move(runner.Runner));
    }
    if (Failed()) return {Problem_};
    races.reserve(Races_.size());
    for (Pending_Race& pending : Races_) races.push_back(std::move(pending.Race));
    return {};
}

// Runs libcsv over the text in blocks given by read_block (which returns false at the
// end or sets error), the reader checking every record as it ends.
template <typename Read_Block>
storage::File_Result Parse(const std::string& name, Csv_Kind kind, std::vector<Book_Race>& races,
                           Read_Block read_block) {
    races.clear(); // before anything can refuse the text
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        return {support::Shown_Text(name) + ": out of memory"};
    // A field keeps its blanks: the reader trims a text, but a value is digits only.
    csv_set_space_func(&parser, [](unsigned char) { return 0; });
    Reader reader(name, kind);
    bool first = true;
    std::string_view block;
    std::string error;
    bool broken = false;
    while (!reader.Failed() && read_block(block, error)) {
        if (first && block.starts_with("\xEF\xBB\xBF")) block.remove_prefix(3);
        first = false;
        if (csv_parse(&parser, block.data(), block.size(), Reader::On_Field, Reader::On_Record_End,
                      &reader) != block.size()) {
            broken = true;
            break;
        }
    }
    if (!broken && !reader.Failed() && error.empty() &&
        csv_fini(&parser, Reader::On_Field, Reader::On_Record_End, &reader) != 0)
        broken = true;
    const int parse_error = csv_error(&parser);
    csv_free(&parser);
    if (!error.empty()) return {error};
    if (broken && !reader.Failed()) {
        reader.Fail_At_Row(
            reader.Next_Row(),
            parse_error == CSV_EPARSE
                ? "a quote out of place (a quoted field is \"...\", a quote inside it \"\")"
                : csv_strerror(parse_error));
    }
    return reader.Races_Read(races);
}

} // namespace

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

storage::File_Result Read_Race_Csv(std::string_view text, const std::string& name, Csv_Kind kind,
                                   std::vector<Book_Race>& races) {
    bool given = false;
    return Parse(name, kind, races, [&](std::string_view& block, std::string&) {
        if (given) return false;
        given = true;
        block = text;
        return true;
    });
}

storage::File_Result Load_Race_Csv(const std::string& path, Csv_Kind kind,
                                   std::vector<Book_Race>& races) {
    races.clear(); // before the open can refuse the file; Parse clears it for the rest
    const std::string shown = support::Shown_Text(path);
    support::Unique_Fd fd;
    if (storage::File_Result opened = storage::Open_Regular_File(path, fd); !opened.Ok())
        return opened;
    std::string buffer(1 << 16, '\0');
    const storage::File_Result result =
        Parse(path, kind, races, [&](std::string_view& block, std::string& error) {
            for (;;) {
                const ssize_t got =
                    storage::File_System.Read(fd.Get(), buffer.data(), buffer.size());
                if (got > 0) {
                    block = std::string_view(buffer.data(), static_cast<std::size_t>(got));
                    return true;
                }
                if (got == 0) return false;
                if (errno == EINTR) continue;
                error = shown + ": " + std::strerror(errno);
                return false;
            }
        });
    return result;
}

} // namespace book
