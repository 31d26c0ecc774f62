// Entry point of furlonix: the command line is read, and a race file given on it loaded,
// before the terminal is touched, so that --help, a usage error or a refused file print
// on a sane terminal. Then the terminal console is installed and the program runs until
// its exit sequence ends it.
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/main_loop.hpp"
#include "app/program.hpp"
#include "commands/backtest_command.hpp"
#include "commands/book_command.hpp"
#include "commands/card_command.hpp"
#include "commands/command_output.hpp"
#include "commands/fit_command.hpp"
#include "commands/import_command.hpp"
#include "commands/rate_command.hpp"
#include "platform/console.hpp"
#include "platform/terminal_console.hpp"
#include "storage/race_file.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const app::Command_Line line = app::Read_Command_Line(arguments);
    // What follows a command's name is the command's.
    const std::span<const std::string> words =
        arguments.empty() ? std::span<const std::string>() : std::span(arguments).subspan(1);
    switch (line.What) {
    case app::Command::Help:
        return commands::Show_Text(stdout, stderr, "furlonix", app::Usage_Text);
    case app::Command::Version:
        return commands::Show_Text(stdout, stderr, "furlonix", "furlonix 5.0\n");
    case app::Command::Usage_Error:
        return commands::Usage_Error(stderr, "furlonix", line.Problem, app::Usage_Line);
    case app::Command::Rate: // a plain filter: it never opens the terminal
        return commands::Rate_Command(words, stdout, stderr);
    case app::Command::Backtest:
        return commands::Backtest_Command(words, stdout, stderr);
    case app::Command::Fit:
        return commands::Fit_Command(words, stdout, stderr);
    case app::Command::Import:
        return commands::Import_Command(words, stdout, stderr);
    case app::Command::Card:
        return commands::Card_Command(words, stdout, stderr);
    case app::Command::Book:
        return commands::Book_Command(words, stdout, stderr);
    case app::Command::Run:
        break;
    }
    if (!line.Race_File.empty()) {
        race::Race_Record opening{};
        const storage::File_Result loaded = storage::Load_Race_File(line.Race_File, opening);
        if (!loaded.Ok()) {
            commands::Say(stderr, "furlonix", loaded.Error);
            return commands::Exit_Refused_File;
        }
        app::Program.Race_Files.Opening_Race = opening;
        app::Program.Race_Files.Opening_Path = line.Race_File;
    }
    auto console = platform::Open_Terminal_Console(argc, argv);
    platform::Install(*console);
    app::Run_Program();
}
