// The rating settings file, version 1: the numbers of the rating that the user set in
// Configure, as UTF-8 JSON. Every key is optional and a missing one keeps its default; the
// keys of a later version are ignored. Read in any order and spacing with every range
// checked; written in one fixed order, a row of the weights per line, so it diffs well and
// reads as the table it is.
//
// A refused file has one message naming it and its first problem:
// "rating.json: score_weights row 2, column 3: 120 is not 0..99".
#pragma once

#include <string>
#include <string_view>

#include "race/rating_settings.hpp"
#include "storage/safe_files.hpp"

namespace storage {

inline constexpr std::string_view Rating_Settings_Format = "furlonix-rating";
inline constexpr int Rating_Settings_Version = 1;
// The two keys whose values are lists; every other key is one of Number_Settings.
inline constexpr std::string_view Value_Bands_Key = "value_bands";
inline constexpr std::string_view Score_Weights_Key = "score_weights";

// The file's text for the settings, every key written.
std::string Rating_Settings_Text(const race::Rating_Settings& settings);

// Reads a settings file's text, as the file named name, into settings: the file's numbers
// over the defaults. On a refusal settings is unchanged.
File_Result Read_Rating_Settings_Text(const std::string& text, const std::string& name,
                                      race::Rating_Settings& settings);

// Reads the file at path into settings. No file there is no problem: settings become the
// defaults. On any other failure settings is unchanged.
File_Result Load_Rating_Settings(const std::string& path, race::Rating_Settings& settings);
// The same for a file named on purpose (--settings FILE): only the file in force may be
// absent, so no file there is refused.
File_Result Read_Rating_Settings_File(const std::string& path, race::Rating_Settings& settings);

// Writes the settings to path atomically, making the missing folders.
File_Result Save_Rating_Settings(const std::string& path, const race::Rating_Settings& settings);

} // namespace storage
