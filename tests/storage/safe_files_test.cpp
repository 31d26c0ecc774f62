// The atomic write and the whole-file read: folders made with their modes, a failure at
// every step of a save leaving the old file as it was and no temporary file behind, the
// system's reason in the message, a real read-only and a real full file system, and the
// 1 MiB limit of a read.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "storage/file_places.hpp"
#include "storage/race_file.hpp"
#include "storage/rating_settings_file.hpp"
#include "storage/safe_files.hpp"
#include "tests/common/mounted_tmpfs.hpp"
#include "tests/common/temporary_folder.hpp"

namespace {

using file_test::Contents_Of;
using file_test::Mounted_Tmpfs;
using file_test::Names_In;
using file_test::Put_File;
using file_test::Temporary_Folder;
using storage::File_System;

// Puts the real calls back however the test ends.
struct Safe_Files : testing::Test {
    ~Safe_Files() override { File_System = storage::Real_File_System(); }
};

bool Is_Temporary(const char* path) {
    const std::string name = path;
    return name.size() > 4 && name.ends_with(".tmp");
}

mode_t Mode_Of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST_F(Safe_Files, A_Write_Makes_The_Missing_Folders_With_Their_Mode) {
    const Temporary_Folder folder;
    const mode_t old_mask = umask(022);
    for (const mode_t mode : {storage::State_Folder_Mode, storage::Folder_Mode}) {
        SCOPED_TRACE(mode);
        const std::string top = folder / ("m" + std::to_string(mode));
        const std::string file = top + "/furlonix/races/kempton.json";
        const storage::File_Result result = storage::Write_File_Atomically(file, "{}\n", mode);
        EXPECT_TRUE(result.Ok()) << result.Error;
        EXPECT_EQ(Contents_Of(file), "{}\n");
        EXPECT_EQ(Mode_Of(top), mode);
        EXPECT_EQ(Mode_Of(top + "/furlonix"), mode);
        EXPECT_EQ(Mode_Of(top + "/furlonix/races"), mode);
    }
    umask(old_mask);
}

TEST_F(Safe_Files, A_Write_Replaces_The_File_Whole_Even_In_Short_Writes_And_Signals) {
    const Temporary_Folder folder;
    const std::string file = folder / "kempton.json";
    Put_File(file, "an older and longer race file\n");
    // At most three bytes a call, and every other call interrupted before writing anything.
    int calls = 0;
    File_System.Write = [&calls](int fd, const void* data, std::size_t size) -> ssize_t {
        if (++calls % 2 == 0) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, std::min<std::size_t>(size, 3));
    };
    const storage::File_Result result =
        storage::Write_File_Atomically(file, "{\"new\": 1}\n", 0755);
    EXPECT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(Contents_Of(file), "{\"new\": 1}\n");
    EXPECT_EQ(Names_In(folder.Path()), std::set<std::string>{"kempton.json"});
}

// A step of the save made to fail with the given error.
struct Fault_Case {
    const char* Step;
    int Error;
    void (*Inject)(int error);
};

TEST_F(Safe_Files, A_Failure_At_Any_Step_Keeps_The_Old_File_And_Leaves_No_Temporary) {
    static const Fault_Case cases[] = {
        {"open", EACCES,
         [](int error) {
             File_System.Open = [error](const char* path, int flags, mode_t mode) {
                 if (Is_Temporary(path)) return errno = error, -1;
                 return ::open(path, flags, mode);
             };
         }},
        {"write", ENOSPC,
         [](int error) {
             // The first bytes reach the file, then the disk is full.
             File_System.Write = [error, calls = 0](int fd, const void* data,
                                                    std::size_t size) mutable -> ssize_t {
                 if (++calls > 1) return errno = error, -1;
                 return ::write(fd, data, std::min<std::size_t>(size, 5));
             };
         }},
        {"fsync", EIO,
         [](int error) { File_System.Sync = [error](int) { return errno = error, -1; }; }},
        {"close", EDQUOT,
         [](int error) {
             File_System.Close = [error](int fd) {
                 ::close(fd);
                 return errno = error, -1;
             };
         }},
        {"rename", EXDEV,
         [](int error) {
             File_System.Rename = [error](const char*, const char*) { return errno = error, -1; };
         }},
    };
    for (const Fault_Case& c : cases) {
        SCOPED_TRACE(c.Step);
        const Temporary_Folder folder;
        const std::string file = folder / "kempton.json";
        const std::string old_contents = "{\"the\": \"old race\"}\n";
        Put_File(file, old_contents);
        c.Inject(c.Error);
        const storage::File_Result result =
            storage::Write_File_Atomically(file, std::string(5000, 'x'), 0755);
        File_System = storage::Real_File_System();
        EXPECT_EQ(result.Error, file + ": " + std::strerror(c.Error));
        EXPECT_EQ(Contents_Of(file), old_contents);
        EXPECT_EQ(Names_In(folder.Path()), std::set<std::string>{"kempton.json"});
    }
}

