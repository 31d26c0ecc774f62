// Entry point of furlonix-manual: --help and --version are answered before the terminal is
// touched; then the terminal console is installed and the manual shown until the user
// leaves.
#include <cstdio>
#include <cstring>

#include "manual/manual_text.hpp"
#include "manual/viewer.hpp"
#include "platform/console.hpp"
#include "platform/terminal_console.hpp"
#include "support/command_output.hpp"
#include "support/strings.hpp"

namespace {

constexpr const char* Usage = R"(Usage: furlonix-manual [M]

Shows the Furlonix manual in the terminal (at least 80 x 25). Info > Manual in
furlonix starts it; run alone it works the same way.

  M, m          use the monochrome scheme (furlonix passes m when it runs in it)
  -h, --help    show this help and exit
  --version     show the version and exit

Keys: Up, Down, PgUp, PgDn, Space, Home, End and the mouse wheel scroll; / finds
a text (letter case ignored), n finds the next place; Tab or c lists the
contents (Enter goes there); Esc or q leaves.

Environment:
  NO_COLOR      when set, the monochrome scheme is used
  COLORTERM     truecolor or 24bit shows the exact PC colours

The same manual is installed as share/doc/furlonix/manual.md; see also
man furlonix.
)";

// The name on a message: a write of --help or --version that fails (a full disk) ends 1
// with the system's reason, as furlonix's own commands do.
constexpr const char* Who = "furlonix-manual";

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return support::Show_Text(stdout, stderr, Who, Usage);
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0)
        return support::Show_Text(stdout, stderr, Who, "furlonix-manual 5.0\n");
    auto console = platform::Open_Terminal_Console(argc, argv);
    platform::Install(*console);
    const auto& parameters = platform::Con().Parameters();
    const bool mono = !parameters.empty() && support::Upper_Case(parameters.front()) == "M";
    manual::Start_Viewer(manual::Manual_Text(), mono);
    manual::Run_Viewer();
    manual::Leave_Viewer();
    platform::Exit_Program(0);
}
