// What a command line program shares in writing its output: a write that fails (a full
// disk, >/dev/full) is noticed and ends the program with 1 and the system's reason instead
// of 0; its messages go to stderr as "who: message".
//
// A message is our words with every outside piece in it (a file name, a token of a file,
// an argument) already passed through Shown_Text or Shown_Token; Say writes it as it
// stands, so nothing is escaped twice.
#pragma once

#include <cstdio>
#include <string_view>

namespace support {

inline constexpr int Exit_Write_Failed = 1;

// A program's output stream. Writes after a failed one are dropped; Finish tells.
class Command_Output {
public:
    explicit Command_Output(std::FILE* out) : Out_(out) {}
    void Write(std::string_view text);
    bool Failed() const { return Error_ != 0; } // no use writing more
    // Flushes the stream. True when everything reached it; otherwise says why on err
    // ("furlonix rate: cannot write the output: No space left on device").
    [[nodiscard]] bool Finish(std::FILE* err, std::string_view who);

private:
    std::FILE* Out_;
    int Error_ = 0; // the errno of the first failed write
};

// "who: message" and a line break on err.
void Say(std::FILE* err, std::string_view who, std::string_view message);

// --help or --version: the text on out, 0 when it was written, else Exit_Write_Failed.
[[nodiscard]] int Show_Text(std::FILE* out, std::FILE* err, std::string_view who,
                            std::string_view text);

} // namespace support
