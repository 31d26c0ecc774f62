// The whole program on the virtual console: a test queues keys and checkpoints, runs the
// program, and gets back how it ended (an exit code, or the script running out while the
// program waited for a key). A scenario reads like a conversation:
//   console.Key(keys::Key_Esc);
//   console.Then([](auto& c) { EXPECT_EQ(c.Text(27, 13, 27), "Do you really want to quit?");
//   c.Type("y"); }); EXPECT_EQ(Run(), 0);
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_loop.hpp"
#include "app/program.hpp"
#include "keys/key_codes.hpp"
#include "platform/virtual_console.hpp"
#include "race/race_record.hpp"
#include "screen/screen.hpp"
#include "tests/common/temporary_folder.hpp"

namespace app_test {

using platform::Virtual_Console;

inline constexpr int Script_Ran_Out = -1;

// Texts of the screen as UTF-8, for comparing rows.
inline const std::string Dot = "·"; // the field engine's pad character

inline std::string Repeat(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

inline std::string Dots(int n) {
    return Repeat(Dot, n);
}
inline std::string Spaces(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// A row's text without the blanks around it.
inline std::string Trimmed(std::string row) {
    row.erase(0, row.find_first_not_of(' '));
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// A race of two runners without form, as the result window and Analysis take it.
inline void Two_Runner_Race(race::Race_Record& race) {
    race.Details.Meeting = "Chester";
    race.Details.Race_Time = "2.30";
    race.Details.Going = 3;
    race.Details.Field_Size = 2;
    race.Runner_Names[1] = "First Horse";
    race.Runner_Names[2] = "Second Horse";
}

// Analysis is highlighted on the bar when its 'n' stands in the select colours, 14 on 4.
inline bool Analysis_Highlighted(const Virtual_Console& c) {
    return c.Attr(17, 2) == 0x4E;
}

class Program_Test : public ::testing::Test {
protected:
    explicit Program_Test(std::vector<std::string> parameters = {})
        : console(std::move(parameters)) {}

    void SetUp() override {
        file_test::Use_File_Places_In(files);
        platform::Install(console);
        console.Set_Clock({1998, 3, 3, 2, 13, 7, 45, 0}); // Tuesday March 3, 1998, 1:07:45 p.m.
    }

    // A clean console, installed, for the next case of a table.
    void Fresh(std::vector<std::string> parameters = {}) {
        console = Virtual_Console{std::move(parameters)};
        SetUp();
    }

    // Runs the program from start-up; the exit code, or Script_Ran_Out. A checkpoint that
    // never ran or a key never read fails the test: the screen it was written for never came.
    int Run() {
        int ending = Script_Ran_Out;
        try {
            app::Run_Program();
        } catch (const platform::Exit_Called& exit) {
            exit_message = exit.Message;
            ending = exit.Code;
        } catch (const platform::Script_Ended&) {
        }
        EXPECT_EQ(console.Checkpoints_Left(), 0u) << "scripted checkpoints never ran";
        EXPECT_FALSE(console.Input_Left()) << "scripted input was never read";
        return ending;
    }

    // The text of a row between two columns, as UTF-8.
    std::string Row(int row, int from = 1, int to = 80) const {
        return console.Text(from, row, to - from + 1);
    }

    // Leaves the program through the quit question once the script so far has run.
    void Then_Quit() {
        console.Key(keys::Key_Esc);
        console.Type("y");
    }

    file_test::Temporary_Folder files; // the races folder and the recovery file's

    // Where the program keeps its rating settings, under XDG_CONFIG_HOME.
    std::string Config_Home() const { return files / "config"; }
    std::string Settings_File() const { return Config_Home() + "/furlonix/rating.json"; }
    Virtual_Console console;
    std::string exit_message;
};

} // namespace app_test
