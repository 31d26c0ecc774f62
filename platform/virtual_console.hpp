// The console of the tests: it shows the frame it is given like the terminal, takes a
// script of keys and mouse steps into the same keyboard buffer and mouse driver, and has a
// clock that only moves when the program waits (Delay) or the test says so, and logs of
// beeps and child programs. When the program waits for input and
// the script is empty, the next checkpoint runs (it may inspect the screen and queue more
// input); when none is left the run ends with Script_Ended. Exit throws Exit_Called.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.hpp"

namespace platform {

struct Exit_Called {
    int Code;
    std::string Message;
};

// Thrown when the program waits for input that the script will never give.
struct Script_Ended {};

struct Program_Run {
    std::string Name;
    std::string Command_Line;
};

struct Sound_Event {
    int Hertz;          // 0 for No_Sound
    std::int64_t At_Ms; // clock time of the call
};

class Virtual_Console final : public Console {
public:
    explicit Virtual_Console(std::vector<std::string> parameters = {});
    ~Virtual_Console() override;
    Virtual_Console(const Virtual_Console&) = default;
    Virtual_Console& operator=(const Virtual_Console&) = default;

    // --- the script -----------------------------------------------------------------
    // Every byte of the text is one ordinary key (CP437).
    void Type(std::string_view text);
    // One key by its program key code: codes below 128 are ordinary characters, codes
    // from 134 up are extended keys with scan code (code - 128), as the keyboard sends
    // them (a 0 byte, then the scan code).
    void Key(std::uint8_t code);
    // One key as the program's key value names it (its Code and whether it is Extended), so
    // a character of code 200 is typed as the character, not as the Up arrow.
    template <typename Key_Value>
    requires requires(const Key_Value& key) {
        key.Code;
        key.Extended;
    }
    void Key(const Key_Value& key) {
        if (key.Extended) {
            Key(key.Code);
        } else {
            Byte(key.Code);
        }
    }
    // An extended key by raw scan code (0 byte, then scan).
    void Scan(std::uint8_t scan_code);
    // One raw keyboard byte, for characters above 127 typed as such.
    void Byte(std::uint8_t byte);
    // Mouse steps, taken in order with the keys around them: a hand moving the terminal's
    // pointer by whole cells, reported to the mouse driver as the terminal reports it.
    void Move_Mouse(int columns, int rows);
    // A mouse report as a terminal sends it, for input that comes from a terminal's bytes.
    void Report_Mouse(const Mouse_Report& report);
    void Press_Button(int button);
    void Release_Button(int button);
    // A press let go at the next showing of the screen, as a click is released during the
    // repeat pause after it: one code, no repeats.
    void Click(int button);
    // Runs when the program waits and the script is empty.
    void Then(std::function<void(Virtual_Console&)> checkpoint);
    bool Script_Empty() const { return Input_.Empty() && Checkpoints_.empty(); }
    // Checkpoints still to run, and whether input scripted is still unread.
    std::size_t Checkpoints_Left() const { return Checkpoints_.size(); }
    bool Input_Left() const { return !Input_.Empty(); }

    // --- the world around the program ------------------------------------------------
    void Set_Clock(const Clock_Reading& reading);
    void Advance_Clock(std::int64_t milliseconds) { Clock_Ms_ += milliseconds; }
    std::int64_t Clock_Ms() const { return Clock_Ms_; }
    void Set_Mouse_Installed(bool installed) { Mouse_Installed_ = installed; }
    void Set_Video_Mode_Found(int mode) { Video_Mode_ = mode; }
    void Set_Free_Memory(std::size_t bytes) { Free_Memory_ = bytes; }
    // Decides what a started program does: returns its exit status, or -1 for "could not
    // be started". The default finds no program.
    std::function<int(const std::string& name, const std::string& command_line)> Program_Runner;
    // Called wherever a terminal would show the screen (Flush, Delay, waiting for input),
    // so a test can watch a box grow.
    std::function<void(const Virtual_Console&)> On_Show;

    // --- what the program did ---------------------------------------------------------
    const std::vector<Program_Run>& Programs_Run() const { return Programs_; }
    const std::vector<Sound_Event>& Sounds() const { return Sounds_; }
    int Beep_Count() const; // number of tones started
    int Flush_Count() const { return Flushes_; }
    int Wait_Count() const { return Waits_; }
    const std::vector<int>& Delays() const { return Delays_; }
    bool Mouse_Hidden() const { return Mouse_Hidden_; }

    // --- reading the screen: the frame the program gave the display ---------------------
    const platform::Frame& Shown() const { return Shown_Frame(); }
    std::string Row_Text(int row) const;               // 80 characters as UTF-8
    std::string Text(int x, int y, int length) const;  // UTF-8
    std::string Bytes(int x, int y, int length) const; // raw CP437
    std::uint8_t Attr(int x, int y) const { return Shown().At(x, y).Attribute; }
    std::uint8_t Char(int x, int y) const { return Shown().At(x, y).Character; }
    // The attributes of a row as two hex digits a cell, for grid comparisons.
    std::string Attr_Row(int row) const;
    std::string Screen_Text() const; // all rows, newline-separated

    // --- Console ----------------------------------------------------------------------
    int Video_Mode() const override { return Video_Mode_; }
    void Set_Video_Mode(int mode) override { Video_Mode_ = mode; }
    bool Key_Waiting() override;
    std::uint8_t Read_Keyboard() override;
    void Wait_For_Input() override;
    void Flush() override;
    bool Mouse_Installed() override { return Mouse_Installed_; }
    Mouse_Reading Read_Mouse() override { return Input_.Read_Mouse(); }
    void Place_Mouse(int column, int row) override { Input_.Place_Mouse(column, row); }
    bool Button_Presses(int button) override { return Input_.Button_Presses(button); }
    void Hide_Mouse_Pointer() override { Mouse_Hidden_ = true; }
    Clock_Reading Now() override;
    void Delay(int milliseconds) override;
    void Sound(int hertz) override { Sounds_.push_back({hertz, Clock_Ms_}); }
    void No_Sound() override { Sounds_.push_back({0, Clock_Ms_}); }
    int Run_Program(const std::string& name, const std::string& command_line) override;
    const std::vector<std::string>& Parameters() const override { return Parameters_; }
    std::size_t Largest_Free_Block() override { return Free_Memory_; }
    [[noreturn]] void Exit(int code, std::string_view message = {}) override;

private:
    bool Refill();  // runs checkpoints until input is queued; false if none left
    void Showing(); // lets a clicked button go, then On_Show
    void Report(Mouse_Report::Action what, int button);

    std::vector<std::string> Parameters_;
    Pc_Input Input_;
    // The hand's cell on a terminal far larger than the screen, so that no scripted
    // movement is ever cut at its edge: only the driver keeps the pointer on the screen.
    int Hand_Column_ = 1000, Hand_Row_ = 1000;
    bool Hand_Reported_ = false;
    std::deque<std::function<void(Virtual_Console&)>> Checkpoints_;
    std::int64_t Clock_Ms_ = 0;
    int Video_Mode_ = Colour_Text_Mode;
    bool Mouse_Installed_ = true;
    bool Mouse_Hidden_ = false;
    std::size_t Free_Memory_ = 1 << 20;
    int Clicked_Button_ = -1; // pressed by Click, let go at the next Show
    std::vector<Program_Run> Programs_;
    std::vector<Sound_Event> Sounds_;
    std::vector<int> Delays_;
    int Flushes_ = 0;
    int Waits_ = 0;
};

} // namespace platform
