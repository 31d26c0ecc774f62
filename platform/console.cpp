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

void Install(Console& console) { installed = &console; }

}  // namespace platform
