// The form book on real SQLite files in a temporary folder: what it keeps, the form on a
// date through it, replacing a race, and the files it refuses without touching them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "book/form_book.hpp"
#include "book/name_keys.hpp"
#include "tests/common/race_test_helpers.hpp"
#include "tests/common/temporary_folder.hpp"

namespace {

using book::Book_Race;
using book::Form_Book;
using race_test::Day;

// A race of runners named in finishing order, the winner at 3.0 and each place after it a
// point longer.
Book_Race Race(const char* day, const char* course, const char* time,
               std::vector<std::string> horses, std::optional<std::string> distance = "1m",
               std::int32_t value = 5000) {
    // The place handed to the price function counts from 1, so the winner gets 2.0 + 1 = 3.0 and
    // the third 5.0. A test can then tell two runners' prices apart without listing them.
    return race_test::Race(
        day, course, time, std::move(horses), [](std::uint8_t place) { return 2.0 + place; },
        std::move(distance), value);
}

// Returns null when opening fails, after recording the failure. GoogleTest's ASSERT macros cannot
// be used in a function that returns a value, so each caller has to check the pointer with
// ASSERT_TRUE before it uses the book.
std::unique_ptr<Form_Book> Open(const std::string& path,
                                Form_Book::Use use = Form_Book::Use::Write) {
    std::unique_ptr<Form_Book> book;
    const storage::File_Result opened = Form_Book::Open(path, use, book);
    EXPECT_TRUE(opened.Ok()) << opened.Error;
    return book;
}

// Stores the races in one call and hands back its counts. It expects success, so a test of a store
// that must fail calls Store_Races itself.
book::Store_Counts Store(Form_Book& book, std::vector<Book_Race> races) {
    book::Store_Counts counts;
    const storage::File_Result stored = book.Store_Races(races, counts);
    EXPECT_TRUE(stored.Ok()) << stored.Error;
    return counts;
}

// An empty result with no recorded failure means the book was read properly but has no run of the
// horse before the day. A read error shows up as a test failure instead, so the two cannot be
// confused.
std::optional<race::Runner_Form> Form(Form_Book& book, std::string_view horse, const char* day,
                                      std::string_view course,
                                      std::optional<std::string_view> distance) {
    std::optional<race::Runner_Form> form;
    const storage::File_Result read = book.Form_On_Date(horse, Day(day), course, distance, form);
    EXPECT_TRUE(read.Ok()) << read.Error;
    return form;
}

// Runs SQL on a file with SQLite itself, as another program would.
void Run_Sql(const std::string& path, const char* sql) {
    sqlite3* database = nullptr;
    // ASSERT_EQ leaves this function only. The calling test goes on, but is marked as failed.
    ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(database);
    sqlite3_close(database);
}

// The races' ids in date order, as another program reads them.
std::vector<std::int64_t> Race_Ids(const std::string& path) {
    sqlite3* database = nullptr;
    std::vector<std::int64_t> ids;
    // Read-only, so that looking at the ids can neither create the file nor change what the test
    // is about to compare.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // The callback runs once per row and has to return 0, since another value ends the query.
    // SQLite takes a plain function pointer, so the lambda captures nothing and reaches the list
    // through the void pointer.
    sqlite3_exec(
        database, "SELECT id FROM races ORDER BY date",
        [](void* found, int, char** row, char**) {
            static_cast<std::vector<std::int64_t>*>(found)->push_back(std::stoll(row[0]));
            return 0;
        },
        &ids, nullptr);
    sqlite3_close(database);
    return ids;
}

TEST(Name_Key, Drops_Case_Marks_And_Repeated_Blanks) {
    // The bytes are code page 437. Some literals are split because a hex escape swallows each hex
    // digit after it: "\xA2dz" would take the d as part of the number, whereas in "\x92sop" the s
    // already ends it.
    const std::pair<std::string, std::string> same[] = {
        {"Lodz Star", "L\xA2"
                      "dz  STAR"}, // ó is in code page 437 and still drops its mark
        {"Red Rum", "  red   rum "},
        {"Ecole", "\x90"
                  "cole"},    // É
        {"AEsop", "\x92sop"}, // Æ has no decomposition
        {"Strasse", "Stra\xE1"
                    "e"},    // ß
        {"Nino", "Ni\xA4o"}, // ñ
    };
    for (const auto& [plain, marked] : same)
        EXPECT_EQ(book::Name_Key(plain), book::Name_Key(marked)) << plain;
    // Blanks are reduced to one but not removed inside a name, so a name in two words and the same
    // letters in one word stay two horses.
    EXPECT_NE(book::Name_Key("Red Rum"), book::Name_Key("Redrum"));
    // A distance key goes further than a name key and drops the inner blank as well.
    EXPECT_EQ(book::Distance_Key("2m 4F"), book::Distance_Key("2m4f"));
}

// Lodz Star wins at Kempton, then finishes second twice at Ascot. The form is asked for on days
// around these runs, with the name, course and distance spelled differently from the stored ones,
// so that matching has to go through the keys.
TEST(Form_Book, Form_On_A_Date_Counts_Runs_Strictly_Before_It) {
    file_test::Temporary_Folder folder;
    const auto book = Open(folder / "data/furlonix/formbook.sqlite");
    ASSERT_TRUE(book);
    Store(*book,
          {Race("2026-03-01", "Kempton", "14:30",
                {"L\xA2"
                 "dz Star",
                 "Arkle"},
                "1m", 4000),
           Race("2026-03-20", "Ascot", "15:00", {"Arkle", "Lodz Star", "Red Rum"}, "2m4f", 9000),
           Race("2026-04-01", "Ascot", "15:00", {"Arkle", "Lodz Star"}, "2m4f", 1000)});

    // On 2026-04-01 the run of that day does not count yet.
    const auto form = Form(*book, "lodz  STAR", "2026-04-01", "kempton", "1M");
    ASSERT_TRUE(form);
    // Counted from the latest run before the day: 20 March to 1 April is 12 days. Had the run on
    // the day itself counted, this would be 0.
    EXPECT_EQ(form->Days_Since_Run, 12);
    // Past races are numbered from 1, newest first: second in the 9000 race, then first in the
    // 4000 race. The third slot keeps its default, because only two runs lie before the day.
    EXPECT_EQ(form->Past_Races[1], (race::Past_Race{9000, 3, 3, 2, 0}));
    EXPECT_EQ(form->Past_Races[2], (race::Past_Race{4000, 2, 3, 1, 0}));
    EXPECT_EQ(form->Past_Races[3], race::Past_Race{});
    // Both flags come from the one win, over 1m at Kempton, though the question says "kempton" and
    // "1M".
    EXPECT_EQ(form->Course_Winner.view(), "Y");
    EXPECT_EQ(form->Distance_Winner.view(), "Y");

    // One day later the run of 1 April counts and becomes the newest, hence the value 1000. Two
    // second places at Ascot make the course flag N. With no distance given, the distance flag
    // stays blank instead of turning to N, so unknown and "has not won" remain apart.
    const auto elsewhere = Form(*book, "Lodz Star", "2026-04-02", "Ascot", std::nullopt);
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->Course_Winner.view(), "N");
    EXPECT_EQ(elsewhere->Distance_Winner.view(), "");
    EXPECT_EQ(elsewhere->Past_Races[1].Value, 1000);

