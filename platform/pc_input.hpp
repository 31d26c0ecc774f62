// The keyboard buffer and the mouse driver as a PC program finds them, fed with key bytes
// and mouse reports in the order they arrive. Both consoles keep their input here, so the
// tests' console and the terminal share one pointer clamping, one movement rule and one
// press count. A mouse report ahead of the first waiting key reaches the driver whenever
// the keyboard or the mouse is asked; one behind a key waits until that key is read, so a
// movement made after a key is never seen before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace platform {

inline constexpr int Left_Button = 0;
inline constexpr int Right_Button = 1;

// One report of the terminal's mouse: the cell it names and what happened there.
struct Mouse_Report {
    enum class Action { Move, Press, Release };
    Action What = Action::Move;
    int Button = -1; // Left_Button, Right_Button, or -1: another button, or a release of any
    int Column = 1;  // 1-based cell
    int Row = 1;
    friend bool operator==(const Mouse_Report&, const Mouse_Report&) = default;
};

struct Mouse_Reading {
    int Column = 40; // 1-based cell of the (invisible) pointer
    int Row = 13;
    int Buttons = 0; // bit 0 left, bit 1 right
};

// The mouse driver: the program's pointer moves by as many cells as the reported one did,
// kept on the 80 x 25 screen; the program measures movement, not places, and puts its
// pointer back in the middle whenever it likes. Presses are counted until asked for, so a
// click that is over before anyone looks is still a click.
class Mouse_Driver {
public:
    void Report(const Mouse_Report& report);
    Mouse_Reading Read() const { return Pointer_; }
    void Place(int column, int row);
    // True when the button went down at least once since the last ask for it.
    bool Button_Presses(int button);

private:
    Mouse_Reading Pointer_{};
    int Reported_Column_ = 0; // the last reported cell; 0 before the first report
    int Reported_Row_ = 0;
    int Presses_[2] = {0, 0};
};

// The keyboard's bytes (an extended key is two: 0 and its scan code) and the mouse's
// reports in one queue, in arrival order, in front of the driver.
class Pc_Input {
public:
    void Key_Byte(std::uint8_t byte) { Queue_.push_back({false, byte, 0, 0, 0}); }
    void Mouse(const Mouse_Report& report);
    bool Empty() const { return Queue_.empty(); }
    std::size_t Size() const { return Queue_.size(); }
    void Clear() { Queue_.clear(); }

    bool Key_Waiting();
    std::optional<std::uint8_t> Take_Key_Byte();
    Mouse_Reading Read_Mouse();
    void Place_Mouse(int column, int row) { Driver_.Place(column, row); }
    bool Button_Presses(int button);
    // The driver itself, for a console that sets up where its pointer starts.
    Mouse_Driver& Driver() { return Driver_; }

private:
    // A key byte, or a mouse report, in twelve bytes: a paste queues thousands.
    struct Input {
        bool Is_Mouse;
        std::uint8_t Byte;  // the key byte, or the report's action
        std::int8_t Button; // the report's button
        std::int32_t Column;
        std::int32_t Row;
    };
    static_assert(sizeof(Input) == 12);
    void Take_Mouse_Reports(); // those in front of the first key byte

    std::deque<Input> Queue_;
    Mouse_Driver Driver_;
};

} // namespace platform
