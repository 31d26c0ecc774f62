// furlonix rate: the options, the files each PATH stands for, and the three ways of
// writing one rated race. The rating and its breakdown are the race core's; nothing here
// knows a rule of the rating.
#include "commands/rate_command.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "backtest/backtest_text.hpp"
#include "commands/command_output.hpp"
#include "model/model_in_force.hpp"
#include "model/race_chances.hpp"
#include "race/rating.hpp"
#include "storage/file_places.hpp"
#include "storage/race_file.hpp"
#include "storage/race_folder.hpp"
#include "storage/rating_settings_file.hpp"
#include "support/cp437_text.hpp"
#include "support/csv_field.hpp"
#include "support/json_string.hpp"
#include "support/option_reader.hpp"
#include "support/shown_text.hpp"
#include "support/strings.hpp"

namespace commands {

namespace {

constexpr std::string_view Rate_Who = "furlonix rate";
constexpr std::string_view Rate_Usage_Line =
    "Usage: furlonix rate [--csv|--json] [--settings FILE] [--model FILE|none] PATH...";
constexpr std::string_view Rate_Usage =
    R"(Usage: furlonix rate [--csv|--json] [--settings FILE] [--model FILE|none] PATH...

Rates race files and prints, per race, a header line and every runner in rating
order: place (joint places as =3), runner number, name, rating, the three
past-race scores (the one left out in brackets), the improving-form bonus and
the adjustments that applied (A absence, C course winner, D distance winner,
H handicap front share, G going form). Where the settings hold a tissue_beta
(furlonix backtest --store), each runner's tissue price follows its rating.
With a form model in force (furlonix fit --store), each runner's chance of
winning under it (percent) and its fair price (1 / chance) follow.

