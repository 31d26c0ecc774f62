// The terminal's modes on and off, and the signal handlers that turn them off on every way
// out. Only async-signal-safe calls here (write, read, poll, tcsetattr, sigaction, raise,
// kill, waitpid, nanosleep): a crash must still leave a usable shell behind.
#include "platform/terminal_restore.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace platform::terminal {

namespace {

struct Restore_Record {
    int Tty = -1;
    termios Original{};
    termios Raw{};
    volatile sig_atomic_t Taken = 0; // our modes are on the terminal
    volatile sig_atomic_t Owned = 0; // the program wants them on (no child, not ending)
    volatile pid_t Child = 0;        // a child program running, to be ended with the program
    int Wake[2] = {-1, -1};
    bool Cursor_Shapes = true; // false where DECSCUSR would print a stray 'q'
    bool Installed = false;
};

Restore_Record record;
// The handlers ours replaced, by signal number. Kept out of the record, whose -1 defaults
// put it in initialised data, so that these 10 KB are zeroed memory, resident only where used.
std::array<struct sigaction, NSIG> previous_actions{};

// Alternate screen first (it saves the shell's cursor and keeps its scrollback clean),
// then cursor keys and keypad in application mode (the keypad types digits even with
// Num Lock off, and arrows never look like typed text), autowrap off (a write to the last
// cell must never scroll), bracketed paste, and mouse reporting: 1003 reports plain
// movement, which the program needs (the mouse steps the menus like arrow keys), 1006
// gives it in the SGR form that has no 223-column limit and says which button was released.
constexpr char Enter_Modes[] = "\x1b[?1049h"
                               "\x1b[?1h\x1b="
                               "\x1b[?7l"
                               "\x1b[?2004h"
                               "\x1b[?1003h\x1b[?1006h";

constexpr char Mouse_Off[] = "\x1b[?1006l\x1b[?1003l";

// Paste, autowrap and keypad back, colours reset, the main screen (which brings back the
// shell's cursor position), then the cursor visible in the terminal's default shape.
constexpr char Leave_Modes[] = "\x1b[?2004l"
                               "\x1b[?7h"
                               "\x1b[?1l\x1b>"
                               "\x1b[0m"
                               "\x1b[?1049l";
constexpr char Default_Cursor_Shape[] = "\x1b[0 q";
constexpr char Cursor_Visible[] = "\x1b[?25h";

// Signals that end the program: it gives the terminal back first, then dies of the same
// signal so the shell sees an honest status.
constexpr std::array<int, 9> Ending_Signals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                               SIGABRT, SIGBUS, SIGFPE, SIGILL};

template <std::size_t N> void Write_Fixed(const char (&text)[N]) {
    const char* at = text;
    std::size_t left = N - 1;
    while (left > 0) {
        const ssize_t n = write(record.Tty, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // the terminal has gone: nothing more to do for it
        at += n;
        left -= static_cast<std::size_t>(n);
    }
}

void Set_Modes(const termios& settings) {
    while (tcsetattr(record.Tty, TCSAFLUSH, &settings) != 0 && errno == EINTR) {
    }
}

// Reads and drops input until it has been quiet for a moment: mouse reports the terminal
// sent before it saw the mouse switched off. Bounded, so a stream of keys cannot hold
// the exit.
void Drain_Input() {
    constexpr int Quiet_Ms = 30;
    constexpr int Most_Rounds = 20;
    char sink[256];
    for (int round = 0; round < Most_Rounds; ++round) {
        pollfd tty{record.Tty, POLLIN, 0};
        const int ready = poll(&tty, 1, Quiet_Ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (tty.revents & POLLIN) == 0) return;
        if (read(record.Tty, sink, sizeof sink) <= 0) return;
    }
}

void Wake(char why) {
    const int saved_errno = errno;
    [[maybe_unused]] const ssize_t n =
        write(record.Wake[1], &why, 1); // full pipe: a wake-up is already waiting
    errno = saved_errno;
}

void On_Resize(int) {
    Wake('W');
}

void On_Continue(int) {
    const int saved_errno = errno;
    if (record.Owned) {
        // Whoever had the terminal meanwhile (the shell) may have changed its modes:
        // set them all again and ask for a full repaint.
        Take_Terminal();
        Wake('C');
    }
    errno = saved_errno;
}

void On_Stop(int) {
    const int saved_errno = errno;
    Give_Back_Terminal(false);
    struct sigaction stop_now {};
    stop_now.sa_handler = SIG_DFL;
    sigemptyset(&stop_now.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop_now, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP); // stops here until SIGCONT
    sigaction(SIGTSTP, &ours, nullptr);
    // An orphaned process group is never stopped (the kernel drops the signal), and
    // SIGCONT may not have taken the terminal back: either way it must be ours again.
    if (record.Owned && !record.Taken) {
        Take_Terminal();
        Wake('C');
    }
    errno = saved_errno;
}

// A child program running when the program is told to end gets the same signal (a fault
// of our own: SIGTERM) and a moment to end and restore the terminal it uses; one that
// takes longer is left to end by itself.
void End_Child(int signal_number, bool sent) {
    const pid_t child = record.Child;
    if (child <= 0) return;
    kill(child, sent ? signal_number : SIGTERM);
    constexpr int Wait_Rounds = 100;
    const timespec round{0, 10'000'000}; // 10 ms, so a second in all
    for (int i = 0; i < Wait_Rounds; ++i) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR)) break;
        nanosleep(&round, nullptr);
    }
    record.Child = 0;
}

