// Start_Screen and the checks the layers above make against it.
#include "screen/start_screen.hpp"

#include <cstdio>
#include <cstdlib>

#include "keys/keys.hpp"
#include "platform/console.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"

namespace screen {

namespace {

int start_count = 0;

// True when Start_Screen has run on the console installed now.
bool Screen_Started() {
    // Find_Screen gives the console the screen's frame; a console installed since shows
    // another (a blank one) until the screen starts on it.
    return start_count > 0 && platform::Con().Shows(State.Frame);
}

} // namespace

void Start_Screen() {
    Find_Screen();
    keys::Init_Keyboard();
    Init_Windows();
    ++start_count;
}

int Screen_Start_Count() {
    return start_count;
}

void Start_Up_Out_Of_Order(std::string_view what, std::string_view lacking) {
    std::fprintf(stderr, "furlonix: start-up out of order: %.*s before %.*s\n",
                 static_cast<int>(what.size()), what.data(), static_cast<int>(lacking.size()),
                 lacking.data());
    std::abort();
}

void Require_Screen_Started(std::string_view what) {
    if (!Screen_Started()) Start_Up_Out_Of_Order(what, "the screen (Start_Screen)");
}

} // namespace screen
