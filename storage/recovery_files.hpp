// The recovery files of the last race, one per running instance of the program, in the
// state folder: the first instance keeps last-race.json, later ones last-race-2.json,
// last-race-3.json and so on. An instance holds its file by an flock on a lock file of its
// own (last-race.json.lock): the recovery file itself is replaced by a rename at every
// write, which a lock on it would not survive. The kernel lets go of the lock however the
// process ends, so a file whose lock nobody holds is a race its instance left behind.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "storage/safe_files.hpp"
#include "support/owners.hpp"

namespace storage {

// More instances than this at once get no recovery file (and are told so).
inline constexpr int Max_Recovery_Slots = 99;

// "last-race.json" for slot 1, "last-race-N.json" for slot N.
std::string Recovery_File_Name(int slot);
// The slot a file name is the recovery file of, or 0 when it is none.
int Recovery_Slot_Of(std::string_view name);

// This instance's hold on its recovery file. A claim is made when the first race is kept,
// not at start, so that a session that keeps none makes no folder and no lock.
class Recovery_Claim {
public:
    Recovery_Claim() = default;
    Recovery_Claim(const Recovery_Claim&) = delete;
    Recovery_Claim& operator=(const Recovery_Claim&) = delete;
    ~Recovery_Claim() { Release(); }

    // Holds the first slot of folder (made with folder_mode when missing) that no live
    // instance holds, so that the first instance running keeps last-race.json. A file in
    // that slot is a race an ended instance left, which only the user may throw away: it
    // moves to the first later slot nobody holds that has none. Nothing when already held.
    File_Result Claim(const std::string& folder, mode_t folder_mode);
    // Holds the slot of a recovery file that nobody holds, to go on with the race in it
    // (loaded by the user). False when another instance took it meanwhile, or one is held.
    [[nodiscard]] bool Adopt(const std::string& path);
    bool Held() const { return Lock_.Valid(); }
    // The recovery file of the slot held; empty when none is.
    const std::string& Path() const { return Path_; }
    // Lets go of the slot (its file stays).
    void Release();

private:
    support::Unique_Fd Lock_;
    std::string Path_;
};

// The recovery files in folder that no live instance holds (this one's own claim counts as
// held), by slot.
std::vector<std::string> Unheld_Recovery_Files(const std::string& folder);

// Removes the recovery file when no live instance holds it, holding its lock meanwhile so
// that no instance starting now can take the slot half-way. True when it was removed.
[[nodiscard]] bool Remove_Unheld_Recovery_File(const std::string& path);

// At start: removes every recovery file of state_folder that nothing holds and that is,
// byte for byte, a race file of races_folder (the race was saved since). Both are written
// by one writer, so a saved race reads the same; anything else is kept.
void Remove_Saved_Recovery_Files(const std::string& state_folder, const std::string& races_folder);

} // namespace storage
