// Entry point of furlonix: the conventions of a terminal program (--help, --version) are
// answered before the terminal is touched; then the terminal console is installed and the
// program runs until its exit sequence ends it.
#include <cstdio>
#include <cstring>

#include "app/main_loop.hpp"
#include "platform/console.hpp"
#include "platform/terminal_console.hpp"

namespace {

constexpr const char* Usage = R"(Usage: furlonix [M]

Rates the runners of one horse race from their recent form and shows the two
top-rated horses, then (Enter) the whole field in order with how each rating was
made. Needs a terminal of at least 80 x 25.

  M, m          use the monochrome colour scheme
  --help        show this help and exit
  --version     show the version and exit

Environment:
  NO_COLOR      when set, the monochrome scheme is used
  COLORTERM     truecolor or 24bit shows the exact PC colours

Keys: arrows, Home, End, PgUp, PgDn, Tab, Shift-Tab, Enter, Esc, F10 (finish a
form or the runner list), Ins, Del, Backspace, Alt-E (erase a form), Alt-D
(delete a field). A letter picks the menu entry or runner it starts with. The
mouse moves through menus and lists like the arrow keys; the left button is
Enter, the right button Esc. Ctrl-Z suspends the program (fg brings it back);
Ctrl-C does nothing, so a stray one never ends a half-typed race.

Exit codes: 0 normal end; 2 not started in a terminal; 10 field set-up error;
12 menu definition error.

The whole manual: Info > Manual in the program, or man furlonix.
)";

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("furlonix 5.0");
        return 0;
    }
    auto console = platform::Open_Terminal_Console(argc, argv);
    platform::Install(*console);
    app::Run_Program();
}