    EXPECT_FALSE(Form(*book, "Lodz Star", "2026-03-01", "Kempton", "1m"))
        << "its first run is that day";
    // A horse the book has never met is no error either: the read succeeds and gives no form.
    EXPECT_FALSE(Form(*book, "Desert Orchid", "2026-05-01", "Kempton", "1m"));
}

// Turns a stored race into race details and back. The three cases take the handicap through
// unknown, yes and no, and one of them leaves out the distance, so that each optional value is
// tried both present and absent.
TEST(Form_Book, A_Book_Race_Header_Becomes_Race_Details_And_Back) {
    struct Case {
        bool Flat;
        std::optional<bool> Handicap;
        std::optional<std::string> Distance;
        std::string_view Flat_Text, Handicap_Text;
    };
    const Case cases[] = {{true, std::nullopt, "1m", "Y", ""},
                          {false, true, "3m2f70y", "N", "Y"},
                          {true, false, std::nullopt, "Y", "N"}};
    for (const Case& c : cases) {
        Book_Race book_race = Race("2026-03-13", "Cheltenham", "2:30",
                                   {"Arkle", "Red Rum", "Sea Bird"}, c.Distance, 351000);
        book_race.Flat = c.Flat;
        book_race.Handicap = c.Handicap;
        book_race.Going = 5;
        SCOPED_TRACE("flat " + std::string(c.Flat_Text) + ", handicap \"" +
                     std::string(c.Handicap_Text) + "\"");

        const race::Race_Details details = book::Details_Of(book_race);
        // The field size is not a field set above: it is the number of runners, three here. An
        // unknown handicap becomes a blank text, not N.
        race::Race_Details expected{.Meeting = "Cheltenham",
                                    .Flat = c.Flat_Text,
                                    .Going = 5,
                                    .Race_Time = "2:30",
                                    .Handicap = c.Handicap_Text,
                                    .Field_Size = 3,
                                    .Date = race::Calendar_Day{2026, 3, 13},
                                    .Distance = std::nullopt,
                                    .Value = 351000};
        if (c.Distance) expected.Distance = *c.Distance;
        EXPECT_EQ(details, expected);

        // Details carry the number of runners but not the runners themselves, so the way back
        // gives a header with an empty list. The expected race is emptied to match before the
        // comparison.
        Book_Race header = book_race;
        header.Runners.clear();
        EXPECT_EQ(book::Book_Race_Of(details), header);
    }
}