void On_Ending_Signal(int signal_number, siginfo_t* info, void*) {
    const bool sent = info == nullptr || info->si_code <= 0;
    End_Child(signal_number, sent);
    Release_Terminal(false);
    sigaction(signal_number, &previous_actions[static_cast<std::size_t>(signal_number)], nullptr);
    // A fault comes back by itself when the handler returns, now under the disposition it
    // had before (the default, or a sanitizer's report); a signal someone sent is sent
    // again, and stays pending until the handler returns.
    if (sent) raise(signal_number);
}

void At_Exit() {
    Release_Terminal(true);
}

bool Was_Ignored(int signal_number, struct sigaction& previous) {
    sigaction(signal_number, nullptr, &previous);
    return (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
}

void Handle(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

} // namespace

void Install_Restore(int tty, const termios& original, bool cursor_shapes) {
    if (record.Installed) return;
    record.Tty = tty;
    record.Cursor_Shapes = cursor_shapes;
    record.Original = original;

    termios raw = original;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | // a break is not a SIGINT
                                          ICRNL |  // Enter stays CR; Ctrl-J stays LF
                                          INLCR |  // and LF is not turned into CR
                                          IGNCR |  // nor CR dropped
                                          INPCK |  // no parity checking (no serial line)
                                          ISTRIP | // all 8 bits: UTF-8 needs the eighth
                                          IXON);   // Ctrl-S and Ctrl-Q are keys, not XOFF/XON
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // bytes go out as written; we place the cursor
    raw.c_cflag |= CS8;                            // 8-bit characters
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO |   // the program draws what is typed, if anything
                                          ICANON | // bytes arrive at once, not a line at a time
                                          IEXTEN); // Ctrl-V and Ctrl-O are keys
    raw.c_lflag |= ISIG;                           // the suspend key (Ctrl-Z) stops the program,
    raw.c_cc[VINTR] = _POSIX_VDISABLE;             // but Ctrl-C never ends a half-typed race:
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;             // it stays a key, as does Ctrl-\ (quit)
    raw.c_cc[VMIN] = 0;                            // read returns at once with what is there:
    raw.c_cc[VTIME] = 0;                           // poll does all the waiting
    record.Raw = raw;

    if (pipe(record.Wake) == 0) {
        for (int end : record.Wake) {
            fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
            fcntl(end, F_SETFD, FD_CLOEXEC);
        }
    }

    for (int signal_number : Ending_Signals) {
        auto& previous = previous_actions[static_cast<std::size_t>(signal_number)];
        // Left ignored when found ignored (nohup, a parent that wants no Ctrl-C).
        if (Was_Ignored(signal_number, previous)) continue;
        struct sigaction action {};
        action.sa_sigaction = On_Ending_Signal;
        sigfillset(&action.sa_mask); // nothing else runs while the terminal is given back
        action.sa_flags = SA_SIGINFO;
        sigaction(signal_number, &action, nullptr);
    }
    struct sigaction previous {};
    if (!Was_Ignored(SIGTSTP, previous)) Handle(SIGTSTP, On_Stop);
    Handle(SIGCONT, On_Continue);
    Handle(SIGWINCH, On_Resize);
    std::atexit(At_Exit);
    record.Installed = true;
}

void Take_Terminal() {
    record.Owned = 1;
    record.Taken = 1; // before any change, so a signal arriving now undoes what is done
    Set_Modes(record.Raw);
    Write_Fixed(Enter_Modes);
}

void Give_Back_Terminal(bool drain) {
    if (!record.Taken) return;
    record.Taken = 0;
    Write_Fixed(Mouse_Off);
    if (drain) Drain_Input();
    Write_Fixed(Leave_Modes);
    if (record.Cursor_Shapes) Write_Fixed(Default_Cursor_Shape);
    Write_Fixed(Cursor_Visible);
    Set_Modes(record.Original);
}

void Release_Terminal(bool drain) {
    record.Owned = 0;
    Give_Back_Terminal(drain);
}

void Set_Child(pid_t child) {
    record.Child = child;
}

int Wake_Fd() {
    return record.Wake[0];
}

} // namespace platform::terminal
