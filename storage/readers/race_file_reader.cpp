// The race file read with simdjson's on-demand parser, which checks the UTF-8 and the
// structure as it goes and lets us visit each key once, in whatever order the file has
// them; the values of keys we do not know are visited too, so that the file is JSON as a
// whole. A refusal is thrown as Refused inside the reader and becomes the one message.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <simdjson.h>

#include "race/calendar_day.hpp"
#include "storage/race_file.hpp"
#include "storage/readers/json_reading.hpp"
#include "support/cp437_text.hpp"
#include "support/shown_text.hpp"
#include "support/strings.hpp"

namespace storage {

namespace {

namespace od = simdjson::ondemand;

static_assert(Read_Padding >= simdjson::SIMDJSON_PADDING,
              "a file read whole can be parsed in place");

using json::Check;
using json::Get;
using json::Refused;
using json::Trimmed;

// Where the reader is: a runner number and a past race number, 0 when outside one.
struct Place {
    int Runner = 0;
    int Past_Race = 0;
};

// "runner 3, past race 2: ", or nothing outside a runner.
std::string Prefix(const Place& at) {
    std::string prefix;
    if (at.Runner > 0) prefix = "runner " + std::to_string(at.Runner);
    if (at.Past_Race > 0) prefix += ", past race " + std::to_string(at.Past_Race);
    return prefix.empty() ? prefix : prefix + ": ";
}

[[noreturn]] void Refuse(const Place& at, const std::string& problem) {
    throw Refused{Prefix(at) + problem};
}

od::json_type Type_Of(od::value& value) {
    return Get(value.type());
}

// A number that is no 64-bit integer is refused as such below; any other error is the
// JSON's own.
void Check_Number_Error(simdjson::error_code error) {
    if (error != simdjson::INCORRECT_TYPE && error != simdjson::NUMBER_OUT_OF_RANGE) Check(error);
}

std::int64_t Integer(od::value& value, std::string_view key, const Place& at, std::int64_t low,
                     std::int64_t high, std::string_view range = {}) {
    if (Type_Of(value) != od::json_type::number)
        Refuse(at, std::string(key) + " is not an integer");
    const std::string_view raw = value.raw_json_token();
    std::int64_t number = 0;
    const simdjson::error_code error = value.get_int64().get(number);
    if (error == simdjson::SUCCESS && number >= low && number <= high) return number;
    Check_Number_Error(error);

    // Only a refusal needs the words: a season of files is read through here.
    const std::string token = support::Shown_Token(Trimmed(raw));
    const std::string range_text = !range.empty() ? std::string(range)
                                   : low == high
                                       ? std::to_string(low)
                                       : std::to_string(low) + ".." + std::to_string(high);
    // Beyond 64 bits or with a fraction or an exponent: only the first is a whole number.
    if (error != simdjson::SUCCESS && token.find_first_of(".eE") != std::string::npos)
        Refuse(at, std::string(key) + " " + token + " is not an integer");
    Refuse(at, std::string(key) + " " + token + " is not " + range_text);
}

// A text of at most max_length characters, each with a CP437 form.
std::string Text(od::value& value, std::string_view key, const Place& at, std::size_t max_length) {
    if (Type_Of(value) != od::json_type::string) Refuse(at, std::string(key) + " is not a string");
    const std::string_view utf8 = Get(value.get_string());
    support::Cp437_Text text = support::Cp437_From_Utf8(utf8);
    if (!text.Ok) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(text.Missing));
        // The character as the file has it, unless it is a broken sequence.
        const std::string shown =
            text.Missing == 0xFFFD ? "" : " \"" + support::Shown_Token(text.Missing_Utf8) + "\"";
        Refuse(at,
               std::string(key) + " has" + shown + " (" + code + "), which code page 437 lacks");
    }
    if (text.Text.size() > max_length)
        Refuse(at, std::string(key) + " has " +
                       support::Count_Text(static_cast<long long>(text.Text.size()), "character",
                                           "characters") +
                       ", not 0.." + std::to_string(max_length));
    return std::move(text.Text);
}

race::Yes_No Yes_No_Answer(od::value& value, std::string_view key, const Place& at) {
    switch (Type_Of(value)) {
    case od::json_type::boolean:
        return Get(value.get_bool()) ? "Y" : "N";
    case od::json_type::null:
        Check(value.is_null().error());
        return "";
    default:
        Refuse(at, std::string(key) + " is not true, false or null");
    }
}

