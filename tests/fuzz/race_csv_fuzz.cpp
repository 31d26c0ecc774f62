// libFuzzer target for the results and racecard CSV reader. Every input is taken as a
// results file's text:
//  - a refused one names the file in every message, and gives no race;
//  - an accepted one holds only what the format allows (2..40 runners in number order,
//    numbers unique, places within the field, texts within their lengths), and written
//    back as CSV (every field quoted) it reads back as the same races;
//  - read cut into blocks it reads as it does whole;
//  - with the bad races left out, what is kept holds to the same rules, and a race is
//    left out exactly when some problem is told.
// Seeded with small files (tests/fuzz/race_csv_seeds/), so mutations start from the format.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "book/race_csv.hpp"
#include "support/cp437_text.hpp"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "race csv fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

void Check(const book::Book_Race& race) {
    const std::size_t size = race.Runners.size();
    if (size < 2 || size > 40) Fail("field size", std::to_string(size));
    if (race.Going < 1 || race.Going > 6) Fail("going", std::to_string(race.Going));
    if (race.Value < 0) Fail("value", std::to_string(race.Value));
    if (race.Course.empty() || race.Course.size() > book::Course_Length)
        Fail("course", race.Course);
    if (race.Time.empty() || race.Time.size() > 5) Fail("time", race.Time);
    if (race.Distance && (race.Distance->empty() || race.Distance->size() > race::Distance_Length))
        Fail("distance", *race.Distance);
    for (std::size_t r = 0; r < size; ++r) {
        const book::Book_Runner& runner = race.Runners[r];
        if (runner.Number < 1 || runner.Number > 99) Fail("number", std::to_string(runner.Number));
        if (r > 0 && race.Runners[r - 1].Number >= runner.Number)
            Fail("number order", std::to_string(runner.Number));
        if (runner.Finish > size) Fail("finish", std::to_string(runner.Finish));
        if (runner.Horse.empty() || runner.Horse.size() > 30) Fail("horse", runner.Horse);
        if (runner.Starting_Price && !book::Is_Starting_Price(*runner.Starting_Price))
            Fail("sp", std::to_string(*runner.Starting_Price));
    }
}

void Field(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += "\",";
}

// The races as a results file of our own writing.
std::string Written(const std::vector<book::Book_Race>& races) {
    std::string out =
        "date,course,time,type,handicap,going,distance,value,number,horse,finish,sp\r\n";
    for (const book::Book_Race& race : races) {
        for (const book::Book_Runner& runner : race.Runners) {
            Field(out, book::Day_Text(race.Day));
            Field(out, support::Utf8_From_Cp437(race.Course));
            Field(out, support::Utf8_From_Cp437(race.Time));
            Field(out, race.Flat ? "flat" : "jumps");
            Field(out, race.Handicap ? (*race.Handicap ? "Y" : "N") : "");
            Field(out, std::to_string(race.Going));
            Field(out, race.Distance ? support::Utf8_From_Cp437(*race.Distance) : "");
            Field(out, std::to_string(race.Value));
            Field(out, std::to_string(runner.Number));
            Field(out, support::Utf8_From_Cp437(runner.Horse));
            Field(out, std::to_string(runner.Finish));
            char price[40] = "";
            if (runner.Starting_Price)
                std::snprintf(price, sizeof price, "%.17g", *runner.Starting_Price);
            Field(out, price);
            out.back() = '\n';
        }
    }
    return out;
}

void Check_Messages(const book::Csv_Reading& reading) {
    for (const std::string& message : reading.Messages)
        if (message.rfind("fuzz.csv: ", 0) != 0) Fail("a message without the file's name", message);
    if (reading.Refused && !reading.Races.empty()) Fail("a refused file gave races", "");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const book::Csv_Reading read = book::Read_Race_Csv(text, "fuzz.csv", {});
    Check_Messages(read);

    book::Race_Csv_Reader reader("fuzz.csv", {});
    const std::size_t block = 1 + size % 13;
    for (std::size_t at = 0; at < size; at += block)
        if (!reader.Feed(text.substr(at, block))) break;
    const book::Csv_Reading cut = reader.Finish();
    if (cut.Messages != read.Messages || cut.Races != read.Races)
        Fail("read in blocks differently", std::to_string(block));

    const book::Csv_Reading skipped = book::Read_Race_Csv(text, "fuzz.csv", {.Skip_Bad = true});
    Check_Messages(skipped);
    for (const book::Book_Race& race : skipped.Races) Check(race);
    if (!skipped.Refused && skipped.Messages.empty() != (skipped.Left_Out == 0))
        Fail("races left out without a problem told, or the other way", "");
    if (!read.Refused && (skipped.Races != read.Races || !skipped.Messages.empty()))
        Fail("a file without a problem read differently with the bad races left out", "");

    if (read.Refused) return 0;
    for (const book::Book_Race& race : read.Races) Check(race);
    const std::string again = Written(read.Races);
    const book::Csv_Reading reread = book::Read_Race_Csv(again, "again.csv", {});
    if (reread.Refused)
        Fail("our own writing refused",
             (reread.Messages.empty() ? "" : reread.Messages.front()) + "\n" + again);
    if (reread.Races != read.Races) Fail("read back differently", again);
    return 0;
}
