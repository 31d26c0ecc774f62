// The terminal's bell standing in for the PC speaker: which tones ring it, and that the
// pause holding a tone on is not waited for. Times are given, never read.
#include "platform/terminal_bell.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Terminal_Bell;

// One error beep as the program sounds it: the tone, its 150 ms pause, off. Whether it
// rang, and whether the pause was one to wait for.
struct Beep_Result {
    bool Rang;
    bool Waited;
};

Beep_Result Beep(Terminal_Bell& bell, std::int64_t at_ms) {
    const bool rang = bell.Sound(750, at_ms);
    const bool waited = !bell.Holds_Tone(150, at_ms);
    bell.No_Sound();
    return {rang, waited};
}

TEST(Terminal_Bell, A_Beep_Rings_At_Once_And_Its_Pause_Is_Not_Waited_For) {
    Terminal_Bell bell;
    const Beep_Result beep = Beep(bell, 1000);
    EXPECT_TRUE(beep.Rang);
    EXPECT_FALSE(beep.Waited);
    // A pause with no tone on is a real one.
    EXPECT_FALSE(bell.Holds_Tone(1000, 2000));
}

TEST(Terminal_Bell, Beeps_Closer_Together_Than_A_Beep_Ring_Once) {
    struct Case {
        const char* What;
        std::vector<std::int64_t> At_Ms;
        std::vector<bool> Rings;
    };
    const std::vector<Case> cases = {
        {"40 refused keys of a paste, 0.1 ms apart", {}, {}},
        {"two keys a beep's length apart", {0, 150}, {true, true}},
        {"two keys closer than that", {0, 149}, {true, false}},
        {"a run keeps the bell quiet until a beep's length after its last key",
         {0, 100, 200, 300, 449, 599},
         {true, false, false, false, false, true}},
        {"slow typing past the end of a field", {0, 400, 800}, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::int64_t> times = c.At_Ms;
        std::vector<bool> rings = c.Rings;
        if (times.empty()) {
            for (int i = 0; i < 40; ++i) times.push_back(5000 + i / 10);
            rings.assign(40, false);
            rings[0] = true;
        }
        Terminal_Bell bell;
        std::vector<bool> rang;
        for (std::int64_t at : times) rang.push_back(Beep(bell, at).Rang);
        EXPECT_EQ(rang, rings);
    }
}

TEST(Terminal_Bell, The_Consoles_Own_Tone_Shares_The_Quiet_Time) {
    Terminal_Bell bell;
    EXPECT_TRUE(bell.Tone(150, 0));     // input dropped
    EXPECT_FALSE(Beep(bell, 100).Rang); // a refused key just after it
    EXPECT_FALSE(bell.Tone(150, 200));
    EXPECT_TRUE(bell.Tone(150, 350));
}

TEST(Terminal_Bell, A_Tone_Of_No_Frequency_Is_Silence) {
    Terminal_Bell bell;
    EXPECT_FALSE(bell.Sound(0, 0));
    EXPECT_FALSE(bell.Holds_Tone(150, 0));
    EXPECT_TRUE(Beep(bell, 0).Rang);
}

} // namespace
