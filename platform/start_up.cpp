// Which start-ups have run since the last fresh start, and what each one needs first. A
// wrong order is a programming error: it is reported on stderr and the program aborts
// (the terminal is given back by the crash handlers), as for a missing console.
#include "platform/start_up.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

constexpr int Stage_Count = 6;

constexpr unsigned Bit(Start_Up stage) {
    return 1u << static_cast<unsigned>(stage);
}

struct Stage {
    const char* Name;
    unsigned Needs; // Bit()s of the start-ups that must come first
};

// What each start-up reads from the ones before it: the screen's colour or monochrome
// decision and its frame, the keyboard's settings (which the menu changes), the windows'
// cursor and rows.
constexpr std::array<Stage, Stage_Count> Stages = {{
    {"the screen (Find_Screen)", 0},
    {"the keyboard (Init_Keyboard)", Bit(Start_Up::Screen)},
    {"the windows (Init_Windows)", Bit(Start_Up::Screen)},
    {"the menu (Init_Menu)",
     Bit(Start_Up::Screen) | Bit(Start_Up::Keyboard) | Bit(Start_Up::Windows)},
    {"the pick list (Init_Pick_List)", Bit(Start_Up::Screen)},
    {"the fields (Init_Fields)",
     Bit(Start_Up::Screen) | Bit(Start_Up::Keyboard) | Bit(Start_Up::Windows)},
}};

unsigned started = 0; // Bit()s of the start-ups that have run and still stand

const Stage& Of(Start_Up stage) {
    return Stages[static_cast<std::size_t>(stage)];
}

[[noreturn]] void Wrong_Order(const char* what, Start_Up missing) {
    std::fprintf(stderr, "furlonix: start-up out of order: %s before %s\n", what, Of(missing).Name);
    std::abort();
}

} // namespace

void Starting(Start_Up stage) {
    if (stage == Start_Up::Screen) started = 0;
    const Stage& starting = Stages[static_cast<std::size_t>(stage)];
    for (std::size_t s = 0; s < Stage_Count; ++s) {
        const auto need = static_cast<Start_Up>(s);
        if ((starting.Needs & Bit(need)) != 0 && (started & Bit(need)) == 0)
            Wrong_Order(starting.Name, need);
    }
    // Whatever needs this one must start again after it.
    for (std::size_t s = 0; s < Stage_Count; ++s) {
        if ((Stages[s].Needs & Bit(stage)) != 0) started &= ~Bit(static_cast<Start_Up>(s));
    }
    started |= Bit(stage);
}

void Require_Started(std::initializer_list<Start_Up> stages) {
    for (const Start_Up stage : stages)
        if ((started & Bit(stage)) == 0) Wrong_Order("the program's start", stage);
}

void Forget_Start_Ups() {
    started = 0;
}

} // namespace platform