// Reads each element of an array that must have low..high of them, with read(element,
// number) for numbers 1, 2, ... The count is checked as the elements go by rather than in
// a first pass of its own, which would read a season's files twice: past high the rest
// are only counted, so the message gives the whole count.
template <typename Read>
int For_Each_Element(od::value& value, std::string_view key, const Place& at, std::size_t low,
                     std::size_t high, std::string_view what, Read read) {
    if (Type_Of(value) != od::json_type::array) Refuse(at, std::string(key) + " is not an array");
    od::array array = Get(value.get_array());
    std::size_t count = 0;
    for (auto element : array) {
        od::value item = Get(std::move(element));
        if (++count <= high) read(item, static_cast<int>(count));
    }
    if (count < low || count > high) {
        const std::string range =
            low == high ? std::to_string(low) : std::to_string(low) + ".." + std::to_string(high);
        Refuse(at, std::string(key) + " has " +
                       support::Count_Text(static_cast<long long>(count), what,
                                           std::string(what) + "s") +
                       ", not " + range);
    }
    return static_cast<int>(count);
}

// what and number name the object in a refusal ("runner 3"); the words are only built for
// one.
od::object Object(od::value& value, const Place& at, std::string_view what, int number) {
    if (Type_Of(value) != od::json_type::object)
        Refuse(at, std::string(what) + " " + std::to_string(number) + " is not an object");
    return Get(value.get_object());
}

// Reads the fields of an object that must have every key of names that the file's version
// has (the bits of known; a constant table: made from literals they would be measured
// again for every object of every file): read(index, value) for each in the file's order.
// A key given twice is refused. One of no interest, or one a later version added, is only
// checked to be JSON; a missing one is refused at the end.
template <std::size_t N, typename Read>
void Read_Fields(od::object& object, const std::array<std::string_view, N>& names, unsigned known,
                 const Place& at, Read read) {
    // The race is depth 1, its runners array 2, a runner 3, its past races 4, one of them 5.
    const int depth = 1 + (at.Runner > 0 ? 2 : 0) + (at.Past_Race > 0 ? 2 : 0);
    static_assert(N <= 32);
    unsigned seen = 0;
    json::Key_Set others;
    for (auto entry : object) {
        od::field field = Get(std::move(entry));
        // Unescaped where it has escapes; the parser has refused a control character left
        // raw in any string of the text, keys too.
        const std::string_view key = json::Key_Of(field);
        const auto found = std::find(names.begin(), names.end(), key);
        const int index = static_cast<int>(found - names.begin());
        if (found == names.end() || !(known & (1u << index))) {
            if (!others.Insert(key)) Refuse(at, json::Twice(key));
            od::value value = field.value();
            json::Check_Value(value, depth + 1, Prefix(at));
            continue;
        }
        if (seen & (1u << index)) Refuse(at, json::Twice(names[index]));
        seen |= 1u << index;
        read(index, field.value());
    }
    for (std::size_t i = 0; i < N; ++i)
        if ((known & (1u << i)) && !(seen & (1u << i)))
            Refuse(at, std::string(names[i]) + " is missing");
}

constexpr unsigned All_Keys = ~0u;

race::Past_Race Read_Past_Race(od::value& value, const Place& at) {
    od::object object = Object(value, {at.Runner, 0}, "past race", at.Past_Race);
    race::Past_Race past;
    static constexpr std::array<std::string_view, 4> Names = {"value", "runners", "going",
                                                              "result"};
    Read_Fields(object, Names, All_Keys, at, [&](int index, od::value& item) {
        switch (index) {
        case 0:
            past.Value =
                static_cast<std::int32_t>(Integer(item, "value", at, INT32_MIN, INT32_MAX));
            break;
        case 1: {
            const auto runners = Integer(item, "runners", at, 0, race::Max_Runners, "0 or 2..40");
            if (runners == 1) Refuse(at, "runners 1 is not 0 or 2..40");
            past.Runners = static_cast<std::uint8_t>(runners);
            break;
        }
        case 2:
            past.Going =
                static_cast<std::uint8_t>(Integer(item, "going", at, 0, race::Going_Heavy));
            break;
        case 3:
            past.Result =
                static_cast<std::uint8_t>(Integer(item, "result", at, 0, race::Max_Runners));
            break;
        }
    });
    return past;
}

