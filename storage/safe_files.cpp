// The atomic write and the whole-file read, over the File_System seam: the C library's
// file calls.
#include "storage/safe_files.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <unistd.h>

#include "support/shown_text.hpp"

namespace storage {

File_System_Calls Real_File_System() {
    return {
        .Open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        .Write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        .Read = [](int fd, void* data, std::size_t size) { return ::read(fd, data, size); },
        .Status = [](int fd, struct stat& status) { return ::fstat(fd, &status); },
        .Path_Status =
            [](const char* path, struct stat& status, bool follow) {
                return follow ? ::stat(path, &status) : ::lstat(path, &status);
            },
        .Read_Link = [](const char* path, char* text,
                        std::size_t size) { return ::readlink(path, text, size); },
        .Change_Mode = [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
        .Change_Group = [](int fd,
                           gid_t group) { return ::fchown(fd, static_cast<uid_t>(-1), group); },
        .Sync = [](int fd) { return ::fsync(fd); },
        .Close = [](int fd) { return ::close(fd); },
        .Rename = [](const char* from, const char* to) { return ::rename(from, to); },
        .Remove = [](const char* path) { return ::unlink(path); },
        .Make_Folder = [](const char* path, mode_t mode) { return ::mkdir(path, mode); },
    };
}

File_System_Calls File_System = Real_File_System();

namespace {

File_Result Failed(std::string_view path, int error) {
    return {support::Shown_Text(path) + ": " + std::strerror(error)};
}

// Writes all of data, going on after a short write or a signal.
[[nodiscard]] bool Write_All(int fd, std::string_view data) {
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
// Remove_Stale_Temporaries knows the pattern. Nothing held: errno says why.
support::Unique_Fd Open_Temporary(const std::string& path, std::string& temporary) {
    const std::string stem =
        Folder_Of(path) + "/." + Name_Of(path) + "." + std::to_string(static_cast<long>(getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + "." + std::to_string(attempt) + ".tmp";
        support::Unique_Fd fd = Owned_Fd(
            File_System.Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.Valid() || errno != EEXIST) return fd;
    }
    return {}; // errno is still EEXIST
}

// Takes ".<number>" off the end of text, a plain decimal number as Open_Temporary writes
// it, and gives the number; -1 (text unchanged) when text does not end so.
long long Take_Last_Number(std::string_view& text) {
    const std::size_t dot = text.find_last_of('.');
    if (dot == std::string_view::npos) return -1;
    const std::string_view digits = text.substr(dot + 1);
    if (digits.empty() || digits[0] < '0' || digits[0] > '9' ||
        (digits.size() > 1 && digits[0] == '0'))
        return -1;
    long long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size()) return -1;
    text = text.substr(0, dot);
    return number;
}

// The process that wrote a temporary file: its pid when name is .NAME.json.<pid>.<n>.tmp,
// else 0.
pid_t Temporary_Owner(std::string_view name) {
    constexpr std::string_view Suffix = ".tmp";
    if (!name.starts_with('.') || !name.ends_with(Suffix)) return 0;
    name.remove_suffix(Suffix.size());
    if (Take_Last_Number(name) < 0) return 0;
    const long long pid = Take_Last_Number(name);
    // What is left is the dot and the name of a race or settings file, NAME.json.
    constexpr std::string_view Json = ".json";
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || name.size() < 2 + Json.size() ||
        !name.ends_with(Json))
        return 0;
    return static_cast<pid_t>(pid);
}

bool Process_Gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH; // EPERM: someone else's, and alive
}

} // namespace

void Remove_Stale_Temporaries(const std::string& folder) {
    const support::Unique_Folder directory(::opendir(folder.c_str()));
    if (!directory) return;
    const uid_t user = ::geteuid();
    const std::string prefix = folder == "/" ? folder : folder + "/";
    while (const dirent* entry = ::readdir(directory.get())) {
        const pid_t pid = Temporary_Owner(entry->d_name);
        if (pid == 0 || pid == ::getpid()) continue;
        const std::string path = prefix + entry->d_name;
        struct stat status {};
        if (File_System.Path_Status(path.c_str(), status, false) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != user || !Process_Gone(pid))
            continue;
        File_System.Remove(path.c_str());
    }
}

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

bool Path_Exists(const std::string& path, bool follow_links) {
    struct stat status {};
    return File_System.Path_Status(path.c_str(), status, follow_links) == 0;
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

File_Result Link_Target(const std::string& path, std::string& target) {
    target = path;
    // The system's own limit of links in a row (Linux's MAXSYMLINKS).
    constexpr int Most_Links = 40;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (File_System.Path_Status(target.c_str(), status, false) != 0) {
            if (errno == ENOENT && links > 0)
                return {support::Shown_Text(path) + ": a symbolic link to " +
                        support::Shown_Text(target) + ", which does not exist"};
            return {}; // a new file, or a failure the write itself names
        }
        if (!S_ISLNK(status.st_mode)) return {};
        if (links == Most_Links) return Failed(path, ELOOP);
        // A link's text is at most PATH_MAX bytes; a longer one is read cut, and refused
        // below as leading nowhere.
        char text[PATH_MAX];
        const ssize_t length = File_System.Read_Link(target.c_str(), text, sizeof text);
        if (length < 0) return Failed(path, errno);
        const std::string_view leads_to(text, static_cast<std::size_t>(length));
        target = leads_to.starts_with('/') ? std::string(leads_to)
                                           : Folder_Of(target) + "/" + std::string(leads_to);
    }
}

File_Result Write_File_Atomically(const std::string& path_given, std::string_view contents,
                                  mode_t folder_mode, Links links) {
    std::string path = path_given;
    if (links == Links::Followed) {
        if (File_Result followed = Link_Target(path_given, path); !followed.Ok()) return followed;
    }
    const std::string folder = Folder_Of(path);
    if (File_Result made = Make_Folders(folder, folder_mode); !made.Ok()) return made;

    Remove_Stale_Temporaries(folder);

    // The file it replaces, if any, for its mode and group: never a link's target when the
    // link itself is replaced.
    struct stat old_file {};
    const bool replacing =
        File_System.Path_Status(path.c_str(), old_file, false) == 0 && S_ISREG(old_file.st_mode);

    std::string temporary;
    support::Unique_Fd file = Open_Temporary(path, temporary);
    if (!file.Valid()) return Failed(path, errno);
    const int fd = file.Get();

    // The group first: giving a file away may clear its set-group-ID bit, which the mode
    // then puts back. Only the group's owner or root may give it, so a failure there keeps
    // the user's own group.
    if (replacing) File_System.Change_Group(fd, old_file.st_gid);
    const auto keep_mode = [&] {
        return !replacing || File_System.Change_Mode(fd, old_file.st_mode & 07777) == 0;
    };
    // The mode before the text, so that a private file is never readable by others while it
    // is written, and again after it: a write by a user without the right to keep them
    // clears the set-user-ID and set-group-ID bits.
    const bool written =
        keep_mode() && Write_All(fd, contents) && keep_mode() && File_System.Sync(fd) == 0;
    int error = errno;
    // close can report a write the system deferred (NFS, quotas); it counts as the write's.
    // Closed before the rename: a close that fails keeps the old file.
    const bool closed = file.Close() == 0;
    if (written && !closed) error = errno;
    if (!written || !closed || File_System.Rename(temporary.c_str(), path.c_str()) != 0) {
        if (written && closed) error = errno;
        File_System.Remove(temporary.c_str());
        return Failed(path, error);
    }

    // The rename is only lasting once the folder's entry is on disk too.
    support::Unique_Fd folder_fd =
        Owned_Fd(File_System.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!folder_fd.Valid()) return Failed(folder, errno);
    const bool synced = File_System.Sync(folder_fd.Get()) == 0;
    error = errno;
    folder_fd.Reset();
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
        if (data.size() > Max_File_Size) return {support::Shown_Text(name) + ": larger than 1 MiB"};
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

File_Result Open_Regular_File(const std::string& path, support::Unique_Fd& fd, Links links) {
    const int no_follow = links == Links::Not_Followed ? O_NOFOLLOW : 0;
    fd = Owned_Fd(File_System.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | no_follow, 0));
    struct stat status {};
    if (!fd.Valid() || File_System.Status(fd.Get(), status) != 0) {
        const int error = errno;
        fd.Reset();
        // O_NOFOLLOW fails with ELOOP at a link in the file's own place.
        File_Result failed = error == ELOOP && no_follow
                                 ? File_Result{support::Shown_Text(path) +
                                               ": a symbolic link; it is not read through one"}
                                 : Failed(path, error);
        errno = error;
        return failed;
    }
    if (!S_ISREG(status.st_mode)) {
        fd.Reset();
        errno = EINVAL;
        return {support::Shown_Text(path) + ": not a regular file"};
    }
    return {};
}

File_Result Read_Whole_File(const std::string& path, std::string& contents, Links links) {
    contents.clear();
    support::Unique_Fd fd;
    if (File_Result opened = Open_Regular_File(path, fd, links); !opened.Ok()) return opened;
    return Read_Whole_Descriptor(fd.Get(), path, contents);
}

} // namespace storage