TEST_F(Safe_Files, A_Folder_That_Cannot_Be_Made_Is_Named_With_The_Reason) {
    const Temporary_Folder folder;
    Put_File(folder / "races", "a file where the folder should be");
    const storage::File_Result result =
        storage::Write_File_Atomically(folder / "races/sub/kempton.json", "{}", 0755);
    EXPECT_EQ(result.Error, folder / "races/sub" + ": " + std::strerror(ENOTDIR));
}

TEST_F(Safe_Files, A_Real_Full_File_System_Shows_Its_Reason_And_Keeps_The_Old_File) {
    const Temporary_Folder folder;
    const std::string place = folder / "small";
    const Mounted_Tmpfs tmpfs(place, "size=64k");
    const std::string file = place + "/kempton.json";
    if (tmpfs.Mounted()) {
        Put_File(file, "old\n");
    } else {
        // No mount here: the temporary file is opened on /dev/full, which fails every write
        // as a full disk does.
        if (access("/dev/full", W_OK) != 0)
            GTEST_SKIP() << "cannot mount a tmpfs (" << tmpfs.Reason() << ") nor use /dev/full";
        mkdir(place.c_str(), 0755);
        Put_File(file, "old\n");
        File_System.Open = [](const char* path, int flags, mode_t mode) {
            return ::open(Is_Temporary(path) ? "/dev/full" : path,
                          Is_Temporary(path) ? O_WRONLY | O_CLOEXEC : flags, mode);
        };
        File_System.Remove = [](const char* path) {
            return Is_Temporary(path) ? 0 : ::unlink(path);
        };
    }
    const storage::File_Result result =
        storage::Write_File_Atomically(file, std::string(256 * 1024, 'x'), 0755);
    EXPECT_EQ(result.Error, file + ": " + std::strerror(ENOSPC));
    EXPECT_EQ(Contents_Of(file), "old\n");
    EXPECT_EQ(Names_In(place), std::set<std::string>{"kempton.json"});
}

TEST_F(Safe_Files, A_Real_Read_Only_Folder_Shows_Its_Reason) {
    const Temporary_Folder folder;
    if (geteuid() != 0) {
        // An ordinary user: a folder without write permission.
        const std::string locked = folder / "locked";
        mkdir(locked.c_str(), 0555);
        const storage::File_Result result =
            storage::Write_File_Atomically(locked + "/kempton.json", "{}", 0755);
        EXPECT_EQ(result.Error, locked + "/kempton.json: " + std::strerror(EACCES));
        return;
    }
    // Root writes through permissions, so a read-only file system stands in.
    const std::string place = folder / "readonly";
    Mounted_Tmpfs tmpfs(place, "size=64k");
    if (!tmpfs.Mounted())
        GTEST_SKIP() << "running as root, which ignores folder permissions, and cannot mount a "
                        "read-only tmpfs: "
                     << tmpfs.Reason();
    Put_File(place + "/kempton.json", "old\n");
    tmpfs.Read_Only();
    const storage::File_Result result =
        storage::Write_File_Atomically(place + "/kempton.json", "{}", 0755);
    EXPECT_EQ(result.Error, place + "/kempton.json: " + std::strerror(EROFS));
    EXPECT_EQ(Contents_Of(place + "/kempton.json"), "old\n");
}

TEST_F(Safe_Files, A_Whole_File_Is_Read_With_Room_To_Read_Ahead) {
    const Temporary_Folder folder;
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{70000}, storage::Max_File_Size}) {
        SCOPED_TRACE(size);
        std::string written(size, 'a');
        for (std::size_t i = 0; i < size; ++i) written[i] = static_cast<char>('a' + i % 26);
        Put_File(folder / "f.json", written);
        std::string read;
        const storage::File_Result result = storage::Read_Whole_File(folder / "f.json", read);
        EXPECT_TRUE(result.Ok()) << result.Error;
        EXPECT_EQ(read, written);
        EXPECT_GE(read.capacity(), read.size() + storage::Read_Padding);
    }
}

