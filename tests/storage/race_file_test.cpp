// The race file: the text written for a race, random races (every range edge among them)
// saved and read back equal and saved again byte for byte the same, every rule of the
// format refused with its exact message, and a refusal that changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "storage/race_file.hpp"
#include "tests/common/temporary_folder.hpp"

namespace {

using file_test::Contents_Of;
using file_test::Temporary_Folder;
using race::Race_Record;

// Two runners as the entry screens leave them: one with its form, one never opened.
Race_Record Two_Runner_Race() {
    Race_Record race{};
    race.Details = {.Meeting = "Kempton",
                    .Flat = "y",
                    .Going = 3,
                    .Race_Time = "12:45",
                    .Handicap = "N",
                    .Field_Size = 2,
                    .Date = race::Calendar_Day{2026, 12, 26},
                    .Distance = "2m\xAB", // ½ in code page 437
                    .Value = 12000};
    race.Runner_Names[1] = "Red Rum";
    race.Runner_Numbers[1] = 7;            // runner 2 has no racecard number
    race.Runner_Names[2] = "Caf\x82 \xB2"; // é and ▓ in code page 437
    auto& form = race.Runner_Form[1];
    form.Days_Since_Run = 12;
    form.Course_Winner = "";
    form.Distance_Winner = "Y";
    form.Past_Races[1] = {.Value = 5000, .Runners = 8, .Going = 3, .Result = 2, .Score = 0};
    form.Past_Races[2] = {.Value = -3000, .Runners = 10, .Going = 4, .Result = 0, .Score = 0};
    form.Past_Races[3] = {.Value = 0, .Runners = 0, .Going = 3, .Result = 0, .Score = 0};
    return race;
}

const char* const Two_Runner_Text = R"({
  "format": "furlonix-race",
  "version": 2,
  "meeting": "Kempton",
  "flat": true,
  "going": 3,
  "time": "12:45",
  "handicap": false,
  "date": "2026-12-26",
  "distance": "2m½",
  "value": 12000,
  "runners": [
    {
      "name": "Red Rum",
      "number": 7,
      "days_since_run": 12,
      "course_winner": null,
      "distance_winner": true,
      "past_races": [
        {
          "value": 5000,
          "runners": 8,
          "going": 3,
          "result": 2
        },
        {
          "value": -3000,
          "runners": 10,
          "going": 4,
          "result": 0
        },
        {
          "value": 0,
          "runners": 0,
          "going": 3,
          "result": 0
        }
      ]
    },
    {
      "name": "Café ▓",
      "number": null,
      "days_since_run": 0,
      "course_winner": null,
      "distance_winner": null,
      "past_races": [
        {
          "value": 0,
          "runners": 0,
          "going": 0,
          "result": 0
        },
        {
          "value": 0,
          "runners": 0,
          "going": 0,
          "result": 0
        },
        {
          "value": 0,
          "runners": 0,
          "going": 0,
          "result": 0
        }
      ]
    }
  ]
}
)";

// The race as reading its file gives it back: the header and the runners' names and forms,
// the Y/N answers in capitals, each pick-list text the name and six blanks, the rest as at
// start-up.
Race_Record As_Read(const Race_Record& race) {
    Race_Record read{};
    read.Details = race.Details;
    const auto capital = [](const race::Yes_No& answer) -> race::Yes_No {
        if (answer.view() == "y" || answer.view() == "Y") return "Y";
        if (answer.view() == "n" || answer.view() == "N") return "N";
        return "";
    };
    read.Details.Flat = capital(race.Details.Flat);
    read.Details.Handicap = capital(race.Details.Handicap);
    for (int r = 1; r <= race.Details.Field_Size; ++r) {
        read.Runner_Names[r] = race.Runner_Names[r];
        read.Runner_Numbers[r] = race.Runner_Numbers[r];
        read.Runner_Form[r] = race.Runner_Form[r];
        read.Runner_Form[r].Course_Winner = capital(race.Runner_Form[r].Course_Winner);
        read.Runner_Form[r].Distance_Winner = capital(race.Runner_Form[r].Distance_Winner);
        read.Pick_Texts[r] = std::string(race.Runner_Names[r].view()) + "      ";
    }
    return read;
}

TEST(Race_File, A_Race_Is_Written_In_The_Format_Order_With_Two_Space_Indents) {
    EXPECT_EQ(storage::Race_File_Text(Two_Runner_Race()), Two_Runner_Text);
}

