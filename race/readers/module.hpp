// The file readers' module: the shipped program opens it at the first race or settings
// file it reads, so that a session that reads none never loads the JSON parser. Its one
// exported symbol is a Table, which the program uses only when the module was built from
// the same sources (the same Stamp).
#pragma once

#include <cstddef>
#include <string>

#include "race/race_record.hpp"
#include "race/rating_settings.hpp"
#include "race/safe_files.hpp"

namespace race::readers {

inline constexpr const char* Module_File = "furlonix-readers.so";
inline constexpr const char* Table_Symbol = "furlonix_readers";

// What the two sides must agree on: the interface's number, raised with any change of the
// Table, and the sizes of what crosses it, which change with any change of its layout.
struct Stamp {
    int Interface = 1;
    std::size_t Race = sizeof(Race_Record);
    std::size_t Settings = sizeof(Rating_Settings);
    std::size_t Result = sizeof(File_Result);
    std::size_t Text = sizeof(std::string);
    bool operator==(const Stamp&) const = default;
};

struct Table {
    Stamp Built;
    File_Result (*Read_Race_Text)(const std::string& text, const std::string& name,
                                  Race_Record& race);
    File_Result (*Read_Rating_Settings_Text)(const std::string& text, const std::string& name,
                                             Rating_Settings& settings);
};

} // namespace race::readers
