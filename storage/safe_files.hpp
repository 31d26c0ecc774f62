// Writing a file so that it is never lost and reading one whole, for the race files and
// the rating settings. Every file-system call goes through File_System, the seam the tests
// use to make one step fail; the program keeps the real calls.
//
// A failure is reported as one line, the path and the system's reason
// ("races/Kempton.json: No space left on device"), for the caller to show as it is.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

#include "support/owners.hpp"

namespace storage {

// The calls as the system makes them: a failure returns -1 with errno set.
struct File_System_Calls {
    std::function<int(const char* path, int flags, mode_t mode)> Open;
    std::function<ssize_t(int fd, const void* data, std::size_t size)> Write;
    std::function<ssize_t(int fd, void* data, std::size_t size)> Read;
    std::function<int(int fd, struct stat& status)> Status;
    // stat, or lstat when follow is false.
    std::function<int(const char* path, struct stat& status, bool follow)> Path_Status;
    // readlink: the length of the link's text, put in text (not ended by a zero byte).
    std::function<ssize_t(const char* path, char* text, std::size_t size)> Read_Link;
    std::function<int(int fd, mode_t mode)> Change_Mode;
    std::function<int(int fd, gid_t group)> Change_Group;
    std::function<int(int fd)> Sync;
    std::function<int(int fd)> Close;
    std::function<int(const char* from, const char* to)> Rename;
    std::function<int(const char* path)> Remove;
    std::function<int(const char* path, mode_t mode)> Make_Folder;
};

// The C library's calls (open, write, read, fstat, stat/lstat, readlink, fchmod, fchown,
// fsync, close, rename, unlink, mkdir).
File_System_Calls Real_File_System();

// The calls every function below makes. A test replaces a member and puts
// Real_File_System() back afterwards.
extern File_System_Calls File_System;

// A descriptor File_System opened, owned, and closed through File_System too.
inline support::Unique_Fd Owned_Fd(int fd) {
    return support::Unique_Fd(fd, [](int open) { return File_System.Close(open); });
}

// The outcome of a file operation: Error is empty when it worked, else the message. A
// result left unread is a failure nobody hears of, so the compiler asks for every one.
struct [[nodiscard]] File_Result {
    std::string Error;
    bool Ok() const { return Error.empty(); }
};

// What a symbolic link in a file's own place means. The user's files (a race, settings or
// model file named on the command line, in the Save window or by a variable) are reached
// through one, so that a file kept elsewhere and linked to stays where it is; the
// program's own (the recovery files; temporaries are always made new) never are.
enum class Links {
    Followed,
    Not_Followed, // a write replaces the link itself; a read refuses it
};

// Files larger than this are refused unread: no race or settings file comes near it.
inline constexpr std::size_t Max_File_Size = 1024 * 1024;

// The folder part of a path ("." for a bare name) and the name part.
std::string Folder_Of(std::string_view path);
std::string Name_Of(std::string_view path);

// Whether there is anything at path. A symbolic link counts as itself, or with
// follow_links as what it names, so that a dangling one is nothing.
bool Path_Exists(const std::string& path, bool follow_links);

// Makes the folder and any missing folder above it, each with mode (less the umask). A
// folder that is there already is left as it is.
File_Result Make_Folders(const std::string& folder, mode_t mode);

// Where a write to path lands when links are followed: path itself, or the file its chain
// of links ends at (a relative link read from the link's folder). A link that leads
// nowhere is refused by name, "PATH: a symbolic link to TARGET, which does not exist";
// more than 40 links in a row as the system refuses them.
File_Result Link_Target(const std::string& path, std::string& target);

// Replaces path with contents so that, whatever happens, path holds either its old
// contents or the new ones, never a part: the missing folders are made (folder_mode), a
// temporary file beside path is written, synced and renamed over path, and the folder is
// synced so that the rename survives a power cut. The old file is never truncated. On a
// failure the temporary file is removed. The new file keeps the old one's mode, and its
// group where the user may give it; a file that was not there gets the umask's mode.
// Before writing, the temporaries that saves killed halfway left in the folder are
// removed (Remove_Stale_Temporaries). With links followed, a link at path stays and the
// file it leads to is replaced so, in that file's folder (Link_Target).
File_Result Write_File_Atomically(const std::string& path, std::string_view contents,
                                  mode_t folder_mode, Links links = Links::Followed);

// The temporary file a save writes beside NAME.json is .NAME.json.<pid>.<n>.tmp. Removes
// those in folder whose process no longer runs: only regular files of that pattern, owned
// by this user, whose pid names no process (one we may not signal is alive). What cannot
// be removed is left for the next save; a save never fails for it.
void Remove_Stale_Temporaries(const std::string& folder);

// Opens path for reading without waiting (a FIFO or a device would block an open or a
// read for ever) and checks that it is a regular file: otherwise it is closed and refused
// as "PATH: not a regular file". With links not followed, a link at path is refused as
// "PATH: a symbolic link; it is not read through one". On success fd holds it open, else
// nothing, and the result says why with the system's reason; errno is kept for a caller
// that treats a missing file apart.
File_Result Open_Regular_File(const std::string& path, support::Unique_Fd& fd,
                              Links links = Links::Followed);

// Reads the whole file into contents, refusing one larger than Max_File_Size (unread
// when its size is known beforehand). contents keeps at least Read_Padding bytes of spare
// capacity past its end, so a parser that reads ahead can use it in place. On a failure
// contents is left empty.
inline constexpr std::size_t Read_Padding = 64;
// The file is opened with Open_Regular_File.
File_Result Read_Whole_File(const std::string& path, std::string& contents,
                            Links links = Links::Followed);
// The same from an open descriptor, such as standard input, which may be a stream; name
// stands in the message.
File_Result Read_Whole_Descriptor(int fd, const std::string& name, std::string& contents);

} // namespace storage