TEST(Race_File, Its_Text_Reads_Back_As_The_Race) {
    Race_Record read{};
    read.Runner_Names[3] = "a slot above the field";
    read.Ratings[1] = 99;
    const storage::File_Result result = storage::Read_Race_Text(Two_Runner_Text, "k.json", read);
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(read, As_Read(Two_Runner_Race()));
}

// A random race that the entry screens could leave, the edges of every range drawn often.
class Race_Maker {
public:
    explicit Race_Maker(unsigned seed) : Random_(seed) {}

    Race_Record Make() {
        Race_Record race{};
        auto& details = race.Details;
        details.Meeting = Text(race::Meeting_Length);
        details.Flat = Answer();
        details.Going = static_cast<std::uint8_t>(Edge_Or(0, 6));
        details.Race_Time = Text(race::Race_Time_Length);
        details.Handicap = Answer();
        details.Field_Size = static_cast<std::uint8_t>(Edge_Or(2, 40));
        if (Edge_Or(0, 1) == 1) details.Date = Day();
        if (Edge_Or(0, 1) == 1) details.Distance = Text(race::Distance_Length);
        if (Edge_Or(0, 1) == 1) details.Value = static_cast<std::int32_t>(Edge_Or(0, INT32_MAX));
        // Racecard numbers for all, some or none of the runners, never one twice.
        std::vector<std::uint8_t> numbers(race::Max_Runner_Number);
        std::iota(numbers.begin(), numbers.end(), std::uint8_t{1});
        std::shuffle(numbers.begin(), numbers.end(), Random_);
        const auto numbered = Edge_Or(0, details.Field_Size);
        for (int r = 1; r <= details.Field_Size; ++r) {
            if (r <= numbered) race.Runner_Numbers[r] = numbers[static_cast<std::size_t>(r)];
            race.Runner_Names[r] = Text(race::Runner_Name_Length);
            auto& form = race.Runner_Form[r];
            form.Days_Since_Run = static_cast<std::uint16_t>(Edge_Or(0, 65535));
            form.Course_Winner = Answer();
            form.Distance_Winner = Answer();
            for (auto& past : form.Past_Races) {
                past.Value = static_cast<std::int32_t>(Edge_Or(INT32_MIN, INT32_MAX));
                past.Runners = static_cast<std::uint8_t>(Edge_Or(0, 1) == 0 ? 0 : Edge_Or(2, 40));
                past.Going = static_cast<std::uint8_t>(Edge_Or(0, 6));
                past.Result = static_cast<std::uint8_t>(Edge_Or(0, 40));
            }
        }
        return race;
    }

private:
    // One of the two edges a third of the time each, else anything between.
    std::int64_t Edge_Or(std::int64_t low, std::int64_t high) {
        switch (std::uniform_int_distribution<int>(0, 2)(Random_)) {
        case 0:
            return low;
        case 1:
            return high;
        default:
            return std::uniform_int_distribution<std::int64_t>(low, high)(Random_);
        }
    }
    // Any bytes a text can hold (1..255: every character of code page 437 but the blank
    // that 0 also shows), of any length up to the maximum.
    std::string Text(std::size_t max_length) {
        std::string text(
            static_cast<std::size_t>(Edge_Or(0, static_cast<std::int64_t>(max_length))), ' ');
        for (char& c : text) c = static_cast<char>(Edge_Or(1, 255));
        return text;
    }
    race::Calendar_Day Day() {
        race::Calendar_Day day{static_cast<int>(Edge_Or(1, 9999)), static_cast<int>(Edge_Or(1, 12)),
                               static_cast<int>(Edge_Or(1, 31))};
        while (!race::Parse_Calendar_Day(race::Calendar_Day_Text(day))) --day.Day;
        return day;
    }
    race::Yes_No Answer() {
        static const char* const answers[] = {"Y", "N", "y", "n", ""};
        return answers[std::uniform_int_distribution<int>(0, 4)(Random_)];
    }

    std::mt19937 Random_;
};

