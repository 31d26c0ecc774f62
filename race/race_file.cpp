// The race file written with nlohmann/json: an ordered object, so the keys keep the
// format's order. The reader is in readers/race_file_reader.cpp.
#include "race/race_file.hpp"

#include <nlohmann/json.hpp>

#include "support/cp437_text.hpp"
#include "support/shown_text.hpp"

namespace race {

namespace {

using Json = nlohmann::ordered_json;

// Yields a JSON boolean for a single Y or N in either case. An empty text, or one holding another
// letter, comes out as null, so an unanswered question stays distinct from a no.
Json Yes_No_Json(const Yes_No& answer) {
    if (answer.size() == 1 && (answer.view() == "Y" || answer.view() == "y")) return true;
    if (answer.size() == 1 && (answer.view() == "N" || answer.view() == "n")) return false;
    return nullptr;
}

// JSON text has to be UTF-8, and dump() throws on bytes that are not. A CP437 pound sign, the
// single byte 9C, becomes the two bytes C2 A3.
Json Text_Json(std::string_view cp437) {
    return support::Utf8_From_Cp437(cp437);
}

} // namespace

// The order of the assignments below is the order of the keys in the file, so moving one changes
// the text of every race saved afterwards.
std::string Race_File_Text(const Race_Record& race) {
    const Race_Details& details = race.Details;
    Json file;
    file["format"] = Race_File_Format;
    file["version"] = Race_File_Version;
    file["meeting"] = Text_Json(details.Meeting);
    file["flat"] = Yes_No_Json(details.Flat);
    file["going"] = details.Going;
    file["time"] = Text_Json(details.Race_Time);
    file["handicap"] = Yes_No_Json(details.Handicap);
    // An unknown value keeps its key and is written as null. Both branches are wrapped in Json
    // because the conditional operator needs one common type.
    file["date"] = details.Date ? Json(Calendar_Day_Text(*details.Date)) : Json(nullptr);
    file["distance"] = details.Distance ? Text_Json(*details.Distance) : Json(nullptr);
    file["value"] = details.Value ? Json(*details.Value) : Json(nullptr);
    Json runners = Json::array();
    // Slots above Field_Size may still hold an earlier race's runners, so the loop stops there.
    for (int r = 1; r <= details.Field_Size; ++r) {
        const Runner_Form& form = race.Runner_Form[r];
        Json runner;
        runner["name"] = Text_Json(race.Runner_Names[r]);
        const std::uint8_t number = race.Runner_Numbers[r];
        // Runner 3 without a racecard number is written as null, not as 3, its displayed number.
        runner["number"] = number != 0 ? Json(number) : Json(nullptr);
        runner["days_since_run"] = form.Days_Since_Run;
        runner["course_winner"] = Yes_No_Json(form.Course_Winner);
        runner["distance_winner"] = Yes_No_Json(form.Distance_Winner);
        Json past_races = Json::array();
        // Goes from the most recent race to the oldest, including those not entered (runners 0).
        // Score is left out as the rating's work byte.
        for (const Past_Race& past : form.Past_Races) {
            Json entry;
            entry["value"] = past.Value;
            entry["runners"] = past.Runners;
            entry["going"] = past.Going;
            entry["result"] = past.Result;
            past_races.push_back(std::move(entry));
        }
        runner["past_races"] = std::move(past_races);
        runners.push_back(std::move(runner));
    }
    file["runners"] = std::move(runners);
    return file.dump(2) + "\n";
}

File_Result Load_Race_File(const std::string& path, Race_Record& race) {
    std::string text;
    // A failed read returns here, before race has been touched.
    if (File_Result read = Read_Whole_File(path, text); !read.Ok()) return read;
    return Read_Race_Text(text, path, race);
}

File_Result Save_Race_File(const std::string& path, const Race_Record& race, mode_t folder_mode) {
    if (race.Details.Field_Size < Min_Saved_Runners)
        return {support::Shown_Text(path) + ": fewer than two runners, nothing to rate"};
    return Write_File_Atomically(path, Race_File_Text(race), folder_mode);
}

} // namespace race
