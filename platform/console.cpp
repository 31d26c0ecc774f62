// The installed console: one pointer, set at start-up by main or by each test.
#include "platform/console.hpp"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
Console* installed = nullptr;
}

Console& Con() {
    if (installed == nullptr) {
        // A programming error: nothing may draw or read keys before a console exists.
        std::fputs("furlonix: no console installed\n", stderr);
        std::abort();
    }
    return *installed;
}

void Install(Console& console) {
    installed = &console;
}

void Uninstall(const Console& console) {
    if (installed == &console) installed = nullptr;
}

const Frame Console::Blank_Frame{};

void Exit_Program(int code, std::string_view message) {
    Con().Exit(code, message);
    std::abort(); // an Exit that returned is a broken console
}

} // namespace platform
