// The race files in the program: Race > Save race details, Race > Load race details and
// the last race kept for recovery after every completed entry screen (in a file of this
// instance's own). The files themselves are storage/'s; this is their screens.
#pragma once

#include <string>
#include <string_view>

namespace app {

// Race > Save race details: asks for a file name in the races folder, offered from the
// meeting and the time, and saves the race there, asking before it replaces a file.
void Save_Race_Details();

// The race in memory was read from path (a race file on the command line): where that is
// a file of the races folder, Save offers its name, as for a race loaded there.
void Offer_Name_Of(const std::string& path);

// Race > Load race details: the race files of the folder in the pick list, newest first,
// with the last race first while it is not saved; Enter loads (asking first when the race
// in memory has changed), Esc returns. After a load the menu opens on Race > Continue with
// current race.
void Load_Race_Details();

// Writes the race to this instance's recovery file, when it has runners enough to be
// saved. Run after every completed entry screen; a failure is shown once in a run. True
// when the race is kept.
bool Keep_Last_Race();

// At start, after the program's reset has let go of any claim of a run before (a test's):
// removes the recovery files that nothing holds and whose race is saved.
void Start_Race_Files();

// The race has two runners or more and differs from the one last saved or loaded.
bool Race_Changed();

// Whether the race in memory may be thrown away for another: yes when it has not changed,
// else the user's answer to "This race has changed. Replace it?".
bool May_Replace_Race();

// Why a typed name cannot be saved under (empty when it can): nothing in it, a "/" in it,
// or a leading ".". Blanks at either end do not count.
[[nodiscard]] std::string Refused_Name_Reason(std::string_view name);

} // namespace app