// A text of at most max_length characters, or null.
template <std::size_t N>
std::optional<support::Bounded_String<N>> Text_Or_Null(od::value& value, std::string_view key,
                                                       const Place& at) {
    if (Type_Of(value) == od::json_type::null) {
        Check(value.is_null().error());
        return std::nullopt;
    }
    if (Type_Of(value) != od::json_type::string)
        Refuse(at, std::string(key) + " is not a string or null");
    return Text(value, key, at, N);
}

std::optional<std::int64_t> Integer_Or_Null(od::value& value, std::string_view key, const Place& at,
                                            std::int64_t low, std::int64_t high) {
    if (Type_Of(value) == od::json_type::null) {
        Check(value.is_null().error());
        return std::nullopt;
    }
    if (Type_Of(value) != od::json_type::number)
        Refuse(at, std::string(key) + " is not an integer or null");
    return Integer(value, key, at, low, high);
}

std::optional<race::Calendar_Day> Date_Or_Null(od::value& value, const Place& at) {
    if (Type_Of(value) == od::json_type::null) {
        Check(value.is_null().error());
        return std::nullopt;
    }
    if (Type_Of(value) != od::json_type::string) Refuse(at, "date is not a string or null");
    const std::string_view text = Get(value.get_string());
    const std::optional<race::Calendar_Day> day = race::Parse_Calendar_Day(text);
    if (!day)
        Refuse(at,
               "date \"" + support::Shown_Token(text) + "\" is not a calendar day as YYYY-MM-DD");
    return day;
}

// A racecard number names one runner: one that an earlier runner has is refused.
void Check_Number_Unique(const race::Race_Record& race, int runner) {
    const std::uint8_t number = race.Runner_Numbers[runner];
    if (number == 0) return;
    for (int earlier = 1; earlier < runner; ++earlier) {
        if (race.Runner_Numbers[earlier] == number)
            Refuse({runner, 0}, "number " + std::to_string(number) + " is also runner " +
                                    std::to_string(earlier) + "'s");
    }
}

void Read_Runner(od::value& value, int runner, unsigned known, race::Race_Record& race) {
    const Place at{runner, 0};
    od::object object = Object(value, {}, "runner", runner);
    race::Runner_Form& form = race.Runner_Form[runner];
    static constexpr std::array<std::string_view, 6> Names = {
        "name", "number", "days_since_run", "course_winner", "distance_winner", "past_races"};
    Read_Fields(object, Names, known, at, [&](int index, od::value& item) {
        switch (index) {
        case 0:
            race.Runner_Names[runner] = Text(item, "name", at, race::Runner_Name_Length);
            break;
        case 1:
            race.Runner_Numbers[runner] = static_cast<std::uint8_t>(
                Integer_Or_Null(item, "number", at, 1, race::Max_Runner_Number).value_or(0));
            Check_Number_Unique(race, runner);
            break;
        case 2:
            form.Days_Since_Run =
                static_cast<std::uint16_t>(Integer(item, "days_since_run", at, 0, 65535));
            break;
        case 3:
            form.Course_Winner = Yes_No_Answer(item, "course_winner", at);
            break;
        case 4:
            form.Distance_Winner = Yes_No_Answer(item, "distance_winner", at);
            break;
        case 5: {
            For_Each_Element(item, "past_races", at, race::Past_Race_Count, race::Past_Race_Count,
                             "race", [&](od::value& past, int number) {
                                 form.Past_Races[number] = Read_Past_Race(past, {runner, number});
                             });
            break;
        }
        }
    });
    race.Pick_Texts[runner] = std::string(race.Runner_Names[runner].view()) + "      ";
}

// The format and the version come first, wherever they stand: a newer file is named as
// such before any of its other keys is judged by this version's rules. Gives the version.
int Check_Format_And_Version(od::object& top) {
    od::value format;
    const simdjson::error_code missing = top.find_field_unordered("format").get(format);
    if (missing == simdjson::NO_SUCH_FIELD) Refuse({}, "format is missing");
    Check(missing);
    if (Type_Of(format) != od::json_type::string) Refuse({}, "format is not a string");
    const std::string_view name = Get(format.get_string());
    if (name != Race_File_Format)
        Refuse({}, "format \"" + support::Shown_Token(name) + "\" is not \"" +
                       std::string(Race_File_Format) + "\"");

    od::value version;
    const simdjson::error_code no_version = top.find_field_unordered("version").get(version);
    if (no_version == simdjson::NO_SUCH_FIELD) Refuse({}, "version is missing");
    Check(no_version);
    if (Type_Of(version) == od::json_type::number) {
        std::int64_t number = 0;
        if (version.get_int64().get(number) == simdjson::SUCCESS && number > Race_File_Version)
            Refuse({}, "version " + std::to_string(number) + ": made by a newer Furlonix");
    }
    const auto number = static_cast<int>(
        Integer(version, "version", {}, Oldest_Race_File_Version, Race_File_Version));
    Check(top.reset().error());
    return number;
}

