// The race file written straight into its text, as a JSON two-space pretty print with the
// keys in the format's order: a tree of the race first would take twice the file's size
// again, for every save and every comparison with the saved race. The reader is in
// readers/race_file_reader.cpp.
#include "storage/race_file.hpp"

#include <optional>

#include "support/cp437_text.hpp"
#include "support/json_string.hpp"
#include "support/shown_text.hpp"

namespace storage {

namespace {

// Objects and arrays opened and closed in turn, each member on its own line.
class Pretty_Json {
public:
    explicit Pretty_Json(std::string& out) : Out_(out) {}

    void Open(char bracket) {
        Out_ += bracket;
        ++Depth_;
        Empty_ = true;
    }
    void Close(char bracket) {
        --Depth_;
        if (!Empty_) New_Line(); // an empty one stays "[]"
        Out_ += bracket;
        Empty_ = false;
    }
    // Before an array's member.
    Pretty_Json& Member() {
        if (!Empty_) Out_ += ',';
        New_Line();
        Empty_ = false;
        return *this;
    }
    // Before an object's member: its key.
    Pretty_Json& Key(std::string_view key) {
        Member();
        Out_ += '"';
        Out_ += key;
        Out_ += "\": ";
        return *this;
    }

    void Null() { Out_ += "null"; }
    void Number(std::optional<long long> number) {
        if (number) {
            Out_ += std::to_string(*number);
        } else {
            Null();
        }
    }
    // A text already in UTF-8.
    void Plain(std::string_view utf8) { support::Append_Json_String(Out_, utf8); }
    void Text(std::string_view cp437) { Plain(support::Utf8_From_Cp437(cp437)); }
    // True for Y or y, false for N or n, null otherwise.
    void Yes_No(const race::Yes_No& answer) {
        if (const std::optional<bool> yes = race::Yes_No_Of(answer)) {
            Out_ += *yes ? "true" : "false";
        } else {
            Null();
        }
    }

private:
    void New_Line() {
        Out_ += '\n';
        Out_.append(2 * static_cast<std::size_t>(Depth_), ' ');
    }

    std::string& Out_;
    int Depth_ = 0;
    bool Empty_ = true;
};

// Room for a runner at its longest, so the text is seldom copied as it grows.
constexpr std::size_t Runner_Room = 560;

} // namespace

std::string Race_File_Text(const race::Race_Record& race) {
    const race::Race_Details& details = race.Details;
    std::string text;
    text.reserve(Runner_Room * (details.Field_Size + 1u));
    Pretty_Json json(text);
    json.Open('{');
    json.Key("format").Plain(Race_File_Format);
    json.Key("version").Number(Race_File_Version);
    json.Key("meeting").Text(details.Meeting.view());
    json.Key("flat").Yes_No(details.Flat);
    json.Key("going").Number(details.Going);
    json.Key("time").Text(details.Race_Time.view());
    json.Key("handicap").Yes_No(details.Handicap);
    json.Key("date");
    if (details.Date) {
        json.Plain(race::Calendar_Day_Text(*details.Date));
    } else {
        json.Null();
    }
    json.Key("distance");
    if (details.Distance) {
        json.Text(details.Distance->view());
    } else {
        json.Null();
    }
    json.Key("value").Number(details.Value);
    json.Key("runners").Open('[');
    for (int r = 1; r <= details.Field_Size; ++r) {
        const race::Runner_Form& form = race.Runner_Form[r];
        json.Member().Open('{');
        json.Key("name").Text(race.Runner_Names[r].view());
        // 0 is a runner without a racecard number.
        const std::uint8_t number = race.Runner_Numbers[r];
        json.Key("number").Number(number != 0 ? std::optional<long long>(number) : std::nullopt);
        json.Key("days_since_run").Number(form.Days_Since_Run);
        json.Key("course_winner").Yes_No(form.Course_Winner);
        json.Key("distance_winner").Yes_No(form.Distance_Winner);
        json.Key("past_races").Open('[');
        for (const race::Past_Race& past : form.Past_Races) {
            json.Member().Open('{');
            json.Key("value").Number(past.Value);
            json.Key("runners").Number(past.Runners);
            json.Key("going").Number(past.Going);
            json.Key("result").Number(past.Result);
            json.Close('}');
        }
        json.Close(']');
        json.Close('}');
    }
    json.Close(']');
    json.Close('}');
    text += '\n';
    return text;
}

File_Result Load_Race_File(const std::string& path, race::Race_Record& race, Links links) {
    std::string text;
    if (File_Result read = Read_Whole_File(path, text, links); !read.Ok()) return read;
    return Read_Race_Text(text, path, race);
}

File_Result Save_Race_File(const std::string& path, const race::Race_Record& race,
                           mode_t folder_mode, Links links) {
    if (race.Details.Field_Size < Min_Saved_Runners)
        return {support::Shown_Text(path) + ": fewer than two runners, nothing to rate"};
    return Write_File_Atomically(path, Race_File_Text(race), folder_mode, links);
}

} // namespace storage
