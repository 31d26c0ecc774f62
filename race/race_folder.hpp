// The race files of a folder: every *.json in it that is a file and not hidden (a name that
// starts with "." is a save's temporary file or not ours). The Load window lists them
// newest first; furlonix rate goes through them by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "race/safe_files.hpp"

namespace race {

struct Race_File_Entry {
    std::string Path; // folder/name
    std::string Name; // the file's name, NAME.json
    std::int64_t Modified = 0; // nanoseconds since the epoch
};

enum class File_Order { Newest_First, By_Name };

// The folder's race files in the order asked (newest first: ties by name). A folder that
// does not exist has none; any other failure to read it is in result.
std::vector<Race_File_Entry> List_Race_Files(const std::string& folder, File_Order order,
                                             File_Result& result);

} // namespace race
