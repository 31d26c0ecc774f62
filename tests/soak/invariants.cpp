// The invariants, each check a plain test of the state the program leaves in its globals
// and on the screen.
#include "tests/soak/invariants.hpp"

#include <string>
#include <string_view>

#include "screen/screen.hpp"

namespace soak {

namespace {

using platform::Virtual_Console;

template <typename Text, typename Name> void Check_Text(const Text& text, Name&& name) {
    Expect(text.size() <= text.capacity(), [&] {
        return name() + " is " + std::to_string(text.size()) + " long, beyond its " +
               std::to_string(text.capacity());
    });
    // An escape byte in a text would be a terminal sequence typed into a field.
    Expect(text.view().find('\x1b') == std::string_view::npos,
           [&] { return name() + " holds an escape byte"; });
}

bool Yes_No_Or_Empty(const race::Yes_No& answer) {
    return answer.empty() || std::string_view("YNyn").find(answer.view()[0]) != std::string::npos;
}

std::string Named(const char* what, int number) {
    return what + std::to_string(number);
}

// Every command's window reaches row 9 or below; the drop-downs end above it.
bool Bare_Backdrop(const Virtual_Console& c) {
    for (int row = 9; row <= 24; ++row) {
        for (int column = 3; column <= 78; ++column) {
            if (c.Char(column, row) != 178) return false;
        }
    }
    return true;
}

} // namespace

bool Quit_Question_Shown(const Virtual_Console& c) {
    return c.Bytes(1, 13, 80).find("Do you really want to quit?") != std::string::npos;
}

void Check_Settings(const race::Rating_Settings& settings) {
    const std::string problem = race::First_Problem(settings);
    Expect(problem.empty(), [&] { return "the rating settings in force: " + problem; });
}

void Check_Race(const race::Race_Record& race) {
    const auto& details = race.Details;
    Check_Text(details.Meeting, [] { return std::string("Meeting"); });
    Check_Text(details.Flat, [] { return std::string("Flat"); });
    Check_Text(details.Race_Time, [] { return std::string("Race_Time"); });
    Check_Text(details.Handicap, [] { return std::string("Handicap"); });
    Expect(Yes_No_Or_Empty(details.Flat) && Yes_No_Or_Empty(details.Handicap), [&] {
        return "Flat or Handicap is neither Y nor N: " + std::string(details.Flat) + "/" +
               std::string(details.Handicap);
    });
    Expect(details.Going <= 6, [&] { return Named("the race's Going is ", details.Going); });
    const int n = details.Field_Size;
    Expect(n == 0 || (n >= 2 && n <= race::Max_Runners), [&] { return Named("Field_Size is ", n); });

    bool results_within_runners = true;
    for (int i = 1; i <= race::Max_Runners; ++i) {
        const auto slot = [i](const char* what) { return Named(what, i); };
        Check_Text(race.Runner_Names[i], [&] { return slot("the name of runner "); });
        Check_Text(race.Pick_Texts[i], [&] { return slot("the pick-list text of runner "); });
        Check_Text(race.Sorted_Names[i], [&] { return slot("sorted name "); });
        const auto& form = race.Runner_Form[i];
        Check_Text(form.Course_Winner, [&] { return slot("Course_Winner of runner "); });
        Check_Text(form.Distance_Winner, [&] { return slot("Distance_Winner of runner "); });
        Expect(Yes_No_Or_Empty(form.Course_Winner) && Yes_No_Or_Empty(form.Distance_Winner),
               [&] { return slot("a winner answer is neither Y nor N for runner "); });
        Expect(form.Days_Since_Run <= 9999, [&] {
            return slot("Days_Since_Run of runner ") + " is " + std::to_string(form.Days_Since_Run);
        });
        for (int p = 1; p <= race::Past_Race_Count; ++p) {
            const auto& past = form.Past_Races[p];
            const auto which = [&](const char* what, int value) {
                return std::string(what) + " of past race " + std::to_string(p) + " of runner " +
                       std::to_string(i) + " is " + std::to_string(value);
            };
            Expect(past.Runners == 0 || (past.Runners >= 2 && past.Runners <= 40),
                   [&] { return which("Runners", past.Runners); });
            Expect(past.Going <= 6, [&] { return which("Going", past.Going); });
            Expect(past.Result <= 40, [&] { return which("Result", past.Result); });
            Expect(past.Score == 0, [&] { return which("Score (written back)", past.Score); });
            Expect(past.Value >= -99999 && past.Value <= 999999,
                   [&] { return which("Value", past.Value); });
            if (i <= n && past.Result > past.Runners) results_within_runners = false;
        }
    }
    if (results_within_runners) {
        for (int i = 1; i <= n; ++i)
            Expect(race.Ratings[i] <= 98,
                   [&] { return Named("rating ", i) + " is " + std::to_string(race.Ratings[i]); });
    }
}

bool Check_Screen(const Virtual_Console& c) {
    const auto& windows = screen::State;
    Expect(windows.Window_Error == 0, [&] {
        return Named("the last window operation failed with error ", windows.Window_Error);
    });
    Expect(windows.Window_Count() <= 4,
           [&] { return Named("windows open at once: ", windows.Window_Count()); });
    const bool bare = Bare_Backdrop(c);
    if (bare)
        Expect(windows.Window_Count() == 0, [&] {
            return Named("the backdrop is bare but windows are still on the stack: ",
                         windows.Window_Count());
        });
    Expect(c.Shown().Cursor.Column >= 1 && c.Shown().Cursor.Column <= 80 &&
               c.Shown().Cursor.Row >= 1 && c.Shown().Cursor.Row <= 25,
           [] { return std::string("the cursor stands off the screen"); });
    return bare;
}

void Check_Exit(const platform::Exit_Called& exit, bool quit_question_answered_yes) {
    Expect(exit.Code == 0, [&] {
        return Named("the program ended with exit code ", exit.Code) + ": " + exit.Message;
    });
    Expect(quit_question_answered_yes,
           [] { return std::string("the program ended without the quit question answered Y"); });
}

} // namespace soak
