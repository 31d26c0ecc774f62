#!/usr/bin/env python3
"""`furlonix fit` as a process, over a generated season imported into a form book of the
test's own. The baselines of the held-out table (the favourite and every runner) are worked
out here from the results CSV by the back-test's own rules; the boundary of 200 training
races with one winner, no look-ahead when later races are imported, and the stored model
judged by `backtest` on races no fit saw. The program's path comes in FURLONIX_PROGRAM, the
season generator's in FURLONIX_SEASON.
"""

import csv
import io
import json
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from own_places import environment_in  # noqa: E402
from test_backtest import Selection, read_results  # noqa: E402
from test_book import Program_In_A_Folder  # noqa: E402

LAMBDAS = [10 ** (-4 + k / 2) for k in range(7)]


def table(text):
    """The CSV output as {name: row}."""
    return {row["name"]: row for row in csv.DictReader(io.StringIO(text))}


class Fit_Command(Program_In_A_Folder, unittest.TestCase):
    def setUp(self):
        self.make_folder()
        self.env = environment_in(self.folder)
        self.results = self.season("season.csv", 1200, seed=7)
        with open(self.results, newline="", encoding="utf-8") as f:
            self.rows = list(csv.DictReader(f))
        self.races = read_results(self.results)
        self.days = sorted({day for day, _, _ in self.races})

    def import_days(self, keep):
        """Imports the season's rows of the days for which keep(day) holds."""
        out = io.StringIO()
        writer = csv.DictWriter(out, fieldnames=list(self.rows[0]))
        writer.writeheader()
        writer.writerows(row for row in self.rows if keep(row["date"]))
        done = self.run_program("import", self.write("part.csv", out.getvalue()))
        self.assertEqual(done.returncode, 0, done.stderr)

    def earlier(self, day):
        return sum(1 for d, _, _ in self.races if d < day)

    def test_fewer_than_200_one_winner_training_races_are_refused_with_the_count(self):
        self.import_days(lambda day: True)
        # The first held-out day with 200 races before it, and the day before that one.
        enough = next(day for day in self.days if self.earlier(day) >= 200)
        too_few = self.days[self.days.index(enough) - 1]
        to = self.days[self.days.index(enough) + 40]
        for test_from, refused in ((too_few, True), (enough, False)):
            with self.subTest(test_from=test_from):
                one_winner = sum(1 for (d, _, _), field in self.races.items()
                                 if d < test_from and sum(r["finish"] == 1 for r in field) == 1)
                self.assertEqual(one_winner >= 200, not refused)
                done = self.run_program("fit", "--to", to, "--test-from", test_from, "--csv")
                if refused:
                    self.assertEqual((done.returncode, done.stdout), (1, ""))
                    self.assertIn(f"too few races to fit: {one_winner} training races with one "
                                  "winner", done.stderr)
                    self.assertIn("a fit needs at least 200", done.stderr)
                else:
                    self.assertEqual(done.returncode, 0, done.stderr)

    def test_the_baselines_count_the_held_out_races_as_backtest_does(self):
        self.import_days(lambda day: True)
        test_from = self.days[len(self.days) * 2 // 3]
        done = self.run_program("fit", "--test-from", test_from, "--csv")
        self.assertEqual(done.returncode, 0, done.stderr)
        got = table(done.stdout)
        self.assertEqual(list(got), ["model", "rating", "favourite", "every runner"])
        favourite, every = Selection(), Selection()
        losses = {"favourite": [], "every runner": []}
        for (day, _, _), field in self.races.items():
            if day < test_from:
                continue
            priced = [r["price"] for r in field if r["price"] is not None]
            favourite.back(field, [k for k, r in enumerate(field) if priced and r["price"] == min(priced)])
            every.races += 1
            for k in range(len(field)):
                every.stake(field, k, 1)
            winners = [r for r in field if r["finish"] == 1]
            if len(winners) != 1:
                continue
            losses["every runner"].append((math.log(len(field)), math.log(len(field))))
            if len(priced) == len(field):
                implied = sum(1 / p for p in priced)
                losses["favourite"].append((math.log(implied * winners[0]["price"]),
                                            math.log(len(field))))
        for name, selection in (("favourite", favourite), ("every runner", every)):
            with self.subTest(row=name):
                row = got[name]
                figures = selection.row(name)
                self.assertEqual((row["races"], row["strike_rate"], row["roi"]),
                                 (figures[1], figures[3], figures[8]))
                pairs = losses[name]
                loss = sum(p[0] for p in pairs) / len(pairs)
                equal = sum(p[1] for p in pairs) / len(pairs)
                self.assertEqual((row["ll_races"], row["log_loss"], row["pseudo_r2"]),
                                 (str(len(pairs)), "%.4f" % loss, "%.4f" % (1 - loss / equal)))
        # The model and the rating pick one horse (or share) in every held-out race.
        self.assertEqual(got["model"]["races"], got["every runner"]["races"])
        self.assertEqual(got["rating"]["races"], got["every runner"]["races"])

    def test_races_imported_later_change_no_figure(self):
        to, test_from = self.days[len(self.days) * 3 // 4], self.days[len(self.days) // 2]
        self.import_days(lambda day: day <= to)
        words = ["fit", "--to", to, "--test-from", test_from]
        before = [self.run_program(*words, form) for form in ("--csv", "--json")]
        self.import_days(lambda day: day > to)
        after = [self.run_program(*words, form) for form in ("--csv", "--json")]
        for was, now in zip(before, after):
            self.assertEqual(was.returncode, 0, was.stderr)
            self.assertEqual(now.stdout, was.stdout)
        fit = json.loads(after[1].stdout.splitlines()[-1])["fit"]
        held_out = sum(1 for d, _, _ in self.races if test_from <= d <= to)
        self.assertEqual((fit["held_out"]["from"], fit["held_out"]["races"]), (test_from, held_out))
        self.assertEqual(fit["training"]["races"], self.earlier(test_from))
        self.assertTrue(any(math.isclose(fit["lambda"], value) for value in LAMBDAS), fit)
        self.assertEqual(len(fit["largest"]), 5)

    def test_a_stored_model_is_judged_by_backtest_on_the_races_after_it(self):
        self.import_days(lambda day: True)
        to = self.days[len(self.days) * 3 // 4]
        after = self.days[self.days.index(to) + 1]
        model_file = self.path("fitted.json")
        done = self.run_program("fit", "--to", to, "--store", "--model", model_file, "--csv")
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(model_file, encoding="utf-8") as f:
            stored = json.load(f)
        self.assertEqual(stored["trained"], {"from": self.days[0], "to": to,
                                             "races": self.earlier(after)})
        self.assertEqual(str(stored["held_out"]["races"]), table(done.stdout)["model"]["races"])

        later = self.run_program("backtest", "--from", after, "--model", model_file, "--csv")
        self.assertEqual(later.returncode, 0, later.stderr)
        rows = table(later.stdout)
        self.assertEqual(list(rows), ["default", "model", "favourite", "every runner"])
        self.assertEqual(rows["model"]["races"], str(len(self.races) - self.earlier(after)))
        self.assertEqual(rows["model"]["races"], rows["every runner"]["races"])

        seen = self.run_program("backtest", "--to", to, "--model", model_file)
        self.assertEqual(seen.returncode, 0, seen.stderr)
        self.assertRegex(seen.stdout, r"\nmodel +0\n")
        self.assertIn("The form model was fitted on every race of the range", seen.stdout)
        self.assertIn("model,0,,,,,,,\n",
                      self.run_program("backtest", "--to", to, "--model", model_file, "--csv").stdout)

    def test_a_file_in_the_place_that_is_no_model_is_left_alone(self):
        self.import_days(lambda day: True)
        os.makedirs(os.path.dirname(self.env["FURLONIX_MODEL"]), exist_ok=True)
        notes = '{"mine": 1}\n'
        for words, place in ((["--model", self.path("notes.json")], self.path("notes.json")),
                             ([], self.env["FURLONIX_MODEL"])):
            with self.subTest(words=words):
                self.write(place, notes)
                done = self.run_program("fit", "--store", *words)
                self.assertEqual((done.returncode, done.stdout), (1, ""))
                self.assertIn(place, done.stderr)
                with open(place, encoding="utf-8") as f:
                    self.assertEqual(f.read(), notes)


if __name__ == "__main__":
    unittest.main()
