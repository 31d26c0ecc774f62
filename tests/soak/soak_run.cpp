// The soak's generator and the loop that restarts the program after every quit; the
// checks themselves are invariants.cpp's. They run at every wait, that is after the program
// has dealt with the last input and before it gets the next, when its state is complete.
#include "tests/soak/soak_run.hpp"

#include <array>
#include <cstdio>
#include <deque>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_loop.hpp"
#include "app/program.hpp"
#include "keys/key_codes.hpp"
#include "keys/keys.hpp"
#include "platform/virtual_console.hpp"
#include "storage/safe_files.hpp"
#include "tests/common/temporary_folder.hpp"
#include "tests/soak/invariants.hpp"

namespace soak {

namespace {

using platform::Virtual_Console;

// splitmix64: the same numbers from the same seed with every compiler and library, so a
// seed printed on one machine replays on another.
class Random {
public:
    explicit Random(std::uint64_t seed) : State_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (State_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }

private:
    std::uint64_t State_;
};

// One input as the virtual console takes it.
struct Input {
    enum class Kind { Byte, Scan, Move, Click } What = Kind::Byte;
    int A = 0;
    int B = 0;

    std::string Describe() const {
        char text[32];
        switch (What) {
        case Kind::Byte:
            if (A >= 32 && A < 127) {
                std::snprintf(text, sizeof text, "'%c'", static_cast<char>(A));
            } else {
                std::snprintf(text, sizeof text, "byte %d", A);
            }
            break;
        case Kind::Scan:
            std::snprintf(text, sizeof text, "scan %d", A);
            break;
        case Kind::Move:
            std::snprintf(text, sizeof text, "move %+d,%+d", A, B);
            break;
        case Kind::Click:
            std::snprintf(text, sizeof text, "click %s", A == platform::Left_Button ? "L" : "R");
            break;
        }
        return text;
    }
};

Input Key(keys::Key key) {
    return key.Extended ? Input{Input::Kind::Scan, key.Code - 128}
                        : Input{Input::Kind::Byte, key.Code};
}

// What the generator draws, and how often: mostly the keys the screens act on, with every
// byte and every scan code (also the dropped ones) and the mouse now and then.
enum class Draw {
    Digit,
    Letter,
    Yes_No,
    Enter,
    Esc,
    Arrow,
    Tab,
    F10,
    Editing,
    Page,
    Alt_Edit,
    Space_Or_Sign,
    Number_Then_Enter,
    Any_Byte,
    Any_Scan,
    Mouse_Move,
    Mouse_Click,
};

struct Weighted_Draw {
    Draw What;
    int Weight;
};

constexpr std::array<Weighted_Draw, 17> Draws = {{
    {Draw::Digit, 16},
    {Draw::Letter, 12},
    {Draw::Yes_No, 8},
    {Draw::Enter, 12},
    {Draw::Esc, 3},
    {Draw::Arrow, 12},
    {Draw::Tab, 5},
    {Draw::F10, 5},
    {Draw::Editing, 5},
    {Draw::Page, 1},
    {Draw::Alt_Edit, 1},
    {Draw::Space_Or_Sign, 2},
    {Draw::Number_Then_Enter, 4},
    {Draw::Any_Byte, 3},
    {Draw::Any_Scan, 3},
    {Draw::Mouse_Move, 3},
    {Draw::Mouse_Click, 2},
}};

constexpr int Total_Weight = [] {
    int total = 0;
    for (const auto& d : Draws) total += d.Weight;
    return total;
}();

constexpr std::array<keys::Key, 4> Arrows = {keys::Key_Up, keys::Key_Down, keys::Key_Left,
                                             keys::Key_Right};
constexpr std::array<keys::Key, 6> Editing_Keys = {keys::Key_Backspace, keys::Key_Del,
                                                   keys::Key_Ins,       keys::Key_Home,
                                                   keys::Key_End,       keys::Key_Ctrl_Left};
constexpr std::array<keys::Key, 4> Page_Keys = {keys::Key_PgUp, keys::Key_PgDn, keys::Key_F1,
                                                keys::Key_Ctrl_Right};

template <std::size_t N> keys::Key One_Of(Random& random, const std::array<keys::Key, N>& a) {
    return a[static_cast<std::size_t>(random.Below(static_cast<int>(N)))];
}

// The inputs of one draw: one, or a short run such as "12" and Enter.
void Draw_Inputs(Random& random, std::deque<Input>& out) {
    int pick = random.Below(Total_Weight);
    Draw what = Draws.back().What;
    for (const auto& d : Draws) {
        if (pick < d.Weight) {
            what = d.What;
            break;
        }
        pick -= d.Weight;
    }
    switch (what) {
    case Draw::Digit:
        out.push_back(Key(static_cast<std::uint8_t>('0' + random.Below(10))));
        break;
    case Draw::Letter: {
        const int letter = random.Below(52);
        out.push_back(
            Key(static_cast<std::uint8_t>(letter < 26 ? 'a' + letter : 'A' + letter - 26)));
        break;
    }
    case Draw::Yes_No:
        out.push_back(Key(static_cast<std::uint8_t>("yYnN"[random.Below(4)])));
        break;
    case Draw::Enter:
        out.push_back(Key(keys::Key_Enter));
        break;
    case Draw::Esc:
        out.push_back(Key(keys::Key_Esc));
        break;
    case Draw::Arrow:
        out.push_back(Key(One_Of(random, Arrows)));
        break;
    case Draw::Tab:
        out.push_back(Key(random.Below(3) == 0 ? keys::Key_Shift_Tab : keys::Key_Tab));
        break;
    case Draw::F10:
        out.push_back(Key(keys::Key_F10));
        break;
    case Draw::Editing:
        out.push_back(Key(One_Of(random, Editing_Keys)));
        break;
    case Draw::Page:
        out.push_back(Key(One_Of(random, Page_Keys)));
        break;
    case Draw::Alt_Edit:
        out.push_back(Key(random.Below(2) == 0 ? keys::Key_Alt_E : keys::Key_Alt_D));
        break;
    case Draw::Space_Or_Sign:
        out.push_back(Key(static_cast<std::uint8_t>(" -+.,"[random.Below(5)])));
        break;
    case Draw::Number_Then_Enter: {
        const int digits = random.Between(1, 3);
        for (int i = 0; i < digits; ++i)
            out.push_back(Key(static_cast<std::uint8_t>('0' + random.Below(10))));
        out.push_back(Key(keys::Key_Enter));
        break;
    }
    case Draw::Any_Byte:
        // 0 would start an extended key: that is Any_Scan's
        out.push_back({Input::Kind::Byte, random.Between(1, 255)});
        break;
    case Draw::Any_Scan:
        out.push_back({Input::Kind::Scan, random.Between(0, 255)});
        break;
    case Draw::Mouse_Move:
        out.push_back({Input::Kind::Move, random.Between(-3, 3), random.Between(-3, 3)});
        break;
    case Draw::Mouse_Click:
        out.push_back({Input::Kind::Click,
                       random.Below(3) == 0 ? platform::Right_Button : platform::Left_Button});
        break;
    }
}

// Where the program waits, by a text on one row of the screen; the first that matches
// names it.
struct Screen_Sign {
    const char* Name;
    int Row;
    const char* Text;
};

constexpr std::array<Screen_Sign, 24> Screen_Signs = {{
    // The race files' messages and questions stand over their windows, so they come first.
    {"file message", 11, "There is no race to save:"},
    {"file message", 11, "The race is saved as "},
    {"file message", 11, "The race was not saved:"},
    {"file message", 11, "This race cannot be loaded:"},
    {"file message", 11, "There are no saved races in"},
    {"file message", 11, "Please type a name for the file."},
    {"file message", 11, "A file name cannot "},
    {"file message", 11, "The race could not be kept"},
    {"file question", 13, "Replace it?"},
    {"save window", 9, "Save Race Details"},
    {"load window", 6, "Load Race Details"},
    {"quit question", 13, "Do you really want to quit?"},
    {"stop filling question", 13, "Do you want to stop filling this in?"},
    {"field message", 24, "Error"},
    {"result window", 12, "Top Two rated horses:-"},
    {"advice window", 15, " If you have entered data"},
    {"form window", 8, "Enter the form for:-"},
    {"runner list", 11, " Use Cursor Keys and press "},
    {"race details", 8, "Input Race Data"},
    {"runner names", 8, "- Enter the names of the horses."},
    {"runner names", 8, "- Continue from runner number 21."},
    {"about", 10, "FURLONIX V5"},
    {"configure", 5, "Configure the Rating"},
    {"settings message", 11, "The rating settings could not be read"},
}};

// Every screen must be left within this many of the keys that leave it: more, and the user
// is caught there.
constexpr int Leaving_Keys_Bound = 25;

// Whether the input is a key that leaves the screen: Esc leaves the menu (for the quit
// question) and the entry forms (for their question), F10 the runner list, and any key a
// question, a message, the result, the advice and About. Screens not named here are not
// watched.
bool Leaves(const std::string& screen, const Input& input) {
    const bool key = input.What == Input::Kind::Byte ||
                     (input.What == Input::Kind::Scan &&
                      keys::Extended_Code(static_cast<std::uint8_t>(input.A)) >= 0);
    if (!key) return false;
    for (const char* form : {"menu", "race details", "runner names", "form window", "configure",
                             "save window", "load window"})
        if (screen == form) return input.What == Input::Kind::Byte && input.A == keys::Key_Esc.Code;
    if (screen == "runner list") return input.What == Input::Kind::Scan && input.A == 68; // F10
    for (const char* any :
         {"quit question", "stop filling question", "field message", "result window",
          "advice window", "about", "settings message", "file message", "file question"})
        if (screen == any) return true;
    return false;
}

std::string Screen_Name(const Virtual_Console& c) {
    for (const auto& sign : Screen_Signs) {
        if (c.Bytes(1, sign.Row, 80).find(sign.Text) != std::string::npos) return sign.Name;
    }
    return "other";
}

class Soak {
public:
    explicit Soak(const Soak_Options& options) : Options_(options), Random_(options.Seed) {}

