// What the terminal console makes of TERM, COLORTERM and NO_COLOR.
#include <gtest/gtest.h>

#include "platform/terminal_console.hpp"

namespace {

using platform::Capabilities_Of;
using platform::Terminal_Capabilities;

// Feeds combinations of the three variables to Capabilities_Of and compares the three flags it
// returns. The values are passed in as arguments, so the real environment of the test run plays no
// part; a null pointer stands for an unset variable.
struct Environment_Case {
    const char* Term;
    const char* Colorterm;
    const char* No_Color;
    Terminal_Capabilities Expected; // colour, true colour, cursor shapes
};

TEST(Terminal_Capabilities, Follow_The_Environment) {
    // COLORTERM only raises a terminal that already has colour: vt220 with truecolor stays
    // without. A non-empty NO_COLOR removes both colour flags but leaves cursor shapes alone. The
    // vte and vt220 rows keep a test for a bare vt prefix from passing.
    const Environment_Case cases[] = {
        {"xterm-256color", nullptr, nullptr, {true, false, true}},
        {"xterm-256color", "truecolor", nullptr, {true, true, true}},
        {"tmux-256color", "24bit", nullptr, {true, true, true}},
        {"screen", "yes", nullptr, {true, false, true}},
        {"xterm-256color", "truecolor", "1", {false, false, true}},
        {"xterm", nullptr, "", {true, false, true}}, // NO_COLOR set but empty asks for nothing
        {"dumb", nullptr, nullptr, {false, false, false}},
        {nullptr, nullptr, nullptr, {false, false, true}},
        {"vt100", nullptr, nullptr, {false, false, true}},
        {"vt220", "truecolor", nullptr, {false, false, true}},
        {"vte-256color", nullptr, nullptr, {true, false, true}},
        {"xterm-mono", nullptr, nullptr, {false, false, true}},
        {"linux", nullptr, nullptr, {true, false, false}},
        {"linux-m", nullptr, nullptr, {false, false, false}},
    };
    for (const auto& c : cases) {
        // A null pointer must not reach std::string, hence the substitute text.
        SCOPED_TRACE(std::string(c.Term ? c.Term : "(unset)") + " / " +
                     (c.Colorterm ? c.Colorterm : "(unset)") + " / " +
                     (c.No_Color ? c.No_Color : "(unset)"));
        const auto found = Capabilities_Of(c.Term, c.Colorterm, c.No_Color);
        EXPECT_EQ(found.Colour, c.Expected.Colour);
        EXPECT_EQ(found.True_Colour, c.Expected.True_Colour);
        EXPECT_EQ(found.Cursor_Shapes, c.Expected.Cursor_Shapes);
    }
}

} // namespace
