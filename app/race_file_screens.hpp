// The race files in the program: Race > Save race details, Race > Load race details, the
// last race kept for recovery after every completed entry screen (in a file of this
// instance's own), and the race a file on the command line opens with. The files
// themselves are storage/'s; this is their screens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "race/race_record.hpp"
#include "storage/recovery_files.hpp"

namespace app {

struct Race_File_State {
    // The file text of the race when it was last saved or loaded from a saved file; empty
    // when it never was, so that any race of two runners or more counts as changed.
    std::string Kept_Text;
    // Set by main from the command line; Start_Up takes it as the race to start with.
    std::optional<race::Race_Record> Opening_Race;
    // The recovery file could not be written: said once, not after every screen.
    bool Keeping_Failed = false;
    // This instance's own recovery file, claimed when the first race is kept.
    storage::Recovery_Claim Recovery;
};

extern Race_File_State Race_Files;

// Race > Save race details: asks for a file name in the races folder, offered from the
// meeting and the time, and saves the race there, asking before it replaces a file.
void Save_Race_Details();

// Race > Load race details: the race files of the folder in the pick list, newest first,
// with the last race first while it is not saved; Enter loads (asking first when the race
// in memory has changed), Esc returns. After a load the menu opens on Race > Continue with
// current race.
void Load_Race_Details();

// Writes the race to this instance's recovery file, when it has runners enough to be
// saved. Run after every completed entry screen; a failure is shown once in a run. True
// when the race is kept.
bool Keep_Last_Race();

// At start: forgets any claim of a run before (a test's) and removes the recovery files
// that nothing holds and whose race is saved.
void Start_Race_Files();

// The race has two runners or more and differs from the one last saved or loaded.
bool Race_Changed();

// Whether the race in memory may be thrown away for another: yes when it has not changed,
// else the user's answer to "This race has changed. Replace it?".
bool May_Replace_Race();

// Why a typed name cannot be saved under (empty when it can): nothing in it, a "/" in it,
// or a leading ".". Blanks at either end do not count.
[[nodiscard]] std::string Refused_Name_Reason(std::string_view name);

// The program's message window: the lines centred, then a key to close it.
void Show_Message(std::initializer_list<std::string_view> lines);

// The message window for a failure: what failed, then the system's "path: reason" below
// it, wrapped, the reason on a line of its own.
void Show_Failure(std::string_view what, std::string_view system_message);

} // namespace app
