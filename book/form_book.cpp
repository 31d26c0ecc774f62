// The form book over the SQLite C library. Writers take the write lock when their
// transaction begins (BEGIN IMMEDIATE), so two writers queue on the busy timeout instead
// of one failing half-way; readers never wait for a writer in WAL mode.
#include "book/form_book.hpp"

#include <algorithm>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "book/name_keys.hpp"
#include "storage/file_places.hpp"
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

std::string Cp437(std::string_view utf8) {
    return support::Cp437_From_Utf8(utf8).Text;
}

// The race's columns in the order the reading statements select them from 0.
constexpr const char* Race_Columns =
    "races.date, races.course, races.time, races.type, races.handicap, races.going, "
    "races.distance, races.value, races.runners";
constexpr int Race_Column_Count = 9;

// Reads those columns from column first on.
Book_Race Race_From(const Statement& row, int first) {
    Book_Race race;
    race.Day = Day_From_Text(row.Text(first)).value_or(0);
    race.Course = Cp437(row.Text(first + 1));
    race.Time = Cp437(row.Text(first + 2));
    race.Flat = row.Text(first + 3) == "flat";
    if (!row.Is_Null(first + 4)) race.Handicap = row.Integer(first + 4) != 0;
    race.Going = static_cast<std::uint8_t>(row.Integer(first + 5));
    if (!row.Is_Null(first + 6)) race.Distance = Cp437(row.Text(first + 6));
    race.Value = static_cast<std::int32_t>(row.Integer(first + 7));
    return race;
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

storage::File_Result Form_Book::Failure(std::string_view doing) const {
    const int code = sqlite3_extended_errcode(Database_);
    if ((code & 0xFF) == SQLITE_BUSY) {
        return {support::Shown_Text(Path_) +
                ": the form book is busy: another program has been writing to it for " +
                Busy_Wait_Text(Busy_Wait_) + "; try again"};
    }
    return {support::Shown_Text(Path_) + ": " + std::string(doing) + ": " +
            sqlite3_errmsg(Database_)};
}

storage::File_Result Form_Book::Open(const std::string& path, Use use,
                                     std::unique_ptr<Form_Book>& book, int page_cache_kib,
                                     const char* vfs, std::chrono::milliseconds busy_wait) {
    book.reset();
    if (use == Use::Read && !Form_Book_Exists(path)) return {std::string(No_Form_Book_Yet)};
    if (use == Use::Write) {
        if (storage::File_Result made =
                storage::Make_Folders(storage::Folder_Of(path), storage::Folder_Mode);
            !made.Ok())
            return made;
    }
    // A FIFO or a device is no book, and opening one could wait for a writer at its other
    // end; a symbolic link is left to SQLite's no-follow flag.
    if (struct stat status{};
        lstat(path.c_str(), &status) == 0 && !S_ISLNK(status.st_mode) && !S_ISREG(status.st_mode))
        return {support::Shown_Text(path) + ": not a regular file"};
    std::unique_ptr<Form_Book> opened(new Form_Book);
    opened->Path_ = path;
    opened->Busy_Wait_ = busy_wait;
    // One connection a thread: SQLite need not lock its own mutexes around each call. A
    // reader opens the book read-only, so a book it may not write is still read.
    const int flags =
        (use == Use::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
        SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    const int status = sqlite3_open_v2(path.c_str(), &opened->Database_, flags, vfs);
    if (status != SQLITE_OK) {
        if (status == SQLITE_CANTOPEN_SYMLINK)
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
        return opened->Failure("not a form book");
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
        {&s.Insert_Race,
         "INSERT INTO races (date, course, course_key, time, type, handicap, going, distance, "
         "distance_key, value, runners) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"},
        {&s.Find_Horse, "SELECT id FROM horses WHERE key = ?1"},
        {&s.Insert_Horse, "INSERT INTO horses (name, key) VALUES (?1, ?2)"},
        {&s.Insert_Run,
         "INSERT INTO runs (race_id, number, horse_id, finish, sp) VALUES (?1, ?2, ?3, ?4, ?5)"},
        // The horse's runs before the day, oldest first: the index on the horse, then
        // each run's race by its id.
        {&s.Form_Runs,
         "SELECT races.date, races.course_key, races.distance_key, races.value, races.runners, "
         "races.going, runs.finish FROM horses JOIN runs ON runs.horse_id = horses.id "
         "JOIN races ON races.id = runs.race_id WHERE horses.key = ?1 AND races.date < ?2 "
         "ORDER BY races.date, races.time"},
        {&s.Horse_Name, "SELECT id, name FROM horses WHERE key = ?1"},
        {&s.Horse_Runs, race_select +
                            ", runs.number, runs.finish, runs.sp FROM runs "
                            "JOIN races ON races.id = runs.race_id WHERE runs.horse_id = ?1 "
                            "ORDER BY races.date DESC, races.time DESC"},
        {&s.Every_Run,
         race_select +
             ", races.id, races.course_key, races.distance_key, runs.number, "
             "runs.horse_id, runs.finish, runs.sp FROM races JOIN runs ON runs.race_id = races.id "
             "ORDER BY races.date, races.course_key, races.time, runs.number"},
        {&s.Count_Races, "SELECT count(*) FROM races"},
        {&s.Count_Range, "SELECT count(*), coalesce(sum(runners), 0) FROM races "
                         "WHERE date >= ?1 AND date <= ?2"},
    };
    for (const auto& [statement, sql] : prepared) {
        if (statement->Prepare(database, sql.c_str()) != SQLITE_OK)
            return opened->Failure("not a form book");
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
    int status = SQLITE_ROW;
    while ((status = runs.Step()) == SQLITE_ROW) {
        Form_Run run;
        run.Day = Day_From_Text(runs.Text(0)).value_or(0);
        run.Course = runs.Text(1) == course_key ? 1 : 0;
        if (!runs.Is_Null(2)) run.Distance = distance_key && runs.Text(2) == *distance_key ? 1 : 0;
        run.Value = static_cast<std::int32_t>(runs.Integer(3));
        run.Runners = static_cast<std::uint8_t>(runs.Integer(4));
        run.Going = static_cast<std::uint8_t>(runs.Integer(5));
        run.Finish = static_cast<std::uint8_t>(runs.Integer(6));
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
        name = Cp437(s.Horse_Name.Text(1));
    }
    Statement& rows = s.Horse_Runs;
    Resetting resetting{rows};
    rows.Bind(1, id);
    int status = SQLITE_ROW;
    while ((status = rows.Step()) == SQLITE_ROW) {
        Horse_Run run;
        run.Race = Race_From(rows, 0);
        run.Field_Size = static_cast<std::uint8_t>(rows.Integer(Race_Column_Count - 1));
        run.Run.Number = static_cast<std::uint8_t>(rows.Integer(Race_Column_Count));
        run.Run.Horse = name;
        run.Run.Finish = static_cast<std::uint8_t>(rows.Integer(Race_Column_Count + 1));
        if (!rows.Is_Null(Race_Column_Count + 2))
            run.Run.Starting_Price = rows.Real(Race_Column_Count + 2);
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
    constexpr int Id = Race_Column_Count, Course_Key = Id + 1, Distance_Key_Column = Id + 2,
                  Number = Id + 3, Horse = Id + 4, Finish = Id + 5, Price = Id + 6;
    Streamed_Race race;
    std::int64_t race_id = -1;
    int status = SQLITE_ROW;
    while ((status = rows.Step()) == SQLITE_ROW) {
        if (rows.Integer(Id) != race_id) {
            if (race_id != -1 && !visit(race)) return {};
            race_id = rows.Integer(Id);
            race.Race = Race_From(rows, 0);
            race.Course_Id = id_of(course_ids, rows.Text(Course_Key));
            race.Distance_Id.reset();
            if (!rows.Is_Null(Distance_Key_Column))
                race.Distance_Id = id_of(distance_ids, rows.Text(Distance_Key_Column));
            race.Horse_Ids.clear();
        }
        Book_Runner runner;
        runner.Number = static_cast<std::uint8_t>(rows.Integer(Number));
        runner.Finish = static_cast<std::uint8_t>(rows.Integer(Finish));
        if (!rows.Is_Null(Price)) runner.Starting_Price = rows.Real(Price);
        race.Race.Runners.push_back(runner);
        race.Horse_Ids.push_back(rows.Integer(Horse));
    }
    if (status != SQLITE_DONE) return Failure("cannot read the form book");
    if (race_id != -1) visit(race);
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
