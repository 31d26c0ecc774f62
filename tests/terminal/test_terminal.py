#!/usr/bin/env python3
"""Terminal tests: the key echo fixture (the terminal console under screen/ and keys/) in a
real terminal, tmux at 80 x 25, each test with a tmux server of its own. Keys go in with
send-keys, the screen comes back with capture-pane; every wait is for what the screen shows.

The fixture's path comes in FURLONIX_FIXTURE. Run one group with: test_terminal.py Key_Codes
"""

import itertools
import os
import pty
import re
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

FIXTURE = os.environ.get("FURLONIX_FIXTURE", "")
WAIT_SECONDS = 15
LONE_ESC_PAUSE = 0.2  # well past the console's 25 ms lone-Esc wait


def running(pid):
    """Whether pid is a process that has not ended (an unreaped one counts as ended)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def descendants(pid):
    """pid and every process below it, as /proc shows them now."""
    found, queue = [], [pid]
    while queue:
        current = queue.pop()
        found.append(current)
        try:
            for task in os.listdir(f"/proc/{current}/task"):
                with open(f"/proc/{current}/task/{task}/children") as children:
                    queue.extend(int(child) for child in children.read().split())
        except OSError:
            pass
    return found


class Tmux:
    """One tmux server with one 80 x 25 session running `command` through sh."""

    _numbers = itertools.count()

    def __init__(self, command, cwd=None, width=80, height=25):
        self.name = f"furlonix-test-{os.getpid()}-{next(self._numbers)}"
        env = dict(os.environ)
        for name in ("TMUX", "NO_COLOR", "COLORTERM"):
            env.pop(name, None)
        env["LANG"] = "C.UTF-8"
        self.env = env
        self.tmux("new-session", "-d", "-s", "t", "-x", str(width), "-y", str(height),
                  *(["-c", cwd] if cwd else []), command)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.name, "-f", "/dev/null", *args], env=self.env,
                              check=True, capture_output=True, text=True).stdout

    def kill(self):
        """Ends the server, and with it everything its pane started. A process that does not
        go within a moment of the hang-up is killed: a sanitizer's exit-time leak check that
        a hang-up interrupts can spin for ever, and no test may leave a process behind."""
        try:
            left = descendants(self.shell_pid())
        except (subprocess.CalledProcessError, ValueError):
            left = []
        subprocess.run(["tmux", "-L", self.name, "kill-server"], env=self.env, capture_output=True)
        deadline = time.monotonic() + 2.0
        while (left := [pid for pid in left if running(pid)]) and time.monotonic() < deadline:
            time.sleep(0.02)
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def capture(self, escapes=False):
        return self.tmux("capture-pane", "-p", *(["-e"] if escapes else []), "-t", "t")

    def send(self, *keys):
        self.tmux("send-keys", "-t", "t", *keys)

    def send_text(self, text):
        self.tmux("send-keys", "-t", "t", "-l", text)

    def send_bytes(self, data):
        self.tmux("send-keys", "-t", "t", "-H", *[f"{b:02x}" for b in data])

    def flag(self, name):
        return self.tmux("display-message", "-p", "-t", "t", "#{" + name + "}").strip()

    def wait_for(self, test, what):
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            screen = self.capture()
            if test(screen):
                return screen
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; the screen shows:\n{screen}")
            time.sleep(0.05)

    def wait_text(self, text):
        return self.wait_for(lambda screen: text in screen, repr(text))

    def shell_pid(self):
        return int(self.flag("pane_pid"))


def child_pid(parent):
    """The one process whose parent is `parent` (the fixture under the pane's shell)."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == parent:
                return int(entry)
    raise AssertionError(f"no child of {parent}")


def log_entries(screen):
    """The key codes the fixture has logged on rows 3..6."""
    rows = screen.split("\n")[2:6]
    text = "".join(row.ljust(80) for row in rows)
    return text.split("Log:", 1)[1].split() if "Log:" in text else []


# --- reading colours out of capture-pane -e -------------------------------------------------

class Cell:
    def __init__(self, char, fg, bg, bold, underline, reverse):
        self.char, self.fg, self.bg = char, fg, bg
        self.bold, self.underline, self.reverse = bold, underline, reverse


def parse_cells(captured):
    """Rows of Cells from `capture-pane -e`. Colours: None (default), 0..15 (ANSI, 8..15
    bright), or an (r, g, b) tuple. tmux carries attributes over from line to line."""
    state = {"fg": None, "bg": None, "bold": False, "underline": False, "reverse": False}
    rows = []
    for line in captured.split("\n"):
        row = []
        for token in re.findall(r"\x1b\[[0-9;]*m|.", line):
            if not token.startswith("\x1b["):
                row.append(Cell(token, state["fg"], state["bg"], state["bold"], state["underline"],
                                state["reverse"]))
                continue
            numbers = [int(n) if n else 0 for n in token[2:-1].split(";")]
            i = 0
            while i < len(numbers):
                n = numbers[i]
                if n == 0:
                    state.update(fg=None, bg=None, bold=False, underline=False, reverse=False)
                elif n == 1:
                    state["bold"] = True
                elif n == 4:
                    state["underline"] = True
                elif n == 7:
                    state["reverse"] = True
                elif n == 22:
                    state["bold"] = False
                elif n == 24:
                    state["underline"] = False
                elif n == 27:
                    state["reverse"] = False
                elif 30 <= n <= 37:
                    state["fg"] = n - 30
                elif 90 <= n <= 97:
                    state["fg"] = n - 90 + 8
                elif 40 <= n <= 47:
                    state["bg"] = n - 40
                elif 100 <= n <= 107:
                    state["bg"] = n - 100 + 8
                elif n == 39:
                    state["fg"] = None
                elif n == 49:
                    state["bg"] = None
                elif n in (38, 48) and i + 1 < len(numbers):
                    key = "fg" if n == 38 else "bg"
                    if numbers[i + 1] == 5:
                        state[key] = numbers[i + 2]
                        i += 2
                    elif numbers[i + 1] == 2:
                        state[key] = tuple(numbers[i + 2:i + 5])
                        i += 4
                i += 1
        rows.append(row)
    return rows


def at(cells, column, row):
    return cells[row - 1][column - 1]


def run_without_terminal(argv, stdin_is_terminal, stdout_is_terminal, env=None):
    """Runs argv (in env, when given) with stdin or stdout (or both) on a pseudo-terminal and
    the rest redirected; the completed process (stdout and stderr as bytes) and the bytes
    that reached the terminal."""
    master, slave = pty.openpty()
    try:
        result = subprocess.run(argv, stdin=slave if stdin_is_terminal else subprocess.DEVNULL,
                                stdout=slave if stdout_is_terminal else subprocess.PIPE,
                                stderr=subprocess.PIPE, env=env, timeout=WAIT_SECONDS)
        os.set_blocking(master, False)
        try:
            written = os.read(master, 4096)
        except BlockingIOError:
            written = b""
    finally:
        os.close(slave)
        os.close(master)
    return result, written


def wait_for_file(test, path, what):
    """The text of the file at path once it ends a line, as the output of a command such as
    `stty -a > path` or `echo ... > path` does when it is all written; fails with `what`."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        try:
            with open(path) as file:
                text = file.read()
            if text.endswith("\n"):
                return text
        except FileNotFoundError:
            pass
        test.assertLess(time.monotonic(), deadline, what)
        time.sleep(0.05)


def expect_modes_off(test, tmux):
    """tmux sees the main screen, a visible cursor, line wrapping and no mouse or keypad
    modes left on."""
    for name, expected in (("alternate_on", "0"), ("cursor_flag", "1"), ("mouse_any_flag", "0"),
                           ("mouse_sgr_flag", "0"), ("keypad_flag", "0"),
                           ("keypad_cursor_flag", "0"), ("wrap_flag", "1")):
        test.assertEqual(tmux.flag(name), expected, name)


def expect_terminal_restored(test, tmux, directory):
    """The shell's `stty -a` after the run (in directory/after) equals the one before it
    (directory/before), and tmux sees the terminal's modes as expect_modes_off does."""
    now = wait_for_file(test, os.path.join(directory, "after"), "no stty reading after the exit")
    with open(os.path.join(directory, "before")) as before:
        test.assertEqual(now, before.read(), "stty settings")
    expect_modes_off(test, tmux)


def start_under_sh(test, program, arguments, environment, directory, prefix):
    """Runs program under sh in a fresh tmux, in directory or a fresh one (removed after the
    test) as test.directory: the shell saves `stty -a` before and after it there and then
    reports the exit status. The tmux is test.tmux."""
    test.directory = directory or tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, test.directory, True)
    d = shlex.quote(test.directory)
    command = (f"stty -a > {d}/before; {environment} {shlex.quote(program)} {arguments}; "
               f"echo STATUS=$?; stty -a > {d}/after; exec sleep 1000000")
    test.tmux = Tmux(command, cwd=test.directory)
    test.addCleanup(test.tmux.kill)


