#!/usr/bin/env python3
"""Terminal tests of the real program in tmux at 80 x 25: the start-up screen and its
colours, the running clock and its time zone, the monochrome scheme, Info > Manual with a real viewer, keys
typed during Analysis's pauses, and Esc then Y ending with exit code 0 and a sane terminal.

The program's path comes in FURLONIX_PROGRAM. Run one group with: test_program.py Start_Up
"""

import os
import re
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from own_places import assignments_in, environment_in  # noqa: E402
from test_terminal import (LONE_ESC_PAUSE, WAIT_SECONDS, at,  # noqa: E402
                           expect_terminal_restored, parse_cells, start_under_sh)

PROGRAM = os.environ.get("FURLONIX_PROGRAM", "")
TIME = re.compile(r"(\d{1,2}):(\d\d):(\d\d) ([ap])\.m\.")
QUIT_QUESTION = "Do you really want to quit?"
STOP_FILLING_QUESTION = "Do you want to stop filling this in?"


def answer_after_esc(tmux, question, answer):
    """Esc alone, then `answer` to the question it brings up."""
    tmux.send("Escape")
    time.sleep(LONE_ESC_PAUSE)
    tmux.wait_text(question)
    tmux.send(answer)


def answer_stop_filling(tmux, answer):
    """Esc in an entry form and `answer` to the stop-filling question; the screen once the
    question has closed."""
    answer_after_esc(tmux, STOP_FILLING_QUESTION, answer)
    return tmux.wait_for(lambda s: "stop filling" not in s, "the question to close")


class Program_Test(unittest.TestCase):
    """Starts the program under sh in a fresh tmux; the shell reports the exit status and
    the terminal settings before and after."""

    def start(self, arguments="", environment="", directory=None, program=None, places=None):
        """Every file place of the program is in `places` (own_places.py), a fresh folder
        removed after the test unless one is given, never the user's own."""
        self.places = places or self.own_places()
        start_under_sh(self, program or PROGRAM, arguments,
                       f"{assignments_in(self.places)} {environment}", directory,
                       "furlonix-program-")
        return self.tmux.wait_for(lambda s: TIME.search(s) and "Furlonix v5" in s, "the menu and clock")

    def own_places(self):
        """A fresh folder for the program's files, removed after the test."""
        places = tempfile.mkdtemp(prefix="furlonix-places-")
        self.addCleanup(shutil.rmtree, places, True)
        return places

    def lone_program(self, manual_exe=None, executable=True):
        """A copy of the program in a folder of its own, with no manual viewer beside it but
        the script manual_exe as manual.exe, when one is given."""
        folder = tempfile.mkdtemp(prefix="furlonix-lone-")
        self.addCleanup(shutil.rmtree, folder, True)
        if manual_exe is not None:
            viewer = os.path.join(folder, "manual.exe")
            with open(viewer, "w") as script:
                script.write(manual_exe)
            os.chmod(viewer, 0o755 if executable else 0o644)
        return shutil.copy2(PROGRAM, folder)

    def cells(self):
        return parse_cells(self.tmux.capture(escapes=True))

    def quit(self):
        answer_after_esc(self.tmux, QUIT_QUESTION, "y")
        return self.tmux.wait_text("STATUS=")

    def expect_terminal_restored(self):
        expect_terminal_restored(self, self.tmux, self.directory)


class Start_Up(Program_Test):
    def test_menu_bar_title_work_area_clock_and_date_in_their_places_and_colours(self):
        screen = self.start()
        rows = screen.split("\n")
        self.assertEqual(rows[1][:61], "│     Race     Analysis     Info     Configure     Quit     │")
        for title, column in (("Race", 7), ("Analysis", 16), ("Info", 29), ("Configure", 38), ("Quit", 52)):
            self.assertEqual(rows[1][column - 1:column - 1 + len(title)], title)
        self.assertEqual(rows[24][12:25], " Furlonix v5 ")
        self.assertEqual(rows[10][2:78], "▓" * 76)
        self.assertRegex(rows[1][61:78], r"^ {1,3}\d{1,2}:\d\d:\d\d [ap]\.m\. {1,3}$")
        self.assertRegex(rows[24][53:],
                         r"(Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday) "
                         r"(January|February|March|April|May|June|July|August|September|October|"
                         r"November|December) \d{1,2}, \d{4}")
        cells = self.cells()
        # DOS blue on black is ANSI blue (4), the red/blue swap; 15 on 7 is bright white on grey.
        self.assertEqual((at(cells, 10, 12).fg, at(cells, 10, 12).bg), (4, 0))
        self.assertEqual((at(cells, 14, 25).fg, at(cells, 14, 25).bg), (15, 7))
        # Hot letters in DOS red (ANSI 1) on grey; Race highlighted in yellow on red.
        self.assertEqual((at(cells, 16, 2).fg, at(cells, 16, 2).bg), (1, 7))
        self.assertEqual((at(cells, 8, 2).fg, at(cells, 8, 2).bg), (11, 1))
        clock = next(c for c in range(63, 66) if at(cells, c, 2).char.isdigit())
        self.assertEqual((at(cells, clock, 2).fg, at(cells, clock, 2).bg), (1, 7))
        self.assertEqual(self.tmux.flag("cursor_flag"), "0")
        self.quit()

    def test_the_clock_ticks(self):
        screen = self.start()
        first = TIME.search(screen).group(0)
        self.tmux.wait_for(lambda s: TIME.search(s) and TIME.search(s).group(0) != first, "the clock to move")
        self.quit()

    def test_the_clock_shows_the_time_of_the_zone_tz_names(self):
        """A POSIX TZ string with a zone 5 h 45 min east of UTC, read by the C library."""
        offset = 5 * 3600 + 45 * 60

        def shown_at(utc):
            hour, minute = time.gmtime(utc + offset)[3:5]
            clock_hour = 24 if hour == 0 else hour - 12 if hour > 12 else hour
            return clock_hour, minute, "p" if hour >= 12 else "a"

        self.start(environment="TZ=XXX-5:45")
        for _ in range(3):
            # The screen's clock may be up to a second behind the capture; if the minute
            # turned in between, read it again.
            before = shown_at(time.time() - 1.5)
            clock = TIME.search(self.tmux.capture())
            after = shown_at(time.time())
            if before == after:
                break
        self.assertIsNotNone(clock)
        self.assertEqual((int(clock.group(1)), int(clock.group(2)), clock.group(4)), after)
        self.quit()

    def test_m_gives_the_monochrome_scheme(self):
        self.start(arguments="m")
        cells = self.cells()
        self.assertEqual((at(cells, 10, 12).char, at(cells, 10, 12).fg, at(cells, 10, 12).bg), ("▓", 15, 0))
        self.assertEqual((at(cells, 14, 25).fg, at(cells, 14, 25).bg), (0, 7))
        self.quit()


