// What every command line command shares in talking to its user: its output and messages,
// support's (support/command_output.hpp, which the manual's --help uses too), and the
// usage error's form.
#pragma once

#include <cstdio>
#include <string_view>

#include "support/command_output.hpp"

namespace app {

using support::Command_Output;
using support::Exit_Write_Failed;
using support::Say;
using support::Show_Text;

inline constexpr int Exit_Usage = 64; // as sysexits.h names EX_USAGE

// The usage error: what is wrong, the one line of usage, and where the whole help is:
//     furlonix rate: unknown option --cvs
//     Usage: furlonix rate [--csv|--json] [--settings FILE] PATH...
//     Try 'furlonix rate --help' for more information.
// Returns Exit_Usage.
int Usage_Error(std::FILE* err, std::string_view who, std::string_view problem,
                std::string_view usage_line);

} // namespace app
