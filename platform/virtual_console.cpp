// The tests' console: scripted input, a clock that moves only when told, logs of what the
// program did to the world.
#include "platform/virtual_console.hpp"

#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/cp437.hpp"

namespace platform {

namespace {

using namespace std::chrono;

std::int64_t Milliseconds_Of(const Clock_Reading& r) {
    const sys_days day = year{r.Year} / month{static_cast<unsigned>(r.Month)} /
                         std::chrono::day{static_cast<unsigned>(r.Day)};
    const auto time =
        hours{r.Hour} + minutes{r.Minute} + seconds{r.Second} + milliseconds{r.Hundredths * 10};
    return duration_cast<milliseconds>(day.time_since_epoch() + time).count();
}

} // namespace

Virtual_Console::Virtual_Console(std::vector<std::string> parameters)
    : parameters_(std::move(parameters)) {
    Set_Clock(Clock_Reading{});
    Set_Video_Mode(Colour_Text_Mode);
}

void Virtual_Console::Type(std::string_view text) {
    for (unsigned char c : text) Byte(c);
}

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
    input_.push_back({Input::Kind::Keyboard_Byte, byte, 0});
}

void Virtual_Console::Move_Mouse(int columns, int rows) {
    input_.push_back({Input::Kind::Mouse_Move, columns, rows});
}

void Virtual_Console::Press_Button(int button) {
    input_.push_back({Input::Kind::Button_Down, button, 0});
}

void Virtual_Console::Release_Button(int button) {
    input_.push_back({Input::Kind::Button_Up, button, 0});
}

void Virtual_Console::Click(int button) {
    Press_Button(button);
    clicked_button_ = button;
}

void Virtual_Console::Then(std::function<void(Virtual_Console&)> checkpoint) {
    checkpoints_.push_back(std::move(checkpoint));
}

void Virtual_Console::Set_Clock(const Clock_Reading& reading) {
    clock_ms_ = Milliseconds_Of(reading);
}

Clock_Reading Virtual_Console::Now() {
    const milliseconds since_epoch{clock_ms_};
    const sys_days day = floor<days>(sys_time<milliseconds>{since_epoch});
    const year_month_day date{day};
    const hh_mm_ss time{since_epoch - day.time_since_epoch()};
    Clock_Reading r;
    r.Year = static_cast<int>(date.year());
    r.Month = static_cast<int>(static_cast<unsigned>(date.month()));
    r.Day = static_cast<int>(static_cast<unsigned>(date.day()));
    r.Day_Of_Week = static_cast<int>(weekday{day}.c_encoding());
    r.Hour = static_cast<int>(time.hours().count());
    r.Minute = static_cast<int>(time.minutes().count());
    r.Second = static_cast<int>(time.seconds().count());
    r.Hundredths = static_cast<int>(time.subseconds().count() / 10);
    return r;
}

void Virtual_Console::Set_Video_Mode(int mode) {
    video_mode_ = mode;
    Video.fill(Cell{' ', 0x07});
}

void Virtual_Console::Take_Mouse_Steps() {
    while (!input_.empty() && input_.front().What != Input::Kind::Keyboard_Byte) {
        const Input step = input_.front();
        input_.pop_front();
        if (!mouse_installed_) continue;
        switch (step.What) {
        case Input::Kind::Mouse_Move:
            mouse_.Column += step.A;
            mouse_.Row += step.B;
            break;
        case Input::Kind::Button_Down:
            mouse_.Buttons |= 1 << step.A;
            ++presses_[step.A];
            break;
        case Input::Kind::Button_Up:
            mouse_.Buttons &= ~(1 << step.A);
            break;
        case Input::Kind::Keyboard_Byte:
            break;
        }
    }
}

bool Virtual_Console::Refill() {
    while (input_.empty() && !checkpoints_.empty()) {
        auto checkpoint = std::move(checkpoints_.front());
        checkpoints_.pop_front();
        checkpoint(*this);
    }
    return !input_.empty();
}

bool Virtual_Console::Key_Waiting() {
    Take_Mouse_Steps();
    return !input_.empty();
}

std::uint8_t Virtual_Console::Read_Keyboard() {
    for (;;) {
        Take_Mouse_Steps();
        if (!input_.empty()) break;
        Wait_For_Input();
    }
    const auto byte = static_cast<std::uint8_t>(input_.front().A);
    input_.pop_front();
    return byte;
}

void Virtual_Console::Wait_For_Input() {
    ++waits_;
    Show();
    if (!input_.empty()) return;
    if (!Refill()) throw Script_Ended{};
}

Mouse_Reading Virtual_Console::Read_Mouse() {
    Take_Mouse_Steps();
    return mouse_;
}

void Virtual_Console::Place_Mouse(int column, int row) {
    mouse_.Column = column;
    mouse_.Row = row;
}

bool Virtual_Console::Button_Presses(int button) {
    Take_Mouse_Steps();
    if (button < 0 || button > 1) return false;
    const bool pressed = presses_[button] > 0;
    presses_[button] = 0;
    return pressed;
}

void Virtual_Console::Show() {
    if (clicked_button_ >= 0) {
        Release_Button(clicked_button_);
        clicked_button_ = -1;
    }
    if (On_Show) On_Show(*this);
}

void Virtual_Console::Flush() {
    ++flushes_;
    Show();
}

void Virtual_Console::Delay(int milliseconds) {
    Show();
    delays_.push_back(milliseconds);
    if (milliseconds > 0) clock_ms_ += milliseconds;
}

int Virtual_Console::Beep_Count() const {
    int count = 0;
    for (const auto& s : sounds_) count += s.Hertz != 0;
    return count;
}

int Virtual_Console::Run_Program(const std::string& name, const std::string& command_line) {
    programs_.push_back({name, command_line});
    return Program_Runner ? Program_Runner(name, command_line) : -1;
}

void Virtual_Console::Exit(int code, std::string_view message) {
    throw Exit_Called{code, std::string(message)};
}

std::string Virtual_Console::Bytes(int x, int y, int length) const {
    std::string out;
    for (int i = 0; i < length; ++i) {
        const int index = (y - 1) * Screen_Columns + (x - 1) + i;
        if (index < 0 || index >= static_cast<int>(Video.size())) break;
        out += static_cast<char>(Video[index].Character);
    }
    return out;
}

std::string Virtual_Console::Text(int x, int y, int length) const {
    return Cp437_To_Utf8(Bytes(x, y, length));
}

std::string Virtual_Console::Row_Text(int row) const {
    return Text(1, row, Screen_Columns);
}

std::string Virtual_Console::Attr_Row(int row) const {
    std::string out;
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
