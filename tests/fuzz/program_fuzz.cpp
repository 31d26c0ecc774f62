// libFuzzer target for the whole program: the input is what a terminal would send, cut into
// reads with pauses between; it goes through the key decoder, as the terminal console
// would pass it on, into the virtual console, and the program runs on it from start-up.
// At every wait the soak's invariants are checked (among them: a result window shows the
// top two the rules give); an exit must be the quit question's.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <string>

#include "app/main_loop.hpp"
#include "app/program.hpp"
#include "platform/key_decoder.hpp"
#include "platform/virtual_console.hpp"
#include "storage/file_places.hpp"
#include "storage/safe_files.hpp"
#include "tests/common/temporary_folder.hpp"
#include "tests/soak/invariants.hpp"

namespace {

using platform::Input_Event;
using platform::Virtual_Console;

// The decoded events in the order they arrived.
std::deque<Input_Event> Decode(FuzzedDataProvider& in) {
    platform::Key_Decoder decoder;
    std::deque<Input_Event> events;
    const auto take_all = [&] {
        while (decoder.Has_Event()) events.push_back(decoder.Take());
    };
    while (in.remaining_bytes() > 0) {
        if (in.ConsumeIntegralInRange(0, 3) == 0) {
            decoder.Tick(in.ConsumeIntegralInRange(0, 1500));
        } else {
            decoder.Feed(in.ConsumeRandomLengthString(32));
        }
        take_all();
    }
    decoder.Tick(2000); // the end of the input is a long silence
    take_all();
    return events;
}

class Program_Run {
public:
    explicit Program_Run(std::deque<Input_Event> events) : Events_(std::move(events)) {}

    void Run() {
        static const file_test::Temporary_Folder files; // saves and the last race land here
        file_test::Use_File_Places_In(files);
        // Every input starts from the default rating, whatever Configure saved before it,
        // so that a crash replays from its input alone.
        std::remove(storage::Rating_Settings_File().c_str());
        // Saves need not reach the disk here, and syncing each would make runs crawl.
        storage::File_System.Sync = [](int) { return 0; };
        platform::Install(Console_);
        Console_.Then([this](Virtual_Console& c) { At_Wait(c); });
        try {
            app::Run_Program();
        } catch (const platform::Exit_Called& exit) {
            soak::Check_Exit(exit, Quit_Answered_Yes_);
        } catch (const platform::Script_Ended&) {
        }
    }

private:
    void At_Wait(Virtual_Console& c) {
        Quit_Answered_Yes_ = false;
        soak::Check_Race(app::Program.Race);
        soak::Check_Settings(app::Program.Settings);
        soak::Check_Screen(c);
        soak::Check_Result(c, app::Program.Race, app::Program.Settings);
        if (Events_.empty()) return;
        const bool quit_asked = soak::Quit_Question_Shown(c);
        const Input_Event event = Events_.front();
        Events_.pop_front();
        if (event.What == Input_Event::Kind::Key) {
            if (event.Character == 0) {
                c.Scan(event.Scan);
            } else {
                c.Byte(event.Character);
                Quit_Answered_Yes_ =
                    quit_asked && (event.Character == 'y' || event.Character == 'Y');
            }
        } else {
            // The terminal's report goes to the mouse driver as the terminal console passes
            // it on. A press is let go at the next showing: a held button repeats without
            // end, and the virtual clock would never let it go by itself.
            const platform::Mouse_Report& report = event.Mouse;
            if (report.What == platform::Mouse_Report::Action::Press && report.Button >= 0) {
                c.Report_Mouse(
                    {platform::Mouse_Report::Action::Move, -1, report.Column, report.Row});
                c.Click(report.Button);
            } else {
                c.Report_Mouse(report);
            }
        }
        c.Advance_Clock(250);
        c.Then([this](Virtual_Console& next) { At_Wait(next); });
    }

    Virtual_Console Console_;
    std::deque<Input_Event> Events_;
    bool Quit_Answered_Yes_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Program_Run run(Decode(in));
    try {
        run.Run();
    } catch (const soak::Invariant_Broken& broken) {
        std::fprintf(stderr, "program fuzz: %s\n", broken.What.c_str());
        std::abort();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "program fuzz: the program threw %s\n", error.what());
        std::abort();
    }
    return 0;
}