    Soak_Report Run() {
        try {
            while (Report_.Inputs_Fed < Options_.Keys) Run_Program_Once();
        } catch (const Invariant_Broken& fault) {
            Report_.Fault = Replay_Text(fault.What);
        }
        return Report_;
    }

private:
    // A fresh console each run: a scheme, a display and a mouse chosen at random, and a
    // clock that may be about to cross midnight.
    void Run_Program_Once() {
        static const std::array<std::vector<std::string>, 4> Parameters = {
            {{}, {"m"}, {"M"}, {"mono"}}};
        const int scheme = Random_.Below(8);
        Virtual_Console console(scheme < 4 ? Parameters[0]
                                           : Parameters[static_cast<std::size_t>(scheme - 4)]);
        if (Random_.Below(8) == 0) console.Set_Video_Mode_Found(platform::Monochrome_Text_Mode);
        console.Set_Mouse_Installed(Random_.Below(6) != 0);
        console.Set_Clock({1998 + Random_.Below(30), Random_.Between(1, 12), Random_.Between(1, 28),
                           0, Random_.Below(24), Random_.Below(60), Random_.Below(60), 0});
        const int viewer_status =
            std::array{-1, 0, 139}[static_cast<std::size_t>(Random_.Below(3))];
        console.Program_Runner = [viewer_status](const std::string&, const std::string&) {
            return viewer_status;
        };
        Pending_.clear();
        static const file_test::Temporary_Folder files; // saves and the last race land here
        file_test::Use_File_Places_In(files);
        // Saves need not reach the disk here, and syncing each would make runs crawl.
        storage::File_System.Sync = [](int) { return 0; };
        platform::Install(console);
        ++Report_.Program_Runs;
        console.Then([this](Virtual_Console& c) { At_Wait(c); });
        // An Invariant_Broken from the checks at a wait is no std::exception: it passes
        // every handler here on its way to Run.
        try {
            app::Run_Program();
        } catch (const platform::Exit_Called& exit) {
            Check_Exit(exit, Quit_Question_Answered_Yes_);
        } catch (const platform::Script_Ended&) {
            Expect(Report_.Inputs_Fed >= Options_.Keys,
                   [] { return std::string("the program stopped asking for input"); });
        } catch (const std::exception& error) {
            throw Invariant_Broken{std::string("the program threw: ") + error.what()};
        }
    }

