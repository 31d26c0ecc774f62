// Benchmark program: the terminal console idling the way the program does in its menu,
// waiting in Read_Key with an idle hook that keeps a clock on screen. idle_cost.py runs it
// in a pseudo-terminal and measures what the waiting costs. Esc leaves.
#include <string>

#include "keys/keys.hpp"
#include "platform/console.hpp"
#include "platform/terminal_console.hpp"
#include "screen/screen.hpp"
#include "screen/start_screen.hpp"
#include "screen/windows.hpp"
#include "support/clock_text.hpp"

int main(int argc, char** argv) {
    auto console = platform::Open_Terminal_Console(argc, argv);
    platform::Install(*console);
    screen::Start_Screen();

    screen::Filled_Box(1, 1, 80, 25, 15, 7, 1);
    screen::Fill_Area(3, 4, 78, 24, 1, 0, 178);
    screen::Hide_Cursor();
    keys::Set_Idle_Hook([] {
        screen::Write_Centred(62, 78, 2, 4, 7,
                              " " + support::Time_Text(platform::Con().Now()) + " ");
    });
    while (!(keys::Read_Key() == keys::Key_Esc && !keys::State.Last_Key_Extended)) {
    }
    return 0;
}
