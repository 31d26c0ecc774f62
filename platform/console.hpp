// The one seam between the program and the machine it runs on: a display that shows a PC
// text frame (80 x 25 cells of a code-page-437 character and a DOS attribute, and the
// cursor) it is given, and an input side: a BIOS-like keyboard, a mouse driver, the clock,
// a delay, the speaker, child programs and the exit.
// The terminal console implements it for a real terminal, the virtual console for tests;
// nothing above this folder knows which one is installed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_input.hpp"
#include "support/clock_reading.hpp"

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
using Clock_Reading = support::Clock_Reading;

// What the display shows: the cells and the cursor. The screen layer owns the one frame
// the program draws into and gives it to the console, which only ever reads it.
struct Frame {
    Video_Memory Cells{};
    Cursor_State Cursor{};
    Cell& At(int x, int y) { return Cells[(y - 1) * Screen_Columns + (x - 1)]; }
    const Cell& At(int x, int y) const { return Cells[(y - 1) * Screen_Columns + (x - 1)]; }
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The one seam to the machine, in two sides. The display side is given a frame and shows
// it whenever the program waits; the input side answers the keyboard, the mouse, the clock
// and the rest of the world. Neither side keeps any of the program's state.
class Console {
public:
    virtual ~Console() = default;

    // --- display side ------------------------------------------------------------------
    // The frame to show from now on (the caller keeps it alive); read at every wait.
    void Show(const Frame& frame) { Frame_ = &frame; }
    // Whether this is the frame it was last given.
    bool Shows(const Frame& frame) const { return Frame_ == &frame; }
    // 3 (colour text) or 7 (monochrome text), as found at start-up or last set.
    virtual int Video_Mode() const = 0;
    // Sets the mode; the caller clears its frame, as the BIOS call clears the screen.
    virtual void Set_Video_Mode(int mode) = 0;
    // Shows the frame now (the steps of a growing box).
    virtual void Flush() = 0;

    // --- input side --------------------------------------------------------------------
    // Keyboard, as the BIOS gives it: an ordinary key is one byte; an extended key is a
    // 0 byte followed by its PC scan code.
    virtual bool Key_Waiting() = 0;
    virtual std::uint8_t Read_Keyboard() = 0; // blocks until a byte is there
    // Shows the frame, then blocks until input may be waiting or the clock's second
    // changes, whichever comes first. Never spins.
    virtual void Wait_For_Input() = 0;

    // Mouse driver (Mouse_Driver, fed by the console). The pointer is never drawn; only
    // its movement is measured.
    virtual bool Mouse_Installed() = 0;
    virtual Mouse_Reading Read_Mouse() = 0;
    virtual void Place_Mouse(int column, int row) = 0;
    // True when the button was pressed at least once since the last ask for it.
    virtual bool Button_Presses(int button) = 0;
    virtual void Hide_Mouse_Pointer() = 0;

    virtual Clock_Reading Now() = 0;
    virtual void Delay(int milliseconds) = 0; // shows the frame first
    virtual void Sound(int hertz) = 0;
    virtual void No_Sound() = 0;

    // Runs a program and waits for it; returns its exit status, or -1 when it could not
    // be started. name is a path, or a plain name looked for along PATH (never in the
    // current folder). The terminal is handed over and taken back around it, and the
    // program is ended when this one is.
    virtual int Run_Program(const std::string& name, const std::string& command_line) = 0;
    virtual const std::vector<std::string>& Parameters() const = 0;
    virtual std::size_t Largest_Free_Block() = 0;

    // Ends the program: the terminal is given back first, then the message (if any) is
    // printed on stderr so it outlives the program's screen.
    [[noreturn]] virtual void Exit(int code, std::string_view message = {}) = 0;

protected:
    // The frame given, or a blank one before any.
    const Frame& Shown_Frame() const { return *Frame_; }

private:
    static const Frame Blank_Frame;
    const Frame* Frame_ = &Blank_Frame;
};

// The installed console. Installed once at start-up (the program) or per test.
Console& Con();
void Install(Console& console);
// Uninstalls the console if it is the one installed: a console that is gone is never
// reached again (a test that forgets to install its own cannot use the previous test's).
void Uninstall(const Console& console);

// Con().Exit, for callers that must not return: the compiler cannot see through a virtual
// call that it never comes back.
[[noreturn]] void Exit_Program(int code, std::string_view message = {});

} // namespace platform