TEST(Form_Book, A_Typed_Race_Header_Goes_To_The_Book_Without_Blanks_At_Either_End) {
    // Lower-case y and n count as much as capitals. Blanks go at the ends only: " 2m 4f " keeps
    // the one in the middle.
    const race::Race_Details typed{.Meeting = " Kempton Park ",
                                   .Flat = "y",
                                   .Going = 2,
                                   .Race_Time = "2:30 ",
                                   .Handicap = "n",
                                   .Field_Size = 8,
                                   .Date = race::Calendar_Day{2026, 4, 1},
                                   .Distance = " 2m 4f ",
                                   .Value = 7000};
    // The typed field size of 8 leaves no trace here: no runners are made up from it, and the list
    // stays empty.
    Book_Race expected;
    expected.Day = Day("2026-04-01");
    expected.Course = "Kempton Park";
    expected.Time = "2:30";
    expected.Flat = true;
    expected.Handicap = false;
    expected.Going = 2;
    expected.Distance = "2m 4f";
    expected.Value = 7000;
    EXPECT_EQ(book::Book_Race_Of(typed), expected);

    // Flat only for a Y; a Handicap neither Y nor N, no date, distance or value: not known.
    const race::Race_Details bare{
        .Meeting = "Ascot", .Flat = "", .Going = 3, .Race_Time = "3:00", .Handicap = "x"};
    const Book_Race header = book::Book_Race_Of(bare);
    EXPECT_FALSE(header.Flat);
    EXPECT_EQ(header.Handicap, std::nullopt);
    // A missing day is the number 0, unlike the handicap and distance, which are empty optionals.
    // Code that reads a header has to test for it.
    EXPECT_EQ(header.Day, 0);
    EXPECT_EQ(header.Distance, std::nullopt);
    EXPECT_EQ(header.Value, 0);
}