TEST_F(Safe_Files, A_File_Over_1_MiB_Is_Refused_Unread) {
    const Temporary_Folder folder;
    Put_File(folder / "big.json", std::string(storage::Max_File_Size + 1, ' '));
    int reads = 0;
    File_System.Read = [&reads](int fd, void* data, std::size_t size) {
        ++reads;
        return ::read(fd, data, size);
    };
    std::string read = "left over";
    const storage::File_Result result = storage::Read_Whole_File(folder / "big.json", read);
    EXPECT_EQ(result.Error, folder / "big.json: larger than 1 MiB");
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(read, "");
}

TEST_F(Safe_Files, A_Stream_Over_1_MiB_Is_Refused_After_1_MiB_And_One_Byte) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    // The writer runs beside the reader: a pipe holds far less than a MiB.
    const pid_t writer = fork();
    if (writer == 0) {
        close(pipe_ends[0]);
        const std::string block(64 * 1024, '{');
        for (int i = 0; i < 20; ++i)
            if (write(pipe_ends[1], block.data(), block.size()) < 0) break;
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string read;
    const storage::File_Result result = storage::Read_Whole_Descriptor(pipe_ends[0], "-", read);
    close(pipe_ends[0]);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(result.Error, "-: larger than 1 MiB");
    EXPECT_EQ(read, "");
}

// A dangling link is something only to a check that does not follow it: the card must not
// write through it, while the Save window takes it for no file.
TEST_F(Safe_Files, A_Path_Exists_With_A_Link_Counted_As_Itself_Or_As_What_It_Names) {
    const Temporary_Folder folder;
    Put_File(folder / "race.json", "{}");
    ASSERT_EQ(::symlink((folder / "race.json").c_str(), (folder / "to-race.json").c_str()), 0);
    ASSERT_EQ(::symlink((folder / "none.json").c_str(), (folder / "dangling.json").c_str()), 0);
    const struct {
        std::string Name;
        bool Itself, Followed;
    } cases[] = {
        {"race.json", true, true},
        {"none.json", false, false},
        {"to-race.json", true, true},
        {"dangling.json", true, false},
        {"", true, true}, // the folder itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(storage::Path_Exists(folder / c.Name, false), c.Itself);
        EXPECT_EQ(storage::Path_Exists(folder / c.Name, true), c.Followed);
    }
}

// A link in the place of a user's file is written through: the link stays and the file it
// leads to is replaced, in its own folder. A link that leads nowhere is refused by name.
// The program's own files replace the link instead, and never touch what it leads to.
TEST_F(Safe_Files, A_Link_In_A_Files_Place_Is_Written_Through_Or_Replaced) {
    const Temporary_Folder folder;
    mkdir((folder / "kept").c_str(), 0755);
    mkdir((folder / "work").c_str(), 0755);
    const struct {
        std::string Link_To; // the link's text, from work/
        storage::Links Links;
        std::string Written; // the file that then holds the new text, from folder
        std::string Error;   // the refusal, without the folder
    } cases[] = {
        {folder / "kept/target.json", storage::Links::Followed, "kept/target.json", ""},
        {"../kept/target.json", storage::Links::Followed, "kept/target.json", ""},
        {"second-link.json", storage::Links::Followed, "kept/target.json", ""}, // a chain
        {"../kept/none.json", storage::Links::Followed, "",
         "work/link.json: a symbolic link to " + folder / "work/../kept/none.json" +
             ", which does not exist"},
        {folder / "kept/target.json", storage::Links::Not_Followed, "work/link.json", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Link_To);
        Put_File(folder / "kept/target.json", "old\n");
        std::filesystem::remove(folder / "work/second-link.json");
        ASSERT_EQ(symlink("../kept/target.json", (folder / "work/second-link.json").c_str()), 0);
        std::filesystem::remove(folder / "work/link.json");
        ASSERT_EQ(symlink(c.Link_To.c_str(), (folder / "work/link.json").c_str()), 0);

        const storage::File_Result result =
            storage::Write_File_Atomically(folder / "work/link.json", "new\n", 0755, c.Links);
        EXPECT_EQ(result.Error, c.Error.empty() ? "" : folder / c.Error);
        EXPECT_EQ(std::filesystem::is_symlink(folder / "work/link.json"),
                  c.Links == storage::Links::Followed);
        EXPECT_EQ(Contents_Of(folder / "kept/target.json"),
                  c.Written == "kept/target.json" ? "new\n" : "old\n");
        if (!c.Written.empty()) {
            EXPECT_EQ(Contents_Of(folder / c.Written), "new\n");
        }
        EXPECT_EQ(Names_In(folder / "kept"), std::set<std::string>{"target.json"});
    }

    // The rating settings as Configure and backtest --store save them, through a link.
    Put_File(folder / "kept/rating.json", "{}");
    ASSERT_EQ(symlink("../kept/rating.json", (folder / "work/rating.json").c_str()), 0);
    ASSERT_TRUE(
        storage::Save_Rating_Settings(folder / "work/rating.json", race::Default_Rating_Settings)
            .Ok());
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "work/rating.json"));
    EXPECT_EQ(Contents_Of(folder / "kept/rating.json"),
              storage::Rating_Settings_Text(race::Default_Rating_Settings));
}

