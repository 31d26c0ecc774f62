// The program's command line, read before anything else is touched:
//     furlonix [m|M] [RACE_FILE]      furlonix rate ...      furlonix --help | --version
// A pure reading of the arguments; main acts on it.
#pragma once

#include <span>
#include <string>

namespace app {

enum class Command { Run, Rate, Backtest, Help, Version, Usage_Error };

struct Command_Line {
    Command What = Command::Run;
    bool Mono = false;     // m or M first: the monochrome scheme
    std::string Race_File; // the race to start with; empty for none
    std::string Problem;   // what is wrong, for a usage error
};

// The arguments after the program's name. rate or backtest first is that command, whose own
// options are its own (rate_command.hpp, backtest_command.hpp). Otherwise anything that starts with "-" and is not
// --help or --version is an unknown option; more than one race file is a usage error too.
Command_Line Read_Command_Line(std::span<const std::string> arguments);

// The usage and the exit codes, as --help prints them.
extern const char* const Usage_Text;

// Exit codes besides 0 and the set-up errors' 10 and 12.
inline constexpr int Exit_Refused_File = 1;
inline constexpr int Exit_Usage = 64; // as sysexits.h names EX_USAGE

} // namespace app
