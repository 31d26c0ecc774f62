// The tests' console: scripted input, a clock that moves only when told, logs of what the
// program did to the world.
#include "platform/virtual_console.hpp"

#include <chrono>
#include <cstdio>
#include <utility>

#include "support/cp437_text.hpp"

namespace platform {

namespace {

using namespace std::chrono;

// Day_Of_Week is not read: the date alone fixes the day, and Now works the weekday out again.
std::int64_t Milliseconds_Of(const Clock_Reading& r) {
    const sys_days day = year{r.Year} / month{static_cast<unsigned>(r.Month)} /
                         std::chrono::day{static_cast<unsigned>(r.Day)};
    // Hundredths of 37 become 370 ms, so a clock set from a reading starts on a whole 10 ms.
    const auto time =
        hours{r.Hour} + minutes{r.Minute} + seconds{r.Second} + milliseconds{r.Hundredths * 10};
    return duration_cast<milliseconds>(day.time_since_epoch() + time).count();
}

} // namespace

Virtual_Console::Virtual_Console(std::vector<std::string> parameters)
    : Parameters_(std::move(parameters)) {
    Set_Clock(Clock_Reading{});
}

Virtual_Console::~Virtual_Console() {
    Uninstall(*this);
}

void Virtual_Console::Type(std::string_view text) {
    for (unsigned char c : text) Byte(c);
}

// Code 200 goes in as the two bytes 0 and 72; code 65 goes in as itself.
void Virtual_Console::Key(std::uint8_t code) {
    if (code < 128) {
        Byte(code);
    } else {
        Scan(static_cast<std::uint8_t>(code - 128));
    }
}

void Virtual_Console::Scan(std::uint8_t scan_code) {
    Byte(0);
    Byte(scan_code);
}

void Virtual_Console::Byte(std::uint8_t byte) {
    Input_.Key_Byte(byte);
}

void Virtual_Console::Report(Mouse_Report::Action what, int button) {
    Report_Mouse({what, button, Hand_Column_, Hand_Row_});
}

// The hand's cell is kept even with no mouse installed, when the report itself is dropped, so
// later relative moves still start from the right place.
void Virtual_Console::Report_Mouse(const Mouse_Report& report) {
    Hand_Column_ = report.Column;
    Hand_Row_ = report.Row;
    Hand_Reported_ = true;
    if (Mouse_Installed_) Input_.Mouse(report);
}

void Virtual_Console::Move_Mouse(int columns, int rows) {
    // The first report only tells the driver where the hand is, as on a terminal.
    if (!Hand_Reported_) Report(Mouse_Report::Action::Move, -1);
    // With the hand at its starting cell, a first move of (3, 0) reports 1000,1000 and then
    // 1003,1000; later moves send one report.
    Hand_Column_ += columns;
    Hand_Row_ += rows;
    Report(Mouse_Report::Action::Move, -1);
}

void Virtual_Console::Press_Button(int button) {
    Report(Mouse_Report::Action::Press, button);
}

void Virtual_Console::Release_Button(int button) {
    Report(Mouse_Report::Action::Release, button);
}

void Virtual_Console::Click(int button) {
    Press_Button(button);
    // Only the press is queued here; Showing sends the release and clears this.
    Clicked_Button_ = button;
}

void Virtual_Console::Then(std::function<void(Virtual_Console&)> checkpoint) {
    Checkpoints_.push_back(std::move(checkpoint));
}

void Virtual_Console::Set_Clock(const Clock_Reading& reading) {
    Clock_Ms_ = Milliseconds_Of(reading);
}

Clock_Reading Virtual_Console::Now() {
    const milliseconds since_epoch{Clock_Ms_};
    // floor, not a truncating cast, keeps times before 1970 on the right day: -1 ms is 23:59:59.99
    // on 1969-12-31, not a negative time on 1970-01-01.
    const sys_days day = floor<days>(sys_time<milliseconds>{since_epoch});
    const year_month_day date{day};
    const hh_mm_ss time{since_epoch - day.time_since_epoch()};
    Clock_Reading r;
    r.Year = static_cast<int>(date.year());
    r.Month = static_cast<int>(static_cast<unsigned>(date.month()));
    r.Day = static_cast<int>(static_cast<unsigned>(date.day()));
    // Sunday is 0, Saturday 6.
    r.Day_Of_Week = static_cast<int>(weekday{day}.c_encoding());
    r.Hour = static_cast<int>(time.hours().count());
    r.Minute = static_cast<int>(time.minutes().count());
    r.Second = static_cast<int>(time.seconds().count());
    r.Hundredths = static_cast<int>(time.subseconds().count() / 10);
    return r;
}

bool Virtual_Console::Refill() {
    while (Input_.Empty() && !Checkpoints_.empty()) {
        // Taken off the queue before it runs, so a checkpoint that calls Then or asks
        // Checkpoints_Left sees only those still to come. The loop goes on past checkpoints that
        // queue no input.
        auto checkpoint = std::move(Checkpoints_.front());
        Checkpoints_.pop_front();
        checkpoint(*this);
    }
    return !Input_.Empty();
}

bool Virtual_Console::Key_Waiting() {
    return Input_.Key_Waiting();
}

// A wait promises only that some input is queued, not that a key byte is, hence the loop. With the
// script used up, Script_Ended leaves through here.
std::uint8_t Virtual_Console::Read_Keyboard() {
    for (;;) {
        if (const auto byte = Input_.Take_Key_Byte()) return *byte;
        Wait_For_Input();
    }
}

void Virtual_Console::Wait_For_Input() {
    ++Waits_;
    // Comes before the test for input because letting a clicked button go may itself queue some; a
    // checkpoint runs only if there is still none.
    Showing();
    if (!Input_.Empty()) return;
    if (!Refill()) throw Script_Ended{};
}

void Virtual_Console::Showing() {
    if (Clicked_Button_ >= 0) {
        Release_Button(Clicked_Button_);
        Clicked_Button_ = -1;
    }
    if (On_Show) On_Show(*this);
}

void Virtual_Console::Flush() {
    ++Flushes_;
    Showing();
}

void Virtual_Console::Delay(int milliseconds) {
    // On_Show sees the clock as it was before the delay. Zero and negative delays are logged too
    // but do not move the clock.
    Showing();
    Delays_.push_back(milliseconds);
    if (milliseconds > 0) Clock_Ms_ += milliseconds;
}

int Virtual_Console::Beep_Count() const {
    int count = 0;
    // No_Sound is logged as 0 hertz and so is not counted.
    for (const auto& s : Sounds_) count += s.Hertz != 0;
    return count;
}

int Virtual_Console::Run_Program(const std::string& name, const std::string& command_line) {
    // Logged before the runner is called, so a program that cannot be started is on record too.
    Programs_.push_back({name, command_line});
    return Program_Runner ? Program_Runner(name, command_line) : -1;
}

void Virtual_Console::Exit(int code, std::string_view message) {
    // The message is copied, since the caller's text may be gone once the stack unwinds.
    throw Exit_Called{code, std::string(message)};
}

std::string Virtual_Console::Bytes(int x, int y, int length) const {
    std::string out;
    for (int i = 0; i < length; ++i) {
        // x and y count from 1: with 80 columns, (1, 2) is index 80. A length past the row's end
        // runs on into the next row, and one past the frame's end gives a shorter string.
        const int index = (y - 1) * Screen_Columns + (x - 1) + i;
        const auto& cells = Shown().Cells;
        if (index < 0 || index >= static_cast<int>(cells.size())) break;
        out += static_cast<char>(cells[static_cast<std::size_t>(index)].Character);
    }
    return out;
}

// The length counts cells, not bytes: an é is one cell but two bytes of the result.
std::string Virtual_Console::Text(int x, int y, int length) const {
    return support::Utf8_From_Cp437(Bytes(x, y, length));
}

std::string Virtual_Console::Row_Text(int row) const {
    return Text(1, row, Screen_Columns);
}

std::string Virtual_Console::Attr_Row(int row) const {
    std::string out;
    // Two digits and the terminating zero: attribute 31 is written 1F.
    char hex[3];
    for (int x = 1; x <= Screen_Columns; ++x) {
        std::snprintf(hex, sizeof hex, "%02X", Attr(x, row));
        out += hex;
    }
    return out;
}

std::string Virtual_Console::Screen_Text() const {
    std::string out;
    for (int row = 1; row <= Screen_Lines; ++row) {
        out += Row_Text(row);
        out += '\n';
    }
    return out;
}

} // namespace platform
