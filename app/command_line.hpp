// The program's command line, read before anything else is touched:
//     furlonix [m|M] [--] [RACE_FILE]    furlonix rate ...    furlonix -h|--help | --version
// A pure reading of the arguments; main acts on it.
#pragma once

#include <span>
#include <string>

namespace app {

enum class Command { Run, Rate, Backtest, Fit, Import, Card, Book, Help, Version, Usage_Error };

struct Command_Line {
    Command What = Command::Run;
    bool Mono = false;     // m or M first: the monochrome scheme
    std::string Race_File; // the race to start with; empty for none
    std::string Problem;   // what is wrong, for a usage error
};

// The arguments after the program's name. rate, backtest, fit, import, card or book first is
// that command, whose own options are its own (commands/). Otherwise the options are read
// as every command reads them (support/option_reader.hpp): -h or --help and --version win
// wherever they stand before "--", over any problem; any other word that starts with "-"
// before it is an unknown option; after it, every word is a file name (m and rate too).
// More than one race file is a usage error too.
Command_Line Read_Command_Line(std::span<const std::string> arguments);

// The whole help, as --help prints it, and the one line a usage error shows.
extern const char* const Usage_Text;
extern const char* const Usage_Line;

} // namespace app
