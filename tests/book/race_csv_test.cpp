// Results and racecard CSV: what a file may look like (quoting, a BOM, CRLF, loose
// headers, another encoding, any cut into blocks), a refused row for each rule with its
// message, every problem of a file told, the races without one kept on request, and
// starting prices.
#include <gtest/gtest.h>

#include "book/race_csv.hpp"

namespace {

using book::Book_Race;
using book::Csv_Kind;
using book::Csv_Options;
using book::Csv_Reading;

// Gives CSV texts built in memory to book::Read_Race_Csv and compares the races, messages and
// refusal that come back with ones written out by hand. Rows sets a case's row behind a sound one,
// Read serves the files that must read without a message, and Messages joins what a reading tells
// into one text. One test drives Race_Csv_Reader itself, calling Feed block by block until it
// returns false and then Finish, and expects what the whole file gave. Starting prices are tested
// apart from any file at the end.
constexpr const char* Header =
    "date,course,time,type,handicap,going,distance,value,number,horse,finish,sp\n";

// A two-runner race whose second row the case changes.
std::string Rows(const std::string& second) {
    return std::string(Header) + "2026-12-26,Kempton,14:30,flat,N,good,1m,5000,1,Arkle,1,7/2\n" +
           second + "\n";
}

// Every message of a reading, a line each.
std::string Messages(const Csv_Reading& reading) {
    std::string text;
    for (const std::string& message : reading.Messages) text += message + "\n";
    return text;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
// function that returns one. A failed reading therefore still comes back, perhaps with no races,
// and a caller should check the size before it indexes.
std::vector<Book_Race> Read(const std::string& text, Csv_Options options = {}) {
    const Csv_Reading reading = book::Read_Race_Csv(text, "results.csv", options);
    EXPECT_FALSE(reading.Refused);
    EXPECT_EQ(Messages(reading), "");
    return reading.Races;
}

constexpr Csv_Options Racecard{.Kind = Csv_Kind::Racecard};

TEST(Race_Csv, Reads_Quoting_A_Bom_Crlf_And_Loose_Headers) {
    // The columns in another order, in other cases, with blanks, - and _ and an unknown one;
    // a quoted name with a comma, a quote and a line end in it; runners out of number order.
    const std::string text =
        "\xEF\xBB\xBF"
        "Horse,SP,Finish, Ti-me ,Course,DATE,Number,Type,Going,Value,Dist_ance,Jockey\r\n"
        "\"Red \"\"the\"\" Rum\",4.5,2,14:30,Kempton,2026-12-26,7,F,Good To "
        "Firm,5000,,\"A.\r\nRider\"\r\n"
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA Star,evens,1,14:30,KEMPTON,2026-12-26,3,f,2,5000,,\r\n"
        "Sea Bird,,NR,14:30,Kempton,2026-12-26,9,F,2,5000,,\r\n"
        "Arkle,10/1,PU,14:30,Kempton,2026-12-26,1,flat,good-to-firm,5000,,\r\n";
    // Four rows make one race although they write the course as Kempton and KEMPTON, the type as
    // F, f and flat, and the going as a name or a number.
    const std::vector<Book_Race> races = Read(text);
    ASSERT_EQ(races.size(), 1u);
    const Book_Race& race = races[0];
    EXPECT_EQ(race.Course, "Kempton");
    EXPECT_EQ(race.Time, "14:30");
    EXPECT_TRUE(race.Flat);
    // "Good To Firm", "good-to-firm" and "2" are the same going. If they were compared as written,
    // the later rows would be told as differing from the race's going.
    EXPECT_EQ(race.Going, 2);
    // Handicap is optional and this file has no such column, so it stays unset, which is not the
    // same as a written N. Distance is unset too, but for another reason: its column is there and
    // its fields are empty.
    EXPECT_FALSE(race.Handicap);
    EXPECT_FALSE(race.Distance);
    ASSERT_EQ(race.Runners.size(), 3u) << "the non-runner is dropped";
    // Runners come out by number, 1, 3 and 7, though the rows gave 7, 3, 9 and 1. PU becomes
    // finish 0, and 10/1 becomes 11.0, the stake included.
    EXPECT_EQ(race.Runners[0], (book::Book_Runner{1, "Arkle", 0, 11.0}));
    // Names are held in code page 437. It has \xA2 for the o with an acute accent, while the first
    // and fourth letters have no place there and fall back to a plain L and z. The literal is
    // split after \xA2 because a hex escape runs on over every hex digit and would swallow the d.
    EXPECT_EQ(race.Runners[1], (book::Book_Runner{3,
                                                  "L\xA2"
                                                  "dz Star",
                                                  1, 2.0}));
    EXPECT_EQ(race.Runners[2], (book::Book_Runner{7, "Red \"the\" Rum", 2, 4.5}));

    // Rows are records: the line end inside quotes does not start a row.
    const Csv_Reading refused = book::Read_Race_Csv(
        text + "Mill House,,1,14:30,Kempton,2026-12-26,x,F,2,5000,,\r\n", "results.csv", {});
    // Four records follow the header, so the added one is row 6, although it begins on the seventh
    // line of the text.
    EXPECT_EQ(Messages(refused), "results.csv: row 6, number: \"x\" is not a number 1..99\n");
}

TEST(Race_Csv, Gathers_Rows_Into_Races_By_Date_Course_And_Time) {
    const std::string text = std::string(Header) +
                             "2026-12-26,Kempton,14:30,jumps,Y,heavy,2m 4f,5000,1,Arkle,1,\n"
                             "2026-12-26,Ascot,14:30,J,yes,6,2m4f,800,1,Arkle,1,\n"
                             "2026-12-26,kempton ,14:30,jumps,y,Heavy,2M4F,5000,2,Mill House,2,\n"
                             "2026-12-26,Ascot,14:30,J,YES,6,2m4f,800,2,Sea Bird,2,\n";
    const std::vector<Book_Race> races = Read(text);
    ASSERT_EQ(races.size(), 2u);
    // Races keep the order in which their first rows appear: Kempton before Ascot, neither sorted
    // by name nor upset by the mixed rows. Both are at 14:30 on one day, so the course alone tells
    // them apart.
    EXPECT_EQ(races[0].Course, "Kempton");
    // "2m 4f" and "2M4F" agree once blanks and case are set aside, and the race keeps its first
    // row's spelling.
    EXPECT_EQ(races[0].Distance, "2m 4f");
    EXPECT_EQ(races[0].Runners.size(), 2u);
    EXPECT_EQ(races[1].Course, "Ascot");
    EXPECT_EQ(races[1].Value, 800);
    EXPECT_TRUE(races[1].Handicap.value());
    EXPECT_FALSE(races[1].Flat);
}

TEST(Race_Csv, A_Racecard_Needs_No_Finish_And_Import_Refuses_One) {
    const std::string card = "date,course,time,type,going,value,number,horse\n"
                             "2026-12-26,Kempton,14:30,flat,3,5000,2,Arkle\n"
                             "2026-12-26,Kempton,14:30,flat,3,5000,1,Red Rum\n";
    const std::vector<Book_Race> races = Read(card, Racecard);
    ASSERT_EQ(races.size(), 1u);
    // Red Rum stands second in the file but has number 1, so a racecard's runners are put in
    // number order too.
    EXPECT_EQ(races[0].Runners[0].Horse, "Red Rum");
    // The same text without the racecard option is refused at its header, so the message names row
    // 1 and no runner's row.
    const Csv_Reading refused = book::Read_Race_Csv(card, "card.csv", {});
    EXPECT_TRUE(refused.Refused);
    EXPECT_EQ(Messages(refused),
              "card.csv: row 1: a racecard (no finish column): furlonix card reads racecards\n");
    // Given a results file, the card ignores finish and sp, however bad.
    EXPECT_EQ(
        Read(Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea Bird,99,junk"), Racecard)
            .size(),
        1u);
}

// Message is compared with the start of what the reading tells. One that ends in a line end fixes
// the whole first message, while one without leaves its tail open, as for the horse of 1,000
// letters, whose name need not be written out again.
struct Refused_Case {
    std::string Text;
    std::string Message; // the start of the messages; empty: the file is read
    Csv_Options Options = {};
};

// A results file with an extra column between the last two, whose field the case gives.
std::string With_Jockey(const std::string& jockey) {
    return "date,course,time,type,going,value,number,horse,jockey,finish\n"
           "2026-12-26,Kempton,14:30,flat,3,5000,1,Arkle,A. Rider,1\n"
           "2026-12-26,Kempton,14:30,flat,3,5000,2,Sea Bird,\"" +
           jockey + "\",2\n";
}

// The message of a row whose bytes are not UTF-8.
std::string Not_Utf8(int row, const char* byte) {
    return "results.csv: row " + std::to_string(row) + ": not UTF-8 (byte " + byte +
           "); a file saved as Windows-1252 reads with --encoding windows-1252\n";
}

// Most cases change one thing in an otherwise sound row, so the message can come from one rule
// alone. Limits are tried from just outside: 2147483648 is one more than the largest value, and
// 100 and 0 lie on either side of 1..99. A horse's length is counted in its plain form: the name
// beginning with the OE ligature has 30 characters as written, but 31 once that letter becomes
// two.
TEST(Race_Csv, Refuses_A_Bad_Row_By_Its_Row_And_Column) {
    // Blanks are treated by column: " ARKLE" is trimmed and found to be the horse of row 2, while
    // " 5000" is refused as a value. A header without rows reads as no races, but an empty text is
    // refused. The UTF-16 texts pass their length, 10 or 8 bytes, because a string made from a
    // bare literal would end at the first zero byte.
    const Refused_Case cases[] = {
        {Rows("2026-02-30,Kempton,14:30,flat,N,good,1m,5000,2,Sea Bird,2,"),
         "results.csv: row 3, date: \"2026-02-30\" is not a day (YYYY-MM-DD)"},
        {Rows("2026-12-26,,14:30,flat,N,good,1m,5000,2,Sea Bird,2,"),
         "results.csv: row 3, course: empty"},
        {Rows("2026-12-26,Kempton Park Racecourse UK,14:30,flat,N,good,1m,5000,2,Sea Bird,2,"),
         "results.csv: row 3, course: \"Kempton Park Racecourse UK\" is longer than 20 characters"},
        {Rows("2026-12-26,Kempton,,flat,N,good,1m,5000,2,Sea Bird,2,"),
         "results.csv: row 3, time: empty"},
        {Rows("2026-12-26,Kempton,14:30:00,flat,N,good,1m,5000,2,Sea Bird,2,"),
         "results.csv: row 3, time: \"14:30:00\" is longer than 5 characters"},
        {Rows("2026-12-26,Kempton,14:30,hurdle,N,good,1m,5000,2,Sea Bird,2,"),
         "results.csv: row 3, type: \"hurdle\" is not flat or jumps"},
        {Rows("2026-12-26,Kempton,14:30,flat,maybe,good,1m,5000,2,Sea Bird,2,"),
         "results.csv: row 3, handicap: \"maybe\" is not Y or N"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,goodish,1m,5000,2,Sea Bird,2,"),
         "results.csv: row 3, going: \"goodish\" is not a going"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,7,1m,5000,2,Sea Bird,2,"),
         "results.csv: row 3, going: \"7\" is not a going"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,2 miles 4 f,5000,2,Sea Bird,2,"),
         "results.csv: row 3, distance: \"2 miles 4 f\" is longer than 10 characters"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,\"5,000\",2,Sea Bird,2,"),
         "results.csv: row 3, value: \"5,000\" is not a whole number 0..2147483647"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,2147483648,2,Sea Bird,2,"),
         "results.csv: row 3, value: \"2147483648\" is not a whole number 0..2147483647"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,100,Sea Bird,2,"),
         "results.csv: row 3, number: \"100\" is not a number 1..99"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,0,Sea Bird,2,"),
         "results.csv: row 3, number: \"0\" is not a number 1..99"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m, 5000,2,Sea Bird,2,"),
         "results.csv: row 3, value: \" 5000\" is not a whole number 0..2147483647"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,\"5000 \",2,Sea Bird,2,"),
         "results.csv: row 3, value: \"5000 \" is not a whole number 0..2147483647"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,,2,"),
         "results.csv: row 3, horse: empty"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,\xC5\x92uvre Of The Sea Bird "
              "Farmyard,2,"),
         "results.csv: row 3, horse: \"\xC5\x92uvre Of The Sea Bird Farmyard\" is longer than 30 "
         "characters in its "
         "plain form \"OEuvre Of The Sea Bird Farmyard\""},
        {Rows(
             "2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea Bird Of The Farm And The Stud,2,"),
         "results.csv: row 3, horse: \"Sea Bird Of The Farm And The Stud\" is longer than 30 "
         "characters"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2, ARKLE,2,"),
         "results.csv: row 3, horse: \"ARKLE\" is the same horse as row 2 of the same race"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea Bird \xE4\xB8\x80,2,"),
         "results.csv: row 3, horse: \"Sea Bird \xE4\xB8\x80\" has a character with no "
         "code-page-437 form (U+4E00)"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,\"Sea\nBird\",2,"),
         "results.csv: row 3, horse: \"Sea\\x0aBird\" has a character with no code-page-437 form "
         "(U+000A)"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea Bird,fell,"),
         "results.csv: row 3, finish: \"fell\" is not a place 1..40 or a code of a runner that did "
         "not finish"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea Bird,3,"),
         "results.csv: row 3, finish: 3 is more than the race's 2 runners"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea Bird,2,1/0"),
         "results.csv: row 3, sp: \"1/0\" is not a starting price"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,1,Sea Bird,2,"),
         "results.csv: row 3, number: 1 is taken by row 2 of the same race"},
        {Rows("2026-12-26,Kempton,14:30,jumps,N,good,1m,5000,2,Sea Bird,2,"),
         "results.csv: row 3, type: \"jumps\" differs from the race's type (row 2)"},
        {Rows("2026-12-26,Kempton,14:30,flat,,good,1m,5000,2,Sea Bird,2,"),
         "results.csv: row 3, handicap: \"\" differs from the race's handicap (row 2)"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,soft,1m,5000,2,Sea Bird,2,"),
         "results.csv: row 3, going: \"soft\" differs from the race's going (row 2)"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,,5000,2,Sea Bird,2,"),
         "results.csv: row 3, distance: \"\" differs from the race's distance (row 2)"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,4000,2,Sea Bird,2,"),
         "results.csv: row 3, value: \"4000\" differs from the race's value (row 2)"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea Bird,NR,"),
         "results.csv: row 2: Kempton 2026-12-26 14:30 has 1 runner (2..40 make a race)"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,\"Sea \"Bird,2,"),
         "results.csv: row 3: a quote out of place"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,\"Sea Bird,2,"),
         "results.csv: row 3: a quote out of place"},
        {"date,course,time,type,going,value,number,horse,finish\n", ""},
        {"date,course,time,type,going,value,number,finish\n",
         "results.csv: row 1: no horse column"},
        {"date,course,time,type,going,value,number,horse,finish,Horse\n",
         "results.csv: row 1: the horse column is there twice"},
        {"", "results.csv: empty, not even a header row"},
        // Bytes that are not UTF-8, the overlong forms of "/", "A" and a blank among them,
        // and a row of Windows-1252.
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea\xC0\xAF"
              "Bird,2,"),
         Not_Utf8(3, "0xC0")},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea \xC1\x81,2,"),
         Not_Utf8(3, "0xC1")},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea\xE0\x80\xAF"
              "Bird,2,"),
         Not_Utf8(3, "0xE0")},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea\xF0\x80\x80\xAF"
              "Bird,2,"),
         Not_Utf8(3, "0xF0")},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea Bird\xC0\xA0,2,"),
         Not_Utf8(3, "0xC0")},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Jos\xE9,2,"), Not_Utf8(3, "0xE9")},
        // The first such byte of the row is named, and the row's other columns still read.
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Jos\xE9,\xFF,1/0"),
         Not_Utf8(3, "0xE9") + "results.csv: row 3, sp: \"1/0\" is not a starting price\n"},
        // In a column that is not read it does no harm.
        {With_Jockey("Jos\xE9"), ""},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Jos\x81,2,"),
         "results.csv: row 3: not windows-1252 (byte 0x81)\n",
         {.Encoding = "windows-1252"}},
        // What a spreadsheet saves instead of comma-separated UTF-8, named before any row.
        {"date;course;time;type;going;value;number;horse;finish\n2026-12-26;Kempton\n",
         "results.csv: columns are separated by ';': furlonix reads comma-separated files\n"},
        {"\"date\";\"course\";\"time\"\n",
         "results.csv: columns are separated by ';': furlonix reads comma-separated files\n"},
        {"date\tcourse\ttime\n",
         "results.csv: columns are separated by tabs: furlonix reads comma-separated files\n"},
        {std::string("\xFF\xFE"
                     "d\0a\0t\0e\0",
                     10),
         "results.csv: is UTF-16: save it as UTF-8\n"},
        {std::string("d\0a\0t\0e\0", 8), "results.csv: is UTF-16: save it as UTF-8\n"},
        // Every required column missing is named; only a file lacking finish alone is a
        // racecard, and a card names its own.
        {"Pos,Horse Name\n1,Arkle\n",
         "results.csv: row 1: no date, course, time, type, going, value, number, horse or finish "
         "column\n"},
        {"date,course,time,type,value,horse\n", "results.csv: row 1: no going or number column\n",
         Racecard},
        // A column that is read holds 1,000 bytes; one that is not, anything.
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2," + std::string(1000, 'x') + ",2,"),
         "results.csv: row 3, horse: \"xxxxxxxxx"},
        {Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2," + std::string(1001, 'x') + ",2,"),
         "results.csv: row 3, horse: longer than 1,000 bytes; the file is read no further\n"},
        {With_Jockey(std::string(100000, 'x')), ""},
    };
    for (const Refused_Case& c : cases) {
        const Csv_Reading reading = book::Read_Race_Csv(c.Text, "results.csv", c.Options);
        const std::string messages = Messages(reading);
        // An empty Message marks a file that must read. It needs its own branch because an empty
        // text is the start of any other, so the comparison below would pass whatever was told.
        if (c.Message.empty()) {
            EXPECT_FALSE(reading.Refused) << c.Text;
            EXPECT_EQ(messages, "") << c.Text;
        } else {
            EXPECT_TRUE(reading.Refused) << c.Text;
            // Compares no more than the expected length, so a case names the first problem and
            // need not list those that follow from it.
            EXPECT_EQ(messages.substr(0, c.Message.size()), c.Message) << c.Text;
            // Without Skip_Bad one bad row empties the whole result, so a caller cannot take the
            // sound races of a refused file by mistake.
            EXPECT_TRUE(reading.Races.empty()) << c.Text;
        }
    }
}