def start_interactive_shell(test, prefix):
    """An interactive bash with the prompt "$ " in a fresh tmux, in a fresh directory removed
    after the test: the tmux and the directory."""
    directory = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, directory, True)
    tmux = Tmux("env PS1='$ ' bash --norc --noprofile -i", cwd=directory)
    test.addCleanup(tmux.kill)
    tmux.wait_text("$")
    return tmux, directory


class Fixture_Test(unittest.TestCase):
    """Starts the fixture under sh in a fresh tmux; the shell reports the exit status."""

    def start(self, arguments="", environment="", cwd=None):
        start_under_sh(self, FIXTURE, arguments, environment, cwd, "furlonix-terminal-")
        return self.tmux.wait_text("Ready")

    def expect_log(self, expected):
        """Waits until the fixture has logged exactly these codes."""
        self.tmux.wait_for(lambda s: log_entries(s) == expected, f"the log {expected}")

    def expect_log_tail(self, expected):
        self.tmux.wait_for(lambda s: log_entries(s)[-len(expected):] == expected, f"a log ending {expected}")


class Key_Codes(Fixture_Test):
    def setUp(self):
        self.start()

    def test_cursor_and_editing_keys(self):
        self.tmux.send("Up", "Down", "Left", "Right", "Home", "End", "PPage", "NPage", "IC", "DC")
        self.expect_log(["200e", "208e", "203e", "205e", "199e", "207e", "201e", "209e", "210e", "211e"])

    def test_function_keys(self):
        self.tmux.send(*[f"F{n}" for n in range(1, 13)])
        self.expect_log([f"{187 + n}e" for n in range(10)] + ["139e", "140e"])

    def test_keys_with_modifiers(self):
        # Ctrl-Left/Right, Shift/Ctrl/Alt-F1, Ctrl-Home/End/PgUp/PgDn; Shift-Up has no PC
        # code of its own and is Up.
        self.tmux.send("C-Left", "C-Right", "S-F1", "C-F1", "M-F1", "C-Home", "C-End", "C-PPage",
                       "C-NPage", "S-Up")
        self.expect_log(["243e", "244e", "212e", "222e", "232e", "247e", "245e", "138e", "246e",
                         "200e"])

    def test_alt_keys_shift_tab_and_control_keys(self):
        self.tmux.send("M-x", "M-a", "M-q", "M-1", "M-0", "BTab", "Enter", "BSpace", "Tab", "C-a")
        self.expect_log(["173e", "158e", "144e", "248e", "135e", "143e", "13", "8", "9", "1"])

    def test_numeric_keypad_types_digits_and_operators(self):
        self.tmux.send("KP0", "KP9", "KP.", "KP+", "KP-", "KP*", "KP/", "KPEnter")
        self.expect_log(["48", "57", "46", "43", "45", "42", "47", "13"])

    def test_utf8_text_arrives_as_code_page_437_or_rings_the_bell(self):
        # What the fixture writes, to see the bell in it.
        output = os.path.join(self.directory, "output")
        self.tmux.tmux("pipe-pane", "-O", "-t", "t", f"cat > {shlex.quote(output)}")
        self.tmux.send_text("é▓£aŁ")  # Ł has no CP437 byte: it types its plain form, L
        self.expect_log(["130", "178", "156", "97", "76"])
        with open(output, "rb") as file:
            self.assertNotIn(b"\a", file.read())
        self.tmux.send_text("€z")  # the euro sign has neither: refused with the bell
        self.expect_log(["130", "178", "156", "97", "76", "122"])
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            with open(output, "rb") as file:
                if b"\a" in file.read():
                    break
            self.assertLess(time.monotonic(), deadline, "no bell for the euro sign")
            time.sleep(0.05)

    def test_other_terminals_sequences_and_unknown_ones(self):
        self.tmux.send_bytes(b"\x1b[[A")   # Linux console F1
        self.tmux.send_bytes(b"\x1bOd")    # rxvt Ctrl-Left
        self.tmux.send_bytes(b"\x1b[7~")   # rxvt Home
        self.tmux.send_bytes(b"\x1b[1;9X")  # nobody's key: must type nothing
        self.tmux.send("q")
        self.expect_log(["187e", "243e", "199e", "113"])

    def test_pasted_text_is_typed_with_line_ends_as_enter(self):
        self.tmux.tmux("set-buffer", "ab\ncd")
        self.tmux.tmux("paste-buffer", "-p", "-t", "t")
        self.expect_log(["97", "98", "13", "99", "100"])

    def test_mouse_movement_and_a_held_button(self):
        # The pointer moves 3 rows down from wherever it was: the mouse-down code.
        self.tmux.send_bytes(b"\x1b[<35;10;5M\x1b[<35;10;6M\x1b[<35;10;7M\x1b[<35;10;8M")
        self.expect_log(["129e"])
        self.tmux.send_bytes(b"\x1b[<0;10;8M")  # left button down: its code, repeating while held
        self.expect_log_tail(["133e", "133e"])
        self.tmux.send_bytes(b"\x1b[<0;10;8m")
        self.tmux.send("z")
        self.expect_log_tail(["133e", "122"])

    def test_esc_alone_leaves_and_a_key_after_the_pause_is_not_alt(self):
        self.tmux.send("Escape")
        time.sleep(LONE_ESC_PAUSE)
        self.tmux.send("x")
        self.tmux.wait_text("STATUS=0")


