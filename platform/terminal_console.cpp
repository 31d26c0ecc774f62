// The terminal console: the thin shell around the key decoder and the renderer. It reads
// /dev/tty when asked and when waiting, writes the renderer's bytes only where the program
// waits (Wait_For_Input, Delay, Flush), and leaves the terminal's modes to terminal_restore.
#include "platform/terminal_console.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_decoder.hpp"
#include "platform/renderer.hpp"
#include "platform/terminal_bell.hpp"
#include "platform/terminal_restore.hpp"
#include "support/owners.hpp"
#include "support/shown_text.hpp"

extern char** environ;

namespace platform {

namespace {

// Milliseconds on the monotonic clock, which a change of the wall clock never moves.
std::int64_t Monotonic_Ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The most input entries (key bytes and mouse reports) kept waiting, 128 KiB. The decoder
// cuts a paste far below this; this holds a terminal that sends a long paste as if typed
// (no bracketed paste). What comes while the queue is full is dropped.
constexpr std::size_t Input_Limit = 16384;

// The length of the bell rung when input had to be dropped: the program's error beep's.
constexpr int Dropped_Input_Bell_Ms = 150;

// Linux overcommits memory, so no reading would mean what the program's memory checks ask
// ("is there room for this window?"); every allocation it makes is a few kilobytes.
constexpr std::size_t Free_Block_Bytes = 16u << 20;

class Terminal_Console final : public Console {
public:
    Terminal_Console(int tty, std::vector<std::string> parameters,
                     Terminal_Capabilities capabilities)
        : Tty_(tty), Parameters_(std::move(parameters)), Capabilities_(capabilities),
          Mode_(capabilities.Colour ? Colour_Text_Mode : Monochrome_Text_Mode),
          Last_Tick_(Monotonic_Ms()) {
        Read_Size();
        terminal::Take_Terminal();
    }

    ~Terminal_Console() override { terminal::Release_Terminal(true); }

    int Video_Mode() const override { return Mode_; }
    void Set_Video_Mode(int mode) override { Mode_ = mode; }

    bool Key_Waiting() override {
        Pump(0);
        return Input_.Key_Waiting();
    }

    std::uint8_t Read_Keyboard() override {
        for (;;) {
            Pump(0);
            if (const auto byte = Input_.Take_Key_Byte()) return *byte;
            Show();
            if (Too_Small()) {
                Wait_Until_Large_Enough();
            } else {
                Pump(Ms_To_Wait());
            }
        }
    }

    void Wait_For_Input() override {
        Show();
        if (!Input_.Empty()) return;
        if (Too_Small()) {
            Wait_Until_Large_Enough();
            return;
        }
        Pump(Ms_To_Wait());
    }

    void Flush() override { Show(); }

    // Mouse reporting is always asked for; a terminal without it simply sends nothing.
    bool Mouse_Installed() override { return true; }

    Mouse_Reading Read_Mouse() override {
        Pump(0);
        return Input_.Read_Mouse();
    }

    void Place_Mouse(int column, int row) override { Input_.Place_Mouse(column, row); }

    bool Button_Presses(int button) override {
        Pump(0);
        return Input_.Button_Presses(button);
    }

    // The terminal draws its own pointer, if any; the program's is never shown.
    void Hide_Mouse_Pointer() override {}

    Clock_Reading Now() override {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // The zone was read once, by tzset at the start; localtime_r keeps to it.
        tm local{};
        localtime_r(&now.tv_sec, &local);
        return {.Year = local.tm_year + 1900,
                .Month = local.tm_mon + 1,
                .Day = local.tm_mday,
                .Day_Of_Week = local.tm_wday,
                .Hour = local.tm_hour,
                .Minute = local.tm_min,
                .Second = local.tm_sec,
                .Hundredths = static_cast<int>(now.tv_nsec / 10'000'000)};
    }

    void Delay(int milliseconds) override {
        Show();
        if (milliseconds <= 0) return;
        if (Bell_.Holds_Tone(milliseconds, Monotonic_Ms())) return; // the bell times itself
        // What is typed meanwhile is read and queued as it comes, so the decoder sees each
        // byte when it came: an Esc pressed during the pause is a whole key by its end, and
        // a caller that drops what was typed meanwhile drops it too.
        const std::int64_t until = Monotonic_Ms() + milliseconds;
        for (std::int64_t left = milliseconds; left > 0; left = until - Monotonic_Ms()) {
            Pump(static_cast<int>(left));
        }
    }