// A recovery file is never read through a link.
TEST_F(Safe_Files, A_Read_That_Does_Not_Follow_Links_Refuses_One) {
    const Temporary_Folder folder;
    Put_File(folder / "race.json", "{}");
    ASSERT_EQ(symlink("race.json", (folder / "link.json").c_str()), 0);
    std::string read;
    EXPECT_EQ(storage::Read_Whole_File(folder / "link.json", read).Error, "");
    EXPECT_EQ(read, "{}");
    EXPECT_EQ(
        storage::Read_Whole_File(folder / "link.json", read, storage::Links::Not_Followed).Error,
        folder / "link.json: a symbolic link; it is not read through one");
    EXPECT_EQ(read, "");
}

TEST_F(Safe_Files, A_File_That_Cannot_Be_Read_Is_Named_With_The_Reason) {
    const Temporary_Folder folder;
    std::string read;
    EXPECT_EQ(storage::Read_Whole_File(folder / "none.json", read).Error,
              folder / "none.json: " + std::strerror(ENOENT));
    Put_File(folder / "f.json", "{}");
    File_System.Read = [](int, void*, std::size_t) -> ssize_t { return errno = EIO, -1; };
    EXPECT_EQ(storage::Read_Whole_File(folder / "f.json", read).Error,
              folder / "f.json: " + std::strerror(EIO));
}

// A FIFO without a writer would block the open, and then every read, for ever; a device
// never ends. Each is refused at once, and closed.
TEST_F(Safe_Files, What_Is_Not_A_Regular_File_Is_Refused_Without_Waiting) {
    const Temporary_Folder folder;
    const std::string fifo = folder / "b.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::set<int> open_descriptors;
    File_System.Open = [&](const char* path, int flags, mode_t mode) {
        const int fd = ::open(path, flags, mode);
        if (fd >= 0) open_descriptors.insert(fd);
        return fd;
    };
    File_System.Close = [&](int fd) {
        open_descriptors.erase(fd);
        return ::close(fd);
    };
    for (const std::string& path : {fifo, folder.Path(), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        std::string read = "left over";
        EXPECT_EQ(storage::Read_Whole_File(path, read).Error, path + ": not a regular file");
        EXPECT_EQ(read, "");
        support::Unique_Fd fd(::open("/dev/null", O_RDONLY)); // replaced, and let go of
        EXPECT_EQ(storage::Open_Regular_File(path, fd).Error, path + ": not a regular file");
        EXPECT_EQ(fd.Get(), -1);
        EXPECT_TRUE(open_descriptors.empty());
    }
    Put_File(folder / "f.json", "{}");
    support::Unique_Fd fd;
    EXPECT_TRUE(storage::Open_Regular_File(folder / "f.json", fd).Ok());
    EXPECT_EQ(open_descriptors, std::set<int>{fd.Get()});
    fd.Reset();
    EXPECT_TRUE(open_descriptors.empty());
}

gid_t Group_Of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_gid;
}

// A group a new file of ours would not get, so that keeping it shows: root may give any;
// another user one of its supplementary groups, where it has one besides its own.
std::optional<gid_t> Group_Not_Our_Own() {
    if (geteuid() == 0) return 4242;
    std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
    groups.resize(
        static_cast<std::size_t>(getgroups(static_cast<int>(groups.size()), groups.data())));
    for (const gid_t group : groups)
        if (group != getegid()) return group;
    return std::nullopt;
}

