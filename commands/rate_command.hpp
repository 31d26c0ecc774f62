// furlonix rate: rates race files from the command line, for a person (a table), for a
// spreadsheet (--csv) or for another program (--json, one race per line). It rates one
// file at a time, so a season of races costs no more memory than one race, and it never
// touches the terminal: its output may be a pipe or a file.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace commands {

inline constexpr int Rate_All_Rated = 0;
inline constexpr int Rate_Some_Refused = 1; // each refused file named on stderr

// words: what follows "rate" on the command line. Writes the ratings to out and every
// refusal and usage message to err; returns the exit code.
int Rate_Command(std::span<const std::string> words, std::FILE* out, std::FILE* err);

} // namespace commands
