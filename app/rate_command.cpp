// furlonix rate: the options, the files each PATH stands for, and the three ways of
// writing one rated race. The rating and its breakdown are the race core's; nothing here
// knows a rule of the rating.
#include "app/rate_command.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/command_output.hpp"
#include "race/file_places.hpp"
#include "race/race_file.hpp"
#include "race/race_folder.hpp"
#include "race/rating.hpp"
#include "race/rating_settings_file.hpp"
#include "support/cp437_text.hpp"
#include "support/shown_text.hpp"
#include "support/strings.hpp"

namespace app {

namespace {

constexpr std::string_view Rate_Who = "furlonix rate";
constexpr std::string_view Rate_Usage_Line =
    "Usage: furlonix rate [--csv|--json] [--settings FILE] PATH...";
constexpr std::string_view Rate_Usage =
    R"(Usage: furlonix rate [--csv|--json] [--settings FILE] PATH...

Rates race files and prints, per race, a header line and every runner in rating
order: place (joint places as =3), runner number, name, rating, the three
past-race scores (the one left out in brackets), the improving-form bonus and
the adjustments that applied (A absence, C course winner, D distance winner,
H handicap front share, G going form).

  PATH             a race file; a folder: every *.json in it, by name;
                   -: one race from standard input
  --csv            one row per runner with a header row, for a spreadsheet
  --json           one object per race, one per line
  --settings FILE  rate with these rating settings instead of the ones in force
  --               end of the options: what follows is a PATH
  -h, --help       show this help and exit

Exit codes: 0 every file rated; 1 some file refused (each named on stderr, the
others still rated) or the output could not be written; 64 a usage error.
)";

enum class Output { Table, Csv, Json };

struct Rate_Options {
    Output Format = Output::Table;
    const char* Settings_File = nullptr;
    std::vector<const char*> Paths;
    bool Help = false;
};

// "" when the words make sense, else what is wrong with them.
std::string Parse_Options(std::span<char* const> words, Rate_Options& options) {
    bool options_over = false;
    bool format_given = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (options_over || word == "-" || !word.starts_with("-")) {
            options.Paths.push_back(words[i]);
        } else if (word == "--") {
            options_over = true;
        } else if (word == "--csv" || word == "--json") {
            const Output format = word == "--csv" ? Output::Csv : Output::Json;
            if (format_given && options.Format != format) return "choose one of --csv and --json";
            options.Format = format;
            format_given = true;
        } else if (word == "--settings") {
            if (i + 1 == words.size()) return "--settings needs a FILE";
            options.Settings_File = words[++i];
        } else if (word.starts_with("--settings=")) {
            options.Settings_File = words[i] + std::strlen("--settings=");
        } else if (word == "--help" || word == "-h") {
            options.Help = true;
        } else {
            return "unknown option " + support::Shown_Token(word);
        }
    }
    if (!options.Help && options.Paths.empty()) return "no PATH given";
    return "";
}

// The settings to rate with: the file named on the command line, or the one in force.
race::File_Result Settings_For(const Rate_Options& options, race::Rating_Settings& settings) {
    if (options.Settings_File == nullptr)
        return race::Load_Rating_Settings(race::Rating_Settings_File(), settings);
    // A file named on purpose must be there: only the file in force may be absent.
    std::string text;
    if (auto read = race::Read_Whole_File(options.Settings_File, text); !read.Ok()) return read;
    return race::Read_Rating_Settings_Text(text, options.Settings_File, settings);
}

// Pads to width on the left, counting bytes: the texts padded here are code page 437, one
// byte a character, and are turned into UTF-8 after.
void Append_Right(std::string& out, std::string_view text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out += text;
}

std::string Utf8(std::string_view cp437) {
    return support::Utf8_From_Cp437(cp437);
}

std::string_view Yes_No_Text(std::string_view answer, std::string_view yes, std::string_view no,
                             std::string_view neither) {
    const std::string upper = support::Upper_Case(answer);
    return upper == "Y" ? yes : upper == "N" ? no : neither;
}

// One rated race, as the output formats take it.
struct Rated_Race {
    std::string_view File;
    const race::Race_Record& Race;
    const std::vector<race::Ranked_Runner>& Field;
    bool Own_Settings;
};

// The table's columns: place 5, number 4, two blanks, name 30, rating 8, two blanks, the
// three scores 5 each, bonus 6, two blanks, the adjustments.
constexpr std::string_view Table_Heading =
    "Place  No  Name                            Rating  Scores          Bonus  Adjustments\n";

