// Faults in the form book's writes, reached through an SQLite VFS of the test's own that
// passes every call to the system's VFS but fails the one it is told to: a disk that
// fills after some writes, a folder where no new file can be made, a writer killed at any
// write, another program holding the write lock. Whatever happens, the book holds what it
// held before or, once the store is committed, all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "book/form_book.hpp"
#include "tests/common/mounted_tmpfs.hpp"
#include "tests/common/race_test_helpers.hpp"
#include "tests/common/temporary_folder.hpp"

namespace {

// What the VFS is to do: how many writes succeed before the disk is full (-1: all),
// whether files other than the book itself (its WAL, its shared memory) can be made, how
// many changes (writes and truncations) reach the files before the process is killed
// (-1: none is), and what to do each time SQLite sleeps waiting for a lock.
struct Faults {
    int Writes_Left = -1;
    bool New_Files = true;
    int Changes_Before_Kill = -1;
    std::function<void()> Sleeping;
    int Failed = 0;
    int Sleeps = 0;
};
Faults Fault;

// Kills the process when the change about to be made is the one it dies at.
void Before_Change(const std::function<void()>& half_done = {}) {
    if (Fault.Changes_Before_Kill == 0) {
        if (half_done) half_done();
        std::raise(SIGKILL);
    }
    if (Fault.Changes_Before_Kill > 0) --Fault.Changes_Before_Kill;
}

struct Faulty_File {
    sqlite3_file Base;
    sqlite3_file* Real; // the system VFS's file, just after this struct
};

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<Faulty_File*>(file)->Real;
}

int Close(sqlite3_file* file) {
    const int status = Real(file)->pMethods->xClose(Real(file));
    return status;
}
int Read(sqlite3_file* file, void* data, int size, sqlite3_int64 offset) {
    return Real(file)->pMethods->xRead(Real(file), data, size, offset);
}
int Write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
    // The write the process dies in reaches the file half made, as a killed write can.
    Before_Change([&] { Real(file)->pMethods->xWrite(Real(file), data, size / 2, offset); });
    if (Fault.Writes_Left == 0) {
        ++Fault.Failed;
        return SQLITE_FULL;
    }
    if (Fault.Writes_Left > 0) --Fault.Writes_Left;
    return Real(file)->pMethods->xWrite(Real(file), data, size, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    Before_Change();
    return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
    return Real(file)->pMethods->xSync(Real(file), flags);
}
int File_Size(sqlite3_file* file, sqlite3_int64* size) {
    return Real(file)->pMethods->xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xUnlock(Real(file), level);
}
int Check_Reserved_Lock(sqlite3_file* file, int* out) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int File_Control(sqlite3_file* file, int op, void* arg) {
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int Sector_Size(sqlite3_file* file) {
    return Real(file)->pMethods->xSectorSize(Real(file));
}
int Device_Characteristics(sqlite3_file* file) {
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int Shm_Map(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    return Real(file)->pMethods->xShmMap(Real(file), page, size, extend, out);
}
int Shm_Lock(sqlite3_file* file, int offset, int n, int flags) {
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void Shm_Barrier(sqlite3_file* file) {
    Real(file)->pMethods->xShmBarrier(Real(file));
}
int Shm_Unmap(sqlite3_file* file, int remove) {
    return Real(file)->pMethods->xShmUnmap(Real(file), remove);
}

// Version 2: the shared memory a WAL needs; no memory mapping, so every write comes here.
const sqlite3_io_methods Faulty_Methods = {
    2,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    File_Size,
    Lock,
    Unlock,
    Check_Reserved_Lock,
    File_Control,
    Sector_Size,
    Device_Characteristics,
    Shm_Map,
    Shm_Lock,
    Shm_Barrier,
    Shm_Unmap,
    nullptr,
    nullptr,
};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
    auto* faulty = reinterpret_cast<Faulty_File*>(file);
    faulty->Base.pMethods = nullptr;
    if (!Fault.New_Files && !(flags & SQLITE_OPEN_MAIN_DB)) {
        ++Fault.Failed;
        return SQLITE_CANTOPEN;
    }
    faulty->Real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    const int status = real->xOpen(real, name, faulty->Real, flags, out_flags);
    if (faulty->Real->pMethods) faulty->Base.pMethods = &Faulty_Methods;
    return status;
}

int Sleep(sqlite3_vfs* vfs, int microseconds) {
    ++Fault.Sleeps;
    if (Fault.Sleeping) Fault.Sleeping();
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xSleep(real, microseconds);
}

// The system's VFS with Open and Sleep replaced, registered once as "faulty".
void Register_Faulty_Vfs() {
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        sqlite3_vfs copy = *real;
        copy.iVersion = std::min(real->iVersion, 2);
        copy.zName = "faulty";
        copy.szOsFile = static_cast<int>(sizeof(Faulty_File)) + real->szOsFile;
        copy.pAppData = real;
        copy.xOpen = Open;
        copy.xSleep = Sleep;
        copy.pNext = nullptr;
        return copy;
    }();
    if (!sqlite3_vfs_find("faulty")) sqlite3_vfs_register(&vfs, 0);
}

book::Book_Race Race(const char* day, const char* time, const char* first, const char* second) {
    book::Book_Race race;
    race.Day = race_test::Day(day);
    race.Course = "Kempton";
    race.Time = time;
    race.Going = 3;
    race.Value = 1000;
    race.Runners = {{1, first, 1, 3.5}, {2, second, 2, std::nullopt}};
    return race;
}

// Everything the book holds, as one text.
std::string Contents(const std::string& path) {
    std::unique_ptr<book::Form_Book> book;
    const storage::File_Result opened =
        book::Form_Book::Open(path, book::Form_Book::Use::Read, book);
    EXPECT_TRUE(opened.Ok()) << opened.Error;
    if (!book) return "";
    std::string text;
    EXPECT_TRUE(book->For_Each_Race([&](const book::Streamed_Race& race) {
                        text += book::Day_Text(race.Race.Day) + " " + race.Race.Time;
                        for (std::size_t r = 0; r < race.Race.Runners.size(); ++r)
                            text += " " + std::to_string(race.Horse_Ids[r]) + ":" +
                                    std::to_string(race.Race.Runners[r].Finish);
                        text += "\n";
                        return true;
                    })
                    .Ok());
    return text;
}

// Whether SQLite finds every table and index of the book whole.
bool Whole(const std::string& path) {
    sqlite3* database = nullptr;
    bool whole = false;
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &check, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            whole = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)),
                                "ok") == 0;
        sqlite3_finalize(check);
    }
    sqlite3_close(database);
    return whole;
}

