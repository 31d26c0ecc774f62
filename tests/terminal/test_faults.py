#!/usr/bin/env python3
"""Terminal faults with the real program in tmux: the terminal shrunk below 80 x 25 and
grown back, a paste of a mebibyte, a stop and fg from an interactive shell, the ending
signals, a manual viewer that crashes or cannot be run, an ending signal while the viewer
runs, and standard input or output that is not a terminal. The race typed before a fault
is still there after it, and the terminal is sane after every way out.

The program's path comes in FURLONIX_PROGRAM. Run one group with: test_faults.py Resize
"""

import os
import re
import shlex
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from own_places import assignments_in, environment_in  # noqa: E402
from test_program import (PROGRAM, QUIT_QUESTION, TIME, Program_Test,  # noqa: E402
                          answer_after_esc, answer_stop_filling)
from test_terminal import (WAIT_SECONDS, child_pid, expect_modes_off,  # noqa: E402
                           expect_terminal_restored, running, run_without_terminal,
                           start_interactive_shell, wait_for_file)

MEETING = "Haydock Park"
NOTICE = "Please make the terminal at least 80 x 25"


def meeting_shown(screen):
    """The race details form with the meeting typed in its field (column 26, row 10)."""
    rows = screen.split("\n")
    return "Input Race Data" in screen and len(rows) > 9 and rows[9][25:25 + len(MEETING)] == MEETING


def backdrop_shown(screen):
    rows = screen.split("\n")
    return "Furlonix v5" in screen and len(rows) > 12 and rows[12][2:78] == "▓" * 76


class Fault_Test(Program_Test):
    def type_meeting(self):
        """Race > New race, and the meeting typed into its field."""
        self.tmux.send("r", "n")
        self.tmux.wait_text("Input Race Data")
        self.tmux.send_text(MEETING)
        return self.tmux.wait_for(meeting_shown, "the meeting in its field")


class Resize(Fault_Test):
    def test_a_terminal_too_small_shows_a_notice_and_growing_it_repaints_the_race_as_it_was(self):
        self.start()
        self.type_meeting()
        for columns, lines in ((60, 20), (80, 24), (79, 25)):
            with self.subTest(size=f"{columns} x {lines}"):
                self.tmux.tmux("resize-window", "-t", "t", "-x", str(columns), "-y", str(lines))
                screen = self.tmux.wait_text(NOTICE)
                self.assertIn(f"(it is {columns} x {lines})", screen)
                self.assertNotIn("Input Race Data", screen)
                self.tmux.tmux("resize-window", "-t", "t", "-x", "80", "-y", "25")
                screen = self.tmux.wait_for(meeting_shown, "the form repainted")
                self.assertNotIn(NOTICE, screen)
                self.assertIn("Size of the Field:", screen)
                self.assertEqual(screen.split("\n")[0][:1] + screen.split("\n")[24][:1], "┌└")
        # The field is still current and editing goes on where it was.
        self.tmux.send_text(" X")
        self.tmux.wait_for(lambda s: s.split("\n")[9][25:25 + len(MEETING) + 2] == MEETING + " X",
                           "typing to go on in the meeting field")
        answer_stop_filling(self.tmux, "y")
        self.tmux.wait_for(backdrop_shown, "the menu")
        self.quit()
        self.expect_terminal_restored()


