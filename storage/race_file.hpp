// The race file, version 2: one race as UTF-8 JSON, the race header and each runner's
// name, racecard number and form. Version 1 files (no date, distance, value or numbers)
// are still read. Written pretty-printed (two-space indents, the keys in one fixed order) so
// that a file diffs well; read in any key order and spacing, with every rule of the format
// checked. Texts are CP437 in the race record and UTF-8 in the file.
//
// A refused file changes nothing and has one message naming the file and the first problem
// by its place: "races/kempton.json: runner 3, past race 2: going 9 is not 0..6".
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

#include "race/race_record.hpp"
#include "storage/safe_files.hpp"

namespace storage {

inline constexpr std::string_view Race_File_Format = "furlonix-race";
inline constexpr int Race_File_Version = 2; // the one written
inline constexpr int Oldest_Race_File_Version = 1;
inline constexpr int Min_Saved_Runners = 2; // fewer are nothing to rate, so never saved

// The file's text for the race (Field_Size must be 2..40). A Y/N text is true for Y or y,
// false for N or n, null when empty; so the case of the letter is not kept.
std::string Race_File_Text(const race::Race_Record& race);

// Reads a race file's text into race, as the file named name. On success race holds
// exactly the file's race: the header, runners 1..Field_Size with their names, numbers
// and forms, the other slots, the ratings and the sorted names as at start-up, and each
// runner's pick-list text its name and six blanks. On a refusal race is unchanged. A text
// with Read_Padding bytes of spare capacity (as Read_Whole_File leaves it) is parsed in
// place. One parser serves every call; it keeps only what the largest file has used.
File_Result Read_Race_Text(const std::string& text, const std::string& name,
                           race::Race_Record& race);

// Reads the file at path, then its text as above. A recovery file is read with its links
// not followed.
File_Result Load_Race_File(const std::string& path, race::Race_Record& race,
                           Links links = Links::Followed);

// Writes the race to path atomically (Write_File_Atomically), making missing folders with
// folder_mode. A race with fewer than two runners is refused, and nothing is written.
File_Result Save_Race_File(const std::string& path, const race::Race_Record& race,
                           mode_t folder_mode, Links links = Links::Followed);

} // namespace storage
