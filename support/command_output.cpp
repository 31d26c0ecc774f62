// The output and messages. stdio buffers, so a full disk is often first seen at the flush:
// both the writes and the flush are checked, and the first errno is the reason.
#include "support/command_output.hpp"

#include <cerrno>
#include <cstring>
#include <string>

namespace support {

void Command_Output::Write(std::string_view text) {
    if (Error_ != 0 || text.empty()) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), Out_) != text.size()) Error_ = errno ? errno : EIO;
}

bool Command_Output::Finish(std::FILE* err, std::string_view who) {
    errno = 0;
    if (Error_ == 0 && std::fflush(Out_) != 0) Error_ = errno ? errno : EIO;
    if (Error_ == 0 && std::ferror(Out_)) Error_ = EIO;
    if (Error_ == 0) return true;
    Say(err, who, std::string("cannot write the output: ") + std::strerror(Error_));
    return false;
}

void Say(std::FILE* err, std::string_view who, std::string_view message) {
    std::string line;
    line.reserve(who.size() + message.size() + 3);
    line.append(who).append(": ").append(message).append("\n");
    std::fwrite(line.data(), 1, line.size(), err);
    std::fflush(err);
}

int Show_Text(std::FILE* out, std::FILE* err, std::string_view who, std::string_view text) {
    Command_Output output(out);
    output.Write(text);
    return output.Finish(err, who) ? 0 : Exit_Write_Failed;
}

} // namespace support