class Manual(Program_Test):
    def test_manual_exe_beside_the_program_runs_in_the_shell_screen_and_the_menu_comes_back(self):
        program = self.lone_program(
            "#!/bin/sh\necho \"viewer ran with [$*]\" > mark\n"
            "echo VIEWER-SCREEN; stty -a | grep -q ' icanon' && echo COOKED\nread line\n")
        self.start(program=program)
        self.tmux.send("i", "Down", "Enter")
        screen = self.tmux.wait_text("VIEWER-SCREEN")
        self.assertIn("COOKED", self.tmux.wait_text("COOKED"))
        self.assertEqual(self.tmux.flag("alternate_on"), "0")
        self.tmux.send("Enter")
        screen = self.tmux.wait_for(lambda s: "Furlonix v5" in s and "VIEWER" not in s, "the repainted menu")
        self.assertIn("Race     Analysis", screen)
        self.assertEqual(screen.split("\n")[10][2:78], "▓" * 76)
        with open(os.path.join(self.directory, "mark")) as mark:
            self.assertEqual(mark.read(), "viewer ran with []\n")
        self.quit()

    def test_without_manual_exe_the_manual_beside_the_program_shows_and_q_returns(self):
        for arguments, body_background in (("", 4), ("m", 0)):  # DOS blue is ANSI 4
            with self.subTest(arguments=arguments):
                # A manual.exe in the current folder is anybody's: it never runs.
                directory = tempfile.mkdtemp(prefix="furlonix-manual-")
                stranger = os.path.join(directory, "manual.exe")
                with open(stranger, "w") as script:
                    script.write("#!/bin/sh\necho ran > stranger-ran\n")
                os.chmod(stranger, 0o755)
                self.start(arguments=arguments, directory=directory)
                self.tmux.send("i", "Down", "Enter")
                screen = self.tmux.wait_for(lambda s: "Furlonix v5 manual" in s and
                                            "Getting started" in s, "the manual")
                self.assertIn("Furlonix rates the runners", screen)
                self.assertEqual(at(self.cells(), 3, 4).bg, body_background)
                self.tmux.send("q")
                screen = self.tmux.wait_for(lambda s: "Furlonix v5" in s and "manual" not in s,
                                            "the repainted menu")
                self.assertIn("Race     Analysis", screen)
                self.assertEqual(screen.split("\n")[10][2:78], "▓" * 76)
                self.assertEqual(self.tmux.flag("mouse_any_flag"), "1")
                self.quit()
                self.expect_terminal_restored()
                self.assertFalse(os.path.exists(os.path.join(directory, "stranger-ran")))
                self.tmux.kill()

    def test_no_viewer_at_all_returns_to_the_menu(self):
        self.start(program=self.lone_program())
        self.tmux.send("i", "Down", "Enter")
        answer_after_esc(self.tmux, QUIT_QUESTION, "n")
        self.tmux.wait_for(lambda s: "quit?" not in s and "Furlonix v5" in s, "the menu again")
        self.quit()


class Analysis(Program_Test):
    def test_keys_typed_during_the_analysing_pauses_leave_what_follows_on_screen(self):
        self.start()
        self.tmux.send("a", "Enter")
        self.tmux.wait_text("Please wait .")
        # A letter, an arrow and Esc alone while the program pauses: none of them may close
        # the window that follows (here the one saying that there is no race yet).
        self.tmux.send("x", "Down")
        time.sleep(LONE_ESC_PAUSE)
        self.tmux.send("Escape")
        self.tmux.wait_text("There is no race to analyse")
        time.sleep(0.5)  # far past the lone-Esc wait: a key left over would have closed it
        self.assertIn("There is no race to analyse", self.tmux.capture())
        self.tmux.send("Enter")
        self.tmux.wait_for(lambda s: "no race" not in s and "Furlonix v5" in s, "the menu again")
        self.quit()


class Quit(Program_Test):
    def test_esc_then_y_ends_with_0_and_a_sane_terminal(self):
        self.start()
        screen = self.quit()
        self.assertIn("STATUS=0", screen)
        self.expect_terminal_restored()

    def test_help_and_version_do_not_touch_the_terminal(self):
        import subprocess
        for flag, text in (("--help", "Usage: furlonix"), ("--version", "furlonix 5.0")):
            result = subprocess.run([PROGRAM, flag], stdin=subprocess.DEVNULL, capture_output=True,
                                    text=True, env=environment_in(self.own_places()),
                                    timeout=WAIT_SECONDS)
            self.assertEqual(result.returncode, 0)
            self.assertIn(text, result.stdout)
            self.assertNotIn("\x1b", result.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
