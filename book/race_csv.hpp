// Results and racecards as CSV, the form racing sites and spreadsheets export: one row per
// runner under a header row naming the columns. Read with libcsv (RFC 4180 quoting, a
// quoted field may hold a line end), after a byte-order mark; the header's names matched
// without regard to case, blanks, "-" or "_", in any order, unknown columns ignored.
//
// Every rule of the format is checked, and a file with any bad row or race is refused
// whole with one message naming the file, the row (a record; the header is row 1) and the
// column: `results.csv: row 17, going: "goodish" is not a going`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "book/form_book.hpp"
#include "storage/safe_files.hpp"

namespace book {

enum class Csv_Kind {
    Results, // a finish column is needed; a racecard is refused, naming card
    Racecard // finish and sp, where the file has them, are ignored
};

// Reads the text of a results file or a racecard, named name in messages, into races:
// one per date, course and time, in the order of their first rows, each with its runners
// in racecard-number order (non-runners dropped). On a refusal races is empty.
storage::File_Result Read_Race_Csv(std::string_view text, const std::string& name, Csv_Kind kind,
                                   std::vector<Book_Race>& races);

// The same from the file at path, read in blocks (a season's results need not fit a
// race file's limit).
storage::File_Result Load_Race_Csv(const std::string& path, Csv_Kind kind,
                                   std::vector<Book_Race>& races);

// A starting price as decimal odds: "4.5", "7/2" or "7-2" (4.5), "evens" or "evs" (2),
// each with a favourite mark after it ("7/2F", "3/1JF", "2CF") ignored. Nothing when the
// text is none of them or the odds are no starting price (Is_Starting_Price).
std::optional<double> Starting_Price_From_Text(std::string_view text);

} // namespace book
