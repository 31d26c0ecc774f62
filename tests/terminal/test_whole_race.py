#!/usr/bin/env python3
"""A whole race through the real program in tmux at 80 x 25, typed with real keys: Race >
New race, the race details, the runner names, the form of every runner, F10 and the advice
window, Analysis from the menu that comes back with it highlighted, and the two top-rated
horses read from the result window. Every wait is for what the screen shows.

The program's path comes in FURLONIX_PROGRAM.
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sample_race import FORMS, HEADER  # noqa: E402
from test_program import Program_Test, answer_stop_filling  # noqa: E402
from test_terminal import LONE_ESC_PAUSE, at, parse_cells  # noqa: E402


class Whole_Race(Program_Test):
    def setUp(self):
        self.start()

    def fields(self, texts):
        """Types each text and Tab after it, the last one followed by F10 instead."""
        for i, text in enumerate(texts):
            if text:
                self.tmux.send_text(text)
            self.tmux.send("F10" if i == len(texts) - 1 else "Tab")

    def lone_esc(self):
        self.tmux.send("Escape")
        time.sleep(LONE_ESC_PAUSE)

    def list_row(self, screen, runner):
        """The text column of runner's row in the list (the list is never scrolled here)."""
        return screen.split("\n")[9 + runner][7:42].rstrip()

    def test_a_race_of_four_runners_from_new_race_to_the_top_two(self):
        self.tmux.send("r", "n")
        self.tmux.wait_text("Input Race Data")
        self.fields(HEADER)
        self.tmux.wait_text("Enter the names of the horses.")
        self.fields([name for name, _ in FORMS])
        screen = self.tmux.wait_text("Use Cursor Keys and press")
        self.assertEqual([self.list_row(screen, r) for r in range(1, 5)],
                         ["Red Rum", "Arkle", "Shergar", "Nijinsky"])

        # Esc is ignored in the list: the bar stays on runner 1 and no form opens.
        self.lone_esc()
        self.tmux.send("Down")
        self.tmux.wait_for(lambda s: s.split("\n")[11][4] == "►", "the bar on runner 2")
        self.tmux.send("Up")
        self.tmux.wait_for(lambda s: s.split("\n")[10][4] == "►", "the bar back on runner 1")

        for runner, (name, texts) in enumerate(FORMS, start=1):
            self.tmux.send(*(["Down"] * (runner - 1)), "Enter")
            self.tmux.wait_text(f" 2:30 Enter the form for:- {name} ")
            if runner == 1:
                # Esc asks; any key but Y goes on with the form.
                answer_stop_filling(self.tmux, "n")
            self.fields(texts)
            screen = self.tmux.wait_for(
                lambda s: "Use Cursor Keys and press" in s and self.list_row(s, runner) == f"{name} -Done",
                f"{name} marked done")

        self.assertEqual([self.list_row(screen, r) for r in range(1, 5)],
                         [f"{name} -Done" for name, _ in FORMS])
        self.tmux.send("F10")
        self.tmux.wait_text("Analysis from the menu.")
        self.tmux.send("x")
        self.tmux.wait_for(lambda s: "Analysis from the menu." not in s and "Use Cursor Keys" not in s,
                           "the menu again")
        cells = parse_cells(self.tmux.capture(escapes=True))
        # Analysis highlighted: DOS yellow on red, bright yellow on ANSI red after the swap.
        self.assertEqual((at(cells, 17, 2).fg, at(cells, 17, 2).bg), (11, 1))

        self.tmux.send("Enter")
        screen = self.tmux.wait_text("Top Two rated horses:-")
        rows = screen.split("\n")
        self.assertEqual(rows[10][20:59].strip(), "Chester - 2:30")
        self.assertEqual(rows[12][21:58].rstrip(), "Red Rum 77")
        self.assertEqual(rows[13][21:58].rstrip(), "Arkle 41")

        self.tmux.send("x")
        self.tmux.wait_for(lambda s: "Top Two" not in s, "the result window to close")
        self.assertIn("STATUS=0", self.quit())


if __name__ == "__main__":
    unittest.main(verbosity=2)