  PATH             a race file; a folder: every *.json in it, in natural
                   order of names (race2 before race10); -: one race from
                   standard input
  --csv            one row per runner with a header row, for a spreadsheet
  --json           one object per race, one per line
  --settings FILE  rate with these rating settings instead of the ones in force
  --model FILE     show the chances of this form model instead of the one in
                   force; --model none: show no chances
  --               end of the options: what follows is a PATH
  -h, --help       show this help and exit

Exit codes: 0 every file rated; 1 some file refused (each named on stderr, the
others still rated) or the output could not be written; 64 a usage error.
)";

struct Rate_Options {
    Output Format = Output::Table;
    std::optional<std::string> Settings_File;
    model::Model_Choice Model;
    std::vector<std::string> Paths;
    bool Help = false;
};

enum Rate_Option { Csv_Option, Json_Option, Settings_Option, Model_Option, Help_Option };

constexpr support::Known_Option Rate_Option_Table[] = {
    {"--csv", Csv_Option},
    {"--json", Json_Option},
    {"--settings", Settings_Option, "FILE"},
    {"--model", Model_Option, "FILE"},
    {"--help", Help_Option},
    {"-h", Help_Option},
};

// "" when the words make sense, else what is wrong with them.
std::string Parse_Options(std::span<const std::string> words, Rate_Options& options) {
    using Kind = support::Command_Word::Kind;
    for (const support::Command_Word& word :
         support::Read_Options(Rate_Option_Table, words, support::Lone_Dash::Operand)) {
        if (word.What == Kind::Problem) return word.Text;
        if (word.What == Kind::Operand) {
            options.Paths.push_back(word.Text);
            continue;
        }
        switch (word.Key) {
        case Csv_Option:
        case Json_Option:
            if (std::string problem = Choose_Output(
                    options.Format, word.Key == Csv_Option ? Output::Csv : Output::Json);
                !problem.empty())
                return problem;
            break;
        case Settings_Option:
            options.Settings_File = word.Text;
            break;
        case Model_Option:
            options.Model.Option = word.Text;
            break;
        case Help_Option:
            options.Help = true;
            break;
        }
    }
    if (!options.Help && options.Paths.empty()) return "no PATH given";
    return "";
}

// The settings to rate with: the file named on the command line, or the one in force.
storage::File_Result Settings_For(const Rate_Options& options, race::Rating_Settings& settings) {
    if (!options.Settings_File)
        return storage::Load_Rating_Settings(storage::Rating_Settings_File(), settings);
    return storage::Read_Rating_Settings_File(*options.Settings_File, settings);
}

std::string Utf8(std::string_view cp437) {
    return support::Utf8_From_Cp437(cp437);
}

std::string_view Yes_No_Text(std::string_view answer, std::string_view yes, std::string_view no,
                             std::string_view neither) {
    const std::optional<bool> answered = race::Yes_No_Of(answer);
    return !answered ? neither : *answered ? yes : no;
}

// One rated race, as the output formats take it. Tissue holds each runner's tissue price
// as its text, in Field's order, when the settings hold a tissue; else it is empty. Chances
// holds the model's chance of runners 1..Field_Size (element 0 runner 1) when a model is
// in force; else it is empty.
struct Rated_Race {
    std::string_view File;
    const race::Race_Record& Race;
    const std::vector<race::Ranked_Runner>& Field;
    bool Own_Settings;
    const std::vector<std::string>& Tissue;
    const std::vector<double>& Chances;
    std::string_view Table_Heading;
};

double Chance_Of(const Rated_Race& rated, const race::Ranked_Runner& runner) {
    return rated.Chances[static_cast<std::size_t>(runner.Number - 1)];
}

// One row at a time through a plain pointer into room made beforehand, then appended
// once: a season of races is written through here, and building each row of strings
// (or, for JSON, a tree of values) cost more than reading the race.
class Row_Writer {
public:
    explicit Row_Writer(char* at) : At_(at) {}
    void Put(char c) { *At_++ = c; }
    void Put(std::string_view text) { At_ = std::copy(text.begin(), text.end(), At_); }
    void Number(int value) {
        if (value >= 0 && value < 10) return Put(static_cast<char>('0' + value));
        At_ = std::to_chars(At_, At_ + 12, value).ptr;
    }
    void Blanks(std::size_t count) { At_ = std::fill_n(At_, count, ' '); }
    // Right-aligned in width, counting bytes: what is aligned here is ASCII.
    void Right(std::string_view text, std::size_t width) {
        if (text.size() < width) Blanks(width - text.size());
        Put(text);
    }
    void Right_Number(int value, std::size_t width, char before = 0) {
        char digits[16];
        char* end = digits;
        if (before != 0) *end++ = before;
        end = std::to_chars(end, digits + sizeof digits, value).ptr;
        Right(std::string_view(digits, static_cast<std::size_t>(end - digits)), width);
    }
    // C's %.Nf (N 1..4) of a number from 0 to 10^9, digit for digit. The chances and prices
    // of a season's runners are written here, and to_chars took a good part of what a model
    // costs rate: a number whose scaled value lies clear of a half (all but a few) is
    // rounded in double, whose error is far below that margin; the rest go to to_chars.
    void Fixed(double value, int decimals) {
        static constexpr double Scales[] = {1, 10, 100, 1000, 10000};
        static constexpr long long Whole_Scales[] = {1, 10, 100, 1000, 10000};
        const double scaled = value * Scales[decimals];
        const double below = std::floor(scaled);
        if (!(value >= 0 && value < 1e9) || std::abs(scaled - below - 0.5) < 1e-6) {
            At_ = std::to_chars(At_, At_ + 32, value, std::chars_format::fixed, decimals).ptr;
            return;
        }
        const auto units = static_cast<long long>(scaled - below > 0.5 ? below + 1 : below);
        At_ = std::to_chars(At_, At_ + 12, units / Whole_Scales[decimals]).ptr;
        *At_++ = '.';
        long long fraction = units % Whole_Scales[decimals];
        for (int k = decimals - 1; k >= 0; --k) {
            At_[k] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        At_ += decimals;
    }
    // The same right-aligned in width.
    void Right_Fixed(double value, int decimals, std::size_t width) {
        char digits[32];
        Row_Writer number(digits);
        number.Fixed(value, decimals);
        Right(std::string_view(digits, static_cast<std::size_t>(number.End() - digits)), width);
    }
    void Text(std::string_view cp437) { At_ = support::Write_Utf8_From_Cp437(cp437, At_); }
    // A text of the race for a person: of code page 437's characters only the backslash
    // needs escaping (the others all have a glyph), so a text without one is written as
    // it is. Returns the characters written.
    std::size_t Shown(std::string_view cp437) {
        if (cp437.find('\\') == std::string_view::npos) {
            Text(cp437);
            return cp437.size();
        }
        const std::string shown = support::Shown_Text(support::Utf8_From_Cp437(cp437));
        Put(shown);
        return cp437.size() +
               static_cast<std::size_t>(std::count(cp437.begin(), cp437.end(), '\\'));
    }
    void Trim_Blanks(const char* start) {
        while (At_ > start && At_[-1] == ' ') --At_;
    }
    char* End() const { return At_; }

private:
    char* At_;
};

// Room for one row of any format beyond its race's common part: a name of 30 characters
// of up to three bytes each, every byte doubled by quoting or escaping, eleven numbers,
// five adjustments and the JSON keys come to well under this.
constexpr std::size_t Row_Room = 512;

// The table's columns: place 5, number 4, two blanks, name 30, rating 8, two blanks, the
// three scores 5 each, bonus 6, two blanks, the adjustments. With a tissue, its price
// (10) follows the rating; with a model, its chance (8) and price (10) follow those.
std::string Table_Heading(bool tissue, bool chances) {
    std::string heading = "Place  No  Name                            Rating";
    if (tissue) heading += "    Tissue";
    if (chances) heading += "  Chance     Price";
    return heading + "  Scores          Bonus  Adjustments\n";
}

void Write_Table(const Rated_Race& rated, bool first, std::string& out) {
    const race::Race_Details& details = rated.Race.Details;
    if (!first) out += '\n';
    // The file name and the race's texts come from outside: shown safe.
    out += support::Shown_Text(rated.File);
    out += ": ";
    out += details.Meeting.empty() ? "(no meeting)"
                                   : support::Shown_Text(Utf8(details.Meeting.view()));
    if (!details.Race_Time.empty()) {
        out += ' ';
        out += support::Shown_Text(Utf8(details.Race_Time.view()));
    }
    out += ", going ";
    out += race::Going_Names[std::min<std::size_t>(details.Going, race::Going_Heavy)];
    out += ", ";
    out += Yes_No_Text(details.Flat.view(), "flat", "jumps", "flat or jumps not given");
    out += ", ";
    out += Yes_No_Text(details.Handicap.view(), "handicap", "not a handicap", "handicap not given");
    out += ", ";
    out += support::Count_Text(details.Field_Size, "runner", "runners");
    if (rated.Own_Settings) out += ", own weights";
    out += '\n';
    out += rated.Table_Heading;
    char room[Row_Room];
    for (std::size_t k = 0; k < rated.Field.size(); ++k) {
        const race::Ranked_Runner& runner = rated.Field[k];
        const race::Rating_Breakdown& why = runner.Breakdown;
        const std::string_view name = rated.Race.Runner_Names[runner.Number].view();
        Row_Writer row(room);
        row.Right(race::Place_Text(runner), 5);
        row.Right_Number(race::Displayed_Number(rated.Race, runner.Number), 4);
        row.Blanks(2);
        // Names are code page 437, a character a byte: padded by the characters shown.
        const std::size_t shown = row.Shown(name);
        row.Blanks(race::Runner_Name_Length - std::min(shown, race::Runner_Name_Length));
        row.Right_Number(why.Rating, 8);
        if (!rated.Tissue.empty()) row.Right(rated.Tissue[k], 10);
        if (!rated.Chances.empty()) {
            const double chance = Chance_Of(rated, runner);
            row.Right_Fixed(100 * chance, 1, 8);
            row.Right_Fixed(model::Fair_Price(chance), 2, 10);
        }
        row.Blanks(2);
        // The score left out in brackets, its digits under the others'.
        for (int k = 1; k <= race::Past_Race_Count; ++k) {
            const int score = why.Scores[static_cast<std::size_t>(k - 1)];
            const bool left_out = k == why.Left_Out;
            row.Right_Number(score, 4, left_out ? '(' : 0);
            row.Put(left_out ? ')' : ' ');
        }
        if (why.Bonus > 0) {
            row.Right_Number(why.Bonus, 6, '+');
        } else {
            row.Blanks(6);
        }
        row.Blanks(2);
        row.Put(race::Adjustments_Text(why));
        row.Trim_Blanks(room);
        row.Put('\n');
        out.append(room, row.End());
    }
}

std::string Csv_Header(bool tissue, bool chances) {
    std::string header = "file,meeting,time,place,number,name,rating,score_1,score_2,score_3,"
                         "left_out,bonus,adjustments";
    if (tissue) header += ",tissue";
    if (chances) header += ",chance,price";
    return header + '\n';
}

// A text of the race as a field: the characters that need quotes are the same bytes in
// code page 437 as in UTF-8.
bool Cp437_Needs_Quotes(std::string_view cp437) {
    return cp437.find_first_of(",\"\r\n") != std::string_view::npos;
}

void Append_Csv_Text(std::string& out, std::string_view cp437) {
    if (!Cp437_Needs_Quotes(cp437)) {
        support::Append_Utf8_From_Cp437(out, cp437);
    } else {
        support::Append_Csv_Field(out, Utf8(cp437));
    }
}

void Write_Csv(const Rated_Race& rated, std::string& out) {
    std::string common; // file, meeting and time: the same on every row of the race
    support::Append_Csv_Field(common, rated.File);
    common += ',';
    Append_Csv_Text(common, rated.Race.Details.Meeting.view());
    common += ',';
    Append_Csv_Text(common, rated.Race.Details.Race_Time.view());
    std::vector<char> room(common.size() + Row_Room);
    for (std::size_t k = 0; k < rated.Field.size(); ++k) {
        const race::Ranked_Runner& runner = rated.Field[k];
        const race::Rating_Breakdown& why = runner.Breakdown;
        const std::string_view name = rated.Race.Runner_Names[runner.Number].view();
        Row_Writer row(room.data());
        row.Put(common);
        row.Put(',');
        row.Put(race::Place_Text(runner));
        row.Put(',');
        row.Number(race::Displayed_Number(rated.Race, runner.Number));
        row.Put(',');
        if (!Cp437_Needs_Quotes(name)) {
            row.Text(name);
        } else {
            std::string quoted;
            support::Append_Csv_Field(quoted, Utf8(name));
            row.Put(quoted);
        }
        for (int number : {int{why.Rating}, int{why.Scores[0]}, int{why.Scores[1]},
                           int{why.Scores[2]}, why.Left_Out, why.Bonus}) {
            row.Put(',');
            row.Number(number);
        }
        row.Put(',');
        row.Put(race::Adjustments_Text(why));
        if (!rated.Tissue.empty()) {
            row.Put(',');
            row.Put(rated.Tissue[k]);
        }
        if (!rated.Chances.empty()) {
            const double chance = Chance_Of(rated, runner);
            row.Put(',');
            row.Fixed(chance, 4);
            row.Put(',');
            row.Fixed(model::Fair_Price(chance), 2);
        }
        row.Put('\n');
        out.append(room.data(), row.End());
    }
}

// A text of the race as a JSON string: code page 437 has no control characters once in
// UTF-8, so only a quote or a backslash asks for more than the conversion.
void Put_Json_Text(Row_Writer& row, std::string_view cp437) {
    if (cp437.find_first_of("\"\\") == std::string_view::npos) {
        row.Put('"');
        row.Text(cp437);
        row.Put('"');
    } else {
        std::string escaped;
        support::Append_Json_String(escaped, Utf8(cp437));
        row.Put(escaped);
    }
}

void Write_Json(const Rated_Race& rated, std::string& out) {
    out += "{\"file\":";
    support::Append_Json_String(out, rated.File);
    out += ",\"meeting\":";
    support::Append_Json_String(out, Utf8(rated.Race.Details.Meeting.view()));
    out += ",\"time\":";
    support::Append_Json_String(out, Utf8(rated.Race.Details.Race_Time.view()));
    out += rated.Own_Settings ? ",\"settings\":\"own\"" : ",\"settings\":\"default\"";
    out += ",\"runners\":[";
    char room[Row_Room];
    bool first = true;
    for (std::size_t k = 0; k < rated.Field.size(); ++k) {
        const race::Ranked_Runner& runner = rated.Field[k];
        const race::Rating_Breakdown& why = runner.Breakdown;
        Row_Writer row(room);
        if (!first) row.Put(',');
        first = false;
        row.Put("{\"place\":\"");
        row.Put(race::Place_Text(runner));
        row.Put("\",\"number\":");
        row.Number(race::Displayed_Number(rated.Race, runner.Number));
        row.Put(",\"name\":");
        Put_Json_Text(row, rated.Race.Runner_Names[runner.Number].view());
        row.Put(",\"rating\":");
        row.Number(why.Rating);
        row.Put(",\"scores\":[");
        row.Number(why.Scores[0]);
        row.Put(',');
        row.Number(why.Scores[1]);
        row.Put(',');
        row.Number(why.Scores[2]);
        row.Put("],\"left_out\":");
        row.Number(why.Left_Out);
        row.Put(",\"bonus\":");
        row.Number(why.Bonus);
        row.Put(",\"adjustments\":[");
        for (int k = 0; k < why.Adjustment_Count; ++k) {
            if (k > 0) row.Put(',');
            row.Put('"'); // "C+5": nothing in it to escape
            row.Put(race::Adjustment_Text(why.Adjustments[static_cast<std::size_t>(k)]));
            row.Put('"');
        }
        row.Put(']');
        if (!rated.Tissue.empty()) {
            row.Put(",\"tissue\":");
            row.Put(rated.Tissue[k]);
        }
        if (!rated.Chances.empty()) {
            const double chance = Chance_Of(rated, runner);
            row.Put(",\"chance\":");
            row.Fixed(chance, 4);
            row.Put(",\"price\":");
            row.Fixed(model::Fair_Price(chance), 2);
        }
        row.Put('}');
        out.append(room, row.End());
    }
    out += "]}\n";
}

class Rater {
public:
    Rater(Output format, const race::Rating_Settings& settings,
          const std::optional<model::Form_Model>& model, Command_Output& out, std::FILE* err)
        : Format_(format), Settings_(settings), Model_(model), Out_(out), Err_(err),
          Heading_(Table_Heading(settings.Tissue_Beta.has_value(), model.has_value())) {}

