#!/usr/bin/env python3
"""The race files with the real program in tmux at 80 x 25, the races folder and the last
race in a temporary folder: a race typed, saved, the program quit and started again, the
race loaded and analysed (the same two horses); the same race opened from the command line;
a refused file and an unknown option ending the program before the screen is touched; a
SIGHUP in the middle of a runner's form, after which the race is in the Load list; and two
instances at once, each with its recovery file, the hung-up one's race offered by the other.

The program's path comes in FURLONIX_PROGRAM. Run one group with: test_race_files.py Save_And_Load
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from own_places import assignments_in, environment_in  # noqa: E402
from sample_race import FORMS, HEADER  # noqa: E402
from test_program import PROGRAM, Program_Test  # noqa: E402
from test_terminal import child_pid, start_under_sh  # noqa: E402

SAVED_NAME = "Chester-2-30.json"  # the meeting and time of the sample race, made safe


class Race_File_Test(Program_Test):
    def fields(self, texts):
        """Types each text and Tab after it, the last one followed by F10 instead."""
        for i, text in enumerate(texts):
            if text:
                self.tmux.send_text(text)
            self.tmux.send("F10" if i == len(texts) - 1 else "Tab")

    def enter_header_and_names(self):
        self.tmux.send("r", "n")
        self.tmux.wait_text("Input Race Data")
        self.fields(HEADER)
        self.tmux.wait_text("Enter the names of the horses.")
        self.fields([name for name, _ in FORMS])
        self.tmux.wait_text("Use Cursor Keys and press")

    def enter_race(self):
        self.enter_header_and_names()
        for runner, (name, texts) in enumerate(FORMS, start=1):
            self.tmux.send(*(["Down"] * (runner - 1)), "Enter")
            self.tmux.wait_text(f"Enter the form for:- {name} ")
            self.fields(texts)
            self.tmux.wait_for(lambda s: "Use Cursor Keys and press" in s and f"{name} -Done" in s,
                               f"{name} marked done")
        self.tmux.send("F10")
        self.tmux.wait_text("Analysis from the menu.")
        self.tmux.send("x")
        self.tmux.wait_for(lambda s: "Analysis from the menu." not in s, "the menu again")

    def analysis_top_two(self):
        """Analysis from the menu, opened on Race > Continue with current race."""
        self.tmux.send("Right", "Enter")
        screen = self.tmux.wait_text("Top Two rated horses:-")
        rows = screen.split("\n")
        self.tmux.send("x")
        self.tmux.wait_for(lambda s: "Top Two" not in s, "the result window to close")
        return rows[10][20:59].strip(), rows[12][21:58].rstrip(), rows[13][21:58].rstrip()

    def races(self):
        return os.path.join(self.places, "races")


class Save_And_Load(Race_File_Test):
    def test_a_saved_race_loads_after_a_restart_and_from_the_command_line(self):
        self.start()
        self.enter_race()
        self.tmux.send("Left", "Enter")  # from Analysis to Race, its drop-down open
        self.tmux.wait_text("Continue with current race")
        self.tmux.send("s")
        self.tmux.wait_text("Save Race Details")
        self.tmux.send("Enter")
        self.tmux.wait_text(f"The race is saved as {SAVED_NAME}.")
        self.tmux.send("x")
        self.tmux.wait_for(lambda s: "Save Race Details" not in s, "the Save window to close")
        self.assertIn("STATUS=0", self.quit())
        path = os.path.join(self.races(), SAVED_NAME)
        with open(path, encoding="utf-8") as file:
            saved = json.load(file)
        self.assertEqual((saved["format"], saved["meeting"], len(saved["runners"])),
                         ("furlonix-race", "Chester", 4))

        # Started again: Load lists it, Enter loads it, Analysis rates it as before. Named
        # as a card names its files, it is offered that name to save under again.
        card_name = "2026-12-26-Chester-2-30-2.json"
        os.rename(path, os.path.join(self.races(), card_name))
        self.start(places=self.places)
        self.tmux.send("r", "l")
        screen = self.tmux.wait_text("Load Race Details")
        self.assertRegex(screen, r"Chester +2:30 +4 [ 1-3]\d [A-Z][a-z][a-z]")
        self.tmux.send("Enter")
        self.tmux.wait_for(lambda s: "Load Race Details" not in s and "► Continue with current race ◄" in s,
                           "the menu on Race > Continue with current race")
        self.assertEqual(self.analysis_top_two(), ("Chester - 2:30", "Red Rum 77", "Arkle 41"))
        self.tmux.send("Left", "Enter")
        self.tmux.wait_text("Continue with current race")
        self.tmux.send("s")
        screen = self.tmux.wait_text("Save Race Details")
        offered = card_name[:-5]
        self.assertEqual(screen.split("\n")[12][10:66], "File name: " + offered.ljust(40, "·") + ".json")
        self.tmux.send("Enter")
        self.tmux.wait_text("That file exists. Replace it?")
        self.tmux.send("y")
        self.tmux.wait_text(f"The race is saved as {card_name}.")
        self.tmux.send("x")
        self.tmux.wait_for(lambda s: "Save Race Details" not in s, "the Save window to close")
        self.assertIn("STATUS=0", self.quit())
        self.assertEqual(os.listdir(self.races()), [card_name])
        path = os.path.join(self.races(), card_name)

        # Started with the file on the command line, in the monochrome scheme too.
        for arguments in (path, f"m {path}"):
            with self.subTest(arguments=arguments):
                self.start(arguments=arguments, places=self.places)
                self.tmux.wait_text("► Continue with current race ◄")
                self.assertEqual(self.analysis_top_two(), ("Chester - 2:30", "Red Rum 77", "Arkle 41"))
                self.assertIn("STATUS=0", self.quit())


class Refusals(Race_File_Test):
    def run_program(self, *arguments):
        return subprocess.run([PROGRAM, *arguments], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, env=environment_in(self.own_places()),
                              timeout=30)

    def test_a_refused_file_and_usage_errors_end_before_the_terminal_is_touched(self):
        directory = self.enterContext(tempfile.TemporaryDirectory())
        bad = os.path.join(directory, "kempton.json")
        with open(bad, "w") as file:
            json.dump({"format": "furlonix-race", "version": 1, "meeting": "Kempton", "flat": True,
                       "going": 9, "time": "", "handicap": None, "runners": []}, file)
        # Not a terminal either: the file is judged first, so its message is what is seen.
        result = self.run_program(bad)
        self.assertEqual((result.returncode, result.stdout), (1, ""))
        self.assertEqual(result.stderr, f"furlonix: {bad}: going 9 is not 0..6\n")
        result = self.run_program("m", os.path.join(directory, "none.json"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("none.json: No such file or directory", result.stderr)
        # A FIFO nothing writes to is refused at once, not waited on.
        fifo = os.path.join(directory, "fifo.json")
        os.mkfifo(fifo)
        result = self.run_program(fifo)
        self.assertEqual((result.returncode, result.stderr), (1, f"furlonix: {fifo}: not a regular file\n"))
        for arguments, problem in ((["-x"], "unknown option -x"), (["m", "--mono"], "unknown option --mono"),
                                   (["a.json", "b.json"], "more than one race file")):
            with self.subTest(arguments=arguments):
                result = self.run_program(*arguments)
                self.assertEqual((result.returncode, result.stdout), (64, ""))
                self.assertTrue(result.stderr.startswith(f"furlonix: {problem}\nUsage: furlonix"),
                                result.stderr)
        result = self.run_program("--help")
        self.assertEqual(result.returncode, 0)
        self.assertIn("64 a usage error", result.stdout)

    def test_a_refused_file_in_a_terminal_leaves_it_untouched(self):
        start_under_sh(self, PROGRAM, "/nonexistent/race.json", assignments_in(self.own_places()),
                       None, "furlonix-program-")
        screen = self.tmux.wait_text("STATUS=1")
        self.assertIn("furlonix: /nonexistent/race.json: No such file or directory", screen)
        self.assertNotIn("Furlonix v5", screen)
        self.expect_terminal_restored()


class Hang_Up(Race_File_Test):
    def test_a_hang_up_in_a_runners_form_keeps_the_race_for_the_load_list(self):
        self.start()
        self.enter_header_and_names()
        name, texts = FORMS[0]
        self.tmux.send("Enter")
        self.tmux.wait_text(f"Enter the form for:- {name} ")
        self.fields(texts)  # runner 1's form done and kept
        self.tmux.wait_text(f"{name} -Done")
        self.tmux.send("Down", "Enter")
        self.tmux.wait_text(f"Enter the form for:- {FORMS[1][0]} ")
        self.tmux.send_text("30")  # half-way through runner 2's form
        subprocess.run(["kill", "-HUP", str(child_pid(self.tmux.shell_pid()))], check=True)
        screen = self.tmux.wait_text("STATUS=")
        self.assertEqual(int(re.search(r"STATUS=(\d+)", screen).group(1)), 129)

        self.start(places=self.places)
        self.tmux.send("r", "l")
        screen = self.tmux.wait_text("Load Race Details")
        self.assertRegex(screen, r"Last race \(not saved\) +Chester 2:30")
        self.tmux.send("Enter")
        self.tmux.wait_text("► Continue with current race ◄")
        self.tmux.send("Enter")  # Continue: the details, the names, then the list
        self.tmux.wait_text("Input Race Data")
        self.tmux.send("F10")
        self.tmux.wait_text("Enter the names of the horses.")
        self.tmux.send("F10")
        self.tmux.wait_text("Use Cursor Keys and press")
        self.tmux.send("Enter")
        screen = self.tmux.wait_text(f"Enter the form for:- {name} ")
        # Runner 1's form, as typed: the days in five positions, each value in eleven.
        rows = screen.split("\n")
        self.assertEqual(rows[9][30:60], "No. days since last run: ···14")
        self.assertEqual(rows[13][15:70], "                       Value   Runners   Going   Result")
        self.assertEqual([rows[r][15:69] for r in range(14, 17)], [
            "Most Recent Race:     ······12000  ·10     3       ··1",
            "2nd Most Recent Race: ·······8000  ·12     4       ··2",
            "3rd Most Recent Race: ·······5000  ··8     2       ··3",
        ])
        self.tmux.send("F10")
        self.tmux.wait_text("Use Cursor Keys and press")
        self.tmux.send("F10")
        self.tmux.wait_text("Analysis from the menu.")
        self.tmux.send("x")
        self.tmux.wait_for(lambda s: "Analysis from the menu." not in s, "the menu again")
        self.assertIn("STATUS=0", self.quit())

    def test_two_instances_keep_a_file_each_and_the_hung_up_ones_race_is_offered(self):
        """Instance 1 types a race, instance 2 completes a screen of another, instance 1 is
        hung up: instance 2's Load list offers both races, and neither file was written by
        the other instance."""
        self.start()
        first = self.tmux
        self.enter_header_and_names()  # instance 1: Chester, kept after two screens
        state = os.path.join(self.places, "state", "furlonix")
        with open(os.path.join(state, "last-race.json"), encoding="utf-8") as file:
            first_kept = file.read()

        self.start(places=self.places)  # instance 2, on the same files
        self.tmux.send("r", "n")
        self.tmux.wait_text("Input Race Data")
        self.fields(["Haydock", "y", "3", "4:15", "n", "2"])
        self.tmux.wait_text("Enter the names of the horses.")
        with open(os.path.join(state, "last-race-2.json"), encoding="utf-8") as file:
            self.assertEqual(json.load(file)["meeting"], "Haydock")

        subprocess.run(["kill", "-HUP", str(child_pid(first.shell_pid()))], check=True)
        self.assertIn("STATUS=129", first.wait_text("STATUS="))
        with open(os.path.join(state, "last-race.json"), encoding="utf-8") as file:
            self.assertEqual(file.read(), first_kept)

        self.fields(["Sea Bird", "Mill Reef"])  # instance 2 goes on to the menu
        self.tmux.wait_text("Use Cursor Keys and press")
        self.tmux.send("F10")
        self.tmux.wait_text("Analysis from the menu.")
        self.tmux.send("x")
        self.tmux.wait_for(lambda s: "Analysis from the menu." not in s, "the menu again")
        self.tmux.send("Left", "Enter", "l")
        screen = self.tmux.wait_text("Load Race Details")
        self.assertRegex(screen, r"Last race \(not saved\) +Haydock 4:15")
        self.assertRegex(screen, r"Last race \(not saved\) +Chester 2:30")
        self.tmux.send("Escape")


if __name__ == "__main__":
    unittest.main(verbosity=2)
