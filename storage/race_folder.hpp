// The race files of a folder: every *.json in it that is not hidden (a name that starts
// with "." is a save's temporary file or not ours). The Load window lists them newest
// first; furlonix rate goes through them by name. The name a race is offered to be saved
// under is the folder's rule too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "race/race_record.hpp"
#include "storage/safe_files.hpp"

namespace storage {

struct Race_File_Entry {
    std::string Path;          // folder/name
    std::string Name;          // the file's name, NAME.json
    std::int64_t Modified = 0; // nanoseconds since the epoch
};

// Whether a name in a folder is a race file's.
bool Is_Race_File_Name(std::string_view name);

// The path of name in folder: one "/" between them, none added after a folder that ends
// with one.
std::string Path_In_Folder(std::string_view folder, std::string_view name);

// The longest name Offered_File_Name gives, as many as the Save window's field holds.
inline constexpr std::size_t Offered_Name_Length = 30;

// The file name offered for the race: the meeting and the time, each letter and digit kept,
// anything else a "-" (one between words, none at the ends); "race" when nothing is left.
std::string Offered_File_Name(const race::Race_Details& details);

// The folder's race files that are files, newest first (ties by name). A folder that
// does not exist has none; any other failure to read it is in result.
std::vector<Race_File_Entry> List_Race_Files(const std::string& folder, File_Result& result);

// The names of the folder's race files in natural order (strverscmp: race2 before race10),
// for going through a season of them: one block of names, each ended by a zero byte, in
// blocks of their exact size, so that they cost little more than their bytes. Nothing is
// looked up but the listing itself.
struct Race_File_Names {
    std::string Names;
    std::vector<std::uint32_t> Starts; // where each name begins, in natural order
    std::size_t size() const { return Starts.size(); }
    std::string_view operator[](std::size_t i) const { return Names.c_str() + Starts[i]; }
};
Race_File_Names List_Race_File_Names(const std::string& folder, File_Result& result);

} // namespace storage
