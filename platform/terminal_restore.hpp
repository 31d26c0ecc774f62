// Taking the terminal over and giving it back, on every way out. Everything here may run
// inside a signal handler: plain write(2) of fixed strings and tcsetattr, on state kept in
// one static record. The terminal console uses it; nothing else should.
#pragma once

#include <sys/types.h>
#include <termios.h>

namespace platform::terminal {

// Records the terminal and its settings as found, and installs the signal handlers and the
// exit hook that give it back. Called once, before anything on the terminal is changed.
// cursor_shapes: whether the terminal understands DECSCUSR (the default shape is put back).
void Install_Restore(int tty, const termios& original, bool cursor_shapes);

// Raw mode, the alternate screen, keypad application mode, bracketed paste, mouse
// reporting. Also what SIGCONT does when the program owns the terminal.
void Take_Terminal();

// The reverse, in reverse order: mouse reporting off while still raw (with `drain`, the
// reports already on their way are read and dropped so they do not spill into the shell),
// then the modes, the cursor, the main screen, and last the settings found at start.
// Does nothing when the terminal is not taken.
void Give_Back_Terminal(bool drain);

// Gives the terminal back for good, or until the next Take_Terminal: a SIGCONT meanwhile
// leaves it alone (a child program has it, or the program is ending).
void Release_Terminal(bool drain);

// The child program the terminal is handed to while it runs (0: none). A signal that ends
// the program is passed on to it first, so it does not outlive the program.
void Set_Child(pid_t child);

// The read end of the self-pipe: a byte arrives on SIGWINCH ('W') and after a SIGCONT that
// took the terminal back ('C').
int Wake_Fd();

} // namespace platform::terminal
