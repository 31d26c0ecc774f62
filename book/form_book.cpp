// The form book over the SQLite C library. Writers take the write lock when their
// transaction begins (BEGIN IMMEDIATE), so two writers queue on the busy timeout instead
// of one failing half-way; readers never wait for a writer in WAL mode.
#include "book/form_book.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "book/name_keys.hpp"
#include "storage/file_places.hpp"
#include "storage/race_folder.hpp"
#include "support/cp437_text.hpp"
#include "support/shown_text.hpp"
#include "support/strings.hpp"

namespace book {

namespace {

// "FLXB": marks a database as a form book, so another program's database is never taken
// for an empty one.
constexpr int Application_Id = 0x464C5842;

constexpr const char* Schema = R"(
CREATE TABLE horses (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  key TEXT NOT NULL UNIQUE
);
CREATE TABLE races (
  id INTEGER PRIMARY KEY,
  date TEXT NOT NULL,
  course TEXT NOT NULL,
  course_key TEXT NOT NULL,
  time TEXT NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('flat', 'jumps')),
  handicap INTEGER CHECK (handicap IN (0, 1)),
  going INTEGER NOT NULL CHECK (going BETWEEN 1 AND 6),
  distance TEXT,
  distance_key TEXT,
  value INTEGER NOT NULL,
  runners INTEGER NOT NULL,
  UNIQUE (date, course_key, time)
);
CREATE TABLE runs (
  race_id INTEGER NOT NULL REFERENCES races (id),
  number INTEGER NOT NULL,
  horse_id INTEGER NOT NULL REFERENCES horses (id),
  finish INTEGER NOT NULL,
  sp REAL,
  PRIMARY KEY (race_id, number)
) WITHOUT ROWID;
CREATE INDEX runs_by_horse ON runs (horse_id);
)";

// One prepared statement, reset after each use so it holds no lock.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(Handle_); }

    [[nodiscard]] int Prepare(sqlite3* database, const char* sql) {
        return sqlite3_prepare_v3(database, sql, -1, SQLITE_PREPARE_PERSISTENT, &Handle_, nullptr);
    }
    sqlite3_stmt* operator*() const { return Handle_; }

    void Bind(int at, std::int64_t value) { sqlite3_bind_int64(Handle_, at, value); }
    void Bind(int at, std::string_view text) {
        sqlite3_bind_text(Handle_, at, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void Bind(int at, std::optional<double> value) {
        if (value) {
            sqlite3_bind_double(Handle_, at, *value);
        } else {
            sqlite3_bind_null(Handle_, at);
        }
    }
    void Bind_Null(int at) { sqlite3_bind_null(Handle_, at); }

    [[nodiscard]] int Step() { return sqlite3_step(Handle_); }
    // Every use binds all of its parameters, so the old ones need not be cleared.
    void Reset() { sqlite3_reset(Handle_); }

    std::int64_t Integer(int column) const { return sqlite3_column_int64(Handle_, column); }
    bool Is_Null(int column) const { return sqlite3_column_type(Handle_, column) == SQLITE_NULL; }
    std::string_view Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Handle_, column));
        return text ? std::string_view(
                          text, static_cast<std::size_t>(sqlite3_column_bytes(Handle_, column)))
                    : std::string_view();
    }
    double Real(int column) const { return sqlite3_column_double(Handle_, column); }

private:
    sqlite3_stmt* Handle_ = nullptr;
};

// Resets a statement however its use ends.
struct Resetting {
    Statement& Used;
    ~Resetting() { Used.Reset(); }
};

std::string Utf8(std::string_view cp437) {
    return support::Utf8_From_Cp437(cp437);
}

// Names SQLite takes for something other than a file, which the book must be: a book kept
// in memory is lost when the command ends.
struct Special_Name {
    std::string_view Name;
    bool Prefix;
    std::string_view Meaning;
};
constexpr Special_Name Special_Names[] = {
    {":memory:", false, "a database kept in memory only"},
    {"file:", true, "a URI"},
};

// The row of a table a value is read from, by its key, for the message when the value is
// out of its range: "races id 12", "runs race 12, number 3", "horses id 5".
struct Row_Key {
    enum class Table { Races, Runs, Horses };
    Table Of = Table::Races;
    std::int64_t Id = 0; // the race's or the horse's id
    std::int64_t Number = 0;
    std::string Text() const {
        switch (Of) {
        case Table::Races:
            return "races id " + std::to_string(Id);
        case Table::Runs:
            return "runs race " + std::to_string(Id) + ", number " + std::to_string(Number);
        case Table::Horses:
            break;
        }
        return "horses id " + std::to_string(Id);
    }
};

// Reads the values of a row, each checked against its range: the book is a file any
// program may write, and a value that no import or entered result could have made (a
// going of 99, a date that is no day) refuses the book as damaged rather than being taken
// as it is. The first problem is kept; the reads after it give harmless values.
class Checked_Row {
public:
    explicit Checked_Row(const Statement& row) : Row_(row) {}