race::Race_Record Read_Race(od::document& document) {
    if (Get(document.type()) != od::json_type::object) Refuse({}, "not a JSON object");
    od::object top = Get(document.get_object());
    const int version = Check_Format_And_Version(top);

    race::Race_Record race{};
    race::Race_Details& details = race.Details;
    // format and version are judged already; here they are only seen once.
    static constexpr std::array<std::string_view, 11> Names = {
        "meeting",  "flat",  "going",   "time",   "handicap", "date",
        "distance", "value", "runners", "format", "version"};
    // Version 1 has no date, distance or value, nor a runner's number: to it they are
    // unknown keys.
    const unsigned known = version == 1 ? ~(0b111u << 5) : All_Keys;
    const unsigned runner_known = version == 1 ? ~(1u << 1) : All_Keys;
    Read_Fields(top, Names, known, {}, [&](int index, od::value& item) {
        switch (index) {
        case 0:
            details.Meeting = Text(item, "meeting", {}, race::Meeting_Length);
            break;
        case 1:
            details.Flat = Yes_No_Answer(item, "flat", {});
            break;
        case 2:
            details.Going =
                static_cast<std::uint8_t>(Integer(item, "going", {}, 0, race::Going_Heavy));
            break;
        case 3:
            details.Race_Time = Text(item, "time", {}, race::Race_Time_Length);
            break;
        case 4:
            details.Handicap = Yes_No_Answer(item, "handicap", {});
            break;
        case 5:
            details.Date = Date_Or_Null(item, {});
            break;
        case 6:
            details.Distance = Text_Or_Null<race::Distance_Length>(item, "distance", {});
            break;
        case 7:
            if (const auto value = Integer_Or_Null(item, "value", {}, 0, INT32_MAX))
                details.Value = static_cast<std::int32_t>(*value);
            break;
        case 8: {
            details.Field_Size = static_cast<std::uint8_t>(
                For_Each_Element(item, "runners", {}, Min_Saved_Runners, race::Max_Runners,
                                 "runner", [&](od::value& runner, int number) {
                                     Read_Runner(runner, number, runner_known, race);
                                 }));
            break;
        }
        default: // format, version
            break;
        }
    });
    // Past the end of the race there must be nothing but blanks.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        throw Refused{"not valid JSON"};
    return race;
}

// One parser for the whole run, its buffers made once for the largest file accepted: made
// to the size of each larger file as it came, they left the old ones behind as holes in
// the heap. Pages never touched cost nothing, so it holds only what the largest file read
// so far has used.
od::parser& The_Parser() {
    static od::parser parser = [] {
        od::parser made;
        if (made.allocate(Max_File_Size) != simdjson::SUCCESS) throw std::bad_alloc();
        return made;
    }();
    return parser;
}

} // namespace

File_Result Read_Race_Text(const std::string& text, const std::string& name,
                           race::Race_Record& race) {
    if (text.size() > Max_File_Size) return {support::Shown_Text(name) + ": larger than 1 MiB"};
    const std::string_view json = json::Without_Byte_Order_Mark(text);
    const std::size_t spare = text.capacity() - text.size();
    // A text read whole has the padding the parser reads into; any other is copied once.
    simdjson::padded_string copy;
    simdjson::padded_string_view input;
    if (spare >= simdjson::SIMDJSON_PADDING) {
        input = simdjson::padded_string_view(json.data(), json.size(), json.size() + spare);
    } else {
        copy = simdjson::padded_string(json);
        input = copy;
    }
    try {
        od::document document = Get(The_Parser().iterate(input));
        race = Read_Race(document);
    } catch (const Refused& refused) {
        return {support::Shown_Text(name) + ": " + json::Refusal_Problem(json, refused)};
    }
    return {};
}

} // namespace storage
