// libFuzzer target for the race file reader. Every input is taken as a file's text:
//  - a refused one names the file, says what is wrong, and leaves the race as it was;
//  - an accepted one is JSON and UTF-8 as a whole, holds only what the format allows,
//    writes back to a text that reads back the same race, and that text writes back byte
//    for byte the same;
//  - one refused as not JSON or not UTF-8 is named by its place: simdjson, which judges
//    the text, and the walk over the grammar that places a fault agree.
// Seeded with valid files (tests/fuzz/race_files/), so mutations start from the format.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "storage/race_file.hpp"
#include "storage/readers/json_reading.hpp"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "race file fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

void Check_Ranges(const race::Race_Record& race) {
    const auto& details = race.Details;
    if (details.Field_Size < 2 || details.Field_Size > 40) Fail("field size", "");
    if (details.Going > 6) Fail("going", "");
    if (details.Value && *details.Value < 0) Fail("value", "");
    if (details.Date && !race::Parse_Calendar_Day(race::Calendar_Day_Text(*details.Date)))
        Fail("date", race::Calendar_Day_Text(*details.Date));
    bool numbered[race::Max_Runner_Number + 1] = {};
    for (int r = 1; r <= details.Field_Size; ++r) {
        const int number = race.Runner_Numbers[r];
        if (number > race::Max_Runner_Number) Fail("number out of range", std::to_string(r));
        if (number != 0 && numbered[number]) Fail("a number twice", std::to_string(number));
        numbered[number] = true;
        for (const race::Past_Race& past : race.Runner_Form[r].Past_Races) {
            if (past.Runners == 1 || past.Runners > 40 || past.Going > 6 || past.Result > 40)
                Fail("past race out of range", std::to_string(r));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    race::Race_Record race{};
    race.Runner_Names[1] = "before";
    const race::Race_Record before = race;
    const storage::File_Result result = storage::Read_Race_Text(text, "f.json", race);
    if (!result.Ok()) {
        if (result.Error.rfind("f.json: ", 0) != 0 || result.Error.size() <= 8)
            Fail("a refusal without the file's name or a problem", result.Error);
        if (!(race == before)) Fail("a refused file changed the race", result.Error);
        const bool broken = result.Error.ends_with(": not valid JSON") ||
                            result.Error.ends_with(": not valid UTF-8");
        if (broken && result.Error.find(": line ") == std::string::npos)
            Fail("refused as broken, but the grammar finds no fault", result.Error);
        return 0;
    }
    if (const auto problem =
            storage::json::First_Syntax_Problem(storage::json::Without_Byte_Order_Mark(text)))
        Fail("accepted a text that is not JSON", std::to_string(problem->Offset));
    Check_Ranges(race);
    const std::string written = storage::Race_File_Text(race);
    race::Race_Record again{};
    const storage::File_Result reread = storage::Read_Race_Text(written, "w.json", again);
    if (!reread.Ok()) Fail("a written race was refused", reread.Error + "\n" + written);
    if (!(again == race)) Fail("a written race read back different", written);
    if (storage::Race_File_Text(again) != written) Fail("a second write differs", written);
    return 0;
}