TEST(Race_File, Random_Races_Read_Back_Equal_And_Write_Byte_Identical) {
    Race_Maker maker(20261224);
    const Temporary_Folder folder;
    // Races large and small in turn, and now and then a broken one, through the one
    // parser: each must leave nothing behind for the next.
    for (int i = 0; i < 300; ++i) {
        const Race_Record race = maker.Make();
        SCOPED_TRACE("race " + std::to_string(i));
        // The first few through real files, the rest through the text the save writes.
        const bool through_file = i < 20;
        const std::string path = folder / "race.json";
        std::string first = storage::Race_File_Text(race);
        if (through_file) {
            ASSERT_TRUE(storage::Save_Race_File(path, race, 0755).Ok());
            ASSERT_EQ(Contents_Of(path), first);
        }
        Race_Record read{};
        if (!through_file && i % 10 == 0) {
            ASSERT_FALSE(
                storage::Read_Race_Text(first.substr(0, first.size() / 2), path, read).Ok());
            ASSERT_EQ(read, Race_Record{});
        }
        const storage::File_Result loaded = through_file
                                                ? storage::Load_Race_File(path, read)
                                                : storage::Read_Race_Text(first, path, read);
        ASSERT_TRUE(loaded.Ok()) << loaded.Error << "\n" << first;
        ASSERT_EQ(read, As_Read(race)) << first;
        if (through_file) {
            ASSERT_TRUE(storage::Save_Race_File(path, read, 0755).Ok());
        }
        ASSERT_EQ(through_file ? Contents_Of(path) : storage::Race_File_Text(read), first);
    }
}

TEST(Race_File, Fewer_Than_Two_Runners_Are_Not_Saved) {
    const Temporary_Folder folder;
    Race_Record race = Two_Runner_Race();
    race.Details.Field_Size = 1;
    EXPECT_EQ(storage::Save_Race_File(folder / "one.json", race, 0755).Error,
              folder / "one.json: fewer than two runners, nothing to rate");
    EXPECT_TRUE(file_test::Names_In(folder.Path()).empty());
}

using Json = nlohmann::ordered_json;

// A three-runner file, so that runner 3 has a place, with a change made to it.
std::string Changed_File(const std::function<void(Json&)>& change) {
    Race_Record race = Two_Runner_Race();
    race.Details.Field_Size = 3;
    race.Runner_Names[3] = "Arkle";
    Json file = Json::parse(storage::Race_File_Text(race));
    change(file);
    return file.dump(2);
}

struct Refused_Case {
    std::string Text;
    std::string Message;
};

Refused_Case Change(std::function<void(Json&)> change, std::string message) {
    return {Changed_File(change), std::move(message)};
}

// Each text is refused as the file called name with its message, and leaves the race as it
// was.
template <std::size_t N>
void Expect_Each_Refused(const Refused_Case (&cases)[N], const std::string& name) {
    for (const Refused_Case& c : cases) {
        SCOPED_TRACE(c.Message + " in: " + c.Text);
        Race_Record race = Two_Runner_Race();
        const Race_Record before = race;
        EXPECT_EQ(storage::Read_Race_Text(c.Text, name, race).Error, name + ": " + c.Message);
        EXPECT_EQ(race, before);
    }
}

std::string Cut(std::string text, std::size_t keep) {
    return text.substr(0, keep);
}

