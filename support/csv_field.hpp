// A field of a CSV row as RFC 4180 writes it, for every command's --csv output: the one
// rule of when a field is quoted, so that a file name, a course and a settings file's
// name read back the same in any spreadsheet.
#pragma once

#include <string>
#include <string_view>

namespace support {

// Whether the field must be quoted: it holds a comma, a quote or a line break, or any
// other control character (a file name may), which stays as it is: CSV is data, for a
// program to read exactly.
bool Csv_Needs_Quotes(std::string_view field);

// Appends the field, quoted with its quotes doubled where it needs it.
void Append_Csv_Field(std::string& out, std::string_view field);

} // namespace support
