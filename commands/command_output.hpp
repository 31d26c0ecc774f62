// What every command shares in talking to its user: its output and messages, support's
// (support/command_output.hpp, which the manual's --help uses too), the usage error's form
// and the exit codes the commands have in common.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "support/command_output.hpp"

namespace commands {

using support::Command_Output;
using support::Exit_Write_Failed;
using support::Say;
using support::Show_Text;

// What a command with --csv and --json beside its table prints.
enum class Output { Table, Csv, Json };

// --csv or --json met in the words: "" once it is in format, or what is wrong when the
// other one came before it (the same one again changes nothing).
std::string Choose_Output(Output& format, Output chosen);

inline constexpr int Exit_Refused_File = 1; // some file refused, each named on stderr
inline constexpr int Exit_Usage = 64;       // as sysexits.h names EX_USAGE

// The usage error: what is wrong, the usage line, and where the whole help is:
//     furlonix rate: unknown option --cvs
//     Usage: furlonix rate [--csv|--json] [--settings FILE] PATH...
//     Try 'furlonix rate --help' for more information.
// Returns Exit_Usage.
int Usage_Error(std::FILE* err, std::string_view who, std::string_view problem,
                std::string_view usage_line);

// The usage problem of an --encoding NAME that iconv does not know.
std::string Unknown_Encoding(std::string_view name);

// The usage problem of a date option (--from DATE and the like) that is no real day.
std::string Not_A_Date(std::string_view option, std::string_view text);

} // namespace commands