    // The row the reads that follow belong to.
    void At(Row_Key key) { At_ = key; }

    std::int64_t Integer(int column, std::string_view name, std::int64_t low, std::int64_t high) {
        if (sqlite3_column_type(*Row_, column) != SQLITE_INTEGER) {
            Refuse(name, "is not a whole number");
            return low;
        }
        const std::int64_t value = Row_.Integer(column);
        if (value < low || value > high)
            Refuse(name, std::to_string(value) + " is not " + std::to_string(low) + ".." +
                             std::to_string(high));
        return value < low || value > high ? low : value;
    }

    // A text of shortest..longest characters of code page 437, as CP437.
    std::string Text(int column, std::string_view name, std::size_t shortest, std::size_t longest) {
        if (sqlite3_column_type(*Row_, column) != SQLITE_TEXT) {
            Refuse(name, "is not a text");
            return "";
        }
        const std::string_view utf8 = Row_.Text(column);
        support::Cp437_Text text = support::Cp437_From_Utf8(utf8);
        if (!text.Ok) {
            Refuse(name,
                   "\"" + support::Shown_Token(utf8) + "\" has a character code page 437 lacks");
        } else if (text.Text.size() < shortest || text.Text.size() > longest) {
            Refuse(name, "\"" + support::Shown_Token(utf8) + "\" has " +
                             support::Count_Text(static_cast<long long>(text.Text.size()),
                                                 "character", "characters") +
                             ", not " + std::to_string(shortest) + ".." + std::to_string(longest));
        }
        return std::move(text.Text);
    }

    // Whether the text is yes (or else no), the one or the other.
    bool Is_Word(int column, std::string_view name, std::string_view yes, std::string_view no) {
        const std::string_view text =
            sqlite3_column_type(*Row_, column) == SQLITE_TEXT ? Row_.Text(column) : "";
        if (text != yes && text != no)
            Refuse(name, "\"" + support::Shown_Token(Row_.Text(column)) + "\" is not " +
                             std::string(yes) + " or " + std::string(no));
        return text == yes;
    }

    // A name key or a distance key: any text, as the book has it.
    std::string_view Key(int column, std::string_view name) {
        if (sqlite3_column_type(*Row_, column) != SQLITE_TEXT) Refuse(name, "is not a text");
        return Row_.Text(column);
    }

    Day_Number Day(int column, std::string_view name) {
        const std::optional<Day_Number> day = sqlite3_column_type(*Row_, column) == SQLITE_TEXT
                                                  ? Day_From_Text(Row_.Text(column))
                                                  : std::nullopt;
        if (!day)
            Refuse(name, "\"" + support::Shown_Token(Row_.Text(column)) +
                             "\" is not a day as YYYY-MM-DD");
        return day.value_or(0);
    }

    // A starting price (Is_Starting_Price), or nothing.
    std::optional<double> Price(int column, std::string_view name) {
        const int type = sqlite3_column_type(*Row_, column);
        if (type == SQLITE_NULL) return std::nullopt;
        const double price = Row_.Real(column);
        if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) || !Is_Starting_Price(price)) {
            Refuse(name, "\"" + support::Shown_Token(Row_.Text(column)) + "\" is not 1 or more");
            return std::nullopt;
        }
        return price;
    }

    bool Is_Null(int column) const { return Row_.Is_Null(column); }

    // A key column's whole number for the row's name, 0 when it holds none; read without
    // converting it, which would leave its type for the check undefined.
    std::int64_t Key_Number(int column) const {
        return sqlite3_column_type(*Row_, column) == SQLITE_INTEGER ? Row_.Integer(column) : 0;
    }

    // The message of the first problem, or nothing.
    const std::optional<std::string>& Problem() const { return Problem_; }

private:
    void Refuse(std::string_view name, const std::string& problem) {
        if (!Problem_) Problem_ = At_.Text() + ": " + std::string(name) + " " + problem;
    }

    const Statement& Row_;
    Row_Key At_;
    std::optional<std::string> Problem_;
};

// The race's columns in the order the reading statements select them from 0.
constexpr const char* Race_Columns =
    "races.id, races.date, races.course, races.time, races.type, races.handicap, races.going, "
    "races.distance, races.value, races.runners";
constexpr int Race_Column_Count = 10;
constexpr int Runners_Column = Race_Column_Count - 1;

// Reads those columns from column 0 on, checked, for the race of the row's id.
Book_Race Race_From(Checked_Row& row) {
    Book_Race race;
    race.Day = row.Day(1, "date");
    race.Course = row.Text(2, "course", 1, Course_Length);
    race.Time = row.Text(3, "time", 1, race::Race_Time_Length);
    race.Flat = row.Is_Word(4, "type", "flat", "jumps");
    if (!row.Is_Null(5)) race.Handicap = row.Integer(5, "handicap", 0, 1) != 0;
    race.Going = static_cast<std::uint8_t>(row.Integer(6, "going", 1, race::Going_Heavy));
    if (!row.Is_Null(7)) race.Distance = row.Text(7, "distance", 0, race::Distance_Length);
    race.Value = static_cast<std::int32_t>(row.Integer(8, "value", 0, INT32_MAX));
    return race;
}

