// The one reader of a command line's words, for the program and every command: the options
// come from a table, each written whole ("--set" is not "--settings"), a value as the next
// word or after "="; "--" ends the options. It only says what it found, in order: what an
// option or operand means, and every rule beyond these, stays with the command.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// One option a command takes; two entries of one Key are two spellings ("-h", "--help").
struct Known_Option {
    std::string_view Name;            // as written: "--settings", "-h"
    int Key = 0;                      // what the command tells its options apart by
    std::string_view Value_Name = {}; // the value's name ("FILE"); empty for a plain flag
    bool Repeats = false;             // may be given again, each value kept (else once only)
};

// "-" alone: an operand (standard input, a file of that name) or, for a command that
// takes no such thing, an unknown option.
enum class Lone_Dash { Operand, Refused };

struct Command_Word {
    enum class Kind { Option, Operand, Problem };
    Kind What = Kind::Operand;
    int Key = 0;      // an option's Key
    std::string Text; // an option's value, the operand, or what is wrong
    bool operator==(const Command_Word&) const = default;
};

// The words read, in their order. Each problem is a word where it stands, its outside
// text already shown safe (Shown_Token): "unknown option --cvs" (a flag given a value,
// "--csv=1", included), "--settings needs a FILE", "more than one --to FOLDER" for an option
// of one value given again. Reading goes on past a problem, so that a caller may let a
// later --help win; a command that stops at the first one simply returns there.
std::vector<Command_Word> Read_Options(std::span<const Known_Option> options,
                                       std::span<const std::string> words, Lone_Dash lone_dash);

} // namespace support