TEST(Form_Book, Fill_Known_Forms_Fills_And_Marks_Only_The_Runners_Asked_And_Known) {
    file_test::Temporary_Folder folder;
    const auto book = Open(folder / "formbook.sqlite");
    ASSERT_TRUE(book);
    Store(*book,
          {Race("2026-03-01", "Kempton", "14:30", {"Arkle", "Red Rum", "Sea Bird"}, "2m", 4000)});

    race::Race_Record record;
    // Gives the record its starting forms. The slots that must stay untouched are compared with
    // New_Race_Form below, so this has to come before the fill.
    race::Reset_For_New_Race(record);
    // The forms are worked out for the course and distance in these details. The names a to d only
    // set the field size to four; the names looked up are those put into Runner_Names next.
    record.Details =
        book::Details_Of(Race("2026-03-20", "Kempton", "15:00", {"a", "b", "c", "d"}, "2m"));
    record.Runner_Names[1] = " arkle ";
    record.Runner_Names[2] = "Desert Orchid"; // not in the book
    record.Runner_Names[3] = "Red Rum";
    record.Runner_Names[4] = "Sea Bird"; // known, but not asked for
    // Numbered by runner, like the names and forms, so index 1 is the first runner.
    race::Numbered<bool, race::Max_Runners> filled{};
    const int runners[] = {1, 2, 3};
    const storage::File_Result result =
        book::Fill_Known_Forms(*book, record, Day("2026-03-20"), runners, filled);
    ASSERT_TRUE(result.Ok()) << result.Error;

    // The expected value is an optional, which equals a form only when it holds one. The line
    // would therefore also fail if the book had no form for Arkle.
    EXPECT_EQ(record.Runner_Form[1], Form(*book, "Arkle", "2026-03-20", "Kempton", "2m"));
    // Arkle won the stored race at Kempton, so a Y shows that the course in the record's details
    // reached the lookup.
    EXPECT_EQ(record.Runner_Form[1].Course_Winner.view(), "Y");
    EXPECT_EQ(record.Runner_Form[3], Form(*book, "Red Rum", "2026-03-20", "Kempton", "2m"));
    // Desert Orchid was asked for but is unknown. That leaves the starting form and an unset mark,
    // while the call as a whole still succeeds.
    EXPECT_EQ(record.Runner_Form[2], race::New_Race_Form());
    EXPECT_EQ(record.Runner_Form[4], race::New_Race_Form());
    EXPECT_TRUE(filled[1]);
    EXPECT_FALSE(filled[2]);
    EXPECT_TRUE(filled[3]);
    EXPECT_FALSE(filled[4]);
}

TEST(Form_Book, A_Race_Stored_Again_Replaces_The_One_In_The_Book) {
    file_test::Temporary_Folder folder;
    const auto book = Open(folder / "formbook.sqlite");
    ASSERT_TRUE(book);
    // Arkle runs in both races, so four runs bring only three new horses.
    const book::Store_Counts first =
        Store(*book, {Race("2026-03-01", "Kempton", "14:30", {"Arkle", "Red Rum"}),
                      Race("2026-03-02", "Kempton", "14:30", {"Arkle", "Mill House"})});
    EXPECT_EQ(first.Races, 2);
    EXPECT_EQ(first.Replaced, 0);
    EXPECT_EQ(first.Runs, 4);
    EXPECT_EQ(first.New_Horses, 3);

    const std::vector<std::int64_t> ids = Race_Ids(folder / "formbook.sqlite");

    // The same day, the course in another case and spacing, the same time: the same race,
    // now with Red Rum the winner and a third runner. It keeps its id.
    const book::Store_Counts again =
        Store(*book, {Race("2026-03-01", "KEMPTON ", "14:30", {"Red Rum", "Arkle", "Sea Bird"})});
    EXPECT_EQ(again.Races, 1);
    EXPECT_EQ(again.Replaced, 1);
    EXPECT_EQ(again.Runs, 3);
    EXPECT_EQ(again.New_Horses, 1);
    // Replacing must keep the race's id, and must not add a second row, which would make this list
    // longer.
    EXPECT_EQ(Race_Ids(folder / "formbook.sqlite"), ids);

    std::int64_t races = 0;
    ASSERT_TRUE(book->Race_Count(races).Ok());
    EXPECT_EQ(races, 2);
    std::string name;
    std::vector<book::Horse_Run> runs;
    // Horse_Runs reports an unknown horse through this flag and not as an error, so both the
    // result and the flag need checking.
    bool known = false;
    ASSERT_TRUE(book->Horse_Runs("red rum", name, runs, known).Ok());
    ASSERT_TRUE(known);
    EXPECT_EQ(name, "Red Rum");
    // Red Rum's second place from the first version has to be gone. If old runs stayed behind, the
    // horse would have two runs in one race.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Run.Finish, 1);
    EXPECT_EQ(runs[0].Field_Size, 3);
    // The text is kept as last stored, trailing blank and capitals included. Only the matching
    // ignores such differences.
    EXPECT_EQ(runs[0].Race.Course, "KEMPTON ");
}