std::size_t Lines_Of(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// For what the JSON library cannot hold, such as a number beyond 64 bits.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(Race_File, A_File_That_Breaks_A_Rule_Is_Refused_With_The_First_Problem_By_Its_Place) {
    const std::string good = Changed_File([](Json&) {});
    const std::string big = R"({"format":"furlonix-race","version":1,"pad":")" +
                            std::string(storage::Max_File_Size, 'x') + "\"}";
    const Refused_Case cases[] = {
        {"", "line 1, column 1: not valid JSON"},
        // good ends "  ]\n}": cut there it ends early, and nothing may follow it.
        {Cut(good, good.size() - 2),
         "line " + std::to_string(Lines_Of(good) - 1) + ", column 4: not valid JSON"},
        {good + " {}", "line " + std::to_string(Lines_Of(good)) + ", column 3: not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {"\"furlonix-race\"", "not a JSON object"},
        {"{\"format\": \"furlonix-race\", \"version\": 1, \"meeting\": \"K\xE9mpton\"}",
         "line 1, column 56: not valid UTF-8"},
        {big, "larger than 1 MiB"},
        Change([](Json& j) { j.erase("format"); }, "format is missing"),
        Change([](Json& j) { j["format"] = "furlonix-rating"; },
               "format \"furlonix-rating\" is not \"furlonix-race\""),
        Change([](Json& j) { j["format"] = 1; }, "format is not a string"),
        Change([](Json& j) { j.erase("version"); }, "version is missing"),
        Change(
            [](Json& j) {
                j["version"] = 3;
                j["runners"] = "a newer shape";
            },
            "version 3: made by a newer Furlonix"),
        Change([](Json& j) { j["version"] = 0; }, "version 0 is not 1..2"),
        Change([](Json& j) { j["version"] = "1"; }, "version is not an integer"),
        Change([](Json& j) { j["version"] = 1.5; }, "version 1.5 is not an integer"),
        Change([](Json& j) { j.erase("meeting"); }, "meeting is missing"),
        Change([](Json& j) { j["meeting"] = std::string(21, 'a'); },
               "meeting has 21 characters, not 0..20"),
        Change([](Json& j) { j["meeting"] = "Kempton \xE2\x82\xAC"; },
               "meeting has \"\xE2\x82\xAC\" (U+20AC), which code page 437 lacks"),
        // A token of the file is shown escaped and cut, never raw to the terminal.
        Change([](Json& j) { j["meeting"] = "line\nbreak"; },
               "meeting has \"\\x0a\" (U+000A), which code page 437 lacks"),
        Change([](Json& j) { j["meeting"] = "\x1b"; },
               "meeting has \"\\x1b\" (U+001B), which code page 437 lacks"),
        Change([](Json& j) { j["meeting"] = "\xC2\x9B"; },
               "meeting has \"\\x9b\" (U+009B), which code page 437 lacks"),
        Change([](Json& j) { j["format"] = "\x1b]0;TITLE\a\x1b[2J"; },
               "format \"\\x1b]0;TITLE\\x07\\x1b[2J\" is not \"furlonix-race\""),
        {Replaced(good, "\"value\": 5000", "\"value\": " + std::string(5000, '9')),
         "runner 1, past race 1: value " + std::string(39, '9') +
             "\u2026 is not -2147483648..2147483647"},
        Change([](Json& j) { j["date"] = std::string(60, '2'); },
               "date \"" + std::string(39, '2') + "\u2026\" is not a calendar day as YYYY-MM-DD"),
        Change([](Json& j) { j["meeting"] = nullptr; }, "meeting is not a string"),
        Change([](Json& j) { j["flat"] = "Y"; }, "flat is not true, false or null"),
        Change([](Json& j) { j.erase("flat"); }, "flat is missing"),
        Change([](Json& j) { j["going"] = 7; }, "going 7 is not 0..6"),
        Change([](Json& j) { j["going"] = -1; }, "going -1 is not 0..6"),
        Change([](Json& j) { j["time"] = "12:45 "; }, "time has 6 characters, not 0..5"),
        Change([](Json& j) { j["handicap"] = 0; }, "handicap is not true, false or null"),
        Change([](Json& j) { j.erase("date"); }, "date is missing"),
        Change([](Json& j) { j["date"] = 20261226; }, "date is not a string or null"),
        Change([](Json& j) { j["date"] = "2026-02-29"; },
               "date \"2026-02-29\" is not a calendar day as YYYY-MM-DD"),
        Change([](Json& j) { j["date"] = "26-12-2026"; },
               "date \"26-12-2026\" is not a calendar day as YYYY-MM-DD"),
        Change([](Json& j) { j.erase("distance"); }, "distance is missing"),
        Change([](Json& j) { j["distance"] = "2m4f110yards"; },
               "distance has 12 characters, not 0..10"),
        Change([](Json& j) { j["distance"] = 2400; }, "distance is not a string or null"),
        Change([](Json& j) { j.erase("value"); }, "value is missing"),
        Change([](Json& j) { j["value"] = -1; }, "value -1 is not 0..2147483647"),
        Change([](Json& j) { j["value"] = 2147483648LL; }, "value 2147483648 is not 0..2147483647"),
        Change([](Json& j) { j["value"] = "12000"; }, "value is not an integer or null"),
        Change([](Json& j) { j.erase("runners"); }, "runners is missing"),
        Change([](Json& j) { j["runners"] = Json::object(); }, "runners is not an array"),
        Change(
            [](Json& j) {
                j["runners"].erase(1);
                j["runners"].erase(1);
            },
            "runners has 1 runner, not 2..40"),
        Change(
            [](Json& j) {
                while (j["runners"].size() < 41) j["runners"].push_back(j["runners"][1]);
            },
            "runners has 41 runners, not 2..40"),
        Change([](Json& j) { j["runners"][2] = 3; }, "runner 3 is not an object"),
        Change([](Json& j) { j["runners"][2].erase("name"); }, "runner 3: name is missing"),
        Change([](Json& j) { j["runners"][2]["name"] = std::string(31, 'a'); },
               "runner 3: name has 31 characters, not 0..30"),
        Change([](Json& j) { j["runners"][2]["name"] = "\xF0\x9F\x90\x8E"; },
               "runner 3: name has \"\xF0\x9F\x90\x8E\" (U+1F40E), which code page 437 lacks"),
        Change([](Json& j) { j["runners"][2].erase("number"); }, "runner 3: number is missing"),
        Change([](Json& j) { j["runners"][2]["number"] = 0; }, "runner 3: number 0 is not 1..99"),
        Change([](Json& j) { j["runners"][2]["number"] = 100; },
               "runner 3: number 100 is not 1..99"),
        Change([](Json& j) { j["runners"][2]["number"] = 7.5; },
               "runner 3: number 7.5 is not an integer"),
        Change([](Json& j) { j["runners"][2]["number"] = 7; },
               "runner 3: number 7 is also runner 1's"),
        Change([](Json& j) { j["runners"][2]["days_since_run"] = 65536; },
               "runner 3: days_since_run 65536 is not 0..65535"),
        Change([](Json& j) { j["runners"][2]["days_since_run"] = 1e3; },
               "runner 3: days_since_run 1000.0 is not an integer"),
        Change([](Json& j) { j["runners"][2]["course_winner"] = "n"; },
               "runner 3: course_winner is not true, false or null"),
        Change([](Json& j) { j["runners"][2].erase("distance_winner"); },
               "runner 3: distance_winner is missing"),
        Change([](Json& j) { j["runners"][2]["past_races"] = nullptr; },
               "runner 3: past_races is not an array"),
        Change([](Json& j) { j["runners"][2]["past_races"].erase(2); },
               "runner 3: past_races has 2 races, not 3"),
        Change([](Json& j) { j["runners"][2]["past_races"][1] = Json::array(); },
               "runner 3: past race 2 is not an object"),
        Change([](Json& j) { j["runners"][2]["past_races"][1]["going"] = 9; },
               "runner 3, past race 2: going 9 is not 0..6"),
        Change([](Json& j) { j["runners"][2]["past_races"][1].erase("result"); },
               "runner 3, past race 2: result is missing"),
        Change([](Json& j) { j["runners"][2]["past_races"][1]["result"] = 41; },
               "runner 3, past race 2: result 41 is not 0..40"),
        Change([](Json& j) { j["runners"][2]["past_races"][1]["runners"] = 1; },
               "runner 3, past race 2: runners 1 is not 0 or 2..40"),
        Change([](Json& j) { j["runners"][2]["past_races"][1]["runners"] = 41; },
               "runner 3, past race 2: runners 41 is not 0 or 2..40"),
        Change([](Json& j) { j["runners"][2]["past_races"][1]["value"] = 2147483648LL; },
               "runner 3, past race 2: value 2147483648 is not -2147483648..2147483647"),
        Change([](Json& j) { j["runners"][2]["past_races"][1]["value"] = -2147483649LL; },
               "runner 3, past race 2: value -2147483649 is not -2147483648..2147483647"),
        {Replaced(good, "\"value\": 5000", "\"value\": 99999999999999999999"),
         "runner 1, past race 1: value 99999999999999999999 is not -2147483648..2147483647"},
        // An unknown key is checked whole, but never deeper than the stack allows.
        {Replaced(good, "\"days_since_run\":",
                  "\"later\": " + std::string(100000, '[') + std::string(100000, ']') +
                      ", \"days_since_run\":"),
         "runner 1: nested too deeply"},
        // The first problem in the file's order is the one named.
        Change(
            [](Json& j) {
                j["runners"][0]["name"] = 1;
                j["runners"][2]["name"] = 2;
            },
            "runner 1: name is not a string"),
    };
    Expect_Each_Refused(cases, "races/kempton.json");
}

