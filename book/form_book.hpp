// The form book: every race imported or entered with its result, in an SQLite database
// (formbook.sqlite, see storage/file_places.hpp). The card, Race > Enter result, the screen's
// filling of a race and back-testing all go through this one class; the form itself is
// form_on_date.hpp's rule.
//
// The tables are public, for users who query them with sqlite3 (the manual describes
// them); texts are UTF-8 there and CP437 here:
//   horses (id, name, key)                     key: name_keys.hpp's Name_Key, unique
//   races  (id, date, course, course_key, time, type 'flat'/'jumps', handicap 1/0/NULL,
//           going 1..6, distance or NULL, distance_key, value, runners)
//          unique on (date, course_key, time): the race's identity
//   runs   (race_id, number, horse_id, finish 0..runners, sp decimal odds or NULL)
// The schema's version is user_version (Form_Book_Version); application_id marks the
// file as a form book.
//
// Every statement is prepared once, with its input bound as parameters. The book is opened
// with SQLite's no-follow flag (a symbolic link planted as the book is refused; links in
// the folders above it are followed), waits up
// to 5 s (Default_Busy_Wait) for another writer, and refuses a damaged or foreign database
// or one of a newer schema without ever writing to it. Every value read is checked against
// its range, and one out of it refuses the book as damaged, naming its table and row. A
// failure is one line naming the book's path.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/form_on_date.hpp"
#include "race/race_record.hpp"
#include "storage/safe_files.hpp"

struct sqlite3;

namespace book {

inline constexpr int Form_Book_Version = 1;
inline constexpr std::string_view No_Form_Book_Yet = "no form book yet: import results first";
inline constexpr std::size_t Course_Length = race::Meeting_Length; // a course is the race's meeting

// A starting price is decimal odds of 1 or more: 1 is the stake back, which a tote can pay.
// The one rule for every reader of a price, the CSV's, the screen's and the book's own.
inline constexpr double Lowest_Starting_Price = 1;
inline bool Is_Starting_Price(double odds) {
    return odds >= Lowest_Starting_Price && odds <= std::numeric_limits<double>::max();
}

struct Book_Runner {
    std::uint8_t Number = 0;              // its racecard number, 1..99
    std::string Horse;                    // CP437, 1..30 characters
    std::uint8_t Finish = 0;              // 1..the race's runners; 0: did not finish
    std::optional<double> Starting_Price; // Is_Starting_Price; nothing: not known
    friend bool operator==(const Book_Runner&, const Book_Runner&) = default;
};

struct Book_Race {
    Day_Number Day = 0;
    std::string Course;           // CP437, 1..20 characters; Name_Key says which course
    std::string Time;             // 1..5 characters; with the day and the course it names the race
    bool Flat = true;             // flat, else jumps
    std::optional<bool> Handicap; // nothing: not known
    std::uint8_t Going = 0;       // 1..6
    std::optional<std::string> Distance; // CP437, 1..10 characters; nothing: not known
    std::int32_t Value = 0;              // the prize to the winner, 0..2147483647
    std::vector<Book_Runner> Runners;    // 2..40, in racecard-number order
    friend bool operator==(const Book_Race&, const Book_Race&) = default;
};

// What storing races did, for import's line.
struct Store_Counts {
    int Races = 0;
    int Replaced = 0; // of Races, those that were in the book already
    int Runs = 0;
    int New_Horses = 0;
};

// One run of a horse, for `furlonix book`: its race (Runners left empty), the race's
// number of runners and the horse's own line.
struct Horse_Run {
    Book_Race Race;
    std::uint8_t Field_Size = 0;
    Book_Runner Run;
};

// One race of a pass over the book. The runners' Horse texts are left empty: the pass
// names a horse by its id. Course and distance ids are small numbers given in the pass,
// one per course key and distance key.
struct Streamed_Race {
    Book_Race Race;
    std::int32_t Course_Id = 0;
    std::optional<std::int32_t> Distance_Id;
    std::vector<std::int64_t> Horse_Ids; // by runner, as Race.Runners
};

// The run of runner (an index into Race.Runners) as the form rule takes it.
Form_Run Run_Of(const Streamed_Race& race, std::size_t runner);

// A book race's header as the race record holds it: the course as the meeting, Flat and
// Handicap as Y or N (Handicap empty when not known), the field size its runners (at most
// Max_Runners), and its date, distance and value.
race::Race_Details Details_Of(const Book_Race& race);

// The book's race of a race header, without runners: meeting, time and distance without
// blanks at either end; flat only for a Flat of Y; a Handicap neither Y nor N not known;
// day 0 and value 0 where the header has no date or value.
Book_Race Book_Race_Of(const race::Race_Details& details);

// A busy wait as the busy message says it: whole seconds as "5 s" (the program's own),
// any other wait (a test's) as "40 ms".
std::string Busy_Wait_Text(std::chrono::milliseconds wait);

// Whether there is anything at path (a symbolic link counts: opening it is then refused).
bool Form_Book_Exists(const std::string& path);

class Form_Book {
public:
    enum class Use {
        Read, // a missing book is No_Form_Book_Yet
        Write // a missing book is made, with its folders
    };

