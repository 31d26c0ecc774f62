// Claiming, listing and tidying the recovery files by their lock files. Plain open, flock,
// stat and unlink: these never fail half-way in a way the atomic writes' seam would test.
#include "storage/recovery_files.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/race_folder.hpp"
#include "support/shown_text.hpp"

namespace storage {

namespace {

constexpr std::string_view Stem = "last-race";
constexpr std::string_view Extension = ".json";
constexpr std::string_view Lock_Extension = ".lock";

// The lock of a slot taken, or nothing (errno says why): held by a live instance
// (EWOULDBLOCK), or, with create false, no lock file at all (ENOENT), which an instance
// that held the slot would have made. Closing the lock's descriptor lets go of it.
support::Unique_Fd Try_Lock(const std::string& lock_path, bool create) {
    support::Unique_Fd fd(
        ::open(lock_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600));
    if (!fd.Valid()) return fd;
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return {}; // closing keeps errno
    }
    return fd;
}

// Whether an instance holds the slot of this recovery file. A slot without a lock file was
// never held (a file of a Furlonix from before the locks).
bool Held(const std::string& path) {
    // Only the open fails with ENOENT, when there is no lock file: any failure of the
    // flock means the lock is held.
    const support::Unique_Fd lock = Try_Lock(path + std::string(Lock_Extension), false);
    return !lock.Valid() && errno != ENOENT; // one taken here is let go of at once
}

bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 || errno != ENOENT;
}

// Moves the race an ended instance left in slot to the first later slot that nobody holds
// and that has no file, so the race stays offered and the slot is free for the instance
// that holds it. Holding the other slot's lock meanwhile keeps any instance from writing
// there. False when no slot is free.
bool Move_Aside(const std::string& folder, int slot) {
    const std::string from = Path_In_Folder(folder, Recovery_File_Name(slot));
    for (int other = slot + 1; other <= Max_Recovery_Slots; ++other) {
        const std::string to = Path_In_Folder(folder, Recovery_File_Name(other));
        const support::Unique_Fd lock = Try_Lock(to + std::string(Lock_Extension), true);
        if (!lock.Valid()) continue;
        if (!Exists(to) && ::rename(from.c_str(), to.c_str()) == 0) return true;
    }
    return false;
}

} // namespace

std::string Recovery_File_Name(int slot) {
    std::string name(Stem);
    if (slot > 1) name += "-" + std::to_string(slot);
    return name + std::string(Extension);
}

int Recovery_Slot_Of(std::string_view name) {
    if (!name.starts_with(Stem) || !name.ends_with(Extension)) return 0;
    name.remove_prefix(Stem.size());
    name.remove_suffix(Extension.size());
    if (name.empty()) return 1;
    if (name.size() < 2 || name[0] != '-' || name[1] == '0') return 0;
    int slot = 0;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), slot);
    if (error != std::errc{} || end != name.data() + name.size()) return 0;
    return slot >= 2 && slot <= Max_Recovery_Slots ? slot : 0;
}

File_Result Recovery_Claim::Claim(const std::string& folder, mode_t folder_mode) {
    if (Held()) return {};
    if (File_Result made = Make_Folders(folder, folder_mode); !made.Ok()) return made;
    for (int slot = 1; slot <= Max_Recovery_Slots; ++slot) {
        const std::string path = Path_In_Folder(folder, Recovery_File_Name(slot));
        const std::string lock_path = path + std::string(Lock_Extension);
        support::Unique_Fd lock = Try_Lock(lock_path, true);
        if (!lock.Valid()) {
            if (errno == EWOULDBLOCK) continue; // a live instance's
            return {support::Shown_Text(lock_path) + ": " + std::strerror(errno)};
        }
        if (Exists(path) && !Move_Aside(folder, slot)) continue; // a race an ended instance left
        Lock_ = std::move(lock);
        Path_ = path;
        return {};
    }
    return {support::Shown_Text(folder) +
            ": no recovery file is free (each is held by a running Furlonix or holds a race "
            "not saved)"};
}

bool Recovery_Claim::Adopt(const std::string& path) {
    if (Held() || Recovery_Slot_Of(Name_Of(path)) == 0) return false;
    support::Unique_Fd lock = Try_Lock(path + std::string(Lock_Extension), true);
    if (!lock.Valid()) return false;
    Lock_ = std::move(lock);
    Path_ = path;
    return true;
}

void Recovery_Claim::Release() {
    Lock_.Reset();
    Path_.clear();
}

std::vector<std::string> Unheld_Recovery_Files(const std::string& folder) {
    std::vector<std::string> found;
    for (int slot = 1; slot <= Max_Recovery_Slots; ++slot) {
        const std::string path = Path_In_Folder(folder, Recovery_File_Name(slot));
        if (!Exists(path) || Held(path)) continue;
        found.push_back(path);
    }
    return found;
}

bool Remove_Unheld_Recovery_File(const std::string& path) {
    // Held until the file is gone.
    const support::Unique_Fd lock = Try_Lock(path + std::string(Lock_Extension), false);
    if (!lock.Valid() && errno != ENOENT) return false;
    return ::unlink(path.c_str()) == 0;
}

void Remove_Saved_Recovery_Files(const std::string& state_folder, const std::string& races_folder) {
    const std::vector<std::string> recovery_files = Unheld_Recovery_Files(state_folder);
    if (recovery_files.empty()) return;
    File_Result listed;
    const std::vector<Race_File_Entry> saved = List_Race_Files(races_folder, listed);
    for (const std::string& path : recovery_files) {
        std::string kept;
        if (!Read_Whole_File(path, kept, Links::Not_Followed).Ok()) continue;
        for (const Race_File_Entry& file : saved) {
            struct stat status {};
            if (::stat(file.Path.c_str(), &status) != 0 ||
                static_cast<std::size_t>(status.st_size) != kept.size())
                continue;
            std::string contents;
            if (Read_Whole_File(file.Path, contents).Ok() && contents == kept) {
                // One that cannot go now (taken meanwhile, or the folder refuses) is
                // looked at again at the next start.
                (void)Remove_Unheld_Recovery_File(path);
                break;
            }
        }
    }
}

} // namespace storage