class Screen(Fixture_Test):
    def test_window_with_shadow_over_the_backdrop_in_colour(self):
        self.start()
        cells = parse_cells(self.tmux.capture(escapes=True))
        backdrop = at(cells, 5, 20)
        self.assertEqual((backdrop.char, backdrop.fg, backdrop.bg), ("▓", 4, 0))  # DOS blue is ANSI 4
        self.assertEqual("".join(at(cells, x, 12).char for x in range(21, 62)), "╒" + "═" * 39 + "╕")
        self.assertEqual(at(cells, 21, 13).char + at(cells, 61, 13).char, "││")
        self.assertEqual(at(cells, 21, 14).char + at(cells, 61, 14).char, "╘╛")
        self.assertEqual("".join(at(cells, x, 13).char for x in range(23, 28)), "Ready")
        for x in range(21, 62):
            for y in range(12, 15):
                self.assertEqual((at(cells, x, y).fg, at(cells, x, y).bg), (15, 7), f"window cell {x},{y}")
        for y in range(13, 16):
            shadow = at(cells, 20, y)
            self.assertEqual((shadow.char, shadow.fg, shadow.bg), ("█", 8, 0), f"shadow column, row {y}")
        self.assertEqual("".join(at(cells, x, 15).char for x in range(20, 60)), "█" * 40)
        self.assertTrue(all(at(cells, x, 15).fg == 8 for x in range(20, 60)))
        self.assertEqual(at(cells, 20, 12).char + at(cells, 60, 15).char + at(cells, 62, 13).char, "▓▓▓")

    def test_true_colour_shows_the_vga_palette(self):
        self.start(environment="COLORTERM=truecolor")
        cells = parse_cells(self.tmux.capture(escapes=True))
        self.assertEqual(at(cells, 5, 20).fg, (0, 0, 0xAA))
        self.assertEqual(at(cells, 30, 13).bg, (0xAA, 0xAA, 0xAA))
        self.assertEqual(at(cells, 20, 14).fg, (0x55, 0x55, 0x55))

    def test_no_color_shows_the_monochrome_look_without_any_colour(self):
        self.start(environment="NO_COLOR=1")
        cells = parse_cells(self.tmux.capture(escapes=True))
        for row in cells[:25]:
            for cell in row:
                self.assertEqual((cell.fg, cell.bg), (None, None))
        self.assertTrue(at(cells, 30, 13).reverse)  # 0 on 7 is reverse video
        self.assertTrue(at(cells, 5, 20).bold)      # 15 on 0 is bright
        self.assertFalse(at(cells, 5, 20).reverse)

    def test_too_small_a_terminal_shows_a_notice_drops_keys_and_repaints_when_large_again(self):
        self.start()
        self.tmux.send("a")
        self.expect_log(["97"])
        self.tmux.tmux("resize-window", "-t", "t", "-x", "60", "-y", "20")
        self.tmux.wait_text("Please make the terminal at least 80 x 25")
        self.tmux.send("b", "c")
        time.sleep(0.3)  # give the dropped keys every chance to arrive
        self.tmux.tmux("resize-window", "-t", "t", "-x", "100", "-y", "30")
        screen = self.tmux.wait_text("╒═══")
        rows = screen.split("\n")
        self.assertEqual(rows[11][20:21], "╒", "the screen stands at the top left")
        self.assertEqual(rows[11][80:].strip(), "", "nothing beyond column 80")
        self.assertNotIn("Please make", screen)
        self.tmux.send("z")
        self.expect_log(["97", "122"])


