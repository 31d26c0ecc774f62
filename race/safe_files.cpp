// The atomic write and the whole-file read, over the File_System seam.
#include "race/safe_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "support/shown_text.hpp"

namespace race {

// Each call goes to the kernel through libc's one syscall(): the program's memory is
// measured in the 64 KiB runs the kernel maps around each page of code used, and libc's
// separate wrappers (open, write, fsync, rename ...) lie in runs the program otherwise
// never touches. They return -1 with errno set all the same.
File_System_Calls Real_File_System() {
    return {
        .Open = [](const char* path, int flags, mode_t mode) {
            return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
        },
        .Write = [](int fd, const void* data, std::size_t size) {
            return static_cast<ssize_t>(::syscall(SYS_write, fd, data, size));
        },
        .Read = [](int fd, void* data, std::size_t size) {
            return static_cast<ssize_t>(::syscall(SYS_read, fd, data, size));
        },
        .Status = [](int fd, struct stat& status) {
            return static_cast<int>(::syscall(SYS_fstat, fd, &status));
        },
        .Sync = [](int fd) { return static_cast<int>(::syscall(SYS_fsync, fd)); },
        .Close = [](int fd) { return static_cast<int>(::syscall(SYS_close, fd)); },
        .Rename = [](const char* from, const char* to) {
            return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
        },
        .Remove = [](const char* path) {
            return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
        },
        .Make_Folder = [](const char* path, mode_t mode) {
            return static_cast<int>(::syscall(SYS_mkdirat, AT_FDCWD, path, mode));
        },
    };
}

File_System_Calls File_System = Real_File_System();

namespace {

File_Result Failed(std::string_view path, int error) {
    return {support::Shown_Text(path) + ": " + std::strerror(error)};
}

// Writes all of data, going on after a short write or a signal.
bool Write_All(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = File_System.Write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO; // a write that makes no progress would loop for ever
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Opens a temporary file beside path, named after it and this process, so that two
// programs saving at once never share one and the races list (of *.json) never shows it.
int Open_Temporary(const std::string& path, std::string& temporary) {
    const std::string stem =
        Folder_Of(path) + "/." + Name_Of(path) + "." + std::to_string(static_cast<long>(getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + "." + std::to_string(attempt) + ".tmp";
        const int fd =
            File_System.Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1; // errno is still EEXIST
}

} // namespace

std::string Folder_Of(std::string_view path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string Name_Of(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

File_Result Make_Folders(const std::string& folder, mode_t mode) {
    if (folder.empty() || folder == "." || folder == "/") return {};
    if (File_System.Make_Folder(folder.c_str(), mode) == 0 || errno == EEXIST) return {};
    if (errno != ENOENT) return Failed(folder, errno);
    // A folder above is missing: make it, then try again.
    if (File_Result above = Make_Folders(Folder_Of(folder), mode); !above.Ok()) return above;
    if (File_System.Make_Folder(folder.c_str(), mode) == 0 || errno == EEXIST) return {};
    return Failed(folder, errno);
}

File_Result Write_File_Atomically(const std::string& path, std::string_view contents,
                                  mode_t folder_mode) {
    const std::string folder = Folder_Of(path);
    if (File_Result made = Make_Folders(folder, folder_mode); !made.Ok()) return made;

    std::string temporary;
    const int fd = Open_Temporary(path, temporary);
    if (fd < 0) return Failed(path, errno);

    const bool written = Write_All(fd, contents) && File_System.Sync(fd) == 0;
    int error = errno;
    // close can report a write the system deferred (NFS, quotas); it counts as the write's.
    const bool closed = File_System.Close(fd) == 0;
    if (written && !closed) error = errno;
    if (!written || !closed || File_System.Rename(temporary.c_str(), path.c_str()) != 0) {
        if (written && closed) error = errno;
        File_System.Remove(temporary.c_str());
        return Failed(path, error);
    }

    // The rename is only lasting once the folder's entry is on disk too.
    const int folder_fd = File_System.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folder_fd < 0) return Failed(folder, errno);
    const bool synced = File_System.Sync(folder_fd) == 0;
    error = errno;
    File_System.Close(folder_fd);
    if (!synced) return Failed(folder, error);
    return {};
}

File_Result Read_Whole_Descriptor(int fd, const std::string& name, std::string& contents) {
    contents.clear();
    struct stat status {};
    std::size_t expected = 0;
    if (File_System.Status(fd, status) == 0 && S_ISREG(status.st_mode)) {
        if (static_cast<std::size_t>(status.st_size) > Max_File_Size)
            return {support::Shown_Text(name) + ": larger than 1 MiB"};
        expected = static_cast<std::size_t>(status.st_size);
    }
    // One byte more than the limit tells a file that grew past it, or a pipe, from one
    // that ends at it.
    std::string data;
    data.reserve(expected + 1 + Read_Padding);
    constexpr std::size_t Chunk = 64 * 1024;
    for (;;) {
        if (data.size() > Max_File_Size)
            return {support::Shown_Text(name) + ": larger than 1 MiB"};
        const std::size_t size = data.size();
        // The size the file said it had, and one more to see its end; else a chunk.
        const std::size_t want =
            std::min(expected >= size ? expected + 1 - size : Chunk, Max_File_Size + 1 - size);
        if (data.capacity() < size + want + Read_Padding) data.reserve(size + want + Read_Padding);
        data.resize(size + want);
        const ssize_t got = File_System.Read(fd, data.data() + size, want);
        if (got < 0) {
            if (errno == EINTR) {
                data.resize(size);
                continue;
            }
            return Failed(name, errno);
        }
        data.resize(size + static_cast<std::size_t>(got));
        if (got == 0) break;
    }
    contents = std::move(data);
    return {};
}

File_Result Read_Whole_File(const std::string& path, std::string& contents) {
    contents.clear();
    const int fd = File_System.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return Failed(path, errno);
    File_Result result = Read_Whole_Descriptor(fd, path, contents);
    File_System.Close(fd);
    return result;
}

} // namespace race