TEST(Race_Csv, Tells_Every_Problem_In_Row_Order_The_First_Fifty_And_A_Count) {
    // Two problems of one row, a race's own problem found only at the end (its row comes
    // first), and a later row's.
    const std::string text = std::string(Header) +
                             "2026-12-26,Ascot,15:00,flat,N,good,1m,800,1,Arkle,1,\n"
                             "2026-12-26,Kempton,14:30,flat,N,goodish,1m,5000,1,Red Rum,1,x\n"
                             "2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea Bird,2,\n"
                             "2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Mill House,3,\n";
    const Csv_Reading reading = book::Read_Race_Csv(text, "results.csv", {});
    EXPECT_TRUE(reading.Refused);
    EXPECT_TRUE(reading.Races.empty());
    // Messages are ordered by row, not by when a problem was found: Ascot's lack of a second
    // runner shows once the rows are read, yet it comes first. Row 4 is not told as differing in
    // its going, since the unreadable "goodish" of row 3 gives nothing to compare with.
    EXPECT_EQ(Messages(reading),
              "results.csv: row 2: Ascot 2026-12-26 15:00 has 1 runner (2..40 make a race)\n"
              "results.csv: row 3, going: \"goodish\" is not a going\n"
              "results.csv: row 3, sp: \"x\" is not a starting price\n"
              "results.csv: row 5, number: 2 is taken by row 4 of the same race\n");

    // Thirty races of two runners, each row with a going of none.
    std::string many = Header;
    // The time is row / 2 and the number row % 2 + 1, so rows 2 and 3 are runners 1 and 2 of the
    // race at "1", and rows 60 and 61 those of the race at "30". The races are otherwise sound,
    // which leaves one problem a row, 60 in all.
    for (int row = 2; row <= 61; ++row)
        many += "2026-12-26,Kempton," + std::to_string(row / 2) + ",flat,N,goodish,1m,5000," +
                std::to_string(row % 2 + 1) + ",Horse " + std::to_string(row) + ",0,\n";
    const Csv_Reading cut = book::Read_Race_Csv(many, "results.csv", {});
    // The one message beyond the limit is the count. Fifty are shown, rows 2 to 51, and the last
    // line stands for the other 10.
    ASSERT_EQ(cut.Messages.size(), book::Max_Shown_Problems + 1);
    EXPECT_EQ(cut.Messages[0], "results.csv: row 2, going: \"goodish\" is not a going");
    EXPECT_EQ(cut.Messages[49], "results.csv: row 51, going: \"goodish\" is not a going");
    EXPECT_EQ(cut.Messages[50], "results.csv: ... and 10 more");
}