void Write_Table(const Rated_Race& rated, bool first, std::string& out) {
    const race::Race_Details& details = rated.Race.Details;
    if (!first) out += '\n';
    out += support::Shown_Text(rated.File);
    out += ": ";
    out += details.Meeting.empty() ? "(no meeting)" : Utf8(details.Meeting.view());
    if (!details.Race_Time.empty()) {
        out += ' ';
        out += Utf8(details.Race_Time.view());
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
    out += Table_Heading;
    for (const race::Ranked_Runner& runner : rated.Field) {
        const race::Rating_Breakdown& why = runner.Breakdown;
        std::string line;
        Append_Right(line, race::Place_Text(runner), 5);
        Append_Right(line, support::Number_To_Text(runner.Number), 4);
        line += "  ";
        line += support::Pad_Right(rated.Race.Runner_Names[runner.Number].view(),
                                   race::Runner_Name_Length, ' ');
        Append_Right(line, support::Number_To_Text(why.Rating), 8);
        line += "  ";
        // The score left out in brackets, its digits under the others'.
        for (int k = 1; k <= race::Past_Race_Count; ++k) {
            const std::string score =
                support::Number_To_Text(why.Scores[static_cast<std::size_t>(k - 1)]);
            if (k == why.Left_Out) {
                Append_Right(line, "(" + score, 4);
                line += ')';
            } else {
                Append_Right(line, score, 4);
                line += ' ';
            }
        }
        Append_Right(line, why.Bonus > 0 ? "+" + support::Number_To_Text(why.Bonus) : "", 6);
        line += "  ";
        line += race::Adjustments_Text(why);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        support::Append_Utf8_From_Cp437(out, line);
        out += '\n';
    }
}

constexpr std::string_view Csv_Header =
    "file,meeting,time,place,number,name,rating,score_1,score_2,score_3,left_out,bonus,"
    "adjustments\n";

// A field as RFC 4180 has it: quoted, with its quotes doubled, when it holds a comma, a
// quote or a line break; and quoted when it holds any other control character (a file
// name may), which stays as it is: CSV is data, for a program to read exactly.
bool Needs_Quotes(std::string_view field) {
    return std::any_of(field.begin(), field.end(), [](char c) {
        return c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

void Append_Csv_Field(std::string& out, std::string_view field) {
    if (!Needs_Quotes(field)) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A text of the race as a field: the characters that need quotes are the same bytes in
// code page 437 as in UTF-8.
void Append_Csv_Text(std::string& out, std::string_view cp437) {
    if (cp437.find_first_of(",\"\r\n") == std::string_view::npos) {
        support::Append_Utf8_From_Cp437(out, cp437);
    } else {
        Append_Csv_Field(out, Utf8(cp437));
    }
}

// One row at a time through a plain pointer into room made beforehand: in the
// size-optimised build every append of the string is a call, and a season of races is
// written through here.
class Row_Writer {
public:
    explicit Row_Writer(char* at) : At(at) {}
    void Put(char c) { *At++ = c; }
    void Put(std::string_view text) { At = std::copy(text.begin(), text.end(), At); }
    void Number(int value) {
        if (value >= 0 && value < 10) return Put(static_cast<char>('0' + value));
        At = std::to_chars(At, At + 12, value).ptr;
    }
    void Text(std::string_view cp437) { At = support::Write_Utf8_From_Cp437(cp437, At); }
    char* End() const { return At; }

private:
    char* At;
};

void Write_Csv(const Rated_Race& rated, std::string& out) {
    std::string common; // file, meeting and time: the same on every row of the race
    Append_Csv_Field(common, rated.File);
    common += ',';
    Append_Csv_Text(common, rated.Race.Details.Meeting.view());
    common += ',';
    Append_Csv_Text(common, rated.Race.Details.Race_Time.view());
    // Beyond the common part a row holds at most a name quoted with every character doubled
    // (2 x 30 x 3 bytes), eleven numbers and the adjustments: far within 512.
    constexpr std::size_t Row_Room = 512;
    std::vector<char> room(common.size() + Row_Room);
    for (const race::Ranked_Runner& runner : rated.Field) {
        const race::Rating_Breakdown& why = runner.Breakdown;
        const std::string_view name = rated.Race.Runner_Names[runner.Number].view();
        Row_Writer row(room.data());
        row.Put(common);
        row.Put(',');
        row.Put(race::Place_Text(runner));
        row.Put(',');
        row.Number(runner.Number);
        row.Put(',');
        if (name.find_first_of(",\"\r\n") == std::string_view::npos) {
            row.Text(name);
        } else {
            std::string quoted;
            Append_Csv_Field(quoted, Utf8(name));
            row.Put(quoted);
        }
        for (int number : {int{why.Rating}, int{why.Scores[0]}, int{why.Scores[1]},
                           int{why.Scores[2]}, why.Left_Out, why.Bonus}) {
            row.Put(',');
            row.Number(number);
        }
        row.Put(',');
        row.Put(race::Adjustments_Text(why));
        row.Put('\n');
        out.append(room.data(), row.End());
    }
}

void Write_Json(const Rated_Race& rated, std::string& out) {
    using Json = nlohmann::ordered_json;
    Json runners = Json::array();
    for (const race::Ranked_Runner& runner : rated.Field) {
        const race::Rating_Breakdown& why = runner.Breakdown;
        Json adjustments = Json::array();
        for (int k = 0; k < why.Adjustment_Count; ++k)
            adjustments.push_back(
                race::Adjustment_Text(why.Adjustments[static_cast<std::size_t>(k)]));
        runners.push_back(Json{{"place", race::Place_Text(runner)},
                               {"number", runner.Number},
                               {"name", Utf8(rated.Race.Runner_Names[runner.Number].view())},
                               {"rating", why.Rating},
                               {"scores", {why.Scores[0], why.Scores[1], why.Scores[2]}},
                               {"left_out", why.Left_Out},
                               {"bonus", why.Bonus},
                               {"adjustments", adjustments}});
    }
    const Json race{{"file", std::string(rated.File)},
                    {"meeting", Utf8(rated.Race.Details.Meeting.view())},
                    {"time", Utf8(rated.Race.Details.Race_Time.view())},
                    {"settings", rated.Own_Settings ? "own" : "default"},
                    {"runners", runners}};
    // A file name need not be UTF-8; its broken bytes become U+FFFD rather than an error.
    out += race.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += '\n';
}

class Rater {
public:
    Rater(Output format, const race::Rating_Settings& settings, Command_Output& out, std::FILE* err)
        : Format(format), Settings(settings), Out(out), Err(err) {}

    void Rate_Path(const char* path) {
        if (Out.Failed()) return; // nothing more would reach the output
        struct stat status {};
        if (std::strcmp(path, "-") != 0 && ::stat(path, &status) == 0 && S_ISDIR(status.st_mode)) {
            Rate_Folder(path);
        } else {
            Rate_File(path);
        }
    }

    bool Any_Refused() const { return Refused; }

private:
    void Rate_File(const std::string& path) {
        race::File_Result read;
        if (path == "-") {
            read = race::Read_Whole_Descriptor(STDIN_FILENO, path, Text);
            if (read.Ok()) read = race::Read_Race_Text(Text, path, Race);
        } else {
            read = race::Read_Whole_File(path, Text);
            if (read.Ok()) read = race::Read_Race_Text(Text, path, Race);
        }
        if (!read.Ok()) return Refuse(read.Error);

        const std::vector<race::Ranked_Runner> field = race::Rank_Field(Race, Settings);
        const Rated_Race rated{path, Race, field, !race::Is_Default(Settings)};
        Buffer.clear();
        switch (Format) {
        case Output::Table:
            Write_Table(rated, First, Buffer);
            break;
        case Output::Csv:
            Write_Csv(rated, Buffer);
            break;
        case Output::Json:
            Write_Json(rated, Buffer);
            break;
        }
        First = false;
        Out.Write(Buffer);
    }

    // Every race file of the folder (not its hidden ones, as a shell's *.json), by name.
    void Rate_Folder(const std::string& folder) {
        race::File_Result listed;
        const race::Race_File_Names files = race::List_Race_File_Names(folder, listed);
        if (!listed.Ok()) return Refuse(listed.Error);
        const std::string prefix = folder.ends_with("/") ? folder : folder + "/";
        for (std::size_t i = 0; i < files.size() && !Out.Failed(); ++i)
            Rate_File(prefix + std::string(files[i]));
    }

    void Refuse(const std::string& message) {
        Say(Err, Rate_Who, message);
        Refused = true;
    }

    Output Format;
    const race::Rating_Settings& Settings;
    Command_Output& Out;
    std::FILE* Err;
    std::string Text;   // the file being rated; its buffer is kept for the next one
    std::string Buffer; // the output of one race
    race::Race_Record Race;
    bool First = true;
    bool Refused = false;
};

} // namespace

int Rate_Command(std::span<char* const> words, std::FILE* out, std::FILE* err) {
    Rate_Options options;
    if (const std::string problem = Parse_Options(words, options); !problem.empty())
        return Usage_Error(err, Rate_Who, problem, Rate_Usage_Line);
    if (options.Help) return Show_Text(out, err, Rate_Who, Rate_Usage);
    race::Rating_Settings settings;
    if (const race::File_Result loaded = Settings_For(options, settings); !loaded.Ok()) {
        Say(err, Rate_Who, loaded.Error);
        return Rate_Some_Refused;
    }
    Command_Output output(out);
    if (options.Format == Output::Csv) output.Write(Csv_Header);

    Rater rater(options.Format, settings, output, err);
    for (const char* path : options.Paths) rater.Rate_Path(path);
    if (!output.Finish(err, Rate_Who)) return Exit_Write_Failed;
    return rater.Any_Refused() ? Rate_Some_Refused : Rate_All_Rated;
}

} // namespace app
