// The one seam between the program and the machine it runs on: a PC-style text screen
// (80 x 25 cells of a code-page-437 character and a DOS attribute), a BIOS-like keyboard,
// a mouse driver, the clock, a delay, the speaker, child programs and the exit.
// The terminal console implements it for a real terminal, the virtual console for tests;
// nothing above this folder knows which one is installed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int Screen_Columns = 80;
inline constexpr int Screen_Lines = 25;

inline constexpr int Colour_Text_Mode = 3;
inline constexpr int Monochrome_Text_Mode = 7;

struct Cell {
    std::uint8_t Character = ' ';
    std::uint8_t Attribute = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Cell (x, y), both 1-based, is element (y - 1) * 80 + (x - 1).
using Video_Memory = std::array<Cell, Screen_Columns * Screen_Lines>;

// The hardware cursor: 1-based position and the scan lines of its shape.
// Start and end both 0 means hidden; a start of 0 with an end above 0 is a block,
// anything else an underline.
struct Cursor_State {
    std::uint8_t Column = 1;
    std::uint8_t Row = 1;
    std::uint8_t Start_Line = 6;
    std::uint8_t End_Line = 7;
    friend bool operator==(const Cursor_State&, const Cursor_State&) = default;
};

// Local date and time as the PC clock gives them.
struct Clock_Reading {
    int Year = 1998;
    int Month = 1;       // 1..12
    int Day = 1;         // 1..31
    int Day_Of_Week = 4; // 0 Sunday .. 6 Saturday
    int Hour = 0;        // 0..23
    int Minute = 0;
    int Second = 0;
    int Hundredths = 0;
};

struct Mouse_Reading {
    int Column = 40; // 1-based cell of the (invisible) pointer
    int Row = 13;
    int Buttons = 0; // bit 0 left, bit 1 right
};

inline constexpr int Left_Button = 0;
inline constexpr int Right_Button = 1;

class Console {
public:
    virtual ~Console() = default;

    // Video memory and the cursor: written directly by the screen layer, shown by the
    // console whenever the program waits (Wait_For_Input, Delay, Flush).
    Video_Memory Video{};
    Cursor_State Cursor{};

    // 3 (colour text) or 7 (monochrome text).
    virtual int Video_Mode() const = 0;
    // Sets the mode; like the BIOS call, this clears the screen to grey on black.
    virtual void Set_Video_Mode(int mode) = 0;

    // Keyboard, as the BIOS gives it: an ordinary key is one byte; an extended key is a
    // 0 byte followed by its PC scan code.
    virtual bool Key_Waiting() = 0;
    virtual std::uint8_t Read_Keyboard() = 0; // blocks until a byte is there

    // Shows the screen, then blocks until input may be waiting or the clock's second
    // changes, whichever comes first. Never spins.
    virtual void Wait_For_Input() = 0;
    // Shows the screen now (the steps of a growing box).
    virtual void Flush() = 0;

    // Mouse driver. The pointer is never drawn; only its movement is measured.
    virtual bool Mouse_Installed() = 0;
    virtual Mouse_Reading Read_Mouse() = 0;
    virtual void Place_Mouse(int column, int row) = 0;
    // True when the button was pressed at least once since the last ask for it.
    virtual bool Button_Presses(int button) = 0;
    virtual void Hide_Mouse_Pointer() = 0;

    virtual Clock_Reading Now() = 0;
    virtual void Delay(int milliseconds) = 0; // shows the screen first
    virtual void Sound(int hertz) = 0;
    virtual void No_Sound() = 0;

    // Runs a program and waits for it; returns its exit status, or -1 when it could
    // not be started. The screen is handed over and taken back around it.
    virtual int Run_Program(const std::string& name, const std::string& command_line) = 0;
    virtual const std::vector<std::string>& Parameters() const = 0;
    virtual std::size_t Largest_Free_Block() = 0;

    // Ends the program: the screen is given back first, then the message (if any) is
    // printed on stderr so it outlives the program's screen.
    [[noreturn]] virtual void Exit(int code, std::string_view message = {}) = 0;

    Cell& At(int x, int y) { return Video[(y - 1) * Screen_Columns + (x - 1)]; }
};

// The installed console. Installed once at start-up (the program) or per test.
Console& Con();
void Install(Console& console);

// Con().Exit, for callers that must not return: the compiler cannot see through a virtual
// call that it never comes back.
[[noreturn]] void Exit_Program(int code, std::string_view message = {});

} // namespace platform