TEST(Race_Csv, Skip_Bad_Keeps_The_Races_Without_A_Problem_Unless_A_Row_Has_No_Race) {
    const std::string good = "2026-12-26,Ascot,15:00,flat,N,good,1m,800,1,Arkle,1,\n"
                             "2026-12-26,Ascot,15:00,flat,N,good,1m,800,2,Red Rum,2,\n";
    const std::string text = std::string(Header) + good +
                             "2026-12-26,Kempton,14:30,flat,N,goodish,1m,5000,1,Sea Bird,1,\n"
                             "2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Mill House,2,\n"
                             "2026-12-27,Sandown,16:00,flat,N,good,1m,900,1,Arkle,1,\n";
    // With Skip_Bad a problem costs its race and not the file. Rows 2 and 3 are Ascot's and sound,
    // row 4 has a bad going, and row 6 is Sandown's single runner.
    const Csv_Reading kept = book::Read_Race_Csv(text, "results.csv", {.Skip_Bad = true});
    EXPECT_FALSE(kept.Refused);
    // Counts races, not rows: Kempton goes with both its rows. Leaving out row 4 alone would keep
    // a race that is a runner short.
    EXPECT_EQ(kept.Left_Out, 2u);
    EXPECT_EQ(kept.Races, Read(std::string(Header) + good));
    // A race left out is still told, with its name first and then the problem that cost it its
    // place.
    EXPECT_EQ(Messages(kept), "results.csv: Kempton 2026-12-26 14:30 left out: row 4, going: "
                              "\"goodish\" is not a going\n"
                              "results.csv: Sandown 2026-12-27 16:00 left out: row 6: Sandown "
                              "2026-12-27 16:00 has 1 runner (2..40 make a race)\n");

    // A row whose race cannot be told would leave its race a runner short.
    const Csv_Reading refused =
        book::Read_Race_Csv(text + "2026-13-01,Ascot,15:00,flat,N,good,1m,800,3,Sea Bird,3,\n",
                            "results.csv", {.Skip_Bad = true});
    // Skip_Bad does not help here, since a row with a bad date cannot be charged to a race that
    // could then be left out.
    EXPECT_TRUE(refused.Refused);
    // Even Ascot's race, kept a moment ago, is held back, because the unplaced row might have been
    // its third runner.
    EXPECT_TRUE(refused.Races.empty());
    // Nor can a field size be told then: Sandown's one runner may have a second there.
    EXPECT_EQ(Messages(refused),
              "results.csv: row 4, going: \"goodish\" is not a going\n"
              "results.csv: row 7, date: \"2026-13-01\" is not a day (YYYY-MM-DD)\n"
              "results.csv: refused whole: row 7 belongs to no race (its date, course or time "
              "is bad)\n");
}

