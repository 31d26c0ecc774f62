#!/usr/bin/env python3
"""`furlonix backtest` as a process. Every figure of its table is worked out here from the
results CSV with Python's csv module: the ratings come from `furlonix card` (the form as
known before each race's day) and `furlonix rate --csv`, the rest (stakes, dead heats,
prices, places, the tissue fit) from the rules alone. A small hand-made season holds the
awkward cases; a generated season, whose results were drawn from known chances, is checked
against what those chances lead one to expect. Then: no look-ahead, --store, and the
refusals. The program's path comes in FURLONIX_PROGRAM, the season generator's in
FURLONIX_SEASON.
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
from test_book import Program_In_A_Folder, runs_of  # noqa: E402

HEADER = "date,course,time,type,handicap,going,distance,value,number,horse,finish,sp\n"

# Ties for the top (horses new to the book all rate alike), a dead heat for first, prices
# missing, joint favourites, a race nobody finished, a horse running twice in a day.
HAND_MADE = HEADER + """\
2026-03-01,Kempton,14:00,flat,N,good,1m,5000,1,Arkle,1,3.0
2026-03-01,Kempton,14:00,flat,N,good,1m,5000,2,Best Mate,2,7/2
2026-03-01,Kempton,14:00,flat,N,good,1m,5000,3,Red Rum,3,evens
2026-03-01,Kempton,14:00,flat,N,good,1m,5000,4,Desert Orchid,4,
2026-03-01,Ascot,15:00,jumps,Y,soft,2m4f,12000,1,Sea Bird,1,4/1
2026-03-01,Ascot,15:00,jumps,Y,soft,2m4f,12000,2,Mill House,2,5/2F
2026-03-01,Ascot,15:00,jumps,Y,soft,2m4f,12000,3,Kauto Star,F,6.0
2026-03-01,Ascot,15:00,jumps,Y,soft,2m4f,12000,4,Night Nurse,PU,9
2026-03-05,Kempton,14:30,flat,N,good,1m,5000,1,Arkle,1,3.0
2026-03-05,Kempton,14:30,flat,N,good,1m,5000,2,Best Mate,1,5/2
2026-03-05,Kempton,14:30,flat,N,good,1m,5000,3,Sea Bird,3,4.0
2026-03-05,Kempton,14:30,flat,N,good,1m,5000,4,Mill House,4,
2026-03-05,Kempton,16:00,flat,N,good,1m,5000,1,Red Rum,F,3.0
2026-03-05,Kempton,16:00,flat,N,good,1m,5000,2,Desert Orchid,PU,3.0
2026-03-05,Kempton,16:00,flat,N,good,1m,5000,3,Kauto Star,UR,
2026-03-05,Kempton,16:00,flat,N,good,1m,5000,4,Night Nurse,F,5.0
2026-03-12,York,13:30,flat,,good to soft,1m,8000,1,Arkle,2,evs
2026-03-12,York,13:30,flat,,good to soft,1m,8000,2,Best Mate,1,3.0
2026-03-12,York,13:30,flat,,good to soft,1m,8000,3,Red Rum,3,
2026-03-12,York,13:30,flat,,good to soft,1m,8000,4,Desert Orchid,5,10
2026-03-12,York,13:30,flat,,good to soft,1m,8000,5,Sea Bird,4,8.0
2026-03-12,York,13:30,flat,,good to soft,1m,8000,6,Mill House,6,12
2026-03-12,York,14:30,jumps,N,soft,2m4f,3500,1,Sea Bird,1,1.5
2026-03-12,York,14:30,jumps,N,soft,2m4f,3500,2,Kauto Star,2,4.0
2026-03-12,York,14:30,jumps,N,soft,2m4f,3500,3,Night Nurse,3,6.0
2026-03-20,Ascot,15:00,jumps,Y,soft,2m4f,12000,1,Sea Bird,1,2.0
2026-03-20,Ascot,15:00,jumps,Y,soft,2m4f,12000,2,Mill House,4,2.0
2026-03-20,Ascot,15:00,jumps,Y,soft,2m4f,12000,3,Kauto Star,2,5.0
2026-03-20,Ascot,15:00,jumps,Y,soft,2m4f,12000,4,Night Nurse,BD,20
2026-03-20,Ascot,15:00,jumps,Y,soft,2m4f,12000,5,Arkle,3,7/1
"""

# Results after 2026-03-12 with the same horses, for the look-ahead test.
LATER = HEADER + """\
2026-03-13,York,13:30,flat,N,good,1m,8000,1,Arkle,3,2.0
2026-03-13,York,13:30,flat,N,good,1m,8000,2,Best Mate,2,3.0
2026-03-13,York,13:30,flat,N,good,1m,8000,3,Red Rum,1,9.0
2026-04-01,Kempton,14:00,flat,N,good,1m,5000,1,Sea Bird,1,2.0
2026-04-01,Kempton,14:00,flat,N,good,1m,5000,2,Night Nurse,2,2.0
"""


def price(text):
    """Decimal odds of a starting price as the CSV writes it, or None."""
    text = text.strip().upper()
    for mark in ("JF", "CF", "F"):
        if text.endswith(mark) and text != mark:
            text = text[: -len(mark)]
            break
    if not text:
        return None
    if text in ("EVENS", "EVS"):
        return 2.0
    if "/" in text:
        n, d = text.split("/")
        return 1 + int(n) / int(d)
    return float(text)


def read_results(path):
    """{(date, course, time): [runner, ...]}, runners in number order with finish (0 did not
    finish), price (None unknown) and chance (None where the file has none)."""
    races = {}
    for row, finish in runs_of(path):
        chance = float(row["chance"]) if row.get("chance") else None
        races.setdefault((row["date"], row["course"].lower(), row["time"]), []).append(
            {"number": int(row["number"]), "finish": finish, "price": price(row["sp"]),
             "chance": chance})
    for runners in races.values():
        runners.sort(key=lambda r: r["number"])
    return races


class Selection:
    """One rule's sums, as the table's definitions put them."""

    def __init__(self):
        self.races = 0
        self.stakes = self.wins = self.placed = self.place_sum = self.bets = self.returns = 0.0

    def back(self, field, chosen):
        """Shares one unit between the runners of chosen (indexes into field)."""
        if not chosen:
            return
        self.races += 1
        for k in chosen:
            self.stake(field, k, 1 / len(chosen))

    def stake(self, field, k, stake):
        runner = field[k]
        winners = sum(1 for r in field if r["finish"] == 1)
        won = stake / winners if runner["finish"] == 1 else 0
        self.stakes += stake
        self.wins += won
        self.placed += stake if 1 <= runner["finish"] <= 3 else 0
        self.place_sum += stake * (runner["finish"] or len(field))
        if runner["price"] is not None:
            self.bets += stake
            self.returns += won * runner["price"]

    def row(self, name):
        profit = self.returns - self.bets
        return [name, str(self.races), "%.2f" % self.wins, "%.4f" % (self.wins / self.stakes),
                "%.4f" % (self.placed / self.stakes), "%.2f" % (self.place_sum / self.stakes),
                "%.2f" % self.bets, "%.2f" % profit, "%.4f" % (profit / self.bets if self.bets else 0)]


def tissue_fit(races):
    """beta by bisection on the likelihood's slope over 0..5, and the three log-losses."""
    fitted = [(r["ratings"], r["winner"]) for r in races if r["winner"] is not None]

    def slope(beta):
        total = 0.0
        for ratings, winner in fitted:
            top = max(ratings)
            weights = [math.exp(beta * (x - top)) for x in ratings]
            total += ratings[winner] - sum(w * x for w, x in zip(weights, ratings)) / sum(weights)
        return total

    low, high = 0.0, 5.0
    if slope(low) <= 0:
        beta = low
    elif slope(high) >= 0:
        beta = high
    else:
        while high - low > 1e-10:
            middle = (low + high) / 2
            low, high = (middle, high) if slope(middle) > 0 else (low, middle)
        beta = (low + high) / 2

    def loss(ratings, winner):
        top = max(ratings)
        weights = [math.exp(beta * (x - top)) for x in ratings]
        return -math.log(weights[winner] / sum(weights))

    priced = [r for r in races if r["winner"] is not None and all(x["price"] for x in r["field"])]
    sp_loss = [-math.log((1 / r["field"][r["winner"]]["price"]) / sum(1 / x["price"] for x in r["field"]))
               for r in priced]
    return {"beta": beta, "races": len(fitted),
            "log_loss": sum(loss(*f) for f in fitted) / len(fitted),
            "equal_chances": sum(math.log(len(f[0])) for f in fitted) / len(fitted),
            "sp_races": len(priced), "starting_prices": sum(sp_loss) / len(priced) if priced else None}