    // Runs whenever the program waits for input: check, then feed one input.
    void At_Wait(Virtual_Console& c) {
        Quit_Question_Answered_Yes_ = false;
        Last_Screen_ = c.Shown();
        Check_Race(app::Program.Race);
        Check_Settings(app::Program.Settings);
        const bool bare_backdrop = Check_Screen(c);
        const std::string where = Screen_Name(c);
        ++Report_.Waits_By_Screen[bare_backdrop ? "menu" : where];
        const int runners = app::Program.Race.Details.Field_Size;
        if (runners > Report_.Most_Runners) Report_.Most_Runners = runners;
        if (where == "result window" && runners >= 2 && !Counted_Result_) {
            ++Report_.Analyses_With_Runners;
        }
        Counted_Result_ = where == "result window";
        Check_Result(c, app::Program.Race, app::Program.Settings);
        if (where == "runner list" || where == "form window") Check_Runner_List(app::Program.Race);
        Check_Progress(bare_backdrop ? "menu" : where);

        if (Report_.Inputs_Fed >= Options_.Keys) return; // the script ends here
        if (Pending_.empty()) Draw_Inputs(Random_, Pending_);
        const Input input = Pending_.front();
        Pending_.pop_front();
        Feed(c, input);
        Leaving_Key_Fed_ = Leaves(Progress_Screen_, input);
        Quit_Question_Answered_Yes_ = where == "quit question" && input.What == Input::Kind::Byte &&
                                      (input.A == 'y' || input.A == 'Y');
        c.Advance_Clock(Random_.Below(700));
        c.Then([this](Virtual_Console& next) { At_Wait(next); });
    }