TEST(Race_Csv, Reads_A_File_In_The_Encoding_Named) {
    const std::string utf8 = std::string(Header) +
                             "2026-12-26,Kempton,14:30,flat,N,good,1m,5000,1,Jos\xC3\xA9,1,\n"
                             "2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea Bird,2,\n";
    const std::vector<Book_Race> races = Read(utf8);
    ASSERT_EQ(races.size(), 1u);
    // In code page 437 the e with an acute accent is \x82. It arrives as two bytes of UTF-8 and is
    // stored as this one.
    EXPECT_EQ(races[0].Runners[0].Horse, "Jos\x82");
    std::string windows = utf8;
    // Swaps the two UTF-8 bytes of that letter for its single Windows-1252 byte. The rest of the
    // file is ASCII and the same in both encodings.
    windows.replace(windows.find("\xC3\xA9"), 2, "\xE9");
    // Equal races show that the encoding changes how the bytes are read and nothing in what is
    // kept.
    EXPECT_EQ(Read(windows, {.Encoding = "windows-1252"}), races);
    // UTF-16 with its byte-order mark, which iconv drops, and one written without.
    std::string utf16 = "\xFF\xFE";
    for (const char c : windows) utf16 += {c, '\0'}; // U+0000..U+00FF are Windows-1252's bytes here
    EXPECT_EQ(Read(utf16, {.Encoding = "UTF-16"}), races);
    // Taking off the first two bytes removes the mark that told the byte order, so the name has to
    // say it: UTF-16LE, low byte first, as the loop wrote it.
    EXPECT_EQ(Read(utf16.substr(2), {.Encoding = "UTF-16LE"}), races);
}

