// Results and racecard CSV: what a file may look like (quoting, a BOM, CRLF, loose
// headers), a refused row for each rule with its message, and starting prices.
#include <gtest/gtest.h>

#include "book/race_csv.hpp"

namespace {

using book::Book_Race;
using book::Csv_Kind;

constexpr const char* Header =
    "date,course,time,type,handicap,going,distance,value,number,horse,finish,sp\n";

// A two-runner race whose second row the case changes.
std::string Rows(const std::string& second) {
    return std::string(Header) + "2026-12-26,Kempton,14:30,flat,N,good,1m,5000,1,Arkle,1,7/2\n" +
           second + "\n";
}

std::vector<Book_Race> Read(const std::string& text, Csv_Kind kind = Csv_Kind::Results) {
    std::vector<Book_Race> races;
    const storage::File_Result read = book::Read_Race_Csv(text, "results.csv", kind, races);
    EXPECT_TRUE(read.Ok()) << read.Error;
    return races;
}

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
    const std::vector<Book_Race> races = Read(text);
    ASSERT_EQ(races.size(), 1u);
    const Book_Race& race = races[0];
    EXPECT_EQ(race.Course, "Kempton");
    EXPECT_EQ(race.Time, "14:30");
    EXPECT_TRUE(race.Flat);
    EXPECT_EQ(race.Going, 2);
    EXPECT_FALSE(race.Handicap);
    EXPECT_FALSE(race.Distance);
    ASSERT_EQ(race.Runners.size(), 3u) << "the non-runner is dropped";
    EXPECT_EQ(race.Runners[0], (book::Book_Runner{1, "Arkle", 0, 11.0}));
    EXPECT_EQ(race.Runners[1], (book::Book_Runner{3,
                                                  "L\xA2"
                                                  "dz Star",
                                                  1, 2.0}));
    EXPECT_EQ(race.Runners[2], (book::Book_Runner{7, "Red \"the\" Rum", 2, 4.5}));

    // Rows are records: the line end inside quotes does not start a row.
    std::vector<Book_Race> refused;
    const storage::File_Result read =
        book::Read_Race_Csv(text + "Mill House,,1,14:30,Kempton,2026-12-26,x,F,2,5000,,\r\n",
                            "results.csv", Csv_Kind::Results, refused);
    EXPECT_EQ(read.Error, "results.csv: row 6, number: \"x\" is not a number 1..99");
}

TEST(Race_Csv, Gathers_Rows_Into_Races_By_Date_Course_And_Time) {
    const std::string text = std::string(Header) +
                             "2026-12-26,Kempton,14:30,jumps,Y,heavy,2m 4f,5000,1,Arkle,1,\n"
                             "2026-12-26,Ascot,14:30,J,yes,6,2m4f,800,1,Arkle,1,\n"
                             "2026-12-26,kempton ,14:30,jumps,y,Heavy,2M4F,5000,2,Mill House,2,\n"
                             "2026-12-26,Ascot,14:30,J,YES,6,2m4f,800,2,Sea Bird,2,\n";
    const std::vector<Book_Race> races = Read(text);
    ASSERT_EQ(races.size(), 2u);
    EXPECT_EQ(races[0].Course, "Kempton");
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
    const std::vector<Book_Race> races = Read(card, Csv_Kind::Racecard);
    ASSERT_EQ(races.size(), 1u);
    EXPECT_EQ(races[0].Runners[0].Horse, "Red Rum");
    std::vector<Book_Race> refused;
    const storage::File_Result read =
        book::Read_Race_Csv(card, "card.csv", Csv_Kind::Results, refused);
    EXPECT_NE(read.Error.find("card.csv: row 1: "), std::string::npos) << read.Error;
    EXPECT_NE(read.Error.find("furlonix card"), std::string::npos) << read.Error;
    // Given a results file, the card ignores finish and sp, however bad.
    EXPECT_EQ(Read(Rows("2026-12-26,Kempton,14:30,flat,N,good,1m,5000,2,Sea Bird,99,junk"),
                   Csv_Kind::Racecard)
                  .size(),
              1u);
}

struct Refused_Case {
    std::string Text;
    std::string Message;
};

TEST(Race_Csv, Refuses_A_Bad_Row_By_Its_Row_And_Column) {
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
    };
    for (const Refused_Case& c : cases) {
        std::vector<Book_Race> races{Book_Race{}};
        const storage::File_Result read =
            book::Read_Race_Csv(c.Text, "results.csv", Csv_Kind::Results, races);
        if (c.Message.empty()) {
            EXPECT_TRUE(read.Ok()) << c.Text << read.Error;
        } else {
            EXPECT_EQ(read.Error.substr(0, c.Message.size()), c.Message) << c.Text;
        }
        EXPECT_TRUE(races.empty()) << c.Text;
    }
}

TEST(Race_Csv, A_Race_Has_Forty_Runners_At_Most) {
    std::string text = Header;
    for (int number = 1; number <= 41; ++number)
        text += "2026-12-26,Kempton,14:30,flat,N,good,1m,5000," + std::to_string(number) +
                ",Horse " + std::to_string(number) + ",0,\n";
    std::vector<Book_Race> races;
    const storage::File_Result read =
        book::Read_Race_Csv(text, "results.csv", Csv_Kind::Results, races);
    EXPECT_EQ(read.Error,
              "results.csv: row 2: Kempton 2026-12-26 14:30 has 41 runners (2..40 make a race)");
}

TEST(Starting_Price, Reads_Decimal_Fractional_And_Evens_With_Favourite_Marks) {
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
        if (read && odds) {
            EXPECT_DOUBLE_EQ(*read, *odds) << text;
        }
    }
}

} // namespace