TEST(Form_Book, A_Failed_Store_Keeps_None_Of_Its_Races) {
    file_test::Temporary_Folder folder;
    const auto book = Open(folder / "formbook.sqlite");
    ASSERT_TRUE(book);
    Store(*book, {Race("2026-03-01", "Kempton", "14:30", {"Arkle", "Red Rum"})});
    Book_Race broken = Race("2026-03-03", "Kempton", "14:30", {"Arkle", "Sea Bird"});
    broken.Going = 9; // the table's check refuses it, after the first race was written
    book::Store_Counts counts;
    // The first race is sound and would replace the stored one, taking Red Rum out and bringing
    // Mill House in. The second then fails, so undoing only the failed race would not be enough.
    const std::vector<Book_Race> races = {
        Race("2026-03-01", "Kempton", "14:30", {"Mill House", "Arkle"}), broken};
    const storage::File_Result stored = book->Store_Races(races, counts);
    EXPECT_FALSE(stored.Ok());
    EXPECT_NE(stored.Error.find(folder / "formbook.sqlite"), std::string::npos) << stored.Error;
    // The counts must not report the race that was written and then undone.
    EXPECT_EQ(counts.Races, 0);
    std::string name;
    std::vector<book::Horse_Run> runs;
    // Starts as true, so that the false expected below has to come from the call.
    bool known = true;
    ASSERT_TRUE(book->Horse_Runs("Mill House", name, runs, known).Ok());
    EXPECT_FALSE(known);
    ASSERT_TRUE(book->Horse_Runs("Red Rum", name, runs, known).Ok());
    EXPECT_TRUE(known) << "the race the failed store would have replaced is still there";
}

TEST(Form_Book, A_Pass_Goes_Through_The_Races_In_Date_Order) {
    file_test::Temporary_Folder folder;
    const auto book = Open(folder / "formbook.sqlite");
    ASSERT_TRUE(book);
    // Stored out of order on purpose, with two races on one day. The last one stored has to come
    // first in the pass.
    Store(*book, {Race("2026-03-02", "Ascot", "14:00", {"Arkle", "Red Rum"}, std::nullopt),
                  Race("2026-03-01", "Kempton", "15:00", {"Red Rum", "Sea Bird", "Arkle"}),
                  Race("2026-03-01", "Ascot", "16:00", {"Sea Bird", "Arkle"}, "1M")});
    std::vector<std::string> seen;
    std::vector<std::int32_t> courses, distances;
    std::vector<std::size_t> sizes;
    ASSERT_TRUE(book->For_Each_Race([&](const book::Streamed_Race& race) {
                        seen.push_back(book::Day_Text(race.Race.Day) + " " + race.Race.Course +
                                       " " + race.Race.Time);
                        courses.push_back(race.Course_Id);
                        // Stored distance ids are compared with one another below, and -1 marks a
                        // race without a distance.
                        distances.push_back(race.Distance_Id.value_or(-1));
                        sizes.push_back(race.Horse_Ids.size());
                        EXPECT_EQ(race.Horse_Ids.size(), race.Race.Runners.size());
                        // Runners arrive in number order from 1 without gaps, as the helper
                        // numbered them.
                        for (std::size_t r = 0; r < race.Race.Runners.size(); ++r)
                            EXPECT_EQ(race.Race.Runners[r].Number, r + 1);
                        return true;
                    })
                    .Ok());
    // Within a day the Ascot race comes before the Kempton one, although it starts an hour later
    // and was stored after it. Date order therefore does not mean order of starting time.
    EXPECT_EQ(seen, (std::vector<std::string>{"2026-03-01 Ascot 16:00", "2026-03-01 Kempton 15:00",
                                              "2026-03-02 Ascot 14:00"}));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 3, 2}));
    // Positions follow the pass, not the order of storing: 0 and 2 are the Ascot races, 1 is
    // Kempton.
    EXPECT_EQ(courses[0], courses[2]);
    EXPECT_NE(courses[0], courses[1]);
    EXPECT_EQ(distances[0], distances[1]) << "1M and 1m are one distance";
    EXPECT_EQ(distances[2], -1);

    int visited = 0;
    // The first call makes visited 1 and returns true, the second makes it 2 and returns false, so
    // the third race is not reached. Stopping early still counts as success.
    ASSERT_TRUE(
        book->For_Each_Race([&](const book::Streamed_Race&) { return ++visited < 2; }).Ok());
    EXPECT_EQ(visited, 2) << "the pass stops when told";
}