TEST(Race_File, Keys_In_Any_Order_Any_Spacing_And_Unknown_Keys_Are_Read) {
    Json file = Json::parse(Two_Runner_Text);
    nlohmann::json reordered; // sorted keys: format after flat, version last
    reordered = nlohmann::json::parse(file.dump());
    reordered["later_key"] = {{"nested", {1, 2, {{"x", nullptr}}}}};
    reordered["runners"][0]["colours"] = "green";
    // As deep as a text may nest: 64 with the past race at 5 and its key's value at 6.
    nlohmann::json deepest = nlohmann::json::array();
    for (int depth = 6; depth < 64; ++depth) deepest = nlohmann::json::array({deepest});
    reordered["runners"][0]["past_races"][0]["deepest"] = deepest;
    // And JSON that no key of ours would take: numbers past 64 bits and past a double,
    // escapes, empty containers; before it all a byte-order mark.
    const std::string text =
        "\xEF\xBB\xBF" +
        Replaced(
            reordered.dump(), "\"later_key\":",
            R"("big": [1e400, -123456789012345678901234567890, 0.5E-7, "\u00e9\ud83d\udc0e\n",)"
            R"( {"": {}}, [], true, false, null], "later_key":)");
    Race_Record read{};
    const storage::File_Result result = storage::Read_Race_Text(text, "k.json", read);
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(read, As_Read(Two_Runner_Race()));
}

