// For scale beside the program's figures: a C++ process that does nothing but sleep, with
// the same runtime libraries loaded (see CMakeLists.txt). Its CPU and its memory are what
// any process of ours costs before it does anything at all.
#include <chrono>
#include <thread>

int main() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
