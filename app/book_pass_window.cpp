// The pass window's frame, rows and waiting, drawn with the block characters of code page
// 437 the screen already draws with (219 full, 176 light shade for the bar's rest), so the
// progress reads in the monochrome scheme too.
#include "app/book_pass_window.hpp"

#include <algorithm>

#include "app/program.hpp"
#include "keys/keys.hpp"
#include "platform/console.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "support/strings.hpp"

namespace app::book_window {

namespace {

using platform::Con;

// The bar's cells and the divisor in Progress_Step both come from this number, so changing it
// keeps the looks at the keys in step with the bar.
constexpr int Progress_Width = 40;
constexpr std::uint8_t Full_Block = 219, Light_Shade = 176;

} // namespace

int Window_Fg() {
    return In_Scheme(15, 0);
}
int Window_Bg() {
    return In_Scheme(1, 7);
}
int Strong_Fg() {
    return In_Scheme(14, 0);
}

void Open(const std::string& title) {
    screen::Open_Window(Left, Top, Right, Bottom, Window_Fg(), Window_Bg(), 9);
    screen::Write_Centred(Left, Right, Top, Strong_Fg(), Window_Bg(), " " + title + " ");
}

void Close() {
    screen::Close_Window();
}

void Write_Row(int row, const std::string& text, int fg) {
    // Text_Width is 79 - 1 - 5 = 73, and padding to it wipes whatever a longer text left on the
    // row before.
    screen::Write_At(Text_Column, row, fg < 0 ? Window_Fg() : fg, Window_Bg(),
                     support::Pad_Right(text, Text_Width, ' '));
}

void Show_Progress(std::string_view what, std::int64_t done, std::int64_t total) {
    // Multiplying before dividing keeps the fraction: 50 of 200 gives 50 * 40 / 200 = 10 cells,
    // where 50 / 200 first would give 0. The clamp holds the result within 0 to 40, so the rest
    // below is never negative, and a total of 0 shows a full bar instead of dividing by zero.
    const int filled =
        total > 0
            ? static_cast<int>(std::clamp<std::int64_t>(done, 0, total) * Progress_Width / total)
            : Progress_Width;
    const std::string bar = screen::Repeat_Char(filled, Full_Block) +
                            screen::Repeat_Char(Progress_Width - filled, Light_Shade);
    Write_Row(Status_Row, std::string(what) + "  " + bar + "  Esc stops");
    Con().Flush();
}

std::int64_t Progress_Step(std::int64_t total) {
    // 1,000 races give a step of 25. Fewer than 40 would round down to 0, so the step is raised to
    // 1.
    return std::max<std::int64_t>(1, total / Progress_Width);
}

bool Go_On() {
    // Keys are read only while some are waiting, so the pass is not held up. A stop key returns at
    // once and leaves the keys typed after it unread.
    while (Con().Key_Waiting()) {
        const keys::Key key = keys::Read_Key();
        if (key == keys::Key_Esc || key == keys::Key_Right_Button) return false;
    }
    return true;
}

keys::Key Wait_For_Key(const std::string& footer) {
    // One column in from each side, so the footer leaves the border's corners standing.
    screen::Write_Centred(Left + 1, Right - 1, Footer_Row, Strong_Fg(), Window_Bg(),
                          " " + footer + " ");
    return keys::Read_Key();
}

void Say_Lines(const std::vector<std::string>& lines, int row) {
    for (const std::string& line : lines)
        screen::Write_Centred(Left + 1, Right - 1, row++, Window_Fg(), Window_Bg(), line);
    (void)Wait_For_Key("Press any key to close");
}

std::string Races_Text(std::int64_t count) {
    return support::Count_Text(count, "race", "races", ',');
}

std::string Grouped(std::int64_t count) {
    return support::Grouped_Number(count, ',');
}

} // namespace app::book_window