class Stop_And_Continue(unittest.TestCase):
    """Ctrl-Z, or a stop sent from elsewhere, gives the terminal back to the shell; fg takes
    it again and repaints. Ctrl-C and Ctrl-\\ are keys the program ignores."""

    def test_stopped_in_a_form_the_shell_gets_a_sane_terminal_and_fg_repaints_the_race(self):
        for stopped_by in ("Ctrl-Z", "kill"):
            with self.subTest(stopped_by=stopped_by):
                self.stop_and_continue(stopped_by)

    def stop_and_continue(self, stopped_by):
        tmux, directory = start_interactive_shell(self, "furlonix-faults-")
        # One command a line: bash goes on with the rest of a list when a job of it stops.
        tmux.send_text("stty -a > before")
        tmux.send("Enter")
        tmux.send_text(f"export {assignments_in(os.path.join(directory, 'places'))}")
        tmux.send("Enter")
        tmux.send_text(shlex.quote(PROGRAM))
        tmux.send("Enter")
        tmux.wait_for(lambda s: TIME.search(s) and "Furlonix v5" in s, "the menu")
        tmux.send("r", "n")
        tmux.wait_text("Input Race Data")
        tmux.send_text(MEETING)
        tmux.wait_for(meeting_shown, "the meeting in its field")

        if stopped_by == "kill":
            subprocess.run(["kill", "-TSTP", str(child_pid(tmux.shell_pid()))], check=True)
        else:
            tmux.send("C-z")
        tmux.wait_text("Stopped")
        for name, expected in (("alternate_on", "0"), ("cursor_flag", "1"), ("mouse_any_flag", "0"),
                               ("mouse_sgr_flag", "0")):
            self.assertEqual(tmux.flag(name), expected, name)
        tmux.send_text("stty -a > stopped")
        tmux.send("Enter")
        stopped = wait_for_file(self, os.path.join(directory, "stopped"), "the shell did not run stty")
        with open(os.path.join(directory, "before")) as before:
            self.assertEqual(stopped, before.read(), "stty settings while stopped")

        tmux.send_text("fg")
        tmux.send("Enter")
        screen = tmux.wait_for(meeting_shown, "the form repainted after fg")
        self.assertEqual(tmux.flag("alternate_on"), "1")
        self.assertNotIn("Stopped", screen)
        tmux.send("C-c", "C-\\")
        tmux.send_text("!")
        tmux.wait_for(lambda s: s.split("\n")[9][25:25 + len(MEETING) + 1] == MEETING + "!",
                      "typing to go on after fg, Ctrl-C and Ctrl-\\ ignored")

        answer_stop_filling(tmux, "y")
        tmux.wait_for(backdrop_shown, "the menu")
        answer_after_esc(tmux, QUIT_QUESTION, "y")
        tmux.wait_for(lambda s: "Furlonix v5" not in s, "the program's end")
        tmux.send_text("stty -a > after")
        tmux.send("Enter")
        expect_terminal_restored(self, tmux, directory)


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return int(next(line for line in status if line.startswith("VmRSS:")).split()[1])


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # user and system time


class Paste(Fault_Test):
    # The sanitizer keeps freed blocks for a while before reusing them; with a small
    # quarantine what stays resident is the program's own memory.
    SANITIZER = "ASAN_OPTIONS=quarantine_size_mb=1"

    def paste_a_mebibyte(self, *options):
        """Into the meeting field, 12 of its 20 places filled: the program and its resident
        memory before the paste."""
        self.start(environment=self.SANITIZER)
        self.type_meeting()
        program = child_pid(self.tmux.shell_pid())
        before = resident_kib(program)
        paste = os.path.join(self.directory, "paste")
        with open(paste, "w") as file:
            file.write("x" * (1 << 20))
        self.tmux.tmux("load-buffer", paste)
        self.tmux.tmux("paste-buffer", *options, "-t", "t")
        return program, before

    def test_a_mebibyte_sent_as_typing_is_cut_at_the_queue_and_the_program_goes_on(self):
        program, before = self.paste_a_mebibyte()  # unbracketed: like keys typed
        # Through it once its time stands still: the rest of the paste was dropped.
        deadline = time.monotonic() + WAIT_SECONDS
        last = -1
        while (now := cpu_ticks(program)) != last:
            self.assertTrue(time.monotonic() < deadline, "the program still busy with the paste")
            last = now
            time.sleep(0.5)
        # The sanitized build's own bookkeeping grows with the keys it took (the optimised
        # build grows by some 300 KiB), but the queue of a whole mebibyte would be 12 MiB.
        self.assertLess(resident_kib(program) - before, 10240, "KiB more resident after the paste")
        answer_stop_filling(self.tmux, "y")
        self.tmux.wait_for(backdrop_shown, "the menu")
        self.quit()
        self.expect_terminal_restored()

    def test_a_mebibyte_pasted_into_a_field_is_cut_and_esc_after_it_is_answered_at_once(self):
        program, before = self.paste_a_mebibyte("-p")  # bracketed, as the program asks
        answer_stop_filling(self.tmux, "n")
        screen = self.tmux.capture()
        self.assertEqual(screen.split("\n")[9][25:46], MEETING + "x" * 8 + " ")
        self.assertLess(resident_kib(program) - before, 4096, "KiB more resident after the paste")
        # The program goes on as before.
        self.tmux.send("BSpace")
        self.tmux.wait_for(lambda s: s.split("\n")[9][25:45] == MEETING + "x" * 7 + "·",
                           "Backspace after the paste")
        answer_stop_filling(self.tmux, "y")
        self.tmux.wait_for(backdrop_shown, "the menu")
        self.quit()
        self.expect_terminal_restored()


class Signals(Fault_Test):
    def test_term_hup_and_quit_in_a_form_end_it_with_an_honest_status_and_a_sane_terminal(self):
        for signal_name, status in (("TERM", 143), ("HUP", 129), ("QUIT", 131)):
            with self.subTest(signal=signal_name):
                self.start()
                self.type_meeting()  # in a form: cursor shown, mouse reporting on
                self.assertEqual(self.tmux.flag("mouse_any_flag"), "1")
                subprocess.run(["kill", f"-{signal_name}", str(child_pid(self.tmux.shell_pid()))],
                               check=True)
                screen = self.tmux.wait_text("STATUS=")
                self.assertEqual(int(re.search(r"STATUS=(\d+)", screen).group(1)), status)
                self.expect_terminal_restored()


