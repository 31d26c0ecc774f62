// Test fixture for the terminal tests (not part of the program): the terminal console with a
// backdrop of ▓, one shadowed window, and every key code Read_Key returns shown on rows 3..6
// after "Log:" ("e" marks an extended or mouse code). Esc leaves. Ctrl-R runs manual.exe by
// its plain name (so along PATH) and shows what Run_Program returned. A first parameter
// "exit=N" leaves through the console's Exit with code N and a message instead of
// returning from main.
#include <cstdlib>
#include <string>

#include "keys/keys.hpp"
#include "platform/console.hpp"
#include "platform/terminal_console.hpp"
#include "screen/screen.hpp"
#include "screen/start_screen.hpp"
#include "screen/windows.hpp"

namespace {

constexpr int First_Log_Row = 3;
constexpr int Log_Rows = 4;
constexpr std::uint8_t Ctrl_R = 18;

// The latest entries, whole, over the log rows.
void Show_Log(const std::string& log) {
    constexpr std::size_t Room = 80 * Log_Rows - 4;
    std::string tail = log;
    if (tail.size() > Room) {
        tail.erase(0, tail.size() - Room);
        tail.erase(0, tail.find(' '));
    }
    std::string shown = "Log:" + tail;
    shown.resize(80 * Log_Rows, ' ');
    for (int row = 0; row < Log_Rows; ++row) {
        screen::Write_At(1, First_Log_Row + row, 15, 0,
                         shown.substr(static_cast<std::size_t>(row) * 80, 80));
    }
}

} // namespace

int main(int argc, char** argv) {
    auto console = platform::Open_Terminal_Console(argc, argv);
    platform::Install(*console);
    screen::Start_Screen();

    const bool colour = screen::State.Colour_Screen;
    const int text_fg =
        colour ? 15 : 0; // white on grey, or black on grey: reverse on a mono screen
    screen::Fill_Area(1, 1, 80, 25, colour ? 1 : 15, 0, 178);
    screen::Write_At(1, 1, 15, 0, " Key echo fixture - Esc leaves ");
    std::string log;
    Show_Log(log);
    screen::Open_Window(21, 12, 61, 14, text_fg, 7, 9);
    screen::Write_At(23, 13, text_fg, 7, "Ready");
    screen::Set_Cursor_Position(29, 13);
    screen::Normal_Cursor();

    for (;;) {
        const keys::Key key = keys::Read_Key();
        const bool extended = key.Extended;
        if (key == keys::Key_Esc) break;
        std::string shown = "Key " + std::to_string(key.Code) + (extended ? " extended" : "");
        if (key == keys::Key{Ctrl_R}) {
            shown = "Run: " + std::to_string(platform::Con().Run_Program("manual.exe", ""));
        }
        shown.resize(37, ' ');
        screen::Write_At(23, 13, text_fg, 7, shown);
        log += " " + std::to_string(key.Code) + (extended ? "e" : "");
        Show_Log(log);
    }
    screen::Close_Window();

    const auto& parameters = platform::Con().Parameters();
    if (!parameters.empty() && parameters[0].starts_with("exit=")) {
        const int code = std::atoi(parameters[0].c_str() + 5);
        platform::Con().Exit(code, "fixture: ended with exit code " + std::to_string(code));
    }
    return 0;
}