// A file the user keeps private stays so when a save replaces it; a new one takes the
// umask. Both for a race file and the rating settings.
TEST_F(Safe_Files, Saving_Over_A_File_Keeps_Its_Mode_And_Group_A_New_One_Takes_The_Umask) {
    const Temporary_Folder folder;
    const mode_t old_mask = umask(027);
    const std::optional<gid_t> other_group = Group_Not_Our_Own();
    if (!other_group)
        std::cout << "No group but our own to give a file: the group kept is not checked.\n";
    for (const mode_t old_mode : {mode_t{0600}, mode_t{0664}, mode_t{02750}}) {
        SCOPED_TRACE(old_mode);
        const std::string file = folder / ("m" + std::to_string(old_mode) + ".json");
        Put_File(file, "old\n");
        ASSERT_EQ(chmod(file.c_str(), old_mode), 0);
        ASSERT_EQ(chown(file.c_str(), static_cast<uid_t>(-1), other_group.value_or(getegid())), 0);
        ASSERT_EQ(chmod(file.c_str(), old_mode), 0); // chown clears the set-group-ID bit
        const storage::File_Result result = storage::Write_File_Atomically(file, "new\n", 0755);
        EXPECT_TRUE(result.Ok()) << result.Error;
        EXPECT_EQ(Contents_Of(file), "new\n");
        EXPECT_EQ(Mode_Of(file), old_mode);
        if (other_group) {
            EXPECT_EQ(Group_Of(file), *other_group);
        }
    }
    EXPECT_TRUE(storage::Write_File_Atomically(folder / "new.json", "{}", 0755).Ok());
    EXPECT_EQ(Mode_Of(folder / "new.json"), 0640u);

    // The program's two savers: a private race file and rating.json stay private.
    race::Race_Record race{};
    race.Details.Field_Size = 2;
    const std::string race_file = folder / "kempton.json";
    const std::string settings_file = folder / "rating.json";
    for (const std::string& file : {race_file, settings_file}) {
        Put_File(file, "{}");
        ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    }
    EXPECT_TRUE(storage::Save_Race_File(race_file, race, 0755).Ok());
    EXPECT_TRUE(storage::Save_Rating_Settings(settings_file, race::Default_Rating_Settings).Ok());
    EXPECT_EQ(Mode_Of(race_file), 0600u);
    EXPECT_EQ(Mode_Of(settings_file), 0600u);
    umask(old_mask);
}

// The process id of one that has ended.
pid_t Ended_Process() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(Safe_Files, A_Save_Removes_Only_The_Temporaries_Of_Processes_That_Ended) {
    const Temporary_Folder folder;
    const std::string gone = std::to_string(Ended_Process());
    // Process 1 always runs; as another user it cannot be signalled, and is alive all the same.
    const std::vector<std::string> stale = {".kempton.json." + gone + ".0.tmp",
                                            ".rating.json." + gone + ".17.tmp"};
    const std::vector<std::string> kept_files = {
        ".kempton.json.1.0.tmp",                                // alive
        ".kempton.json." + std::to_string(getpid()) + ".0.tmp", // this process
        "kempton.json." + gone + ".0.tmp",                      // not hidden
        ".kempton.json." + gone + ".tmp",                       // no attempt number
        ".kempton.txt." + gone + ".0.tmp",                      // not a race or settings file
        ".json." + gone + ".0.tmp",                             // no name
        ".kempton.json.0" + gone + ".0.tmp",                    // not as a pid is written
        ".kempton.json." + gone + ".0.tmp.bak",
        ".kempton.json.99999999999999999999.0.tmp",
    };
    for (const std::string& name : stale) Put_File(folder / name, "{");
    for (const std::string& name : kept_files) Put_File(folder / name, "{");
    // Of the pattern, but no regular file: a folder and a link.
    const std::string a_folder = ".a.json." + gone + ".0.tmp";
    const std::string a_link = ".b.json." + gone + ".0.tmp";
    ASSERT_EQ(mkdir((folder / a_folder).c_str(), 0700), 0);
    ASSERT_EQ(symlink("kempton.json", (folder / a_link).c_str()), 0);
    std::set<std::string> expected(kept_files.begin(), kept_files.end());
    expected.insert({a_folder, a_link, "newmarket.json"});
    if (geteuid() == 0) { // someone else's file is theirs to remove
        const std::string theirs = ".c.json." + gone + ".0.tmp";
        Put_File(folder / theirs, "{");
        ASSERT_EQ(chown((folder / theirs).c_str(), 4242, 4242), 0);
        expected.insert(theirs);
    }

    ASSERT_TRUE(storage::Write_File_Atomically(folder / "newmarket.json", "{}", 0755).Ok());
    EXPECT_EQ(Names_In(folder.Path()), expected);
}

} // namespace