// Files that are not a form book of ours: each refused with its path, and left exactly
// as it was.
TEST(Form_Book, Refuses_What_Is_Not_A_Book_Of_Its_Own_And_Leaves_It) {
    file_test::Temporary_Folder folder;
    const std::string damaged = folder / "damaged.sqlite";
    file_test::Put_File(damaged, std::string(8192, 'x'));
    const std::string foreign = folder / "foreign.sqlite";
    // A valid SQLite file, so it can only be told from a form book by what is in it.
    Run_Sql(foreign, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')");
    const std::string newer = folder / "newer.sqlite";
    {
        // The block closes the book before its version is changed from outside.
        const auto made = Open(newer);
        ASSERT_TRUE(made);
    }
    // user_version is a number SQLite keeps in the file for the application's own use. Raising it
    // makes an otherwise good book look like a later layout.
    Run_Sql(newer, "PRAGMA user_version = 2");
    const std::string real = folder / "real.sqlite";
    {
        const auto made = Open(real);
        ASSERT_TRUE(made);
        Store(*made, {Race("2026-03-01", "Kempton", "14:30", {"Arkle", "Red Rum"})});
    }
    const std::string link = folder / "link.sqlite";
    // The link leads to a good book, so the link itself is the only ground for refusing it.
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    // Opened for reading, a FIFO would wait for a writer at its other end.
    const std::string fifo = folder / "fifo.sqlite";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A sound book with a FIFO as the journal SQLite would look into first.
    const std::string beside_fifo = folder / "beside-fifo.sqlite";
    // A copy of the good book, so the refusal can only come from the file beside it. SQLite forms
    // the journal's name by adding "-journal" to the database path.
    std::filesystem::copy_file(real, beside_fifo);
    ASSERT_EQ(mkfifo((beside_fifo + "-journal").c_str(), 0600), 0);

    struct Refusal {
        std::string Path;
        std::string Says;
        std::string Starts = ""; // how the message starts, when not with the book's path
    };
    const Refusal cases[] = {
        {damaged, "file is not a database"},
        {foreign, "not a form book"},
        {newer, "made by a newer Furlonix"},
        {link, "symbolic link"},
        {fifo, "not a regular file"},
        {"/dev/null", "not a regular file"},
        {beside_fifo, "not a regular file", beside_fifo + "-journal: "},
        // Names SQLite would take for a database in memory and for a URI: nothing kept.
        {":memory:", "SQLite takes it for a database kept in memory only", "\":memory:\" is not"},
        {"file:book.sqlite", "SQLite takes it for a URI", "\"file:book.sqlite\" is not"},
    };
    for (const Refusal& c : cases) {
        // is_regular_file follows links, so the link case compares the contents of the real book
        // behind it. The FIFOs are left out, since reading one here would block the test.
        const bool regular = std::filesystem::is_regular_file(c.Path);
        const std::string before = regular ? file_test::Contents_Of(c.Path) : "";
        // Both uses are tried, because a writer may create or set up a file and must be stopped
        // before it does so.
        for (const Form_Book::Use use : {Form_Book::Use::Read, Form_Book::Use::Write}) {
            std::unique_ptr<Form_Book> book;
            const storage::File_Result opened = Form_Book::Open(c.Path, use, book);
            EXPECT_FALSE(opened.Ok()) << c.Path;
            EXPECT_FALSE(book);
            // rfind with position 0 can match only at the very start, which makes this a "starts
            // with" test.
            EXPECT_EQ(opened.Error.rfind(c.Starts.empty() ? c.Path + ": " : c.Starts, 0), 0u)
                << opened.Error;
            EXPECT_NE(opened.Error.find(c.Says), std::string::npos) << opened.Error;
        }
        if (regular) {
            EXPECT_EQ(file_test::Contents_Of(c.Path), before) << c.Path;
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // These names are relative, so a file made by mistake would land in the working folder and not
    // in the temporary one.
    EXPECT_FALSE(std::filesystem::exists(":memory:"));
    EXPECT_FALSE(std::filesystem::exists("file:book.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(folder / "damaged.sqlite-wal"));
}

// A value no import or entered result could have left (another program's write, a damaged
// file) refuses the book as damaged, naming the table and the row, whichever reader meets
// it; none takes it as it is.
TEST(Form_Book, A_Value_Out_Of_Its_Range_Refuses_The_Book_As_Damaged) {
    // Bit flags for the readers that must meet the bad value; 7 is 1 + 2 + 4. The enumerator Form
    // hides the helper of that name in this test, which is why Form_On_Date is called directly
    // below.
    enum Reader : unsigned { Runs_Of_A_Horse = 1, Form = 2, Pass = 4, Every = 7 };
    const struct {
        const char* Sql;
        std::string Problem;
        // Fewer readers are named where one does not look at the value. A form makes no use of the
        // starting price, for example, so a bad sp goes unnoticed there and no error is expected.
        unsigned Readers = Every;
    } cases[] = {
        {"UPDATE races SET going = 99", "races id 1: going 99 is not 1..6"},
        {"UPDATE races SET going = 'good'", "races id 1: going is not a whole number"},
        // Sorted after every day, it is never before the one a form is asked for.
        {"UPDATE races SET date = 'Boxing Day'",
         "races id 1: date \"Boxing Day\" is not a day as YYYY-MM-DD", Runs_Of_A_Horse | Pass},
        {"UPDATE races SET date = '2026-02-29'",
         "races id 1: date \"2026-02-29\" is not a day as YYYY-MM-DD"},
        {"UPDATE races SET value = -1", "races id 1: value -1 is not 0..2147483647"},
        {"UPDATE races SET runners = 41", "races id 1: runners 41 is not 2..40"},
        {"UPDATE races SET runners = 3", "races id 1: runners 3, but the book has 2 runs of it",
         Pass},
        {"UPDATE races SET course = 'Kempton Park And Sunbury'",
         "races id 1: course \"Kempton Park And Sunbury\" has 24 characters, not 1..20",
         Runs_Of_A_Horse | Pass},
        {"UPDATE races SET time = ''", "races id 1: time \"\" has 0 characters, not 1..5",
         Runs_Of_A_Horse | Pass},
        {"UPDATE races SET type = 'trot'", "races id 1: type \"trot\" is not flat or jumps",
         Runs_Of_A_Horse | Pass},
        {"UPDATE races SET handicap = 2", "races id 1: handicap 2 is not 0..1",
         Runs_Of_A_Horse | Pass},
        {"UPDATE races SET distance = '\u20ac'",
         "races id 1: distance \"\u20ac\" has a character code page 437 lacks",
         Runs_Of_A_Horse | Pass},
        {"UPDATE runs SET finish = 3 WHERE number = 1",
         "runs race 1, number 1: finish 3 is not 0..2"},
        {"UPDATE runs SET number = 100 WHERE number = 1",
         "runs race 1, number 100: number 100 is not 1..99"},
        {"UPDATE runs SET sp = 0.5 WHERE number = 1",
         "runs race 1, number 1: sp \"0.5\" is not 1 or more", Runs_Of_A_Horse | Pass},
        {"UPDATE runs SET sp = 'evens' WHERE number = 1",
         "runs race 1, number 1: sp \"evens\" is not 1 or more", Runs_Of_A_Horse | Pass},
        {"UPDATE horses SET name = '' WHERE key = 'arkle'",
         "horses id 1: name \"\" has 0 characters, not 1..30", Runs_Of_A_Horse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sql);
        file_test::Temporary_Folder folder;
        const std::string path = folder / "formbook.sqlite";
        {
            const auto book = Open(path);
            ASSERT_TRUE(book);
            // In a fresh book this race and Arkle both get id 1, and Arkle is runner number 1. The
            // expected messages rely on these numbers.
            Store(*book, {Race("2026-03-01", "Kempton", "14:30", {"Arkle", "Red Rum"})});
        }
        Run_Sql(path, (std::string("PRAGMA ignore_check_constraints = 1; ") + c.Sql).c_str());
        // Opening succeeds even on a damaged book: the values are checked when a reader comes to
        // the row.
        const auto book = Open(path, Form_Book::Use::Read);
        ASSERT_TRUE(book);
        const std::string damaged = path + ": the form book is damaged: " + c.Problem;

        std::string name;
        std::vector<book::Horse_Run> runs;
        bool known = false;
        const storage::File_Result horse = book->Horse_Runs("Arkle", name, runs, known);
        std::optional<race::Runner_Form> form;
        // The day after the race, so that its run counts. Dates compare as text: '2026-02-29'
        // sorts before this day and is met, while 'Boxing Day' sorts after it and is passed over.
        const storage::File_Result on_date =
            book->Form_On_Date("Arkle", Day("2026-03-02"), "Kempton", "1m", form);
        const storage::File_Result pass =
            book->For_Each_Race([](const book::Streamed_Race&) { return true; });
        // Readers without their bit set must succeed, which shows as an empty error. With
        // Runs_Of_A_Horse | Pass, which is 5, the form's bit 2 gives 0 and so expects no error.
        EXPECT_EQ(horse.Error, c.Readers & Runs_Of_A_Horse ? damaged : "");
        EXPECT_EQ(on_date.Error, c.Readers & Form ? damaged : "");
        EXPECT_EQ(pass.Error, c.Readers & Pass ? damaged : "");
    }
}

// A link in a folder above the book (a home that is one) is followed: the book, its
// folders and its side files are made where the link leads.
TEST(Form_Book, A_Book_Is_Reached_Through_A_Link_In_A_Folder_Above_It) {
    file_test::Temporary_Folder folder;
    std::filesystem::create_directory(folder / "real");
    ASSERT_EQ(symlink((folder / "real").c_str(), (folder / "home").c_str()), 0);
    {
        // The data folder does not exist yet, so opening for writing has to create it behind the
        // link.
        const auto book = Open(folder / "home/data/formbook.sqlite");
        ASSERT_TRUE(book);
        Store(*book, {Race("2026-03-01", "Kempton", "14:30", {"Arkle", "Red Rum"})});
    }
    // Looked for after the writer has closed, so the write-ahead log has to outlast it, and it
    // must lie in the real folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "real/data/formbook.sqlite-wal"));
    // Opened by the direct path this time, to show that both paths lead to one book.
    const auto book = Open(folder / "real/data/formbook.sqlite", Form_Book::Use::Read);
    ASSERT_TRUE(book);
    std::int64_t races = 0;
    ASSERT_TRUE(book->Race_Count(races).Ok());
    EXPECT_EQ(races, 1);
}

TEST(Form_Book, Only_A_Writer_Makes_The_Book) {
    file_test::Temporary_Folder folder;
    const std::string path = folder / "data/formbook.sqlite";
    std::unique_ptr<Form_Book> book;
    const storage::File_Result read = Form_Book::Open(path, Form_Book::Use::Read, book);
    // A missing book has its own fixed message without a path, so a caller can tell this case from
    // a refused file. Reading must not even make the folder.
    EXPECT_EQ(read.Error, book::No_Form_Book_Yet);
    EXPECT_FALSE(std::filesystem::exists(folder / "data"));
    ASSERT_TRUE(Form_Book::Open(path, Form_Book::Use::Write, book).Ok());
    // Closes the writer first, so the reader opens what was left on disk.
    book.reset();
    ASSERT_TRUE(Form_Book::Open(path, Form_Book::Use::Read, book).Ok());
    // Starts at -1, so that the 0 must come from the new, empty book.
    std::int64_t races = -1;
    ASSERT_TRUE(book->Race_Count(races).Ok());
    EXPECT_EQ(races, 0);
}

} // namespace