// The race's number of runners, checked.
std::uint8_t Field_Size_From(Checked_Row& row) {
    return static_cast<std::uint8_t>(row.Integer(Runners_Column, "runners", 2, race::Max_Runners));
}

} // namespace

struct Form_Book::Statements {
    Statement Begin, Commit, Rollback;
    Statement Find_Race, Delete_Runs, Delete_Race, Insert_Race;
    Statement Find_Horse, Insert_Horse, Insert_Run;
    Statement Form_Runs, Horse_Name, Horse_Runs, Every_Run, Count_Races, Count_Range;
};

Form_Run Run_Of(const Streamed_Race& race, std::size_t runner) {
    Form_Run run;
    run.Day = race.Race.Day;
    run.Course = race.Course_Id;
    run.Distance = race.Distance_Id;
    run.Value = race.Race.Value;
    run.Runners = static_cast<std::uint8_t>(race.Race.Runners.size());
    run.Going = race.Race.Going;
    run.Finish = race.Race.Runners.at(runner).Finish;
    return run;
}

race::Race_Details Details_Of(const Book_Race& race) {
    race::Race_Details details;
    details.Meeting = race.Course;
    details.Flat = race.Flat ? "Y" : "N";
    details.Going = race.Going;
    details.Race_Time = race.Time;
    details.Handicap = race.Handicap ? (*race.Handicap ? "Y" : "N") : "";
    details.Field_Size =
        static_cast<std::uint8_t>(std::min<std::size_t>(race.Runners.size(), race::Max_Runners));
    details.Date = Calendar_Day_Of(race.Day);
    if (race.Distance) details.Distance = *race.Distance;
    details.Value = race.Value;
    return details;
}

Book_Race Book_Race_Of(const race::Race_Details& details) {
    Book_Race race;
    if (details.Date) race.Day = Day_Of(*details.Date);
    race.Course = support::Trimmed(details.Meeting);
    race.Time = support::Trimmed(details.Race_Time);
    race.Flat = race::Yes_No_Of(details.Flat) == true;
    race.Handicap = race::Yes_No_Of(details.Handicap);
    race.Going = details.Going;
    if (details.Distance) race.Distance = support::Trimmed(*details.Distance);
    race.Value = details.Value.value_or(0);
    return race;
}

bool Form_Book_Exists(const std::string& path) {
    return storage::Path_Exists(path, false);
}

