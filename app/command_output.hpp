// What every command line command shares in talking to its user: its output, written so
// that a failed write (a full disk, >/dev/full) is noticed and ends the command with 1 and
// the system's reason instead of 0; its messages on stderr; and the usage error's form.
//
// A message is our words with every outside piece in it (a file name, a token of a file,
// an argument) already passed through support::Shown_Text or Shown_Token; Say writes it as
// it stands, so nothing is escaped twice.
#pragma once

#include <cstdio>
#include <string_view>

namespace app {

inline constexpr int Exit_Write_Failed = 1;
inline constexpr int Exit_Usage = 64; // as sysexits.h names EX_USAGE

// A command's output stream. Writes after a failed one are dropped; Finish tells.
class Command_Output {
public:
    explicit Command_Output(std::FILE* out) : Out(out) {}
    void Write(std::string_view text);
    bool Failed() const { return Error != 0; } // no use writing more
    // Flushes the stream. True when everything reached it; otherwise says why on err
    // ("furlonix rate: cannot write the output: No space left on device").
    bool Finish(std::FILE* err, std::string_view who);

private:
    std::FILE* Out;
    int Error = 0; // the errno of the first failed write
};

// "who: message" and a line break on err.
void Say(std::FILE* err, std::string_view who, std::string_view message);

// The usage error: what is wrong, the one line of usage, and where the whole help is:
//     furlonix rate: unknown option --cvs
//     Usage: furlonix rate [--csv|--json] [--settings FILE] PATH...
//     Try 'furlonix rate --help' for more information.
// Returns Exit_Usage.
int Usage_Error(std::FILE* err, std::string_view who, std::string_view problem,
                std::string_view usage_line);

// --help or --version: the text on out, 0 when it was written, else Exit_Write_Failed.
int Show_Text(std::FILE* out, std::FILE* err, std::string_view who, std::string_view text);

} // namespace app