    // A terminal has no speaker to hold a tone, only its bell (see Terminal_Bell).
    void Sound(int hertz) override {
        if (Bell_.Sound(hertz, Monotonic_Ms())) Write("\a");
    }
    void No_Sound() override { Bell_.No_Sound(); }

    int Run_Program(const std::string& name, const std::string& command_line) override;

    const std::vector<std::string>& Parameters() const override { return Parameters_; }
    std::size_t Largest_Free_Block() override { return Free_Block_Bytes; }

    [[noreturn]] void Exit(int code, std::string_view message) override {
        terminal::Release_Terminal(true);
        if (!message.empty()) {
            std::fwrite(message.data(), 1, message.size(), stderr);
            std::fputc('\n', stderr);
            std::fflush(stderr);
        }
        std::exit(code);
    }

private:
    Render_Options Options() const {
        Render_Options options;
        if (Mode_ == Monochrome_Text_Mode || !Capabilities_.Colour) {
            options.Scheme = Colour_Scheme::Monochrome;
        } else if (Capabilities_.True_Colour) {
            options.Scheme = Colour_Scheme::True_Colour;
        }
        options.Cursor_Shapes = Capabilities_.Cursor_Shapes;
        return options;
    }

    bool Too_Small() const { return Columns_ < Screen_Columns || Lines_ < Screen_Lines; }

    void Show() {
        if (Too_Small()) {
            Show_Size_Notice();
            return;
        }
        if (Notice_Shown_) {
            Notice_Shown_ = false;
            Shown_.Forget();
        }
        const Frame& frame = Shown_Frame();
        Write(Render(Shown_, frame.Cells, frame.Cursor, Options()));
    }

    void Show_Size_Notice() {
        if (Notice_Shown_) return;
        std::string notice = "Please make the terminal at least 80 x 25 (it is " +
                             std::to_string(Columns_) + " x " + std::to_string(Lines_) + ").";
        if (Columns_ > 0 && notice.size() > static_cast<std::size_t>(Columns_))
            notice.resize(static_cast<std::size_t>(Columns_));
        Write("\x1b[0m\x1b[H\x1b[2J\x1b[?25l" + notice);
        Shown_.Forget();
        Notice_Shown_ = true;
    }

    // Waits, with the screen replaced by the notice, until the terminal is large enough;
    // what is typed meanwhile is dropped (the user cannot see what it would do).
    void Wait_Until_Large_Enough() {
        while (Too_Small()) {
            Show_Size_Notice();
            Pump(-1);
        }
        Decoder_.Reset(); // a sequence cut in half by the dropping leaves no tail
        Show();
    }

    int Ms_To_Wait() const {
        // Wake at the next change of the clock's second, so a clock on screen is never stale.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        int ms = 1000 - static_cast<int>(now.tv_nsec / 1'000'000) + 1;
        const int escape = Decoder_.Ms_Until_Timeout();
        if (escape >= 0) ms = std::min(ms, escape);
        return ms;
    }