std::string Busy_Wait_Text(std::chrono::milliseconds wait) {
    const auto ms = wait.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

std::string Form_Book::Reason() const {
    const int code = sqlite3_extended_errcode(Database_) & 0xFF;
    // SQLite says "disk I/O error" or "database or disk is full" for a full disk, and
    // "attempt to write a readonly database" when it cannot make its side files: the
    // system's own reason says better what is wrong.
    const int error = sqlite3_system_errno(Database_);
    if (code == SQLITE_FULL || error == ENOSPC) return "the disk is full";
    if (error == EDQUOT) return "the disk quota is used up";
    if (Writing_ && (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM ||
                     code == SQLITE_IOERR)) {
        const std::string folder = storage::Folder_Of(Path_);
        if (access(folder.c_str(), W_OK) != 0)
            return "its folder " + support::Shown_Text(folder) + " cannot be written (" +
                   std::strerror(errno) + ")";
        if (code == SQLITE_READONLY && access(Path_.c_str(), W_OK) != 0)
            return "the book cannot be written (" + std::string(std::strerror(errno)) + ")";
    }
    return sqlite3_errmsg(Database_);
}

storage::File_Result Form_Book::Damaged(std::string_view problem) const {
    return {support::Shown_Text(Path_) + ": the form book is damaged: " + std::string(problem)};
}

storage::File_Result Form_Book::Failure(std::string_view doing) const {
    const int code = sqlite3_extended_errcode(Database_);
    if ((code & 0xFF) == SQLITE_BUSY) {
        return {support::Shown_Text(Path_) +
                ": the form book is busy: another program has been writing to it for " +
                Busy_Wait_Text(Busy_Wait_) + "; try again"};
    }
    return {support::Shown_Text(Path_) + ": " + std::string(doing) + ": " + Reason()};
}

// What a failure to read the book's header or schema says: only SQLite's finding that
// the file is no database, or not one of ours, makes it "not a form book"; a sound book
// that cannot be opened (a full disk, a folder that cannot be written) is named for that.
std::string_view Form_Book::Opening_Failed() const {
    switch (sqlite3_extended_errcode(Database_) & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR: // a table or a column missing
        return "not a form book";
    default:
        return "cannot open the form book";
    }
}

storage::File_Result Form_Book::Open(const std::string& path, Use use,
                                     std::unique_ptr<Form_Book>& book, int page_cache_kib,
                                     const char* vfs, std::chrono::milliseconds busy_wait) {
    book.reset();
    for (const Special_Name& special : Special_Names) {
        if (special.Prefix ? path.starts_with(special.Name) : path == special.Name)
            return {"\"" + support::Shown_Text(path) + "\" is not a path: SQLite takes it for " +
                    std::string(special.Meaning) + " (a file of that name is ./" +
                    support::Shown_Text(path) + ")"};
    }
    // A link in the book's own place is refused before anything is made; links in the
    // folders above it are the user's own arrangement (a home that is a link) and followed.
    // A FIFO or a device is no book, and opening one could wait for a writer at its other
    // end.
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            return {support::Shown_Text(path) +
                    ": a symbolic link; the form book is never opened through one"};
        if (!S_ISREG(status.st_mode)) return {support::Shown_Text(path) + ": not a regular file"};
    } else if (use == Use::Read) {
        return {std::string(No_Form_Book_Yet)};
    }
    if (use == Use::Write) {
        if (storage::File_Result made =
                storage::Make_Folders(storage::Folder_Of(path), storage::Folder_Mode);
            !made.Ok())
            return made;
    }
    // SQLite's no-follow flag refuses a link in any folder of the path, so the book is
    // opened by its folder's real path, which has none; the flag still guards the book's
    // own place against a link planted since the check above.
    const std::string folder = storage::Folder_Of(path);
    const std::unique_ptr<char, decltype(&std::free)> real_folder(realpath(folder.c_str(), nullptr),
                                                                  &std::free);
    if (!real_folder) return {support::Shown_Text(folder) + ": " + std::strerror(errno)};
    const std::string real_path =
        storage::Path_In_Folder(real_folder.get(), storage::Name_Of(path));
    // SQLite opens the side files it finds beside the book (a journal left by a crash, the
    // WAL's two) without looking at what they are: a FIFO there would hang the open.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        if (lstat((real_path + side).c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            return {support::Shown_Text(path + side) + ": not a regular file"};
    }
    std::unique_ptr<Form_Book> opened(new Form_Book);
    opened->Path_ = path;
    opened->Writing_ = use == Use::Write;
    opened->Busy_Wait_ = busy_wait;
    // One connection a thread: SQLite need not lock its own mutexes around each call. A
    // reader opens the book read-only, so a book it may not write is still read.
    const int flags =
        (use == Use::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
        SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    const int opening = sqlite3_open_v2(real_path.c_str(), &opened->Database_, flags, vfs);
    if (opening != SQLITE_OK) {
        if (opening == SQLITE_CANTOPEN_SYMLINK)
            return {support::Shown_Text(path) +
                    ": a symbolic link; the form book is never opened through one"};
        return opened->Failure("cannot open the form book");
    }
    sqlite3* database = opened->Database_;
    sqlite3_busy_timeout(database, static_cast<int>(busy_wait.count()));
    if (use == Use::Write) {
        // The WAL's -wal and -shm files are kept when the last writer closes (the -wal
        // checkpointed and emptied): a reader that may not write to the book's folder
        // cannot make them, and SQLite reads a WAL book only through them.
        int persist = 1;
        sqlite3_file_control(database, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    }

    // What the file is: ours (by its application id), new (no tables at all), or another's.
    // Reading the header is the first read, where a damaged file shows.
    Statement header;
    if (header.Prepare(database, "SELECT (SELECT application_id FROM pragma_application_id), "
                                 "(SELECT user_version FROM pragma_user_version), "
                                 "(SELECT count(*) FROM sqlite_schema)") != SQLITE_OK ||
        header.Step() != SQLITE_ROW) {
        const int code = sqlite3_extended_errcode(database);
        const std::string folder = storage::Folder_Of(path);
        if (use == Use::Read &&
            ((code & 0xFF) == SQLITE_READONLY || (code & 0xFF) == SQLITE_CANTOPEN) &&
            !Form_Book_Exists(path + "-shm") && access(folder.c_str(), W_OK) != 0)
            return {support::Shown_Text(path) +
                    ": cannot read the form book: SQLite reads it only with its -shm and "
                    "-wal files beside it, and cannot make them in " +
                    support::Shown_Text(folder) +
                    ", which this user may not write (the book's owner leaves them there by "
                    "importing once)"};
        return opened->Failure(opened->Opening_Failed());
    }
    const std::int64_t application = header.Integer(0);
    const std::int64_t version = header.Integer(1);
    const std::int64_t objects = header.Integer(2);
    header.Reset();
    const bool fresh = application == 0 && version == 0 && objects == 0;
    if (!fresh && application != Application_Id)
        return {support::Shown_Text(path) +
                ": not a form book (a database of another program); it is left as it is"};
    if (!fresh && version > Form_Book_Version)
        return {support::Shown_Text(path) + ": made by a newer Furlonix (form book version " +
                std::to_string(version) + "); this one reads version " +
                std::to_string(Form_Book_Version)};
    if (fresh && use == Use::Read) return {std::string(No_Form_Book_Yet)};

    // A journal size limit empties the kept -wal file when the last writer closes.
    const std::string pragmas = "PRAGMA synchronous = NORMAL; PRAGMA cache_size = -" +
                                std::to_string(page_cache_kib) + ";" +
                                (use == Use::Write ? " PRAGMA journal_size_limit = 4194304;" : "");
    if (sqlite3_exec(database, pragmas.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return opened->Failure("cannot set up the form book");
    if (fresh) {
        // Made in one transaction; a second program making it at the same time finds it
        // made once the lock is its.
        if (sqlite3_exec(database, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            return opened->Failure("cannot make the form book");
        if (sqlite3_exec(database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return opened->Failure("cannot make the form book");
        Statement again;
        bool still_fresh = false;
        if (again.Prepare(database, "SELECT count(*) FROM sqlite_schema") == SQLITE_OK &&
            again.Step() == SQLITE_ROW)
            still_fresh = again.Integer(0) == 0;
        again.Reset();
        const std::string made =
            std::string(Schema) + "PRAGMA application_id = " + std::to_string(Application_Id) +
            "; PRAGMA user_version = " + std::to_string(Form_Book_Version) + ";";
        if (still_fresh &&
            sqlite3_exec(database, made.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            storage::File_Result failed = opened->Failure("cannot make the form book");
            sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
            return failed;
        }
        if (sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            storage::File_Result failed = opened->Failure("cannot make the form book");
            sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
            return failed;
        }
    }

    opened->Statements_ = std::make_unique<Statements>();
    Statements& s = *opened->Statements_;
    const std::string race_select = std::string("SELECT ") + Race_Columns;
    const std::pair<Statement*, std::string> prepared[] = {
        {&s.Begin, "BEGIN IMMEDIATE"},
        {&s.Commit, "COMMIT"},
        {&s.Rollback, "ROLLBACK"},
        {&s.Find_Race, "SELECT id FROM races WHERE date = ?1 AND course_key = ?2 AND time = ?3"},
        {&s.Delete_Runs, "DELETE FROM runs WHERE race_id = ?1"},
        {&s.Delete_Race, "DELETE FROM races WHERE id = ?1"},
        // A NULL id is a new one; a race stored again takes the id it had.
        {&s.Insert_Race,
         "INSERT INTO races (date, course, course_key, time, type, handicap, going, distance, "
         "distance_key, value, runners, id) "
         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"},
        {&s.Find_Horse, "SELECT id FROM horses WHERE key = ?1"},
        {&s.Insert_Horse, "INSERT INTO horses (name, key) VALUES (?1, ?2)"},
        {&s.Insert_Run,
         "INSERT INTO runs (race_id, number, horse_id, finish, sp) VALUES (?1, ?2, ?3, ?4, ?5)"},
        // The horse's runs before the day, oldest first: the index on the horse, then
        // each run's race by its id.
        {&s.Form_Runs,
         "SELECT races.id, races.date, races.course_key, races.distance_key, races.value, "
         "races.runners, races.going, runs.number, runs.finish FROM horses "
         "JOIN runs ON runs.horse_id = horses.id JOIN races ON races.id = runs.race_id "
         "WHERE horses.key = ?1 AND races.date < ?2 ORDER BY races.date, races.time"},
        {&s.Horse_Name, "SELECT id, name FROM horses WHERE key = ?1"},
        {&s.Horse_Runs, race_select +
                            ", runs.number, runs.finish, runs.sp FROM runs "
                            "JOIN races ON races.id = runs.race_id WHERE runs.horse_id = ?1 "
                            "ORDER BY races.date DESC, races.time DESC"},
        {&s.Every_Run,
         race_select +
             ", races.course_key, races.distance_key, runs.number, runs.horse_id, runs.finish, "
             "runs.sp FROM races JOIN runs ON runs.race_id = races.id "
             "ORDER BY races.date, races.course_key, races.time, runs.number"},
        {&s.Count_Races, "SELECT count(*) FROM races"},
        {&s.Count_Range, "SELECT count(*), coalesce(sum(runners), 0) FROM races "
                         "WHERE date >= ?1 AND date <= ?2"},
    };
    for (const auto& [statement, sql] : prepared) {
        if (statement->Prepare(database, sql.c_str()) != SQLITE_OK)
            return opened->Failure(opened->Opening_Failed());
    }
    book = std::move(opened);
    return {};
}

Form_Book::~Form_Book() {
    Statements_.reset(); // every statement finalised before the connection closes
    sqlite3_close(Database_);
}

storage::File_Result Form_Book::Form_On_Date(std::string_view horse, Day_Number day,
                                             std::string_view course,
                                             std::optional<std::string_view> distance,
                                             std::optional<race::Runner_Form>& form) {
    form.reset();
    Statement& runs = Statements_->Form_Runs;
    Resetting resetting{runs};
    runs.Bind(1, Name_Key(horse));
    runs.Bind(2, Day_Text(day));
    // The race's own course and distance are id 1; any other is 0.
    const std::string course_key = Name_Key(course);
    const std::optional<std::string> distance_key =
        distance ? std::optional<std::string>(Distance_Key(*distance)) : std::nullopt;
    Horse_Form state;
    Checked_Row row(runs);
    int status = SQLITE_ROW;
    while ((status = runs.Step()) == SQLITE_ROW) {
        Form_Run run;
        const std::int64_t race_id = runs.Integer(0);
        row.At({Row_Key::Table::Races, race_id});
        run.Day = row.Day(1, "date");
        run.Course = row.Key(2, "course_key") == course_key ? 1 : 0;
        if (!row.Is_Null(3))
            run.Distance = distance_key && row.Key(3, "distance_key") == *distance_key ? 1 : 0;
        run.Value = static_cast<std::int32_t>(row.Integer(4, "value", 0, INT32_MAX));
        run.Runners = static_cast<std::uint8_t>(row.Integer(5, "runners", 2, race::Max_Runners));
        run.Going = static_cast<std::uint8_t>(row.Integer(6, "going", 1, race::Going_Heavy));
        row.At({Row_Key::Table::Runs, race_id, row.Key_Number(7)});
        row.Integer(7, "number", 1, race::Max_Runner_Number);
        run.Finish = static_cast<std::uint8_t>(row.Integer(8, "finish", 0, run.Runners));
        if (row.Problem()) return Damaged(*row.Problem());
        state.Add_Run(run);
    }
    if (status != SQLITE_DONE) return Failure("cannot read the form book");
    if (state.Known())
        form = state.Form_On(day, 1, distance_key ? std::optional<std::int32_t>(1) : std::nullopt);
    return {};
}

storage::File_Result Form_Book::Store_Races(std::span<const Book_Race> races,
                                            Store_Counts& counts) {
    Statements& s = *Statements_;
    {
        Resetting resetting{s.Begin};
        if (s.Begin.Step() != SQLITE_DONE) return Failure("cannot write to the form book");
    }
    Store_Counts added;
    // The horses of this transaction by key, so a season's thousands of runs look each
    // horse up once.
    std::unordered_map<std::string, std::int64_t> horse_ids;
    horse_ids.reserve(races.size() * 4);
    const auto horse_id = [&](const std::string& name) -> std::optional<std::int64_t> {
        std::string key = Name_Key(name);
        if (const auto found = horse_ids.find(key); found != horse_ids.end()) return found->second;
        std::int64_t id = 0;
        {
            Resetting resetting{s.Find_Horse};
            s.Find_Horse.Bind(1, key);
            const int status = s.Find_Horse.Step();
            if (status == SQLITE_ROW) {
                id = s.Find_Horse.Integer(0);
            } else if (status != SQLITE_DONE) {
                return std::nullopt;
            }
        }
        if (id == 0) {
            Resetting resetting{s.Insert_Horse};
            s.Insert_Horse.Bind(1, Utf8(name));
            s.Insert_Horse.Bind(2, key);
            if (s.Insert_Horse.Step() != SQLITE_DONE) return std::nullopt;
            id = sqlite3_last_insert_rowid(Database_);
            ++added.New_Horses;
        }
        horse_ids.emplace(std::move(key), id);
        return id;
    };
    const auto store = [&](const Book_Race& race) -> bool {
        const std::string date = Day_Text(race.Day);
        const std::string course_key = Name_Key(race.Course);
        const std::string time = Utf8(race.Time);
        std::int64_t old_id = 0;
        {
            Resetting resetting{s.Find_Race};
            s.Find_Race.Bind(1, date);
            s.Find_Race.Bind(2, course_key);
            s.Find_Race.Bind(3, time);
            const int status = s.Find_Race.Step();
            if (status == SQLITE_ROW) {
                old_id = s.Find_Race.Integer(0);
            } else if (status != SQLITE_DONE) {
                return false;
            }
        }
        if (old_id != 0) {
            Resetting runs_reset{s.Delete_Runs};
            Resetting race_reset{s.Delete_Race};
            s.Delete_Runs.Bind(1, old_id);
            s.Delete_Race.Bind(1, old_id);
            if (s.Delete_Runs.Step() != SQLITE_DONE || s.Delete_Race.Step() != SQLITE_DONE)
                return false;
            ++added.Replaced;
        }
        std::int64_t race_id = 0;
        {
            Statement& insert = s.Insert_Race;
            Resetting resetting{insert};
            insert.Bind(1, date);
            insert.Bind(2, Utf8(race.Course));
            insert.Bind(3, course_key);
            insert.Bind(4, time);
            insert.Bind(5, race.Flat ? "flat" : "jumps");
            if (race.Handicap) {
                insert.Bind(6, std::int64_t{*race.Handicap ? 1 : 0});
            } else {
                insert.Bind_Null(6);
            }
            insert.Bind(7, std::int64_t{race.Going});
            if (race.Distance) {
                insert.Bind(8, Utf8(*race.Distance));
                insert.Bind(9, Distance_Key(*race.Distance));
            } else {
                insert.Bind_Null(8);
                insert.Bind_Null(9);
            }
            insert.Bind(10, std::int64_t{race.Value});
            insert.Bind(11, static_cast<std::int64_t>(race.Runners.size()));
            // A user's query that keeps a race's id (a note of their own on it) goes on
            // naming the same race after the file is imported again.
            if (old_id != 0) {
                insert.Bind(12, old_id);
            } else {
                insert.Bind_Null(12);
            }
            if (insert.Step() != SQLITE_DONE) return false;
            race_id = sqlite3_last_insert_rowid(Database_);
        }
        for (const Book_Runner& runner : race.Runners) {
            const std::optional<std::int64_t> horse = horse_id(runner.Horse);
            if (!horse) return false;
            Statement& insert = s.Insert_Run;
            Resetting resetting{insert};
            insert.Bind(1, race_id);
            insert.Bind(2, std::int64_t{runner.Number});
            insert.Bind(3, *horse);
            insert.Bind(4, std::int64_t{runner.Finish});
            insert.Bind(5, runner.Starting_Price);
            if (insert.Step() != SQLITE_DONE) return false;
            ++added.Runs;
        }
        ++added.Races;
        return true;
    };
    for (const Book_Race& race : races) {
        if (!store(race)) {
            storage::File_Result failed = Failure("cannot write to the form book");
            Resetting resetting{s.Rollback};
            // The store's failure is the one to tell; a book closed mid-transaction is
            // rolled back by SQLite all the same.
            (void)s.Rollback.Step();
            return failed;
        }
    }
    {
        Resetting resetting{s.Commit};
        if (s.Commit.Step() != SQLITE_DONE) {
            storage::File_Result failed = Failure("cannot write to the form book");
            Resetting rollback{s.Rollback};
            (void)s.Rollback.Step(); // as above: the commit's failure is the one to tell
            return failed;
        }
    }
    counts.Races += added.Races;
    counts.Replaced += added.Replaced;
    counts.Runs += added.Runs;
    counts.New_Horses += added.New_Horses;
    return {};
}

storage::File_Result Form_Book::Horse_Runs(std::string_view horse, std::string& name,
                                           std::vector<Horse_Run>& runs, bool& known) {
    runs.clear();
    name.clear();
    known = false;
    Statements& s = *Statements_;
    std::int64_t id = 0;
    {
        Resetting resetting{s.Horse_Name};
        s.Horse_Name.Bind(1, Name_Key(horse));
        const int status = s.Horse_Name.Step();
        if (status == SQLITE_DONE) return {};
        if (status != SQLITE_ROW) return Failure("cannot read the form book");
        id = s.Horse_Name.Integer(0);
        Checked_Row row(s.Horse_Name);
        row.At({Row_Key::Table::Horses, id});
        name = row.Text(1, "name", 1, race::Runner_Name_Length);
        if (row.Problem()) return Damaged(*row.Problem());
    }
    Statement& rows = s.Horse_Runs;
    Resetting resetting{rows};
    rows.Bind(1, id);
    Checked_Row row(rows);
    constexpr int Number = Race_Column_Count, Finish = Number + 1, Price = Number + 2;
    int status = SQLITE_ROW;
    while ((status = rows.Step()) == SQLITE_ROW) {
        Horse_Run run;
        const std::int64_t race_id = rows.Integer(0);
        row.At({Row_Key::Table::Races, race_id});
        run.Race = Race_From(row);
        run.Field_Size = Field_Size_From(row);
        row.At({Row_Key::Table::Runs, race_id, row.Key_Number(Number)});
        run.Run.Number =
            static_cast<std::uint8_t>(row.Integer(Number, "number", 1, race::Max_Runner_Number));
        run.Run.Horse = name;
        run.Run.Finish =
            static_cast<std::uint8_t>(row.Integer(Finish, "finish", 0, run.Field_Size));
        run.Run.Starting_Price = row.Price(Price, "sp");
        if (row.Problem()) return Damaged(*row.Problem());
        runs.push_back(std::move(run));
    }
    if (status != SQLITE_DONE) return Failure("cannot read the form book");
    known = !runs.empty();
    return {};
}

storage::File_Result
Form_Book::For_Each_Race(const std::function<bool(const Streamed_Race&)>& visit) {
    Statement& rows = Statements_->Every_Run;
    Resetting resetting{rows};
    std::unordered_map<std::string, std::int32_t> course_ids, distance_ids;
    const auto id_of = [](std::unordered_map<std::string, std::int32_t>& ids,
                          std::string_view key) {
        const auto [at, added] =
            ids.try_emplace(std::string(key), static_cast<std::int32_t>(ids.size()));
        return at->second;
    };
    constexpr int Course_Key = Race_Column_Count, Distance_Key_Column = Course_Key + 1,
                  Number = Course_Key + 2, Horse = Course_Key + 3, Finish = Course_Key + 4,
                  Price = Course_Key + 5;
    Streamed_Race race;
    std::uint8_t field_size = 0;
    std::int64_t race_id = -1;
    Checked_Row row(rows);
    // A race is whole when its runs are as many as its runners.
    const auto whole = [&] {
        if (race.Race.Runners.size() != field_size)
            return Damaged("races id " + std::to_string(race_id) + ": runners " +
                           std::to_string(field_size) + ", but the book has " +
                           support::Count_Text(static_cast<long long>(race.Race.Runners.size()),
                                               "run", "runs") +
                           " of it");
        return storage::File_Result{};
    };
    int status = SQLITE_ROW;
    while ((status = rows.Step()) == SQLITE_ROW) {
        if (rows.Integer(0) != race_id) {
            if (race_id != -1) {
                if (storage::File_Result checked = whole(); !checked.Ok()) return checked;
                if (!visit(race)) return {};
            }
            race_id = rows.Integer(0);
            row.At({Row_Key::Table::Races, race_id});
            race.Race = Race_From(row);
            field_size = Field_Size_From(row);
            race.Course_Id = id_of(course_ids, row.Key(Course_Key, "course_key"));
            race.Distance_Id.reset();
            if (!row.Is_Null(Distance_Key_Column))
                race.Distance_Id =
                    id_of(distance_ids, row.Key(Distance_Key_Column, "distance_key"));
            race.Horse_Ids.clear();
        }
        row.At({Row_Key::Table::Runs, race_id, row.Key_Number(Number)});
        Book_Runner runner;
        runner.Number =
            static_cast<std::uint8_t>(row.Integer(Number, "number", 1, race::Max_Runner_Number));
        runner.Finish = static_cast<std::uint8_t>(row.Integer(Finish, "finish", 0, field_size));
        runner.Starting_Price = row.Price(Price, "sp");
        const std::int64_t horse = row.Integer(Horse, "horse_id", INT64_MIN, INT64_MAX);
        if (row.Problem()) return Damaged(*row.Problem());
        race.Race.Runners.push_back(runner);
        race.Horse_Ids.push_back(horse);
    }
    if (status != SQLITE_DONE) return Failure("cannot read the form book");
    if (race_id != -1) {
        if (storage::File_Result checked = whole(); !checked.Ok()) return checked;
        visit(race);
    }
    return {};
}

storage::File_Result Form_Book::Race_Count(std::int64_t& count) {
    Statement& rows = Statements_->Count_Races;
    Resetting resetting{rows};
    if (rows.Step() != SQLITE_ROW) return Failure("cannot read the form book");
    count = rows.Integer(0);
    return {};
}

storage::File_Result Form_Book::Range_Count(std::optional<Day_Number> from,
                                            std::optional<Day_Number> to, std::int64_t& races,
                                            std::int64_t& runs) {
    Statement& rows = Statements_->Count_Range;
    Resetting resetting{rows};
    // Days are kept as YYYY-MM-DD, which sort as the days do; these two bound every one.
    rows.Bind(1, from ? Day_Text(*from) : std::string("0000-00-00"));
    rows.Bind(2, to ? Day_Text(*to) : std::string("9999-99-99"));
    if (rows.Step() != SQLITE_ROW) return Failure("cannot read the form book");
    races = rows.Integer(0);
    runs = rows.Integer(1);
    return {};
}

storage::File_Result Form_Book::Holds_Race(const Book_Race& race, bool& held) {
    Statement& rows = Statements_->Find_Race;
    Resetting resetting{rows};
    rows.Bind(1, Day_Text(race.Day));
    rows.Bind(2, Name_Key(race.Course));
    rows.Bind(3, Utf8(race.Time));
    const int status = rows.Step();
    if (status != SQLITE_ROW && status != SQLITE_DONE) return Failure("cannot read the form book");
    held = status == SQLITE_ROW;
    return {};
}

storage::File_Result Fill_Known_Forms(Form_Book& book, race::Race_Record& race, Day_Number day,
                                      std::span<const int> runners,
                                      race::Numbered<bool, race::Max_Runners>& filled) {
    const race::Race_Details& details = race.Details;
    std::optional<std::string_view> distance;
    if (details.Distance) distance = details.Distance->view();
    for (const int r : runners) {
        std::optional<race::Runner_Form> form;
        if (storage::File_Result read =
                book.Form_On_Date(race.Runner_Names[r], day, details.Meeting, distance, form);
            !read.Ok())
            return read;
        if (!form) continue;
        race.Runner_Form[r] = *form;
        filled[r] = true;
    }
    return {};
}

} // namespace book