class Child_Program(Fixture_Test):
    def test_a_child_gets_a_cooked_main_screen_and_the_program_comes_back_repainted(self):
        directory = tempfile.mkdtemp(prefix="furlonix-terminal-")
        manual = os.path.join(directory, "manual.exe")
        with open(manual, "w") as script:
            script.write("#!/bin/sh\necho MANUAL RUNNING\n"
                         "stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon | sed 's/^/MODE=/'\n"
                         "read line\nexit 3\n")
        os.chmod(manual, 0o755)
        self.start(cwd=directory, environment=f"PATH={shlex.quote(directory)}:$PATH")
        self.tmux.send("C-r")  # runs manual.exe by its plain name, found along PATH
        screen = self.tmux.wait_text("MODE=")
        self.assertIn("MANUAL RUNNING", screen)
        self.assertIn("MODE=icanon", screen)
        self.assertEqual(self.tmux.flag("alternate_on"), "0")
        self.assertEqual(self.tmux.flag("mouse_any_flag"), "0")
        self.tmux.send("Enter")
        screen = self.tmux.wait_text("Run: 3")
        self.assertIn("╒═══", screen)
        self.assertNotIn("MANUAL RUNNING", screen)

        os.remove(manual)
        self.tmux.send("C-r")
        self.tmux.wait_text("Run: -1")

    def test_a_plain_name_is_never_looked_for_in_the_current_folder(self):
        directory = tempfile.mkdtemp(prefix="furlonix-terminal-")
        manual = os.path.join(directory, "manual.exe")
        with open(manual, "w") as script:
            script.write("#!/bin/sh\necho ran > ran\n")
        os.chmod(manual, 0o755)
        # An empty entry and "." both stand for the current folder in a shell's PATH.
        self.start(cwd=directory, environment="PATH=:.:/usr/bin:/bin")
        self.tmux.send("C-r")
        self.tmux.wait_text("Run: -1")
        self.assertFalse(os.path.exists(os.path.join(directory, "ran")))