    // One look at the terminal and the wake-up pipe, waiting up to timeout_ms (-1: until
    // something happens); decoded input joins the queue.
    void Pump(int timeout_ms) {
        pollfd ends[2] = {{Tty_, POLLIN, 0}, {terminal::Wake_Fd(), POLLIN, 0}};
        const int ready = poll(ends, 2, timeout_ms);
        bool fed = false;
        if (ready > 0) {
            if ((ends[1].revents & POLLIN) != 0) Handle_Wake_Ups();
            if ((ends[0].revents & POLLIN) != 0) fed = Read_Terminal();
            if ((ends[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) Terminal_Gone();
        }
        const std::int64_t now = Monotonic_Ms();
        if (!fed) Decoder_.Tick(static_cast<int>(now - Last_Tick_));
        Last_Tick_ = now;
        Take_Decoded();
    }

    // The decoder's events join the queue, after each read so that they never pile up
    // there; a paste cut, a character refused or input dropped for want of room rings the
    // bell once.
    void Take_Decoded() {
        const bool refused = Decoder_.Take_Refused();
        bool dropped = Decoder_.Take_Paste_Cut() || refused;
        while (Decoder_.Has_Event()) dropped = !Queue(Decoder_.Take()) || dropped;
        if (dropped && Bell_.Tone(Dropped_Input_Bell_Ms, Monotonic_Ms())) Write("\a");
    }

    bool Read_Terminal() {
        char buffer[4096];
        bool fed = false;
        for (;;) {
            const ssize_t n = read(Tty_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            // Keys typed while the screen cannot be shown are dropped.
            if (!Too_Small()) {
                Decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
                Take_Decoded();
                fed = true;
            }
            if (static_cast<std::size_t>(n) < sizeof buffer) break;
        }
        return fed;
    }

    // False when there is no room for it: then nothing of it is queued.
    [[nodiscard]] bool Queue(const Input_Event& event) {
        const bool extended = event.What == Input_Event::Kind::Key && event.Character == 0;
        if (Input_.Size() + (extended ? 2 : 1) > Input_Limit) return false;
        if (event.What == Input_Event::Kind::Mouse) {
            Input_.Mouse(event.Mouse);
            return true;
        }
        Input_.Key_Byte(event.Character);
        if (extended) Input_.Key_Byte(event.Scan);
        return true;
    }

    void Handle_Wake_Ups() {
        char why[64];
        ssize_t n;
        while ((n = read(terminal::Wake_Fd(), why, sizeof why)) > 0 || (n < 0 && errno == EINTR)) {
            // A resize may reflow or clear the screen, and after a stop the shell has
            // drawn over it: either way everything is painted again.
            Read_Size();
            Shown_.Forget();
            Notice_Shown_ = false;
        }
    }

    void Read_Size() {
        winsize size{};
        if (ioctl(Tty_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
            Columns_ = size.ws_col;
            Lines_ = size.ws_row;
        } else {
            Columns_ = Screen_Columns; // no size known: assume the screen fits
            Lines_ = Screen_Lines;
        }
    }

    [[noreturn]] void Terminal_Gone() {
        terminal::Release_Terminal(false);
        std::exit(1);
    }

    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = write(Tty_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    int Tty_;
    std::vector<std::string> Parameters_;
    Terminal_Capabilities Capabilities_;
    int Mode_;
    Key_Decoder Decoder_;
    Pc_Input Input_; // the keyboard buffer and the mouse driver
    Terminal_Bell Bell_;
    Shown_Screen Shown_;
    bool Notice_Shown_ = false;
    int Columns_ = Screen_Columns;
    int Lines_ = Screen_Lines;
    std::int64_t Last_Tick_; // Monotonic_Ms() at the last look
};

// Where a program to run lies, a file we may execute; empty when there is none. A name
// with a "/" is a path as given; a plain name is looked for along PATH (the C library's
// default path when PATH is unset). An empty or relative entry of PATH would mean the
// current folder, which is whatever folder the user happens to be in, so it is skipped: a
// plain name never runs a file from there.
std::string Program_Path(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    std::string search;
    if (const char* path = std::getenv("PATH")) {
        search = path;
    } else {
        search.resize(confstr(_CS_PATH, nullptr, 0));
        if (!search.empty()) confstr(_CS_PATH, search.data(), search.size());
        search.resize(std::strlen(search.c_str()));
    }
    std::size_t at = 0;
    while (at <= search.size()) {
        const std::size_t end = std::min(search.find(':', at), search.size());
        const std::string folder = search.substr(at, end - at);
        at = end + 1;
        if (folder.empty() || folder.front() != '/') continue;
        std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// The child's side of the fork, up to its exec: only calls that are safe after a fork.
// It is to end with the program (SIGTERM when the program dies, even by SIGKILL, so it
// never keeps the terminal under another parent); a program gone already before that was
// asked for is not waited for. The program's handlers go back to the default before the
// mask is emptied (a signal before the exec must not run the program's restore in the
// child), and so do Ctrl-C and Ctrl-\, which the program ignores while it waits; what was
// ignored when the program started stays ignored. An exec that fails sends its errno up
// report_fd.
[[noreturn]] void Become_Child(pid_t program, const char* path, char* const arguments[],
                               int report_fd) {
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != program) _exit(127);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        struct sigaction now {};
        if (sigaction(signal_number, nullptr, &now) != 0) continue;
        const bool handled = (now.sa_flags & SA_SIGINFO) != 0 ||
                             (now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN);
        if (handled || signal_number == SIGINT || signal_number == SIGQUIT)
            sigaction(signal_number, &defaults, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(path, arguments, environ);
    const int reason = errno;
    while (write(report_fd, &reason, sizeof reason) < 0 && errno == EINTR) {
    }
    _exit(127);
}

// The child gets the terminal as the shell would give it, and the program waits without
// taking Ctrl-C or Ctrl-\ to itself (the child's keys reach the whole process group).
// Fork and exec rather than posix_spawn: only a child of our own making can ask, before it
// runs anything, to be ended when we are.
int Terminal_Console::Run_Program(const std::string& name, const std::string& command_line) {
    const std::string path = Program_Path(name);
    if (path.empty()) return -1;

    std::vector<std::string> words{path};
    std::size_t at = 0;
    while ((at = command_line.find_first_not_of(" \t", at)) != std::string::npos) {
        const std::size_t end = command_line.find_first_of(" \t", at);
        words.push_back(command_line.substr(at, end - at));
        at = end;
    }
    std::vector<char*> arguments;
    for (auto& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);

    // The exec's failure comes up this pipe; its success closes it unwritten.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    support::Unique_Fd report_read(report[0]), report_write(report[1]);

    Show();
    terminal::Release_Terminal(true);

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction old_interrupt {
    }, old_quit{};
    sigaction(SIGINT, &ignore, &old_interrupt);
    sigaction(SIGQUIT, &ignore, &old_quit);

    int result = -1;
    // No signal between the start and the record of the child: one that ends the program
    // must find the child to pass itself on to. The child empties the mask itself.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    const pid_t program = getpid();
    const pid_t child = fork();
    if (child == 0) Become_Child(program, path.c_str(), arguments.data(), report_write.Get());
    if (child > 0) terminal::Set_Child(child);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    report_write.Reset(); // else the read below never sees the end the exec gives it
    if (child > 0) {
        int exec_error = 0;
        ssize_t got;
        while ((got = read(report_read.Get(), &exec_error, sizeof exec_error)) < 0 &&
               errno == EINTR) {
        }
        int status = 0;
        pid_t waited;
        while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        terminal::Set_Child(0);
        if (waited == child && got == 0) {
            result = WIFEXITED(status)     ? WEXITSTATUS(status)
                     : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                           : -1;
        }
    }
    report_read.Reset();
    sigaction(SIGINT, &old_interrupt, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);

    terminal::Take_Terminal();
    Decoder_.Reset();
    Read_Size();
    Shown_.Forget();
    Notice_Shown_ = false;
    return result;
}

} // namespace

Terminal_Capabilities Capabilities_Of(const char* term, const char* colorterm,
                                      const char* no_color) {
    const std::string_view name = term != nullptr ? term : "";
    const std::string_view depth = colorterm != nullptr ? colorterm : "";
    Terminal_Capabilities capabilities;
    // No TERM, a dumb one, the VT100/VT220 family and the terminfo "-m"/"-mono" variants
    // show no colour; NO_COLOR (when set to anything) asks for none.
    const bool vt_without_colour =
        name.starts_with("vt") && name.size() > 2 && name[2] >= '0' && name[2] <= '9';
    const bool monochrome_name = name.empty() || name == "dumb" || vt_without_colour ||
                                 name.ends_with("-m") || name.ends_with("-mono");
    capabilities.Colour = !monochrome_name && !(no_color != nullptr && *no_color != '\0');
    capabilities.True_Colour = capabilities.Colour && (depth == "truecolor" || depth == "24bit");
    // The Linux console reads DECSCUSR as something else and prints its final 'q'.
    capabilities.Cursor_Shapes = !(name == "linux" || name.starts_with("linux-") || name == "dumb");
    return capabilities;
}

std::unique_ptr<Console> Open_Terminal_Console(int argc, char** argv) {
    std::string program = "furlonix";
    if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0') {
        program = argv[0];
        if (const auto slash = program.rfind('/'); slash != std::string::npos)
            program.erase(0, slash + 1);
        program = support::Shown_Text(program); // a link's name is anyone's
    }
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fprintf(stderr,
                     "%s: needs a terminal: standard input and output must both be a terminal\n",
                     program.c_str());
        std::exit(Not_A_Terminal_Exit_Code);
    }
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios original{};
    if (tty < 0 || tcgetattr(tty, &original) != 0) {
        std::fprintf(stderr, "%s: cannot use the terminal (/dev/tty): %s\n", program.c_str(),
                     std::strerror(errno));
        std::exit(Not_A_Terminal_Exit_Code);
    }
    const Terminal_Capabilities capabilities =
        Capabilities_Of(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("NO_COLOR"));
    // The restore is in place before the terminal is touched.
    terminal::Install_Restore(tty, original, capabilities.Cursor_Shapes);
    tzset(); // the clock's zone (TZ, else /etc/localtime), read once for the whole run
    std::vector<std::string> parameters;
    for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
    return std::make_unique<Terminal_Console>(tty, std::move(parameters), capabilities);
}

} // namespace platform
