// What must hold whenever the program waits for input, whatever was typed before: the race
// record within its ranges, the rating settings in force within theirs, the window stack
// sound, no window left on the stack under a bare backdrop, a result window that shows the
// top two the rules give, and with the runner list up each runner's line its name and mark.
// Shared by the soak and the whole-program fuzz target.
#pragma once

#include <string>

#include "platform/virtual_console.hpp"
#include "race/race_record.hpp"
#include "race/rating_settings.hpp"

namespace soak {

struct Invariant_Broken {
    std::string What;
};

// Each throws Invariant_Broken, saying what broke.
void Check_Race(const race::Race_Record& race);
// The settings in force: every number in its range, the bands falling.
void Check_Settings(const race::Rating_Settings& settings);
// Also says whether the screen is the bare backdrop, nothing but its shading below the
// drop-downs: the menu waiting on a fresh backdrop.
bool Check_Screen(const platform::Virtual_Console& console);
// When the result window shows a race of two runners or more: its two lines are the top
// two as the rules give them, worked out again from the race record, and no rating is
// above what the settings can give (98 with the defaults).
bool Result_Shown(const platform::Virtual_Console& console);
void Check_Result(const platform::Virtual_Console& console, const race::Race_Record& race,
                  const race::Rating_Settings& settings);
// While the runner list is up (the names screens have built it): each runner's line is its
// name and the blank or Done mark.
void Check_Runner_List(const race::Race_Record& race);
// An exit must be the quit question answered with Y, and with code 0.
void Check_Exit(const platform::Exit_Called& exit, bool quit_question_answered_yes);

bool Quit_Question_Shown(const platform::Virtual_Console& console);

// Throws Invariant_Broken with message() when the condition fails; the message is built
// only then, since the checks run at every wait.
template <typename Message> void Expect(bool holds, Message&& message) {
    if (!holds) throw Invariant_Broken{message()};
}

} // namespace soak