class Ways_Out(Fixture_Test):
    """After every way out the terminal is as the shell had it."""

    def expect_terminal_restored(self):
        expect_terminal_restored(self, self.tmux, self.directory)

    def test_normal_end(self):
        self.start()
        self.tmux.send("Escape")
        self.tmux.wait_text("STATUS=0")
        self.expect_terminal_restored()

    def test_exit_with_a_code_prints_its_message_on_the_main_screen(self):
        for code in (10, 12):
            with self.subTest(code=code):
                self.start(arguments=f"exit={code}")
                self.tmux.send("Escape")
                screen = self.tmux.wait_text(f"STATUS={code}")
                self.assertIn(f"fixture: ended with exit code {code}", screen)
                self.expect_terminal_restored()

    def test_ending_signals_restore_and_keep_an_honest_status(self):
        for signal_name, status in (("TERM", 143), ("HUP", 129), ("INT", 130), ("QUIT", 131),
                                    ("SEGV", None), ("ABRT", None)):
            with self.subTest(signal=signal_name):
                self.start()
                self.tmux.send("Up")
                self.expect_log(["200e"])
                subprocess.run(["kill", f"-{signal_name}", str(child_pid(self.tmux.shell_pid()))], check=True)
                screen = self.tmux.wait_text("STATUS=")
                found = int(re.search(r"STATUS=(\d+)", screen).group(1))
                if status is not None:
                    self.assertEqual(found, status)
                else:
                    self.assertNotEqual(found, 0)  # a sanitizer may report the fault its own way
                self.expect_terminal_restored()

    def test_not_a_terminal_is_refused_before_anything_is_written(self):
        result, written = run_without_terminal([FIXTURE], stdin_is_terminal=False,
                                               stdout_is_terminal=True)
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"terminal", result.stderr)
        self.assertEqual(written, b"")