TEST(Race_Csv, A_File_Cut_Into_Blocks_Reads_As_Whole) {
    // Every byte's place matters: a byte-order mark, characters of two to four bytes, CRLF,
    // doubled quotes, a quoted line end, a broken character and a cut one at the end.
    const std::string text = "\xEF\xBB\xBF"
                             "date,course,time,type,going,value,number,horse,finish,sp\r\n"
                             "2026-12-26,\xC5\x81\xC3\xB3"
                             "dz,14:30,flat,3,5000,1,\"Red \"\"the\"\"\r\nRum\",1,7/2\r\n"
                             "2026-12-26,\xC5\x81\xC3\xB3"
                             "dz,14:30,flat,3,5000,2,Sea \xF0\x9F\x90\x8E,2,\r\n"
                             "2026-12-26,Kempton,14:30,flat,3,5000,1,Jos\xE9,1,\r\n"
                             "2026-12-26,Kempton,14:30,flat,3,5000,2,Mill House,2,\xE2\x82";
    // This mark means high byte first, so the loop below puts the zero before each character, the
    // other way round from the encoding test above.
    std::string utf16 = "\xFE\xFF";
    for (const char c : std::string("date,course,time,type,going,value,number,horse,finish\n"
                                    "2026-12-26,Ascot,15:00,flat,3,800,1,Arkle,1\n"
                                    "2026-12-26,Ascot,15:00,flat,3,800,2,Red Rum,2\n"))
        utf16 += {'\0', c};
    // The first text holds broken characters, so it compares messages, and with Skip_Bad also what
    // is left out. The UTF-16 file is sound, so there the races themselves are compared.
    const std::pair<std::string, Csv_Options> files[] = {
        {text, {}},
        {text, {.Skip_Bad = true}},
        {utf16, {.Encoding = "UTF-16"}},
    };
    for (const auto& [file, options] : files) {
        const Csv_Reading whole = book::Read_Race_Csv(file, "results.csv", options);
        // Guards the comparisons below: two readings that gave neither a message nor a race would
        // agree without proving anything.
        EXPECT_FALSE(whole.Messages.empty() && whole.Races.empty()) << file;
        // Blocks of one byte cut at every possible place, inside the mark, between CR and LF and
        // between doubled quotes. Sizes up to five also pass the longest character used, four
        // bytes, so a block may end one character and begin another.
        for (std::size_t block = 1; block <= 5; ++block) {
            book::Race_Csv_Reader reader("results.csv", options);
            // The last block may be shorter, since substr stops at the end of the text. Feed
            // returns false when it wants no more, and Finish is still called then, because it
            // hands over the reading.
            for (std::size_t at = 0; at < file.size(); at += block)
                if (!reader.Feed(std::string_view(file).substr(at, block))) break;
            const Csv_Reading cut = reader.Finish();
            EXPECT_EQ(cut.Messages, whole.Messages) << block;
            EXPECT_EQ(cut.Races, whole.Races) << block;
            EXPECT_EQ(cut.Left_Out, whole.Left_Out) << block;
        }
    }
}