    // The screen the program waits in must change within Leaving_Keys_Bound keys that
    // leave it.
    void Check_Progress(const std::string& screen) {
        if (screen != Progress_Screen_) {
            Progress_Screen_ = screen;
            Leaving_Keys_ = 0;
        } else if (Leaving_Key_Fed_) {
            ++Leaving_Keys_;
            Expect(Leaving_Keys_ <= Leaving_Keys_Bound, [&] {
                return "still in the " + screen + " after " + std::to_string(Leaving_Keys_) +
                       " keys that leave it";
            });
        }
        Leaving_Key_Fed_ = false;
    }

    void Feed(Virtual_Console& c, const Input& input) {
        switch (input.What) {
        case Input::Kind::Byte:
            c.Byte(static_cast<std::uint8_t>(input.A));
            break;
        case Input::Kind::Scan:
            c.Scan(static_cast<std::uint8_t>(input.A));
            break;
        case Input::Kind::Move:
            c.Move_Mouse(input.A, input.B);
            break;
        case Input::Kind::Click:
            c.Click(input.A);
            break;
        }
        ++Report_.Inputs_Fed;
        Recent_.push_back(input.Describe());
        if (Recent_.size() > 40) Recent_.pop_front();
    }

    std::string Replay_Text(const std::string& what) const {
        std::ostringstream out;
        out << what << "\n  after input " << Report_.Inputs_Fed << " of the run with seed "
            << Options_.Seed << " (program run " << Report_.Program_Runs << ")\n  the last inputs:";
        for (const auto& input : Recent_) out << ' ' << input << ',';
        Virtual_Console shown;
        shown.Show(Last_Screen_);
        out << "\n  the screen at the last wait:\n" << shown.Screen_Text();
        return out.str();
    }

    Soak_Options Options_;
    Random Random_;
    Soak_Report Report_;
    std::deque<Input> Pending_;
    std::deque<std::string> Recent_;
    platform::Frame Last_Screen_{};
    bool Quit_Question_Answered_Yes_ = false;
    bool Counted_Result_ = false;
    std::string Progress_Screen_;
    int Leaving_Keys_ = 0;
    bool Leaving_Key_Fed_ = false;
};

} // namespace

Soak_Report Run_Soak(const Soak_Options& options) {
    return Soak(options).Run();
}

std::string Describe(const Soak_Report& report) {
    std::ostringstream out;
    out << report.Inputs_Fed << " inputs in " << report.Program_Runs
        << " program runs; most runners " << report.Most_Runners << "; "
        << report.Analyses_With_Runners << " analyses of a race with runners\n  waits:";
    for (const auto& [screen, count] : report.Waits_By_Screen)
        out << ' ' << screen << ' ' << count << ',';
    return out.str();
}

} // namespace soak
