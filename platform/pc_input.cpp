// The mouse driver's arithmetic and the queue in front of it.
#include "platform/pc_input.hpp"

#include <algorithm>

#include "platform/console.hpp"

namespace platform {

// Turns the terminal's absolute mouse cells into relative pointer movement and counts button
// presses, behind a queue shared with the key bytes. Pc_Input's key and mouse queries first drain
// the reports at the queue's front into the driver, then answer from the queue or the driver. The
// first report only sets the cell that later movement is measured from.
void Mouse_Driver::Report(const Mouse_Report& report) {
    if (Reported_Column_ > 0) {
        // From pointer column 78, a move from cell 10 to 15 gives 83, clamped to 80; the excess is
        // dropped, so one cell back gives 79.
        Pointer_.Column =
            std::clamp(Pointer_.Column + report.Column - Reported_Column_, 1, Screen_Columns);
        Pointer_.Row = std::clamp(Pointer_.Row + report.Row - Reported_Row_, 1, Screen_Lines);
    }
    Reported_Column_ = report.Column;
    Reported_Row_ = report.Row;
    // Guards the shift and the Presses_ index below against a button of -1.
    const bool known = report.Button == Left_Button || report.Button == Right_Button;
    if (report.What == Mouse_Report::Action::Press && known) {
        Pointer_.Buttons |= 1 << report.Button;
        ++Presses_[report.Button];
    } else if (report.What == Mouse_Report::Action::Release) {
        // SGR reports name the button let go; the older encoding only says "a release".
        Pointer_.Buttons &= known ? ~(1 << report.Button) : 0;
    }
}

// Leaves the last reported cell alone, so the next report still adds only the mouse's own
// movement.
void Mouse_Driver::Place(int column, int row) {
    Pointer_.Column = std::clamp(column, 1, Screen_Columns);
    Pointer_.Row = std::clamp(row, 1, Screen_Lines);
}

bool Mouse_Driver::Button_Presses(int button) {
    if (button != Left_Button && button != Right_Button) return false;
    const bool pressed = Presses_[button] > 0;
    Presses_[button] = 0;
    return pressed;
}

void Pc_Input::Mouse(const Mouse_Report& report) {
    Queue_.push_back({true, static_cast<std::uint8_t>(report.What),
                      static_cast<std::int8_t>(std::clamp(report.Button, -1, 1)), report.Column,
                      report.Row});
}

void Pc_Input::Take_Mouse_Reports() {
    while (!Queue_.empty() && Queue_.front().Is_Mouse) {
        // Refers into the queue, so the pop must come after the last use.
        const Input& input = Queue_.front();
        Mouse_Report report;
        report.What = static_cast<Mouse_Report::Action>(input.Byte);
        report.Button = input.Button;
        report.Column = input.Column;
        report.Row = input.Row;
        Driver_.Report(report);
        Queue_.pop_front();
    }
}

bool Pc_Input::Key_Waiting() {
    Take_Mouse_Reports();
    // With leading reports drained, anything left starts with a key byte.
    return !Queue_.empty();
}

std::optional<std::uint8_t> Pc_Input::Take_Key_Byte() {
    Take_Mouse_Reports();
    if (Queue_.empty()) return std::nullopt;
    const std::uint8_t byte = Queue_.front().Byte;
    Queue_.pop_front();
    return byte;
}

Mouse_Reading Pc_Input::Read_Mouse() {
    Take_Mouse_Reports();
    return Driver_.Read();
}

bool Pc_Input::Button_Presses(int button) {
    // Without this, a press still at the queue's front would be missed.
    Take_Mouse_Reports();
    return Driver_.Button_Presses(button);
}

} // namespace platform