class Backtest_Test(Program_In_A_Folder, unittest.TestCase):
    program_timeout = 240

    def setUp(self):
        self.make_folder()
        self.env = environment_in(self.folder)

    def ok(self, *words):
        done = self.run_program(*words)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def worked_out(self, results, settings=None):
        """The table's rows and the tissue, worked out from the results file and the ratings
        that card and rate give each race's field."""
        cards = self.path("cards-" + os.path.basename(results))
        # The card of each race as it was run: its non-runners left out.
        rows = [row for row, _ in runs_of(results)]
        card = self.path("card-" + os.path.basename(results))
        with open(card, "w", newline="", encoding="utf-8") as f:
            writer = csv.DictWriter(f, fieldnames=list(rows[0]))
            writer.writeheader()
            writer.writerows(rows)
        self.ok("card", "--to", cards, card)
        rated = self.ok("rate", "--csv", *(["--settings", settings] if settings else []), cards)
        ratings = {}
        for row in csv.DictReader(io.StringIO(rated)):
            with open(row["file"], encoding="utf-8") as f:
                race = json.load(f)
            ratings.setdefault((race["date"], race["meeting"].lower(), race["time"]), {})[
                int(row["number"])] = int(row["rating"])
        races = []
        for name, field in sorted(read_results(results).items()):
            by_number = ratings[name]
            self.assertEqual(len(by_number), len(field), name)
            winners = [k for k, r in enumerate(field) if r["finish"] == 1]
            races.append({"field": field, "ratings": [by_number[r["number"]] for r in field],
                          "winner": winners[0] if len(winners) == 1 else None})
        top, favourite, every = Selection(), Selection(), Selection()
        for race in races:
            field, ratings_ = race["field"], race["ratings"]
            top.back(field, [k for k, x in enumerate(ratings_) if x == max(ratings_)])
            prices = [r["price"] for r in field if r["price"] is not None]
            favourite.back(field, [k for k, r in enumerate(field) if prices and r["price"] == min(prices)])
            every.races += 1
            for k in range(len(field)):
                every.stake(field, k, 1)
        return races, top, favourite, every, tissue_fit(races)

    def assert_tissue(self, got, want):
        self.assertAlmostEqual(got["beta"], want["beta"], delta=0.00011)
        self.assertEqual((got["races"], got["sp_races"]), (want["races"], want["sp_races"]))
        for key in ("log_loss", "equal_chances", "starting_prices"):
            self.assertAlmostEqual(got[key], want[key], delta=0.00011, msg=key)

    def test_every_figure_of_a_hand_made_season(self):
        results = self.write("results.csv", HAND_MADE)
        self.ok("import", results)
        races, top, favourite, every, tissue = self.worked_out(results)
        # The season has what it is meant to: shared tops, a dead heat, a race nobody
        # finished, one where no price is known to the favourite rule.
        self.assertTrue(any(r["ratings"].count(max(r["ratings"])) > 1 for r in races))
        self.assertTrue(any(sum(x["finish"] == 1 for x in r["field"]) == 2 for r in races))
        self.assertTrue(any(all(x["finish"] == 0 for x in r["field"]) for r in races))

        table = list(csv.reader(io.StringIO(self.ok("backtest", "--csv"))))
        self.assertEqual(table[0], ["name", "races", "wins", "strike_rate", "placed_rate",
                                    "average_place", "bets", "profit", "roi"])
        self.assertEqual(table[1:], [top.row("default"), favourite.row("favourite"),
                                     every.row("every runner")])

        lines = self.ok("backtest", "--json").splitlines()
        self.assertEqual(len(lines), 4)
        rows = [json.loads(line) for line in lines[:3]]
        self.assertEqual([r["name"] for r in rows], ["default", "favourite", "every runner"])
        self.assertEqual(["%.4f" % r["strike_rate"] for r in rows], [x[3] for x in table[1:]])
        self.assert_tissue(json.loads(lines[3])["tissue"], tissue)

        plain = self.ok("backtest").splitlines()
        self.assertEqual(plain[0].split(), ["Races", "Wins", "Strike", "Placed", "Av", "place",
                                            "Bets", "Profit", "ROI"])
        self.assertEqual(plain[3].split(), ["every", "runner"] + table[3][1:])
        # The figures' right ends line up under the headings'.
        self.assertEqual({len(line) for line in plain[:4]}, {len(plain[0])})
        self.assertIn("beta %.4f over %d races with one winner" % (tissue["beta"], tissue["races"]),
                      plain[5])

    def test_settings_side_by_side_are_each_as_alone(self):
        results = self.write("results.csv", HAND_MADE)
        self.ok("import", results)
        own = self.write("own.json", '{"score_weights": [[5,5,5,5,5],[35,30,27,25,20],'
                                     '[25,22,20,15,10],[20,17,15,10,5],[17,15,10,5,3]]}')
        default = self.write("default.json", "{}")
        _, top_own, _, _, _ = self.worked_out(results, own)
        _, top_default, favourite, every, _ = self.worked_out(results)
        table = list(csv.reader(io.StringIO(self.ok("backtest", "--csv", "--settings", own,
                                                    "--settings", default))))
        self.assertEqual(table[1:], [top_own.row(own), top_default.row(default),
                                     favourite.row("favourite"), every.row("every runner")])
        self.assertNotEqual(table[1][1:], table[2][1:])

    def test_a_generated_season_drawn_from_known_chances(self):
        results = self.season("season.csv", 400, seed=7)
        self.ok("import", results)
        races, top, favourite, every, tissue = self.worked_out(results)
        table = list(csv.reader(io.StringIO(self.ok("backtest", "--csv"))))
        self.assertEqual(table[1:], [top.row("default"), favourite.row("favourite"),
                                     every.row("every runner")])
        lines = self.ok("backtest", "--json").splitlines()
        got = json.loads(lines[-1])["tissue"]
        self.assert_tissue(got, tissue)

        # What the chances the results were drawn from lead one to expect, with room for
        # four standard errors of the sample: the favourite's strike rate, and the log-loss
        # of the prices (made from those chances with a margin, so close to their entropy).
        expected_wins = variance = 0.0
        for race in races:
            field = race["field"]
            prices = [r["price"] for r in field if r["price"] is not None]
            chosen = [r for r in field if prices and r["price"] == min(prices)]
            if chosen:
                p = sum(r["chance"] for r in chosen) / len(chosen)
                expected_wins += p
                variance += p * (1 - p)
        self.assertAlmostEqual(favourite.wins, expected_wins, delta=4 * math.sqrt(variance))
        entropy = [-sum(r["chance"] * math.log(r["chance"]) for r in race["field"])
                   for race in races if race["winner"] is not None
                   and all(r["price"] for r in race["field"])]
        self.assertEqual(got["sp_races"], len(entropy))
        self.assertAlmostEqual(got["starting_prices"], sum(entropy) / len(entropy),
                               delta=4 * 1.2 / math.sqrt(len(entropy)) + 0.02)
        # Every runner stakes one on each, and each race has one win to share.
        self.assertEqual(table[3][2], "%.2f" % sum(1 for r in races if any(x["finish"] == 1 for x in r["field"])))

    def test_no_look_ahead_a_table_to_a_day_is_unchanged_by_later_results(self):
        self.ok("import", self.write("results.csv", HAND_MADE))
        before = [self.ok("backtest", "--to", "2026-03-12", fmt) for fmt in ("--csv", "--json")]
        self.ok("import", self.write("later.csv", LATER))
        after = [self.ok("backtest", "--to", "2026-03-12", fmt) for fmt in ("--csv", "--json")]
        self.assertEqual(after, before)
        # The later races are in the book and counted without --to.
        self.assertEqual(list(csv.reader(io.StringIO(self.ok("backtest", "--csv"))))[1][1], "9")
        # --from counts from its day on, both days included, with the form of all before.
        only = list(csv.reader(io.StringIO(self.ok("backtest", "--from", "2026-03-12", "--to",
                                                   "2026-03-13", "--csv"))))
        self.assertEqual(only[3][1], "3")

    def test_store_writes_beta_for_rate_to_show_tissue_prices(self):
        self.ok("import", self.write("results.csv", HAND_MADE))
        own = self.write("own.json", '{"adjustment": 7}')
        fitted = json.loads(self.ok("backtest", "--json", "--settings", own).splitlines()[-1])["tissue"]
        self.assertEqual(self.ok("backtest", "--csv", "--store", "--settings", own).count("\n"), 4)
        with open(own, encoding="utf-8") as f:
            stored = json.load(f)
        self.assertEqual((stored["adjustment"], stored["tissue_beta"]), (7, round(fitted["beta"], 4)))
        # Into the settings in force, made if need be; the plain output says where.
        said = self.ok("backtest", "--store")
        in_force = self.path("config", "furlonix", "rating.json")
        self.assertIn("stored in " + in_force, said)
        with open(in_force, encoding="utf-8") as f:
            self.assertIn("tissue_beta", json.load(f))

    def test_refusals(self):
        no_book = self.run_program("backtest")
        self.assertEqual((no_book.returncode, no_book.stdout), (1, ""))
        self.assertEqual(no_book.stderr, "furlonix backtest: no form book yet: import results first\n")
        self.ok("import", self.write("nothing.csv", HEADER))
        empty = self.run_program("backtest")
        self.assertEqual((empty.returncode, empty.stdout), (1, ""))
        self.assertIn("the form book holds no race yet", empty.stderr)
        self.ok("import", self.write("results.csv", HAND_MADE))
        refused = self.write("bad.json", '{"adjustment": 99}')
        for words, code, said in (
                (["--from", "2026-02-30"], 64, '--from "2026-02-30" is not a date'),
                (["--to", "yesterday"], 64, '--to "yesterday" is not a date'),
                (["--store", "--settings", refused, "--settings", refused], 64, "at most one"),
                (["--csv", "--json"], 64, "choose one of --csv and --json"),
                (["--settings", refused], 1, refused + ": adjustment 99 is not 0..20"),
                (["--settings", self.path("none.json")], 1, "No such file or directory"),
                (["--from", "2027-01-01"], 1, "no race in the form book from 2027-01-01")):
            with self.subTest(words=words):
                done = self.run_program("backtest", *words)
                self.assertEqual((done.returncode, done.stdout), (code, ""))
                self.assertIn(said, done.stderr)
                if code == 64:
                    self.assertIn("Try 'furlonix backtest --help'", done.stderr)


if __name__ == "__main__":
    unittest.main()
