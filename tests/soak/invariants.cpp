// The invariants, each check a plain test of the state the program leaves in its globals
// and on the screen, and the result window's answer against the rules worked out again.
#include "tests/soak/invariants.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "screen/screen.hpp"
#include "tests/soak/top_two.hpp"

namespace soak {

namespace {

using platform::Virtual_Console;

bool Yes_No_Or_Empty(const race::Yes_No& answer) {
    return answer.empty() || std::string_view("YNyn").find(answer.view()[0]) != std::string::npos;
}

std::string Named(const char* what, int number) {
    return what + std::to_string(number);
}

// Every command's window reaches row 11 or below; the drop-downs end above it.
bool Bare_Backdrop(const Virtual_Console& c) {
    for (int row = 11; row <= 24; ++row) {
        for (int column = 3; column <= 78; ++column) {
            if (c.Char(column, row) != 178) return false;
        }
    }
    return true;
}

// A runner's line in the form-entry list is its name and the blank, Book or Done mark,
// nothing else, whatever the screens did to the name or the mark.
void Check_Pick_Text(const race::Race_Record& race, int i) {
    const std::string name(race.Runner_Names[i].view());
    const std::string_view text = race.Pick_Texts[i].view();
    const std::size_t length = race::Pick_Text_Length;
    Expect(text == (name + "      ").substr(0, length) ||
               text == (name + " -Done").substr(0, length) ||
               text == (name + " -Book").substr(0, length),
           [&] {
               return Named("the list line of runner ", i) + " is \"" + std::string(text) +
                      "\" for the name \"" + name + "\"";
           });
}

// The highest rating the settings can give a runner whose results are within their
// races' runners. The default numbers give at most 98: a win among 40 in the top band
// scores 69, rising form needs the race before it lower (68), so 68 + 10 + four times 5.
// Other numbers are bounded more loosely, by the best score (a factor of at most 1975
// times the largest weight), the bonus and four adjustments, and stop at 255.
int Highest_Rating(const race::Rating_Settings& settings) {
    if (race::Is_Default(settings)) return 98;
    int weight = 0;
    for (const auto& row : settings.Score_Weights)
        for (const auto w : row) weight = std::max<int>(weight, w);
    return std::min(255,
                    1975 * weight / 1000 + settings.Improving_Form_Bonus + 4 * settings.Adjustment);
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
    Expect(Yes_No_Or_Empty(details.Flat) && Yes_No_Or_Empty(details.Handicap), [&] {
        return "Flat or Handicap is neither Y nor N: " + std::string(details.Flat) + "/" +
               std::string(details.Handicap);
    });
    Expect(details.Going <= 6, [&] { return Named("the race's Going is ", details.Going); });
    const int n = details.Field_Size;
    Expect(n == 0 || (n >= 2 && n <= race::Max_Runners),
           [&] { return Named("Field_Size is ", n); });

    for (int i = 1; i <= race::Max_Runners; ++i) {
        const auto slot = [i](const char* what) { return Named(what, i); };
        const auto& form = race.Runner_Form[i];
        Expect(Yes_No_Or_Empty(form.Course_Winner) && Yes_No_Or_Empty(form.Distance_Winner),
               [&] { return slot("a winner answer is neither Y nor N for runner "); });
        // The days and each past race's value take the race file's ranges, 0..65535 and any
        // 32-bit number, which are their types' own: a form fills them from a file or the
        // book, and the form's fields type every one of them.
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
        }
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

bool Result_Shown(const Virtual_Console& c) {
    return c.Bytes(21, 12, 39).find("Top Two rated horses:-") != std::string::npos;
}

void Check_Result(const Virtual_Console& c, const race::Race_Record& race,
                  const race::Rating_Settings& settings) {
    if (race.Details.Field_Size < 2 || !Result_Shown(c)) return;
    // The ratings were made a moment ago, with these settings: later ones may differ.
    const int n = race.Details.Field_Size;
    bool results_within_runners = true;
    for (int i = 1; i <= n; ++i)
        for (int p = 1; p <= race::Past_Race_Count; ++p)
            if (race.Runner_Form[i].Past_Races[p].Result >
                race.Runner_Form[i].Past_Races[p].Runners)
                results_within_runners = false;
    if (results_within_runners) {
        const int highest = Highest_Rating(settings);
        for (int i = 1; i <= n; ++i)
            Expect(race.Ratings[i] <= highest, [&] {
                return Named("rating ", i) + " is " + std::to_string(race.Ratings[i]) +
                       ", above the " + std::to_string(highest) + " the settings allow";
            });
    }
    const auto top = Expected_Top_Two(race, settings);
    for (int place = 1; place <= 2; ++place) {
        const auto& runner = top[static_cast<std::size_t>(place - 1)];
        const std::string line = runner.Name + " " + std::to_string(runner.Rating) + " ";
        const std::string shown = c.Bytes(22, 12 + place, static_cast<int>(line.size()));
        Expect(shown == line, [&] {
            return Named("place ", place) + " shows \"" + shown + "\" where the rules give \"" +
                   line + "\"";
        });
    }
}

void Check_Runner_List(const race::Race_Record& race) {
    for (int i = 1; i <= race.Details.Field_Size; ++i) Check_Pick_Text(race, i);
}

void Check_Exit(const platform::Exit_Called& exit, bool quit_question_answered_yes) {
    Expect(exit.Code == 0, [&] {
        return Named("the program ended with exit code ", exit.Code) + ": " + exit.Message;
    });
    Expect(quit_question_answered_yes,
           [] { return std::string("the program ended without the quit question answered Y"); });
}

} // namespace soak