// Another program in the middle of writing to the book: a connection of its own holding
// the write lock until Release.
class Writing_Elsewhere {
public:
    explicit Writing_Elsewhere(const std::string& path) {
        Locked = sqlite3_open(path.c_str(), &Database_) == SQLITE_OK &&
                 sqlite3_exec(Database_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    Writing_Elsewhere(const Writing_Elsewhere&) = delete;
    Writing_Elsewhere& operator=(const Writing_Elsewhere&) = delete;
    ~Writing_Elsewhere() {
        Release();
        sqlite3_close(Database_);
    }
    void Release() {
        if (Locked) sqlite3_exec(Database_, "ROLLBACK", nullptr, nullptr, nullptr);
        Locked = false;
    }

    bool Locked = false;

private:
    sqlite3* Database_ = nullptr;
};

class Form_Book_Faults : public ::testing::Test {
protected:
    void SetUp() override {
        Register_Faulty_Vfs();
        Fault = {};
        std::unique_ptr<book::Form_Book> book;
        ASSERT_TRUE(book::Form_Book::Open(Path, book::Form_Book::Use::Write, book).Ok());
        book::Store_Counts counts;
        const std::vector<book::Book_Race> races = {
            Race("2026-03-01", "14:30", "Arkle", "Red Rum")};
        ASSERT_TRUE(book->Store_Races(races, counts).Ok());
        book.reset();
        Before = Contents(Path);
        ASSERT_FALSE(Before.empty());
        // Each try starts from this copy; what the store gives without faults, on another.
        std::filesystem::copy_file(Path, Folder / "original.sqlite");
        std::filesystem::copy_file(Path, Folder / "expected.sqlite");
        ASSERT_TRUE(
            book::Form_Book::Open(Folder / "expected.sqlite", book::Form_Book::Use::Write, book)
                .Ok());
        ASSERT_TRUE(book->Store_Races(Second_Races(), counts).Ok());
        book.reset();
        After = Contents(Folder / "expected.sqlite");
        ASSERT_NE(After, Before);
    }
    void TearDown() override { Fault = {}; }

    // Stores two races more through the faulty VFS into the book as SetUp left it: true
    // when that worked.
    bool Store_Through_Faults(std::string& error) {
        for (const char* left_over : {"-wal", "-shm"}) std::filesystem::remove(Path + left_over);
        std::filesystem::copy_file(Folder / "original.sqlite", Path,
                                   std::filesystem::copy_options::overwrite_existing);
        std::unique_ptr<book::Form_Book> book;
        storage::File_Result result =
            book::Form_Book::Open(Path, book::Form_Book::Use::Write, book,
                                  book::Form_Book::Default_Page_Cache_Kib, "faulty");
        if (result.Ok()) {
            book::Store_Counts counts;
            result = book->Store_Races(Second_Races(), counts);
        }
        book.reset(); // closing may write too (the checkpoint), still through the faults
        error = result.Error;
        return result.Ok();
    }

    // The first replaces the race already there, so a failure must bring it back.
    static std::vector<book::Book_Race> Second_Races() {
        return {Race("2026-03-01", "14:30", "Mill House", "Arkle"),
                Race("2026-03-02", "15:00", "Sea Bird", "Red Rum")};
    }

    file_test::Temporary_Folder Folder;
    const std::string Path = Folder / "formbook.sqlite";
    std::string Before, After;
};

TEST_F(Form_Book_Faults, A_Disk_That_Fills_At_Any_Write_Leaves_The_Book_As_It_Was) {
    int failures = 0;
    for (int writes = 0; writes < 200; ++writes) {
        Fault = {};
        Fault.Writes_Left = writes;
        std::string error;
        const bool stored = Store_Through_Faults(error);
        const bool faulted = Fault.Failed > 0;
        Fault = {};
        if (stored) {
            // Committed; a fault after it (the checkpoint at the close) loses nothing.
            ASSERT_EQ(Contents(Path), After)
                << "stored with the disk full after " << writes << " writes";
            if (!faulted) {
                EXPECT_GT(failures, 2) << "the faults came too late to test anything";
                return;
            }
        } else {
            ++failures;
            EXPECT_EQ(error.rfind(Path + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(": the disk is full"), std::string::npos) << error;
            ASSERT_EQ(Contents(Path), Before)
                << "a full disk after " << writes << " writes: " << error;
        }
    }
    FAIL() << "the store never went through";
}

// A process killed is not a write that fails: nothing rolls back, and the next program
// to open the book finds what reached the files. Each try is a child process killed just
// before one more change, until one finishes.
TEST_F(Form_Book_Faults, A_Writer_Killed_At_Any_Write_Leaves_The_Old_Book_Or_The_New) {
    int old_books = 0;
    int new_books = 0;
    for (int changes = 0; changes < 200; ++changes) {
        const pid_t child = fork();
        ASSERT_NE(child, -1) << std::strerror(errno);
        if (child == 0) {
            Fault.Changes_Before_Kill = changes;
            std::string error;
            _exit(Store_Through_Faults(error) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string contents = Contents(Path);
        ASSERT_TRUE(Whole(Path)) << "killed after " << changes << " changes";
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            ASSERT_EQ(contents, After);
            // Kills before the commit and after it, in the checkpoint of the close.
            EXPECT_GT(old_books, 2);
            EXPECT_GT(new_books, 2);
            return;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        if (contents == Before) {
            ++old_books;
        } else {
            ASSERT_EQ(contents, After) << "killed after " << changes << " changes";
            ++new_books;
        }
    }
    FAIL() << "the store never went through";
}

TEST_F(Form_Book_Faults, A_Busy_Book_Is_Waited_For_Until_The_Other_Writer_Is_Done) {
    Writing_Elsewhere other(Path);
    ASSERT_TRUE(other.Locked);
    std::unique_ptr<book::Form_Book> book;
    ASSERT_TRUE(book::Form_Book::Open(Path, book::Form_Book::Use::Write, book,
                                      book::Form_Book::Default_Page_Cache_Kib, "faulty")
                    .Ok());
    // The other writer is done while this one waits.
    Fault.Sleeping = [&] { other.Release(); };
    book::Store_Counts counts;
    const storage::File_Result stored = book->Store_Races(Second_Races(), counts);
    EXPECT_TRUE(stored.Ok()) << stored.Error;
    EXPECT_GT(Fault.Sleeps, 0);
    book.reset();
    EXPECT_EQ(Contents(Path), After);
}

TEST(Form_Book_Busy, The_Wait_Is_Said_In_Seconds_When_Whole) {
    using std::chrono::milliseconds;
    EXPECT_EQ(book::Busy_Wait_Text(book::Form_Book::Default_Busy_Wait), "5 s");
    EXPECT_EQ(book::Busy_Wait_Text(milliseconds(40)), "40 ms");
    EXPECT_EQ(book::Busy_Wait_Text(milliseconds(1500)), "1500 ms");
}

TEST_F(Form_Book_Faults, A_Book_Busy_For_The_Whole_Wait_Is_Named_And_Left_As_It_Was) {
    Writing_Elsewhere other(Path);
    ASSERT_TRUE(other.Locked);
    std::unique_ptr<book::Form_Book> book;
    ASSERT_TRUE(book::Form_Book::Open(Path, book::Form_Book::Use::Write, book,
                                      book::Form_Book::Default_Page_Cache_Kib, "faulty",
                                      std::chrono::milliseconds(40))
                    .Ok());
    book::Store_Counts counts;
    EXPECT_EQ(book->Store_Races(Second_Races(), counts).Error,
              Path + ": the form book is busy: another program has been writing to it for 40 ms; "
                     "try again");
    EXPECT_GT(Fault.Sleeps, 0);
    EXPECT_EQ(counts.Races, 0);
    other.Release();
    book.reset();
    EXPECT_EQ(Contents(Path), Before);
}

TEST_F(Form_Book_Faults, A_Folder_Where_No_File_Can_Be_Made_Leaves_The_Book_As_It_Was) {
    Fault.New_Files = false;
    std::string error;
    EXPECT_FALSE(Store_Through_Faults(error));
    EXPECT_GT(Fault.Failed, 0);
    EXPECT_EQ(error.rfind(Path + ": ", 0), 0u) << error;
    Fault = {};
    EXPECT_EQ(Contents(Path), Before);
}

// A sound book in a folder where SQLite can make neither a new book nor the side files of
// an old one is named for that, never as "not a form book". A read-only file system
// stands in for root, who writes through permissions.
TEST(Form_Book_Folder, A_Folder_That_Cannot_Be_Written_Is_Named) {
    const file_test::Temporary_Folder folder;
    const std::string place = folder / "place";
    std::optional<file_test::Mounted_Tmpfs> tmpfs;
    if (geteuid() == 0) {
        tmpfs.emplace(place, "size=1m");
        if (!tmpfs->Mounted())
            GTEST_SKIP() << "running as root, and cannot mount a read-only tmpfs: "
                         << tmpfs->Reason();
    } else {
        ASSERT_EQ(mkdir(place.c_str(), 0755), 0);
    }
    const std::string old_book = place + "/formbook.sqlite";
    {
        std::unique_ptr<book::Form_Book> book;
        ASSERT_TRUE(book::Form_Book::Open(old_book, book::Form_Book::Use::Write, book).Ok());
        book::Store_Counts counts;
        const std::vector<book::Book_Race> races = {
            Race("2026-03-01", "14:30", "Arkle", "Red Rum")};
        ASSERT_TRUE(book->Store_Races(races, counts).Ok());
    }
    for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(old_book + side);
    if (tmpfs) {
        tmpfs->Read_Only();
    } else {
        ASSERT_EQ(chmod(place.c_str(), 0555), 0);
    }
    const std::string reason = std::strerror(tmpfs ? EROFS : EACCES);
    for (const std::string& path : {old_book, place + "/new.sqlite"}) {
        std::unique_ptr<book::Form_Book> book;
        EXPECT_EQ(book::Form_Book::Open(path, book::Form_Book::Use::Write, book).Error,
                  path + ": cannot open the form book: its folder " + place +
                      " cannot be written (" + reason + ")");
    }
    if (!tmpfs) chmod(place.c_str(), 0755);
}

} // namespace