TEST(Race_Csv, A_Race_Has_Forty_Runners_At_Most) {
    std::string text = Header;
    // Every number from 1 to 41 is allowed by itself, and the horses differ, so the size of the
    // field is the one rule broken.
    for (int number = 1; number <= 41; ++number)
        text += "2026-12-26,Kempton,14:30,flat,N,good,1m,5000," + std::to_string(number) +
                ",Horse " + std::to_string(number) + ",0,\n";
    // The problem belongs to the race and not to runner 41, so it is told at the race's first row.
    EXPECT_EQ(Messages(book::Read_Race_Csv(text, "results.csv", {})),
              "results.csv: row 2: Kempton 2026-12-26 14:30 has 41 runners (2..40 make a race)\n");
}

TEST(Starting_Price, Reads_Decimal_Fractional_And_Evens_With_Favourite_Marks) {
    // A fraction gains the stake: 7/2 is 3.5 + 1 = 4.5, and 6-4 is 1.5 + 1 = 2.5, while a decimal
    // price is taken as it stands. The least price is 1, so 0/1 is read and 0.99 is not. A mark
    // such as F or JF needs a price before it, and a decimal point needs digits on both sides. An
    // empty pair of braces means the text must be refused.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"4.5", 4.5},   {"7/2", 4.5},    {"7/2F", 4.5},
        {"3/1JF", 4.0}, {"2CF", 2.0},    {"evens", 2.0},
        {"EVS", 2.0},   {"evensF", 2.0}, {" 11/10 ", 2.1},
        {"100/1", 101}, {"1.01", 1.01},  {"1.1428571428571428", 1.1428571428571428},
        {"1", 1.0},     {"1.0", 1.0},    {"0/1", 1.0},
        {"6-4", 2.5},   {"6-4F", 2.5},   {"1000000", 1000000},
        {"0.99", {}},   {"0", {}},       {"-4", {}},
        {"6-", {}},     {"6-4/1", {}},   {"6/4-1", {}},
        {"F", {}},      {"JF", {}},      {"7/0", {}},
        {"4.5.1", {}},  {"-3", {}},      {"7/2/1", {}},
        {"abc", {}},    {"1e3", {}},     {".5", {}},
        {"4.", {}},
    };
    for (const auto& [text, odds] : cases) {
        const std::optional<double> read = book::Starting_Price_From_Text(text);
        EXPECT_EQ(read.has_value(), odds.has_value()) << text;
        // Looks at the values when both are there. If one is missing, the line above has already
        // failed the case, and reading an empty optional would be undefined.
        if (read && odds) {
            // Allows for rounding in the last places, since 11/10 + 1 worked out in binary need
            // not be the very double written as 2.1.
            EXPECT_DOUBLE_EQ(*read, *odds) << text;
        }
    }
}

} // namespace
