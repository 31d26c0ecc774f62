#!/usr/bin/env python3
"""Configure with the real program in tmux at 80 x 25, its settings in a temporary
XDG_CONFIG_HOME: a weight changed and saved with F10, Analysis of a saved race with it,
quit; then `furlonix rate` on the same race and the same settings agrees with the program,
a new start-up shows the saved weight, and Alt-R brings back the defaults.

The program's path comes in FURLONIX_PROGRAM. Run it alone with: test_configure.py
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from own_places import environment_in  # noqa: E402
from test_program import PROGRAM, Program_Test  # noqa: E402

# The sample race (sample_race.py) as its saved file: top two Red Rum 77, Arkle 41.
# With result 1's weight in the first band 50 instead of 35, Red Rum's win of 10 worth
# 12000 scores 1900 x 50 -> 95 instead of 66: improving 10 + (95 + 49) div 2 = 82, course
# winner + 5, a win on the race's going + 5: 92. Arkle's win was worth 9000 (second band).
NOT_ENTERED = {"value": 0, "runners": 0, "going": 3, "result": 0}
RACE = {
    "format": "furlonix-race", "version": 1, "meeting": "Chester", "flat": True, "going": 3,
    "time": "2:30", "handicap": False,
    "runners": [
        {"name": "Red Rum", "days_since_run": 14, "course_winner": True, "distance_winner": False,
         "past_races": [{"value": 12000, "runners": 10, "going": 3, "result": 1},
                        {"value": 8000, "runners": 12, "going": 4, "result": 2},
                        {"value": 5000, "runners": 8, "going": 2, "result": 3}]},
        {"name": "Arkle", "days_since_run": 30, "course_winner": False, "distance_winner": True,
         "past_races": [{"value": 3000, "runners": 6, "going": 5, "result": 2},
                        {"value": 15000, "runners": 16, "going": 3, "result": 0},
                        {"value": 9000, "runners": 9, "going": 3, "result": 1}]},
        {"name": "Shergar", "days_since_run": 7, "course_winner": True, "distance_winner": True,
         "past_races": [{"value": 2000, "runners": 5, "going": 1, "result": 4}, NOT_ENTERED,
                        NOT_ENTERED]},
        {"name": "Nijinsky", "days_since_run": 0, "course_winner": False, "distance_winner": False,
         "past_races": [{"value": 1000, "runners": 4, "going": 3, "result": 4}, NOT_ENTERED,
                        NOT_ENTERED]},
    ],
}


class Configure(Program_Test):
    def open_configure(self):
        """Configure from a menu opened on Race > Continue with current race."""
        self.tmux.send("Right", "Right", "Right", "Enter")
        return self.tmux.wait_text("Configure the Rating")

    def analysis_top_two(self):
        """Analysis from a menu opened on Configure: the title row and the two lines."""
        self.tmux.send("Left", "Left", "Enter")
        rows = self.tmux.wait_text("Top Two rated horses:-").split("\n")
        self.tmux.send("x")
        self.tmux.wait_for(lambda s: "Top Two" not in s, "the result window to close")
        return rows[10][20:59].strip(), rows[12][21:58].rstrip(), rows[13][21:58].rstrip()

    def rate(self, *arguments):
        result = subprocess.run([PROGRAM, "rate", *arguments], capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, env=environment_in(self.places),
                                timeout=30)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        return result.stdout

    def test_saved_settings_rate_the_program_and_the_rate_command_alike(self):
        places = tempfile.mkdtemp(prefix="furlonix-places-")
        self.addCleanup(shutil.rmtree, places, True)
        race = os.path.join(places, "chester.json")
        with open(race, "w", encoding="utf-8") as file:
            json.dump(RACE, file)

        self.start(arguments=race, places=places)
        self.tmux.wait_text("► Continue with current race ◄")
        screen = self.open_configure()
        self.assertIn("Result 1:                35         30", screen)
        self.tmux.send(*(["Tab"] * 4))  # band 1's weight for result 1
        self.tmux.wait_text("Score weight for result 1 in value band 1, 0 to 99")
        self.tmux.send_text("50")
        self.tmux.send("F10")
        self.tmux.wait_for(lambda s: "Configure the Rating" not in s, "the form to close")
        settings = os.path.join(self.places, "config", "furlonix", "rating.json")
        with open(settings, encoding="utf-8") as file:
            self.assertEqual(json.load(file)["score_weights"][0], [50, 30, 27, 25, 20])
        self.assertEqual(self.analysis_top_two(),
                         ("Chester - 2:30, own weights", "Red Rum 92", "Arkle 41"))
        self.assertIn("STATUS=0", self.quit())

        # The rate command on the same race and settings: the same ratings, and it says so.
        table = self.rate(race).split("\n")
        self.assertTrue(table[0].endswith(", own weights"), table[0])
        self.assertRegex(table[2], r"^ +1 +1  Red Rum +92 ")
        self.assertRegex(table[3], r"^ +2 +2  Arkle +41 ")
        rated = json.loads(self.rate("--json", race))
        self.assertEqual(rated["settings"], "own")
        self.assertEqual([(r["name"], r["rating"]) for r in rated["runners"][:2]],
                         [("Red Rum", 92), ("Arkle", 41)])

        # A new start-up keeps the weight; Alt-R and F10 bring the defaults back.
        self.start(arguments=race, places=self.places)
        self.tmux.wait_text("► Continue with current race ◄")
        self.assertIn("Result 1:                50         30", self.open_configure())
        self.tmux.send("M-r")
        self.tmux.wait_text("Bring back the default ratings!  Are you sure? (Y/N)")
        self.tmux.send("y")
        self.tmux.wait_text("Result 1:                35         30")
        self.tmux.send("F10")
        self.tmux.wait_for(lambda s: "Configure the Rating" not in s, "the form to close")
        self.assertEqual(self.analysis_top_two(), ("Chester - 2:30", "Red Rum 77", "Arkle 41"))
        self.assertIn("STATUS=0", self.quit())
        self.assertEqual(json.loads(self.rate("--json", race))["settings"], "default")


if __name__ == "__main__":
    unittest.main(verbosity=2)