class Manual_Viewer(Fault_Test):
    def start_viewer(self, script, executable=True):
        """The program alone with the script as manual.exe beside it, so that no viewer of
        ours stands in for one that fails; Info > Manual chosen."""
        self.start(program=self.lone_program(script, executable))
        self.tmux.send("i", "Down", "Enter")

    def expect_menu_back(self):
        """The program has the terminal again, shows the menu and still answers keys."""
        self.tmux.wait_for(lambda s: backdrop_shown(s) and self.tmux.flag("alternate_on") == "1"
                           and self.tmux.flag("mouse_any_flag") == "1", "the menu, mouse on")
        self.tmux.send("Right")  # from Info > Manual to Configure, which has no drop-down
        self.tmux.wait_for(lambda s: backdrop_shown(s) and s.split("\n")[3][2:78] == "▓" * 76,
                           "the Info drop-down to close")
        self.quit()
        self.expect_terminal_restored()

    def test_a_viewer_that_crashes_after_changing_the_terminal_returns_to_the_menu(self):
        self.start_viewer("#!/bin/sh\necho VIEWER-RAN > ran\nstty -echo -icanon\n"
                          "printf '\\033[?1049h\\033[?25l'\nkill -SEGV $$\n")
        wait_for_file(self, os.path.join(self.directory, "ran"), "the viewer did not run")
        self.expect_menu_back()

    def test_term_while_the_viewer_runs_ends_the_viewer_before_the_program(self):
        self.start_viewer("#!/bin/sh\necho $$ > pid\nexec sleep 1000\n")
        viewer = int(wait_for_file(self, os.path.join(self.directory, "pid"),
                                   "the viewer did not run"))
        self.addCleanup(lambda: running(viewer) and os.kill(viewer, signal.SIGKILL))
        subprocess.run(["kill", "-TERM", str(child_pid(self.tmux.shell_pid()))], check=True)
        screen = self.tmux.wait_text("STATUS=")
        self.assertEqual(int(re.search(r"STATUS=(\d+)", screen).group(1)), 143)
        self.assertFalse(running(viewer), "the viewer outlived the program")
        self.expect_terminal_restored()

    def test_a_killed_program_takes_the_viewer_with_it_and_the_viewer_gives_the_terminal_back(self):
        # Our own viewer, beside the program, has the terminal in raw mode on its alternate
        # screen when the program is killed outright (no handler of the program's runs).
        self.start()
        self.tmux.send("i", "Down", "Enter")
        self.tmux.wait_for(lambda s: "Furlonix v5 manual" in s and "Getting started" in s,
                           "the manual")
        program = child_pid(self.tmux.shell_pid())
        viewer = child_pid(program)
        self.addCleanup(lambda: running(viewer) and os.kill(viewer, signal.SIGKILL))
        os.kill(program, signal.SIGKILL)
        deadline = time.monotonic() + WAIT_SECONDS
        while running(viewer):
            self.assertLess(time.monotonic(), deadline, "the viewer outlived the program")
            time.sleep(0.05)
        # The shell may have said the status and run its stty before the viewer was
        # through (onto the viewer's screen, and in its raw mode): read the terminal now,
        # once the viewer is gone.
        tty = self.tmux.tmux("display-message", "-p", "-t", "t", "#{pane_tty}").strip()
        with open(tty) as terminal:
            now = subprocess.run(["stty", "-a"], stdin=terminal, capture_output=True,
                                 text=True, check=True).stdout
        with open(os.path.join(self.directory, "before")) as before:
            self.assertEqual(now, before.read(), "stty settings")
        expect_modes_off(self, self.tmux)

    def test_a_viewer_that_is_not_executable_returns_to_the_menu(self):
        self.start_viewer("#!/bin/sh\necho VIEWER-RAN > ran\n", executable=False)
        self.expect_menu_back()
        self.assertFalse(os.path.exists(os.path.join(self.directory, "ran")))


class Not_A_Terminal(unittest.TestCase):
    def test_stdin_or_stdout_not_a_terminal_is_refused_on_stderr_before_anything_is_written(self):
        for case in ("stdin", "stdout"):
            with self.subTest(redirected=case):
                result, written = run_without_terminal(
                    [PROGRAM], stdin_is_terminal=case != "stdin", stdout_is_terminal=case != "stdout",
                    env=environment_in(self.enterContext(tempfile.TemporaryDirectory())))
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"needs a terminal", result.stderr)
                self.assertEqual(written, b"")
                self.assertEqual(result.stdout or b"", b"")


if __name__ == "__main__":
    if not PROGRAM or not os.access(PROGRAM, os.X_OK):
        raise SystemExit("FURLONIX_PROGRAM must name the program")
    unittest.main(verbosity=2)