    // Opens the book at path. vfs names an SQLite VFS other than the default (the tests'
    // faulty file system); page_cache_kib is SQLite's page cache, a fixed size so that the
    // screen program's memory stays bounded with a book open. busy_wait is how long a
    // write waits for another writer before the book is said to be busy: the program
    // always waits the default; a test of the refusal need not.
    static storage::File_Result Open(const std::string& path, Use use,
                                     std::unique_ptr<Form_Book>& book,
                                     int page_cache_kib = Default_Page_Cache_Kib,
                                     const char* vfs = nullptr,
                                     std::chrono::milliseconds busy_wait = Default_Busy_Wait);
    static constexpr int Default_Page_Cache_Kib = 1024;
    static constexpr std::chrono::milliseconds Default_Busy_Wait{5000};

    ~Form_Book();
    Form_Book(const Form_Book&) = delete;
    Form_Book& operator=(const Form_Book&) = delete;

    const std::string& Path() const { return Path_; }

    // The form of the horse (CP437 name, matched by its key) on day at course over
    // distance (nothing: not known), from its runs strictly before day. form is nothing
    // when the horse has no such run.
    storage::File_Result Form_On_Date(std::string_view horse, Day_Number day,
                                      std::string_view course,
                                      std::optional<std::string_view> distance,
                                      std::optional<race::Runner_Form>& form);

    // Stores the races with their results in one transaction: all of them or, on a
    // failure, none. A race of the same day, course and time is replaced. counts is added to.
    storage::File_Result Store_Races(std::span<const Book_Race> races, Store_Counts& counts);

    // The horse's runs, the most recent first, and its name as the book keeps it. known
    // is false (and runs empty) for a horse the book does not hold.
    storage::File_Result Horse_Runs(std::string_view horse, std::string& name,
                                    std::vector<Horse_Run>& runs, bool& known);

    // Every race of the book in date order (a day's races together, then by course and
    // time), each with its runners in number order. visit returns false to stop the pass.
    storage::File_Result For_Each_Race(const std::function<bool(const Streamed_Race&)>& visit);

    // The number of races the book holds.
    storage::File_Result Race_Count(std::int64_t& count);
    // The races of the days from..to (both included; nothing: no limit) and their runs,
    // so that a pass keeping every run can make its room once.
    [[nodiscard]] storage::File_Result Range_Count(std::optional<Day_Number> from,
                                                   std::optional<Day_Number> to,
                                                   std::int64_t& races, std::int64_t& runs);

    // Whether the book holds a race of race's day, course and time: the one Store_Races
    // would replace with it.
    storage::File_Result Holds_Race(const Book_Race& race, bool& held);

private:
    struct Statements;
    Form_Book() = default;
    std::string Reason() const;
    storage::File_Result Failure(std::string_view doing) const;
    // A value out of its range: "PATH: the form book is damaged: races id 12: going 99 is
    // not 1..6".
    storage::File_Result Damaged(std::string_view problem) const;
    std::string_view Opening_Failed() const;

    std::string Path_;
    bool Writing_ = false;
    std::chrono::milliseconds Busy_Wait_{};
    sqlite3* Database_ = nullptr;
    std::unique_ptr<Statements> Statements_;
};

// Fills the form of each of runners (numbers in race) whose horse the book knows, from its
// runs before day at the race's meeting over its distance, and marks each one filled. Stops
// at the first failure, keeping the forms filled until then.
storage::File_Result Fill_Known_Forms(Form_Book& book, race::Race_Record& race, Day_Number day,
                                      std::span<const int> runners,
                                      race::Numbered<bool, race::Max_Runners>& filled);

} // namespace book
