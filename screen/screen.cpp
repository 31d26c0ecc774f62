// Screen writing and boxes: the primitives that address cells (Cell_At and the writers on
// it, Paint_Cells) and everything built on them. Windows and the cursor are windows.cpp's.
#include "screen/screen.hpp"

#include <algorithm>
#include <array>

namespace screen {

Screen_State State;

namespace {

using platform::Con;

constexpr int Cell_Count = platform::Screen_Columns * platform::Screen_Lines;

struct Box_Characters {
    std::uint8_t Top_Left, Top_Right, Bottom_Left, Bottom_Right, Horizontal, Vertical;
};

// Box styles 0..4; any other style number s draws every border cell as character s.
constexpr std::array<Box_Characters, 5> Box_Styles = {{
    {32, 32, 32, 32, 32, 32},       // 0 no visible border
    {218, 191, 192, 217, 196, 179}, // 1 single line
    {201, 187, 200, 188, 205, 186}, // 2 double line
    {214, 183, 211, 189, 196, 186}, // 3 single horizontal, double vertical
    {213, 184, 212, 190, 205, 179}, // 4 double horizontal, single vertical
}};

Box_Characters Box_Of(std::uint16_t style) {
    if (style < Box_Styles.size()) return Box_Styles[style];
    const auto c = static_cast<std::uint8_t>(style);
    return {c, c, c, c, c, c};
}

// Vertical-line styles: a table of its own, not the box styles.
std::uint8_t Vertical_Of(int style) {
    switch (style) {
    case 0:
        return 32;
    case 1:
    case 4:
    case 6:
    case 8:
        return 179;
    case 2:
    case 3:
    case 7:
    case 9:
        return 186;
    default:
        return static_cast<std::uint8_t>(style); // 5 and 10..255: that character
    }
}

int First_Cell(int x, int y) {
    return (y - 1) * Screen_Columns + (x - 1);
}

std::string_view Cut(std::string_view text) {
    return text.substr(0, Max_Text);
}

} // namespace

std::uint8_t Make_Attribute(int fg, int bg) {
    return static_cast<std::uint8_t>(bg * 16 + fg);
}

platform::Cell* Cell_At(int x, int y) {
    const int cell = First_Cell(x, y);
    return cell >= 0 && cell < Cell_Count ? &State.Frame.Cells[static_cast<std::size_t>(cell)]
                                          : nullptr;
}

// A text runs on past column 80 into the next row, as on the PC; only cells outside the
// screen are cut off.
void Write_Attr(int x, int y, std::uint8_t attribute, std::string_view text) {
    for (unsigned char c : Cut(text)) {
        if (platform::Cell* cell = Cell_At(x++, y)) *cell = {c, attribute};
    }
}

void Write_Chars(int x, int y, std::string_view text) {
    for (unsigned char c : Cut(text)) {
        if (platform::Cell* cell = Cell_At(x++, y)) cell->Character = c;
    }
}

void Write_Cell(int x, int y, int fg, int bg, std::uint8_t character) {
    if (platform::Cell* cell = Cell_At(x, y)) *cell = {character, Make_Attribute(fg, bg)};
}

void Paint_Cells(int x, int y, std::uint8_t attribute, std::uint16_t count) {
    auto& video = State.Frame.Cells;
    const int first = First_Cell(x, y);
    for (int cell = std::max(first, 0); cell < first + count && cell < Cell_Count; ++cell) {
        video[cell].Attribute = attribute;
    }
}

void Write_At(int x, int y, int fg, int bg, std::string_view text) {
    Write_Attr(x, y, Make_Attribute(fg, bg), text);
}

void Write_Current(int x, int y, std::string_view text) {
    Write_Attr(x, y, Make_Attribute(State.Current_Foreground, State.Current_Background), text);
}

void Write_Centred(int x1, int x2, int y, int fg, int bg, std::string_view text) {
    const int span = x2 - x1 + 1;
    const int length = static_cast<int>(Cut(text).size());
    const int x = length < span ? x1 + (span - length) / 2 : x1;
    Write_At(x, y, fg, bg, text);
}

void Paint_Area(int x1, int y1, int x2, int y2, int fg, int bg) {
    const auto attribute = Make_Attribute(fg, bg);
    for (int y = y1; y <= y2; ++y)
        Paint_Cells(x1, y, attribute, static_cast<std::uint16_t>(x2 - x1 + 1));
}

// The count is a byte, and a count above 80 gives one character, not 80: callers whose
// columns cross (a count of -1 is 255) get one cell.
std::string Repeat_Char(int count_argument, std::uint8_t character) {
    int count = static_cast<std::uint8_t>(count_argument);
    if (count > Max_Text) count = 1;
    return std::string(static_cast<std::size_t>(count), static_cast<char>(character));
}

void Clear_Area(int x1, int y1, int x2, int y2, int fg, int bg) {
    x2 = std::min(x2, Screen_Columns);
    const auto attribute = Make_Attribute(fg, bg);
    for (int y = y1; y <= y2; ++y) Write_Attr(x1, y, attribute, Repeat_Char(x2 - x1 + 1, ' '));
}

void Draw_Box(int x1, int y1, int x2, int y2, int fg, int bg, std::uint16_t style) {
    const Box_Characters box = Box_Of(style);
    Write_Cell(x1, y1, fg, bg, box.Top_Left);
    Write_At(x1 + 1, y1, fg, bg, Repeat_Char(x2 - x1 - 1, box.Horizontal));
    Write_Cell(x2, y1, fg, bg, box.Top_Right);
    for (int y = y1 + 1; y <= y2 - 1; ++y) {
        Write_Cell(x1, y, fg, bg, box.Vertical);
        Write_Cell(x2, y, fg, bg, box.Vertical);
    }
    Write_Cell(x1, y2, fg, bg, box.Bottom_Left);
    Write_At(x1 + 1, y2, fg, bg, Repeat_Char(x2 - x1 - 1, box.Horizontal));
    Write_Cell(x2, y2, fg, bg, box.Bottom_Right);
}

void Filled_Box(int x1, int y1, int x2, int y2, int fg, int bg, std::uint16_t style) {
    Draw_Box(x1, y1, x2, y2, fg, bg, style);
    Clear_Area(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fg, bg);
}

// The box is shown after every step, with a short fixed pause, so a window visibly grows
// out of its centre (about 0.1 s for the largest window) whatever the machine's speed.
void Growing_Box(int x1, int y1, int x2, int y2, int fg, int bg, std::uint16_t style) {
    const int step = 2 * (y2 - y1 + 1) > (x2 - x1 + 1) ? 2 : 1;
    int cx1 = x1, cx2 = x2, cy1 = y1, cy2 = y2;
    if (x2 - x1 >= 3) {
        cx1 = x1 + (x2 - x1) / 2 - 1;
        cx2 = x1 + (x2 - x1) / 2 + 2;
    }
    if (y2 - y1 >= 3) {
        cy1 = y1 + (y2 - y1) / 2 - 1;
        cy2 = y1 + (y2 - y1) / 2 + 2;
    }
    // The pause is tied to Explode_Delay only by whether there is one at all.
    const auto rounds =
        static_cast<std::int16_t>(static_cast<std::uint32_t>(State.Explode_Delay) * 1000u);
    do {
        Filled_Box(cx1, cy1, cx2, cy2, fg, bg, style);
        cx1 = x1 + step > cx1 ? x1 : cx1 - step;
        if (cy1 > y1) --cy1;
        cx2 = cx2 + step > x2 ? x2 : cx2 + step;
        if (cy2 + 1 <= y2) ++cy2;
        if (rounds >= 1) {
            Con().Delay(Growing_Step_Ms);
        } else {
            Con().Flush();
        }
    } while (!(cx1 == x1 && cy1 == y1 && cx2 == x2 && cy2 == y2));
    Filled_Box(x1, y1, x2, y2, fg, bg, style);
}

void Vertical_Line(int x, int y1, int y2, int fg, int bg, int style) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        Write_Cell(x, y, fg, bg, Vertical_Of(style));
}

// A terminal has no display adapter to ask: monochrome is the console's mode 7 (no colour
// or NO_COLOR), and there is never snow to avoid.
void Find_Screen() {
    State.Frame = platform::Frame{};
    Con().Show(State.Frame);
    State.Colour_Screen = Con().Video_Mode() != platform::Monochrome_Text_Mode;
    State.Snow_Check = State.Colour_Screen && !Is_Ega_Or_Vga();
    State.Current_Foreground = 15;
    State.Current_Background = 0;
    State.Explode_Delay = 200;
}

bool Is_Ega_Or_Vga() {
    return true;
}

void Sound_Tone(int hertz, int milliseconds) {
    Con().Sound(hertz);
    Con().Delay(milliseconds);
    Con().No_Sound();
}

void Exit_Program(int code, std::string_view message) {
    platform::Exit_Program(code, message);
}

} // namespace screen