    void Rate_Path(const std::string& path) {
        if (Out_.Failed()) return; // nothing more would reach the output
        struct stat status {};
        if (path != "-" && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            Rate_Folder(path);
        } else {
            Rate_File(path);
        }
    }

    bool Any_Refused() const { return Refused_; }

private:
    void Rate_File(const std::string& path) {
        storage::File_Result read;
        if (path == "-") {
            read = storage::Read_Whole_Descriptor(STDIN_FILENO, path, Text_);
            if (read.Ok()) read = storage::Read_Race_Text(Text_, path, Race_);
        } else {
            read = storage::Read_Whole_File(path, Text_);
            if (read.Ok()) read = storage::Read_Race_Text(Text_, path, Race_);
        }
        if (!read.Ok()) return Refuse(read.Error);

        const std::vector<race::Ranked_Runner> field = race::Rank_Field(Race_, Settings_);
        if (Settings_.Tissue_Beta)
            Tissue_ = backtest::Tissue_Price_Texts(field, *Settings_.Tissue_Beta);
        if (Model_) Chances_ = model::Race_Chances(Race_, Model_->Feature_Weights);
        const Rated_Race rated{path,    Race_,    field,   !race::Is_Default(Settings_),
                               Tissue_, Chances_, Heading_};
        Buffer_.clear();
        switch (Format_) {
        case Output::Table:
            Write_Table(rated, First_, Buffer_);
            break;
        case Output::Csv:
            Write_Csv(rated, Buffer_);
            break;
        case Output::Json:
            Write_Json(rated, Buffer_);
            break;
        }
        First_ = false;
        Out_.Write(Buffer_);
    }