class Stop_And_Continue(unittest.TestCase):
    def test_a_stopped_program_gives_the_terminal_back_and_repaints_on_fg(self):
        tmux, _ = start_interactive_shell(self, "furlonix-terminal-")
        tmux.send_text(shlex.quote(FIXTURE))
        tmux.send("Enter")
        tmux.wait_text("Ready")
        tmux.send("Up")
        tmux.wait_for(lambda s: log_entries(s)[-1:] == ["200e"], "the Up arrow")

        subprocess.run(["kill", "-TSTP", str(child_pid(tmux.shell_pid()))], check=True)
        tmux.wait_text("Stopped")
        for name, expected in (("alternate_on", "0"), ("cursor_flag", "1"), ("mouse_any_flag", "0")):
            self.assertEqual(tmux.flag(name), expected, name)

        tmux.send_text("fg")
        tmux.send("Enter")
        screen = tmux.wait_text("╒═══")
        self.assertIn("╒═══", screen)
        self.assertEqual(log_entries(screen), ["200e"], "the program's state survived")
        tmux.send("Down")
        tmux.wait_for(lambda s: log_entries(s) == ["200e", "208e"], "the Down arrow")
        tmux.send("Escape")
        tmux.wait_for(lambda s: "╒═══" not in s, "the program's end")
        self.assertEqual(tmux.flag("alternate_on"), "0")


if __name__ == "__main__":
    if not FIXTURE or not os.access(FIXTURE, os.X_OK):
        raise SystemExit("FURLONIX_FIXTURE must name the key echo fixture")
    unittest.main()
