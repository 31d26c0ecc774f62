#!/usr/bin/env python3
"""Terminal test of the race entry with real keys: Race > New race, the race header typed
into the details screen, the names of a three-runner race typed into the names screen (one
with letters code page 437 lacks, which take their plain forms), and both read back on the screens of Race > Continue with current race.

The program's path comes in FURLONIX_PROGRAM, as for test_program.py.
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_program import Program_Test, answer_stop_filling  # noqa: E402
from test_terminal import WAIT_SECONDS, at, parse_cells  # noqa: E402

DOT = "·"
NAMES_TITLE = " Newmarket Rowley Mil - 12:45:- Enter the names of the horses. "


def row(screen, number):
    return screen.split("\n")[number - 1]


def text(screen, column, number, length):
    return row(screen, number)[column - 1:column - 1 + length]


class Race_Entry(Program_Test):
    def wait_rows(self, expected, what):
        """Waits until every (column, row, text) of `expected` is on the screen."""
        return self.tmux.wait_for(
            lambda s: all(text(s, c, r, len(t)) == t for c, r, t in expected), what)

    def leave_form_entry(self):
        """From the runners' pick list back to the menu."""
        self.tmux.wait_text("Use Cursor Keys and press")
        self.tmux.send("F10")
        self.tmux.wait_text("Press any key to continue")
        self.tmux.send("Space")
        self.tmux.wait_for(lambda s: row(s, 12)[2:78] == "▓" * 76 and "Furlonix v5" in s,
                           "the menu again")

    header = [
        (26, 10, "Newmarket Rowley Mil "),  # 28 typed, 20 kept: the field has 20 positions
        (20, 12, "Flat: y       Going: 3 Enter 1 to 6 for the going."),
        (20, 14, "Time: 12:45"),
        (15, 16, "Handicap?: n"),
        (7, 18, "Size of the Field: " + DOT + "3"),
    ]
    names = [
        (8, 10, "Red Rum" + DOT * 23),
        (8, 11, "Lódz Star" + DOT * 21),  # typed as Łódź Star: ó is CP437's, Ł and ź are not
        (8, 12, "Desert Orchid" + DOT * 17),
        (8, 13, " " * 30),
    ]

    def test_a_race_header_and_three_names_typed_in_and_read_back(self):
        self.start()
        self.tmux.send("r", "n")
        self.tmux.wait_text("Input Race Data")

        self.tmux.send_text("Newmarket Rowley Mile Course")
        self.tmux.send("Tab")
        self.tmux.send_text("xy")  # x is refused: Flat takes only Y and N
        self.tmux.send("Tab")
        self.tmux.send_text("3")
        self.tmux.send("Enter")
        self.tmux.send_text("12:9")
        self.tmux.send("BSpace")  # DEL from the terminal, Backspace to the program
        self.tmux.send_text("45")
        self.tmux.send("Enter")
        self.tmux.send_text("n")
        self.tmux.send("Enter")
        self.tmux.send_text("3")
        self.tmux.send("Up")  # leaves the size, storing it, for the handicap
        self.wait_rows(self.header, "the race header")

        # Esc, then any key but Y: editing goes on in the same field.
        answer_stop_filling(self.tmux, "n")
        self.tmux.send("Down")
        screen = self.wait_rows(self.header, "the header after the question")
        self.assertIn("Input Race Data", screen)
        cells = self.parse_when(lambda c: (at(c, 26, 18).fg, at(c, 26, 18).bg) == (15, 4))
        # The other fields in DOS blue on grey: ANSI blue (4), the red/blue swap, on grey.
        self.assertEqual((at(cells, 26, 10).fg, at(cells, 26, 10).bg), (4, 7))
        # The window in yellow on DOS red (ANSI 1).
        self.assertEqual((at(cells, 7, 10).fg, at(cells, 7, 10).bg), (11, 1))

        self.tmux.send("F10")
        self.tmux.wait_text(NAMES_TITLE)
        self.tmux.send_text("Red Rum")
        self.tmux.send("Tab")
        self.tmux.send_text("Łódź Star")
        self.tmux.send("Enter")
        self.tmux.send_text("Desert Orchid")
        self.tmux.send("Tab")  # round from the last runner to the first
        self.wait_rows(self.names, "the three names")
        self.tmux.send("F10")
        screen = self.tmux.wait_text("Use Cursor Keys and press")
        for name in ("Red Rum", "Lódz Star", "Desert Orchid"):
            self.assertIn(name, screen)
        self.leave_form_entry()

        # Continue with current race shows what was stored.
        self.tmux.send("r", "c")
        self.tmux.wait_text("Input Race Data")
        self.wait_rows(self.header, "the stored race header")
        self.tmux.send("F10")
        self.tmux.wait_text(NAMES_TITLE)
        self.wait_rows(self.names, "the stored names")
        answer_stop_filling(self.tmux, "y")
        self.leave_form_entry()

        self.assertIn("STATUS=0", self.quit())

    def parse_when(self, test):
        """The cells, once `test` holds for them."""
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            cells = parse_cells(self.tmux.capture(escapes=True))
            if test(cells):
                return cells
            self.assertLess(time.monotonic(), deadline, "the colours did not come")
            time.sleep(0.05)


if __name__ == "__main__":
    unittest.main(verbosity=2)
