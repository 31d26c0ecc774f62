#!/usr/bin/env python3
"""The form model fitted from Race > Back-test in the real program in tmux at 80 x 25, over a
generated season imported into the test's own form book: F in the back-test's window, the
held-out table and the question, N keeping nothing, then Y keeping what `furlonix fit
--store` keeps, and the back-test's model row after it.

The program's path comes in FURLONIX_PROGRAM. Run it alone with: test_model_fit.py
"""

import filecmp
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from own_places import environment_in, places_in  # noqa: E402
from test_program import PROGRAM, Program_Test  # noqa: E402

SEASON = os.path.join(HERE, "..", "..", "tools", "make_season.py")


class Model_Fit(Program_Test):
    def command(self, *arguments):
        done = subprocess.run([PROGRAM, *arguments], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, env=environment_in(self.places),
                              timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def fit_from_back_test(self):
        self.tmux.send("r")
        self.tmux.send("b")
        self.tmux.wait_text("F fits the form model, any other key closes")
        self.tmux.send("f")
        return self.tmux.wait_text("Keep this model? Y/N")

    def test_f_fits_n_keeps_nothing_and_y_keeps_what_fit_store_keeps(self):
        places = self.places = self.own_places()
        results = os.path.join(places, "season.csv")
        subprocess.run([sys.executable, SEASON, "--races", "1200", "--seed", "5", "--out", results],
                       check=True, timeout=120)
        self.command("import", results)
        printed = self.command("fit").split("\n")
        model = places_in(places)["FURLONIX_MODEL"]

        self.start(places=places)
        screen = self.fit_from_back_test().split("\n")
        # The table as fit prints it, between the window's borders.
        for k in range(5):
            self.assertEqual(screen[6 + k][4:77].rstrip(), printed[k].rstrip())
        self.tmux.send("n")
        self.tmux.wait_for(lambda s: "Fit of the form model" not in s, "the window to close")
        self.assertFalse(os.path.exists(model))

        self.fit_from_back_test()
        self.tmux.send("y")
        self.tmux.wait_text("The model is kept in")
        self.tmux.send("Space")
        self.tmux.wait_for(lambda s: "Fit of the form model" not in s, "the window to close")
        # Fitted on every race, the model has none left in the book to be judged on.
        self.tmux.send("r")
        self.tmux.send("b")
        last_day = printed[7].split()[-1].rstrip(".")  # of "held out ... to DAY."
        self.assertRegex(self.tmux.wait_text("fitted on every race, to "),
                         r"model +0   fitted on every race, to " + last_day)
        self.tmux.send("Space")
        self.assertIn("STATUS=0", self.quit())

        by_command = os.path.join(places, "by-command.json")
        self.command("fit", "--store", "--model", by_command)
        self.assertTrue(filecmp.cmp(model, by_command, shallow=False))


if __name__ == "__main__":
    unittest.main(verbosity=2)