// A file must be JSON and UTF-8 as a whole, even where a key is of no use to the reader;
// a broken one is named by the line and the column (in characters) of its first bad byte,
// whatever rule the reader met before it. Each text is a header line, then one line
// holding the fault.
TEST(Race_File, A_Broken_File_Is_Named_By_The_Line_And_Column_Of_Its_First_Bad_Byte) {
    const std::string header = "{\"format\": \"furlonix-race\", \"version\": 2, \"going\": 9,\n";
    const Refused_Case cases[] = {
        {header + R"("x": [1 2 3]})", "line 2, column 9: not valid JSON"},
        {header + R"("x": {"a" 1}})", "line 2, column 11: not valid JSON"},
        {header + R"("x": [1,2,]})", "line 2, column 11: not valid JSON"},
        {header + R"("x": "\ud800"})",
         "line 2, column 13: not valid JSON"}, // where its pair was due
        {header + R"("x": "\ud800\u0041"})", "line 2, column 13: not valid JSON"},
        {header + R"("x": "\udc00"})", "line 2, column 7: not valid JSON"}, // a half alone
        {header + R"("x": "\x"})", "line 2, column 8: not valid JSON"},
        {header + R"("x": 01})", "line 2, column 7: not valid JSON"},
        {header + R"("x": 1.})", "line 2, column 8: not valid JSON"},
        {header + R"("x": tru})", "line 2, column 9: not valid JSON"},
        {header + R"("x": nulll})", "line 2, column 10: not valid JSON"},
        {header + R"("x": 1,})", "line 2, column 8: not valid JSON"},
        {header + R"("x": 1 "y": 2})", "line 2, column 8: not valid JSON"},
        {header + R"("x": 1} x)", "line 2, column 9: not valid JSON"},
        {header + R"("x": [1, 2)", "line 2, column 11: not valid JSON"}, // it ends early
        {header + "\"x\": \"\xC3\xA9\x01\"}",
         "line 2, column 8: not valid JSON"}, // é, then a control
        {header + "\"x\": \"\xC3\xA9\xFF\"}", "line 2, column 8: not valid UTF-8"},
        {header + "\"x\": \"\xED\xA0\x80\"}", "line 2, column 7: not valid UTF-8"}, // a surrogate
        {header + "\"x\": \xC3\xA9}", "line 2, column 6: not valid JSON"}, // UTF-8, not JSON
        {header + "\"x\r\n\": 1}", "line 2, column 3: not valid JSON"},
        // A byte-order mark is skipped, and not counted.
        {"\xEF\xBB\xBF{\"x\" 1}", "line 1, column 6: not valid JSON"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", "line 1, column 1: not valid JSON"},
    };
    Expect_Each_Refused(cases, "kempton.json");
}

// In a file that breaks no rule of ours, invalid JSON under a key of no use to the reader
// is still found: the reader checks those values too, not only the locator of a refusal.
TEST(Race_File, Invalid_JSON_Under_An_Unknown_Key_Of_A_Good_File_Is_Refused) {
    const std::string good = Changed_File([](Json&) {});
    const std::string line = std::to_string(Lines_Of(Cut(good, good.find("\"runners\":"))));
    // The text inserted before the key "runners", and the column of its bad byte, the key
    // standing at column 3.
    const auto inserted = [&](const std::string& text, int column) -> Refused_Case {
        return {Replaced(good, "\"runners\":", text + "\"runners\":"),
                "line " + line + ", column " + std::to_string(column) + ": not valid JSON"};
    };
    const Refused_Case cases[] = {
        inserted(R"("x": [1 2 3], )", 11), inserted(R"("x": {"a" 1}, )", 13),
        inserted(R"("x": [1,2,], )", 13),  inserted(R"("x": "\ud800", )", 15),
        inserted(R"("x": tru, )", 11),     inserted(R"("x": [nul], )", 12),
        inserted(R"("x": -, )", 9),        inserted(R"("x": [0x1], )", 10),
    };
    Expect_Each_Refused(cases, "k.json");
}

// A key given twice is refused by its name and place: no reader may pick one of the two.
TEST(Race_File, A_Key_Given_Twice_Is_Refused_By_Its_Place) {
    const auto twice = [](const std::string& key, const std::string& with,
                          const std::string& text) {
        return Replaced(text, "\"" + key + "\":", with + " \"" + key + "\":");
    };
    const std::string good = Changed_File([](Json&) {});
    const std::string version_1 = Changed_File([](Json& j) {
        j["version"] = 1;
        j["date"] = nullptr;
    });
    const Refused_Case cases[] = {
        {twice("meeting", R"("meeting": "Ascot",)", good), "\"meeting\" appears twice"},
        {twice("meeting", R"("me\u0065ting": "Ascot",)", good), "\"meeting\" appears twice"},
        {twice("runners", R"("version": 99,)", good), "\"version\" appears twice"},
        {twice("runners", R"("format": "furlonix-race",)", good), "\"format\" appears twice"},
        {twice("runners", R"("later": 1, "later": 2,)", good), "\"later\" appears twice"},
        {twice("runners", R"("later": [{"a": 1, "b": {"a": 2}, "a": 3}],)", good),
         "\"a\" appears twice"},
        {twice("date", R"("date": "2026-12-26",)", version_1), "\"date\" appears twice"},
        {twice("days_since_run", R"("name": "Again",)", good), "runner 1: \"name\" appears twice"},
        {twice("past_races", R"("colour": 1, "colour": 1,)", good),
         "runner 1: \"colour\" appears twice"},
        {twice("result", R"("going": 1,)", good), "runner 1, past race 1: \"going\" appears twice"},
    };
    Expect_Each_Refused(cases, "kempton.json");
}

// A version 1 file has no date, distance, value or numbers: they read as not known, and the
// keys of those names are nothing to it, whatever they hold.
TEST(Race_File, A_Version_1_File_Reads_With_No_Date_Distance_Value_Or_Numbers) {
    Json file = Json::parse(Two_Runner_Text);
    file["version"] = 1;
    file.erase("date");
    file.erase("distance");
    file["value"] = "a key version 1 does not have";
    for (Json& runner : file["runners"]) runner.erase("number");
    file["runners"][1]["number"] = 7;
    Race_Record read{};
    const storage::File_Result result = storage::Read_Race_Text(file.dump(), "k.json", read);
    ASSERT_TRUE(result.Ok()) << result.Error;
    Race_Record expected = As_Read(Two_Runner_Race());
    expected.Details.Date.reset();
    expected.Details.Distance.reset();
    expected.Details.Value.reset();
    expected.Runner_Numbers = {};
    EXPECT_EQ(read, expected);
    // Saved again, it is a version 2 file with those keys null.
    EXPECT_NE(storage::Race_File_Text(read).find("\"version\": 2,"), std::string::npos);
    EXPECT_NE(storage::Race_File_Text(read).find(
                  "\"date\": null,\n  \"distance\": null,\n  \"value\": null,"),
              std::string::npos);
}

TEST(Race_File, Loading_Names_The_File_As_Given) {
    const Temporary_Folder folder;
    file_test::Put_File(folder / "kempton.json", Changed_File([](Json& j) { j["going"] = 9; }));
    Race_Record race{};
    EXPECT_EQ(storage::Load_Race_File(folder / "kempton.json", race).Error,
              folder / "kempton.json: going 9 is not 0..6");
    EXPECT_EQ(storage::Load_Race_File(folder / "none.json", race).Error,
              folder / "none.json: No such file or directory");
    EXPECT_EQ(race, Race_Record{});
}

} // namespace
