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
}

Virtual_Console::~Virtual_Console() {
    Uninstall(*this);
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
    input_.Key_Byte(byte);
}

void Virtual_Console::Report(Mouse_Report::Action what, int button) {
    Report_Mouse({what, button, hand_column_, hand_row_});
}

void Virtual_Console::Report_Mouse(const Mouse_Report& report) {
    hand_column_ = report.Column;
    hand_row_ = report.Row;
    hand_reported_ = true;
    if (mouse_installed_) input_.Mouse(report);
}

void Virtual_Console::Move_Mouse(int columns, int rows) {
    // The first report only tells the driver where the hand is, as on a terminal.
    if (!hand_reported_) Report(Mouse_Report::Action::Move, -1);
    hand_column_ += columns;
    hand_row_ += rows;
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

bool Virtual_Console::Refill() {
    while (input_.Empty() && !checkpoints_.empty()) {
        auto checkpoint = std::move(checkpoints_.front());
        checkpoints_.pop_front();
        checkpoint(*this);
    }
    return !input_.Empty();
}

bool Virtual_Console::Key_Waiting() {
    return input_.Key_Waiting();
}

std::uint8_t Virtual_Console::Read_Keyboard() {
    for (;;) {
        if (const auto byte = input_.Take_Key_Byte()) return *byte;
        Wait_For_Input();
    }
}

void Virtual_Console::Wait_For_Input() {
    ++waits_;
    Showing();
    if (!input_.Empty()) return;
    if (!Refill()) throw Script_Ended{};
}

void Virtual_Console::Showing() {
    if (clicked_button_ >= 0) {
        Release_Button(clicked_button_);
        clicked_button_ = -1;
    }
    if (On_Show) On_Show(*this);
}

void Virtual_Console::Flush() {
    ++flushes_;
    Showing();
}

void Virtual_Console::Delay(int milliseconds) {
    Showing();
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
        const auto& cells = Shown().Cells;
        if (index < 0 || index >= static_cast<int>(cells.size())) break;
        out += static_cast<char>(cells[static_cast<std::size_t>(index)].Character);
    }
    return out;
}

std::string Virtual_Console::Text(int x, int y, int length) const {
    return support::Utf8_From_Cp437(Bytes(x, y, length));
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
