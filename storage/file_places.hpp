// Where the program's files live: the races folder, the recovery files of the last race, the
// rating settings, the form book and the form model, each from the environment as the XDG
// base directory rules and our own overrides say. Pure functions of the variables they are
// given; nothing is made here (Write_File_Atomically makes a missing folder on the first
// write).
#pragma once

#include <string>
#include <sys/types.h>

namespace storage {

// Looks a variable up: its value, or nullptr when it is not set. The default is getenv.
using Environment_Lookup = const char* (*)(const char* name);
const char* Process_Environment(const char* name);

// FURLONIX_RACES when set (the folder itself, relative or not); else
// $XDG_DATA_HOME/furlonix/races; else ~/.local/share/furlonix/races.
std::string Races_Folder(Environment_Lookup lookup = Process_Environment);

// $XDG_STATE_HOME/furlonix, else ~/.local/state/furlonix: the recovery files of the last
// race (storage/recovery_files) and their locks.
std::string State_Folder(Environment_Lookup lookup = Process_Environment);

// FURLONIX_RATING when set (the file itself); else $XDG_CONFIG_HOME/furlonix/rating.json;
// else ~/.config/furlonix/rating.json.
std::string Rating_Settings_File(Environment_Lookup lookup = Process_Environment);

// FURLONIX_FORMBOOK when set (the file itself); else
// $XDG_DATA_HOME/furlonix/formbook.sqlite; else ~/.local/share/furlonix/formbook.sqlite.
std::string Form_Book_File(Environment_Lookup lookup = Process_Environment);

// FURLONIX_MODEL when set (the file itself); else $XDG_CONFIG_HOME/furlonix/model.json;
// else ~/.config/furlonix/model.json: the form model in force, and where fit --store
// writes one by default.
std::string Form_Model_File(Environment_Lookup lookup = Process_Environment);

// The modes of the folders made on a first write: the state folder is private, since the
// last race is kept there without the user asking; the others are ordinary.
inline constexpr mode_t State_Folder_Mode = 0700;
inline constexpr mode_t Folder_Mode = 0755;

} // namespace storage
