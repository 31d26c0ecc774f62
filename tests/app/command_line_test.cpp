// The program's own command line, read before anything else is touched: the monochrome m,
// the race file, help and version, "--", the commands' names and every usage error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.hpp"

namespace {

TEST(Command_Line, Mono_A_Race_File_Help_Version_And_Usage_Errors) {
    using app::Command;
    struct Case {
        std::vector<std::string> Arguments;
        Command What;
        bool Mono;
        std::string File, Problem;
    } cases[] = {
        {{}, Command::Run, false, "", ""},
        {{"m"}, Command::Run, true, "", ""},
        {{"M", "races/k.json"}, Command::Run, true, "races/k.json", ""},
        {{"k.json"}, Command::Run, false, "k.json", ""},
        {{"mono"}, Command::Run, false, "mono", ""},
        {{"k.json", "m"}, Command::Usage_Error, false, "", "more than one race file"},
        {{"--help"}, Command::Help, false, "", ""},
        {{"m", "--version"}, Command::Version, false, "", ""},
        {{"-x"}, Command::Usage_Error, false, "", "unknown option -x"},
        {{"m", "--colour"}, Command::Usage_Error, false, "", "unknown option --colour"},
        {{"-"}, Command::Usage_Error, false, "", "unknown option -"},
        {{"-h"}, Command::Help, false, "", ""},
        {{"k.json", "-h"}, Command::Help, false, "", ""},
        // help and version win over a problem before them, the first of them over the other
        {{"-x", "--help"}, Command::Help, false, "", ""},
        {{"a.json", "b.json", "--version"}, Command::Version, false, "", ""},
        {{"--version", "-h"}, Command::Version, false, "", ""},
        // the first problem is the one told
        {{"a.json", "b.json", "-x"}, Command::Usage_Error, false, "", "more than one race file"},
        // an option is written whole and takes no value
        {{"--vers"}, Command::Usage_Error, false, "", "unknown option --vers"},
        {{"--help=all"}, Command::Usage_Error, false, "", "unknown option --help=all"},
        // -- ends the options: what follows is a file, whatever it looks like
        {{"--", "m"}, Command::Run, false, "m", ""},
        {{"--", "rate"}, Command::Run, false, "rate", ""},
        {{"m", "--", "-h"}, Command::Run, true, "-h", ""},
        {{"--", "--version"}, Command::Run, false, "--version", ""},
        {{"--", "--"}, Command::Run, false, "--", ""},
        {{"--", "-"}, Command::Run, false, "-", ""},
        {{"-x", "--", "--help"}, Command::Usage_Error, false, "", "unknown option -x"},
        {{"--", "a.json", "b.json"}, Command::Usage_Error, false, "", "more than one race file"},
        // an echoed option is shown safely and cut
        {{"-\x1b[2J"}, Command::Usage_Error, false, "", "unknown option -\\x1b[2J"},
        {{"--" + std::string(60, 'x')},
         Command::Usage_Error,
         false,
         "",
         "unknown option --" + std::string(37, 'x') + "\u2026"},
        // a command's options are its own, --help among them; only the first word names one
        {{"rate", "--help"}, Command::Rate, false, "", ""},
        {{"backtest", "-x"}, Command::Backtest, false, "", ""},
        {{"import"}, Command::Import, false, "", ""},
        {{"card", "--to"}, Command::Card, false, "", ""},
        {{"book", "--", "m"}, Command::Book, false, "", ""},
        {{"m", "rate"}, Command::Run, true, "rate", ""},
        {{"k.json", "book"}, Command::Usage_Error, false, "", "more than one race file"},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& a : c.Arguments) trace += a + " ";
        SCOPED_TRACE(trace);
        const app::Command_Line line = app::Read_Command_Line(c.Arguments);
        EXPECT_EQ(line.What, c.What);
        EXPECT_EQ(line.Mono, c.Mono);
        EXPECT_EQ(line.Race_File, c.File);
        EXPECT_EQ(line.Problem, c.Problem);
    }
}

} // namespace
