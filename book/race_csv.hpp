// Results and racecards as CSV, the form racing sites and spreadsheets export: one row per
// runner under a header row naming the columns, matched without regard to case, blanks,
// "-" or "_", in any order, unknown columns ignored. The bytes go through csv_input (UTF-8
// checked, or converted from a named encoding) and csv_records (RFC 4180) as they come,
// so a file is read in bounded memory: a column that is read holds at most
// Max_Field_Bytes, one that is not is never kept.
//
// Every rule of the format is checked, and every problem of a file is told, each naming
// the file, the row (a record; the header is row 1) and the column:
// `results.csv: row 17, going: "goodish" is not a going`. A file with any problem is
// refused whole, unless the races without one are asked for (Skip_Bad).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/csv_input.hpp" // Encoding_Known, for a command's --encoding
#include "book/form_book.hpp"

namespace book {

enum class Csv_Kind {
    Results, // a finish column is needed; a racecard is refused, naming card
    Racecard // finish and sp, where the file has them, are ignored
};

// The longest field of a column that is read: past it a file is no results file (a
// quote left open takes the rest of the file into one field), and reading stops.
inline constexpr std::size_t Max_Field_Bytes = 1000;
// The problems told of one file; the rest are counted.
inline constexpr std::size_t Max_Shown_Problems = 50;
// The file at path as messages name it: "-" is standard input.
inline constexpr std::string_view Standard_Input_Name = "standard input";
inline std::string Csv_File_Name(const std::string& path) {
    return path == "-" ? std::string(Standard_Input_Name) : path;
}

struct Csv_Options {
    Csv_Kind Kind = Csv_Kind::Results;
    // The races without a problem are kept and those with one left out, unless a problem
    // is the whole file's (a row that belongs to no race, a file read only in part).
    bool Skip_Bad = false;
    // The file's encoding as iconv names it (Encoding_Known); empty: UTF-8.
    std::string Encoding{};
};

struct Csv_Reading {
    // One per date, course and time, in the order of their first rows, each with its
    // runners in racecard-number order (non-runners dropped); none when Refused.
    std::vector<Book_Race> Races;
    // Each problem as a line naming the file, in row order: the first Max_Shown_Problems,
    // then "NAME: ... and N more". With Skip_Bad a race's problems name it as left out.
    std::vector<std::string> Messages;
    bool Refused = false;     // nothing of the file is to be used
    std::size_t Left_Out = 0; // races left out (Skip_Bad)
};

// A file's bytes read as they come. Feed returns false once the rest cannot change what
// Finish says (the reading stopped at a problem).
class Race_Csv_Reader {
public:
    // name: the file as messages name it (shown safe here).
    Race_Csv_Reader(const std::string& name, const Csv_Options& options);
    ~Race_Csv_Reader();
    Race_Csv_Reader(const Race_Csv_Reader&) = delete;
    Race_Csv_Reader& operator=(const Race_Csv_Reader&) = delete;

    [[nodiscard]] bool Feed(std::string_view bytes);
    // The file could not be read on (the system's reason): a problem of the whole file.
    void Read_Failed(const std::string& reason);
    Csv_Reading Finish();

private:
    class Rows;
    std::unique_ptr<Rows> Rows_;
};

// A file's whole text.
Csv_Reading Read_Race_Csv(std::string_view text, const std::string& name,
                          const Csv_Options& options);
// The file at path, or standard input for "-", read in blocks.
Csv_Reading Load_Race_Csv(const std::string& path, const Csv_Options& options);

// A starting price as decimal odds: "4.5", "7/2" or "7-2" (4.5), "evens" or "evs" (2),
// each with a favourite mark after it ("7/2F", "3/1JF", "2CF") ignored. Nothing when the
// text is none of them or the odds are no starting price (Is_Starting_Price).
std::optional<double> Starting_Price_From_Text(std::string_view text);

} // namespace book