    // Every race file of the folder (not its hidden ones, as a shell's *.json), in natural
    // order of names.
    void Rate_Folder(const std::string& folder) {
        storage::File_Result listed;
        const storage::Race_File_Names files = storage::List_Race_File_Names(folder, listed);
        if (!listed.Ok()) return Refuse(listed.Error);
        for (std::size_t i = 0; i < files.size() && !Out_.Failed(); ++i)
            Rate_File(storage::Path_In_Folder(folder, files[i]));
    }

    void Refuse(const std::string& message) {
        Say(Err_, Rate_Who, message);
        Refused_ = true;
    }

    Output Format_;
    const race::Rating_Settings& Settings_;
    const std::optional<model::Form_Model>& Model_;
    Command_Output& Out_;
    std::FILE* Err_;
    std::string Heading_;             // the table's
    std::string Text_;                // the file being rated; its buffer is kept for the next one
    std::string Buffer_;              // the output of one race
    std::vector<std::string> Tissue_; // the race's tissue prices, kept for the next race
    std::vector<double> Chances_;     // the race's chances under the model
    race::Race_Record Race_;
    bool First_ = true;
    bool Refused_ = false;
};

} // namespace

int Rate_Command(std::span<const std::string> words, std::FILE* out, std::FILE* err) {
    Rate_Options options;
    if (const std::string problem = Parse_Options(words, options); !problem.empty())
        return Usage_Error(err, Rate_Who, problem, Rate_Usage_Line);
    if (options.Help) return Show_Text(out, err, Rate_Who, Rate_Usage);
    race::Rating_Settings settings;
    if (const storage::File_Result loaded = Settings_For(options, settings); !loaded.Ok()) {
        Say(err, Rate_Who, loaded.Error);
        return Rate_Some_Refused;
    }
    std::optional<model::Form_Model> form_model;
    std::string model_path;
    if (const storage::File_Result loaded =
            model::Model_In_Force(options.Model, form_model, model_path);
        !loaded.Ok()) {
        Say(err, Rate_Who, loaded.Error);
        return Rate_Some_Refused;
    }
    Command_Output output(out);
    if (options.Format == Output::Csv)
        output.Write(Csv_Header(settings.Tissue_Beta.has_value(), form_model.has_value()));

    Rater rater(options.Format, settings, form_model, output, err);
    for (const std::string& path : options.Paths) rater.Rate_Path(path);
    if (!output.Finish(err, Rate_Who)) return Exit_Write_Failed;
    return rater.Any_Refused() ? Rate_Some_Refused : Rate_All_Rated;
}

} // namespace commands
