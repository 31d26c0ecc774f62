// The choice of output and the usage error, over support's Say.
#include "commands/command_output.hpp"

#include <string>

#include "support/shown_text.hpp"

namespace commands {

// Words the usage problems commands share and prints them. The text builders return a problem that
// Usage_Error writes, followed by the usage line and help hint. Choose_Output reads Table as
// nothing chosen yet, so --csv twice passes and --csv with --json is refused.
std::string Choose_Output(Output& format, Output chosen) {
    if (format != Output::Table && format != chosen) return "choose one of --csv and --json";
    format = chosen;
    return "";
}

std::string Unknown_Encoding(std::string_view name) {
    return "unknown encoding " + support::Shown_Token(name) + " (iconv -l lists those it knows)";
}

std::string Not_A_Date(std::string_view option, std::string_view text) {
    return std::string(option) + " \"" + support::Shown_Token(text) +
           "\" is not a date (YYYY-MM-DD, a real day)";
}

int Usage_Error(std::FILE* err, std::string_view who, std::string_view problem,
                std::string_view usage_line) {
    Say(err, who, problem);
    // Joined first, so usage line and hint go out in one write.
    std::string rest;
    rest.append(usage_line)
        .append("\nTry '")
        .append(who)
        .append(" --help' for more information.\n");
    std::fwrite(rest.data(), 1, rest.size(), err);
    std::fflush(err);
    return Exit_Usage;
}

} // namespace commands
