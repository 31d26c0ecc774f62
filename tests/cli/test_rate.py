#!/usr/bin/env python3
"""`furlonix rate` as a process: the table, CSV and JSON read back with Python's own
readers, folders, standard input, refused files among good ones, rating settings, and
usage errors; a form model's chances, worked out here from the race files by the documented
features. The program's path comes in FURLONIX_PROGRAM, the season generator's in
FURLONIX_SEASON.

The race rated in most tests, worked by hand from the rating rules (flat, going Good):
  Arkle:   won 8 ran worth 10001: factor 1875 x 35 -> 65, no other race: 65; won on the
           race's going + 5 = 70.
  Red Rum: 2nd of 2 worth 0 on heavy: 1000 x 15 -> 15; off 30 days on the flat - 5 = 10;
           course winner + 5 = 15.
  Shergar: the same form as Red Rum: 15, joint second with it.
"""

import csv
import io
import json
import math
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from own_places import environment_in  # noqa: E402

PROGRAM = os.environ.get("FURLONIX_PROGRAM", "")
SEASON = os.environ.get("FURLONIX_SEASON", "")

NOT_RUN = {"value": 0, "runners": 0, "going": 3, "result": 0}


def runner(name, past, days=10, course=False, distance=False):
    return {"name": name, "days_since_run": days, "course_winner": course,
            "distance_winner": distance, "past_races": [past, NOT_RUN, NOT_RUN]}


def race_file(meeting="Kempton", time="12:45", runners=None, **header):
    race = {"format": "furlonix-race", "version": 1, "meeting": meeting, "flat": True,
            "going": 3, "time": time, "handicap": False}
    race.update(header)
    race["runners"] = runners or [
        runner("Arkle", {"value": 10001, "runners": 8, "going": 3, "result": 1}),
        runner("Red Rum", {"value": 0, "runners": 2, "going": 6, "result": 2}, days=30,
               course=True),
        runner("Shergar", {"value": 0, "runners": 2, "going": 6, "result": 2}, days=30,
               course=True),
    ]
    return json.dumps(race, indent=2)


FEATURES = [f"{name}_{j}" for j in (1, 2, 3)
            for name in ("ran", "beaten", "beaten_sq", "won", "placed", "class", "going",
                         "field")] + [
    "beaten_mean", "beaten_best", "days_log", "days_14", "days_60", "days_180",
    "course_winner", "distance_winner", "card_position", "card_position_sq",
    "card_position_handicap", "front_handicap"]


def features(race):
    """Each runner's form-1 features by name, in the file's order, from the race file alone."""
    n = len(race["runners"])
    g = race["going"]
    big_v = race.get("value") or 0
    handicap = race.get("handicap") is True
    # Card places: by racecard number, a runner without one by its position; ties keep the
    # file's order.
    numbers = [r.get("number") or k + 1 for k, r in enumerate(race["runners"])]
    order = sorted(range(n), key=lambda k: (numbers[k], k))
    places = {k: place + 1 for place, k in enumerate(order)}
    rows = []
    for k, r in enumerate(race["runners"]):
        x = dict.fromkeys(FEATURES, 0.0)
        beatens = []
        for j, past in enumerate(r["past_races"], 1):
            runners, result = past["runners"], past["result"]
            if runners < 2:
                continue
            place = result if 1 <= result <= runners else runners
            beaten = (place - 1) / (runners - 1)
            beatens.append(beaten)
            x[f"ran_{j}"] = 1
            x[f"beaten_{j}"] = beaten
            x[f"beaten_sq_{j}"] = beaten ** 2
            x[f"won_{j}"] = 1 if result == 1 else 0
            x[f"placed_{j}"] = 1 if 1 <= result <= min(3, runners) else 0
            if past["value"] > 0 and big_v > 0:
                x[f"class_{j}"] = math.log(past["value"]) - math.log(big_v)
            if 1 <= past["going"] <= 6 and 1 <= g <= 6:
                x[f"going_{j}"] = abs(past["going"] - g)
            x[f"field_{j}"] = math.log(runners) - math.log(n)
        if beatens:
            x["beaten_mean"] = sum(beatens) / len(beatens)
            x["beaten_best"] = min(beatens)
        if x["ran_1"]:
            days = r["days_since_run"]
            x["days_log"] = math.log(1 + days)
            x["days_14"] = 1 if 1 <= days <= 14 else 0
            x["days_60"] = 1 if days > 60 else 0
            x["days_180"] = 1 if days > 180 else 0
        x["course_winner"] = 1 if r["course_winner"] is True else 0
        x["distance_winner"] = 1 if r["distance_winner"] is True else 0
        p = places[k]
        x["card_position"] = (p - 1) / (n - 1)
        x["card_position_sq"] = x["card_position"] ** 2
        if handicap:
            x["card_position_handicap"] = x["card_position"]
            x["front_handicap"] = 1 if p <= n // 4 else 0
        rows.append(x)
    return rows


def chances(race, weights):
    """exp(w . x) over the field's sum, each runner's by its name."""
    scores = [sum(weights[f] * x[f] for f in FEATURES) for x in features(race)]
    top = max(scores)
    exps = [math.exp(score - top) for score in scores]
    return {r["name"]: e / sum(exps) for r, e in zip(race["runners"], exps)}


def model_file(weights):
    return json.dumps({"format": "furlonix-model", "version": 1, "features": "form-1",
                       "weights": weights, "lambda": 0.001,
                       "trained": {"from": "2026-01-01", "to": "2026-06-30", "races": 300}})


def rate(*words, env, stdin="", timeout=60):
    """furlonix rate in env, which holds the test's own places (environment_in)."""
    return subprocess.run([PROGRAM, "rate", *words], input=stdin, capture_output=True,
                          text=True, env=env, timeout=timeout)


class Rate_Test(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.env = environment_in(self.folder.name)

    def path(self, *parts):
        return os.path.join(self.folder.name, *parts)

    def write(self, name, text):
        full = self.path(name)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
        return full

    def rate(self, *words, stdin=""):
        return rate(*words, stdin=stdin, env=self.env)

    def test_table_has_a_header_per_race_and_aligned_runners_in_rating_order(self):
        first = self.write("races/a.json", race_file())
        second = self.write("races/b.json", race_file(
            meeting="Aintree", time="3:15", flat=False, going=6, handicap=None))
        done = self.rate(first, second)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "")
        blocks = done.stdout.split("\n\n")
        self.assertEqual(len(blocks), 2)
        lines = blocks[0].splitlines()
        self.assertEqual(lines[0], first + ": Kempton 12:45, going Good, flat, not a handicap, "
                         "3 runners")
        self.assertIn("Aintree 3:15, going Heavy, jumps, handicap not given, 3 runners",
                      blocks[1].splitlines()[0])
        heading, rows = lines[1], lines[2:]
        self.assertEqual([row.split()[:4] for row in rows],
                         [["1", "1", "Arkle", "70"], ["=2", "2", "Red", "Rum"],
                          ["=2", "3", "Shergar", "15"]])
        self.assertTrue(rows[0].endswith("65    0   (0)        G+5"), rows[0])
        self.assertTrue(rows[1].endswith("A-5 C+5"), rows[1])
        # Every rating ends under the heading's "Rating".
        end = heading.index("Rating") + len("Rating")
        for row in rows:
            self.assertTrue(row[end - 1].isdigit() and row[end] == " ", row)

    def test_csv_reads_back_with_one_row_per_runner_and_the_race_on_every_row(self):
        tricky = self.write("races/with, comma.json", race_file(
            meeting='Sandown "Park", Ely', runners=[
                runner('The "Quote"', {"value": 10001, "runners": 8, "going": 3, "result": 1}),
                runner("Café ▓", NOT_RUN)]))
        plain = self.write("races/plain.json", race_file())
        done = self.rate("--csv", tricky, plain)
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = list(csv.reader(io.StringIO(done.stdout)))
        self.assertEqual(rows[0], ["file", "meeting", "time", "place", "number", "name",
                                   "rating", "score_1", "score_2", "score_3", "left_out",
                                   "bonus", "adjustments"])
        self.assertEqual(rows[1], [tricky, 'Sandown "Park", Ely', "12:45", "1", "1",
                                   'The "Quote"', "70", "65", "0", "0", "3", "0", "G+5"])
        self.assertEqual(rows[2][5], "Café ▓")
        self.assertEqual([row[:7] for row in rows[3:]], [
            [plain, "Kempton", "12:45", "1", "1", "Arkle", "70"],
            [plain, "Kempton", "12:45", "=2", "2", "Red Rum", "15"],
            [plain, "Kempton", "12:45", "=2", "3", "Shergar", "15"]])
        self.assertEqual(rows[4][12], "A-5 C+5")

    def test_json_is_one_object_per_race_per_line(self):
        plain = self.write("races/plain.json", race_file())
        done = self.rate("--json", plain, plain)
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        self.assertEqual(len(lines), 2)
        race = json.loads(lines[0])
        self.assertEqual(list(race), ["file", "meeting", "time", "settings", "runners"])
        self.assertEqual((race["file"], race["meeting"], race["time"], race["settings"]),
                         (plain, "Kempton", "12:45", "default"))
        self.assertEqual(race["runners"][0], {
            "place": "1", "number": 1, "name": "Arkle", "rating": 70, "scores": [65, 0, 0],
            "left_out": 3, "bonus": 0, "adjustments": ["G+5"]})
        self.assertEqual([(r["place"], r["adjustments"]) for r in race["runners"][1:]],
                         [("=2", ["A-5", "C+5"]), ("=2", ["A-5", "C+5"])])

    def test_a_runner_goes_by_its_racecard_number_else_its_position(self):
        race = json.loads(race_file())
        race.update(version=2, date="2026-12-26", distance=None, value=None)
        for entry, number in zip(race["runners"], [7, None, 3]):
            entry["number"] = number
        card = self.write("races/card.json", json.dumps(race, indent=2))
        table = self.rate(card)
        self.assertEqual(table.returncode, 0, table.stderr)
        self.assertEqual([row.split()[:3] for row in table.stdout.splitlines()[2:]],
                         [["1", "7", "Arkle"], ["=2", "2", "Red"], ["=2", "3", "Shergar"]])
        rows = list(csv.DictReader(io.StringIO(self.rate("--csv", card).stdout)))
        self.assertEqual([(r["name"], r["number"]) for r in rows],
                         [("Arkle", "7"), ("Red Rum", "2"), ("Shergar", "3")])
        runners = json.loads(self.rate("--json", card).stdout)["runners"]
        self.assertEqual([(r["name"], r["number"]) for r in runners],
                         [("Arkle", 7), ("Red Rum", 2), ("Shergar", 3)])

    def test_a_hostile_file_name_is_escaped_in_the_table_and_exact_in_csv_and_json(self):
        name = self.write("races/\x1b]0;TITLE\x07\x1b[2J.json", race_file())
        shown = self.path("races", "\\x1b]0;TITLE\\x07\\x1b[2J.json")
        table = self.rate(name)
        self.assertEqual(table.returncode, 0, table.stderr)
        self.assertTrue(table.stdout.startswith(shown + ": Kempton 12:45"), table.stdout)
        self.assertNotRegex(table.stdout, "[\x00-\x08\x0b-\x1f\x7f]")
        spreadsheet = self.rate("--csv", name).stdout
        self.assertIn('\n"' + name + '",Kempton,', spreadsheet)
        rows = list(csv.reader(io.StringIO(spreadsheet)))
        self.assertEqual({row[0] for row in rows[1:]}, {name})
        self.assertEqual(json.loads(self.rate("--json", name).stdout)["file"], name)

    def test_a_backslash_of_the_race_is_shown_doubled_in_the_table_and_exact_in_csv(self):
        race = json.loads(race_file(meeting="Kemp\\ton"))
        race["runners"][0]["name"] = "Ark\\le"
        slashed = self.write("races/slashed.json", json.dumps(race, indent=2))
        table = self.rate(slashed)
        self.assertEqual(table.returncode, 0, table.stderr)
        lines = table.stdout.splitlines()
        self.assertTrue(lines[0].startswith(slashed + ": Kemp\\\\ton 12:45"), lines[0])
        # The name is padded by what it shows: the rating still ends under "Rating".
        end = lines[1].index("Rating") + len("Rating")
        self.assertEqual(lines[2][:end].split(), ["1", "1", "Ark\\\\le", "70"])
        rows = list(csv.DictReader(io.StringIO(self.rate("--csv", slashed).stdout)))
        self.assertEqual((rows[0]["meeting"], rows[0]["name"]), ("Kemp\\ton", "Ark\\le"))

    def test_json_escapes_names_by_its_own_rules_and_reads_back_exactly(self):
        tricky = self.write('races/q "\\ \x01\x7f.json', race_file(
            meeting='Sand "Park" \\', runners=[
                runner('Back\\slash "Q"', {"value": 10001, "runners": 8, "going": 3, "result": 1}),
                runner("Café ▓ ☺", NOT_RUN)]))
        broken = self.write("races/bad\udcff.json", race_file())  # the byte 0xff
        done = self.rate("--json", tricky, broken)
        self.assertEqual(done.returncode, 0, done.stderr)
        first, second = (json.loads(line) for line in done.stdout.splitlines())
        self.assertEqual((first["file"], first["meeting"]), (tricky, 'Sand "Park" \\'))
        self.assertEqual([r["name"] for r in first["runners"]], ['Back\\slash "Q"', "Café ▓ ☺"])
        self.assertEqual(second["file"], self.path("races", "bad\ufffd.json"))

    def test_a_folder_is_its_json_files_in_natural_order_and_a_refused_one_spoils_only_itself(self):
        # Numbers in names go by their value: race2 before race10 (the meetings' own order
        # is the other way round).
        self.write("season/race10.json", race_file(meeting="Uttoxeter"))
        self.write("season/race2.json", race_file(meeting="Wetherby"))
        self.write("season/b.json", race_file(meeting="Bath"))
        self.write("season/a.json", race_file(meeting="Ascot"))
        self.write("season/c.json", race_file(meeting="Chester").replace('"going": 3,', '"going": 9,', 1))
        self.write("season/d.json", race_file(meeting="Doncaster"))
        self.write("season/notes.txt", "not a race")
        self.write("season/.hidden.json", race_file(meeting="Hidden"))
        done = self.rate("--csv", self.path("season"))
        self.assertEqual(done.returncode, 1)
        meetings = [row[1] for row in list(csv.reader(io.StringIO(done.stdout)))[1:]]
        self.assertEqual(sorted(set(meetings), key=meetings.index),
                         ["Ascot", "Bath", "Doncaster", "Wetherby", "Uttoxeter"])
        self.assertEqual(done.stderr, "furlonix rate: " + self.path("season", "c.json") +
                         ": going 9 is not 0..6\n")

    def test_a_fifo_is_refused_at_once_and_the_others_rated(self):
        # Nothing ever writes to these FIFOs: a reader that opened one would wait for ever
        # (the timeout of rate() fails the test).
        os.makedirs(self.path("season"))
        self.write("season/a.json", race_file(meeting="Ascot"))
        os.mkfifo(self.path("season", "b.json"))
        self.write("season/c.json", race_file(meeting="Chester"))
        os.mkfifo(self.path("fifo.json"))
        done = rate("--csv", self.path("fifo.json"), self.path("season"), env=self.env, timeout=10)
        self.assertEqual(done.returncode, 1)
        meetings = [row[1] for row in list(csv.reader(io.StringIO(done.stdout)))[1:]]
        self.assertEqual(sorted(set(meetings)), ["Ascot", "Chester"])
        self.assertEqual(done.stderr.splitlines(), [
            "furlonix rate: " + self.path("fifo.json") + ": not a regular file",
            "furlonix rate: " + self.path("season", "b.json") + ": not a regular file"])
        done = rate("--settings", self.path("fifo.json"), self.path("season", "a.json"),
                    env=self.env, timeout=10)
        self.assertEqual((done.returncode, done.stdout), (1, ""))
        self.assertIn(self.path("fifo.json") + ": not a regular file", done.stderr)

    def test_a_missing_file_is_named_and_the_others_rated(self):
        plain = self.write("plain.json", race_file())
        done = self.rate(self.path("missing.json"), plain)
        self.assertEqual(done.returncode, 1)
        self.assertIn(self.path("missing.json") + ": No such file or directory", done.stderr)
        self.assertIn("Arkle", done.stdout)

    def test_dash_reads_one_race_from_a_pipe(self):
        done = self.rate("--json", "-", stdin=race_file(meeting="Piped"))
        self.assertEqual(done.returncode, 0, done.stderr)
        race = json.loads(done.stdout)
        self.assertEqual((race["file"], race["meeting"]), ("-", "Piped"))

    def test_settings_named_or_in_force_rate_with_own_weights(self):
        plain = self.write("plain.json", race_file())
        # Adjustments worth nothing: Arkle loses its 5, and the output says own settings.
        own = self.write("own.json", '{"format": "furlonix-rating", "version": 1, '
                                     '"adjustment": 0}')
        for words, env in ((["--settings", own], {}), ([], {"FURLONIX_RATING": own})):
            with self.subTest(words=words, env=env):
                self.env.update(env)
                done = self.rate(*words, "--json", plain)
                self.assertEqual(done.returncode, 0, done.stderr)
                race = json.loads(done.stdout)
                self.assertEqual(race["settings"], "own")
                self.assertEqual([(r["name"], r["rating"], r["adjustments"])
                                  for r in race["runners"]],
                                 [("Arkle", 65, []), ("Red Rum", 15, []), ("Shergar", 15, [])])
                self.assertIn("own weights", self.rate(*words, plain).stdout.splitlines()[0])
                self.env.pop("FURLONIX_RATING", None)
        refused = self.write("bad.json", '{"format": "furlonix-rating", "version": 1, '
                                         '"adjustment": 99}')
        done = self.rate("--settings", refused, plain)
        self.assertEqual((done.returncode, done.stdout), (1, ""))
        self.assertIn(refused + ":", done.stderr)
        done = self.rate("--settings", self.path("none.json"), plain)
        self.assertEqual(done.returncode, 1)
        self.assertIn("No such file or directory", done.stderr)

    def test_a_tissue_in_the_settings_adds_each_runners_price(self):
        plain = self.write("plain.json", race_file())
        # Ratings 70, 15, 15: chances in proportion to exp(beta x rating).
        for beta in (0.1, 5):
            with self.subTest(beta=beta):
                tissue = self.write("tissue.json", '{"tissue_beta": %s}' % beta)
                weights = [math.exp(beta * (rating - 70)) for rating in (70, 15, 15)]
                prices = ["%.2f" % min(sum(weights) / w, 99999.99) for w in weights]
                done = self.rate("--settings", tissue, "--json", plain)
                self.assertEqual(done.returncode, 0, done.stderr)
                race = json.loads(done.stdout)
                # A tissue changes no rating: the settings are still the default ones.
                self.assertEqual(race["settings"], "default")
                self.assertEqual([("%.2f" % r["tissue"]) for r in race["runners"]], prices)
                rows = list(csv.reader(io.StringIO(self.rate("--settings", tissue, "--csv", plain).stdout)))
                self.assertEqual(rows[0][-2:], ["adjustments", "tissue"])
                self.assertEqual([row[-1] for row in rows[1:]], prices)
                table = self.rate("--settings", tissue, plain).stdout.splitlines()
                # The price right-aligned under its heading, after the rating's column.
                self.assertEqual(table[1][41:59], "  Rating    Tissue")
                self.assertEqual([line[49:59] for line in table[2:]],
                                 [price.rjust(10) for price in prices])
        done = self.rate("--json", plain)
        self.assertNotIn("tissue", done.stdout)
        self.assertNotIn("Tissue", self.rate(plain).stdout)

    def card_races(self):
        """The races of a racecard filled from a generated season's book, and variants of the
        first that reach the features a plain card leaves at 0: a handicap with its numbers
        out of order, one number missing and no value or going; form not run, not finished
        and past the field."""
        season, card = self.path("season.csv"), self.path("card.csv")
        subprocess.run([sys.executable, SEASON, "--races", "300", "--seed", "5", "--out", season,
                        "--card", card, "--card-runners", "12"], check=True, timeout=120)
        for words in (["import", season], ["card", "--to", self.path("cards"), card]):
            done = subprocess.run([PROGRAM, *words], capture_output=True, text=True,
                                  env=self.env, timeout=120)
            self.assertEqual(done.returncode, 0, done.stderr)
        paths = [os.path.join(self.path("cards"), name)
                 for name in sorted(os.listdir(self.path("cards")))]
        with open(paths[0], encoding="utf-8") as f:
            carded = json.load(f)
        handicap = json.loads(json.dumps(carded))
        handicap.update(handicap=True, value=None, going=0)
        for k, r in enumerate(handicap["runners"]):
            r["number"] = 40 - 3 * k if k != 4 else None
        unrun = json.loads(json.dumps(carded))
        unrun["runners"][0]["past_races"][1:] = [dict(NOT_RUN), dict(NOT_RUN)]
        unrun["runners"][1]["past_races"] = [dict(NOT_RUN)] * 3
        unrun["runners"][2]["past_races"][0].update(result=0)
        unrun["runners"][3]["past_races"][0].update(result=40, value=0, going=0)
        unrun["runners"][5].update(days_since_run=200, course_winner=None)
        unrun["runners"][6].update(days_since_run=61)
        for name, race in (("handicap.json", handicap), ("unrun.json", unrun)):
            paths.append(self.write("variants/" + name, json.dumps(race)))
        return paths

    def test_a_model_gives_each_runner_the_documented_chance_and_its_price(self):
        paths = self.card_races()
        weights = {name: round(0.6 * math.sin(3 * k + 1), 6) for k, name in enumerate(FEATURES)}
        weights["front_handicap"] = 1.25
        model = self.write("model.json", model_file(weights))
        plain = [json.loads(line) for line in self.rate("--json", *paths).stdout.splitlines()]
        done = self.rate("--model", model, "--json", *paths)
        self.assertEqual(done.returncode, 0, done.stderr)
        rated = [json.loads(line) for line in done.stdout.splitlines()]
        self.assertEqual(len(rated), len(paths))
        csv_rows = list(csv.reader(io.StringIO(self.rate("--model", model, "--csv", *paths).stdout)))
        self.assertEqual(csv_rows[0][-3:], ["adjustments", "chance", "price"])
        csv_rows = csv_rows[1:]
        for path, race, without in zip(paths, rated, plain):
            with self.subTest(path=os.path.basename(path)):
                with open(path, encoding="utf-8") as f:
                    expected = chances(json.load(f), weights)
                # The rows keep the rating's order; the chance only adds two keys.
                self.assertEqual([{k: v for k, v in r.items() if k not in ("chance", "price")}
                                  for r in race["runners"]], without["runners"])
                self.assertGreater(max(expected.values()) - min(expected.values()), 0.05)
                for r in race["runners"]:
                    chance = expected[r["name"]]
                    self.assertAlmostEqual(r["chance"], chance, delta=0.00005 + 1e-12)
                    self.assertAlmostEqual(r["price"], min(1 / chance, 99999.99), delta=0.005 + 1e-9)
                    row = csv_rows.pop(0)
                    self.assertEqual((row[0], row[5]), (path, r["name"]))
                    self.assertEqual(row[-2:], ["%.4f" % r["chance"], "%.2f" % r["price"]])
        # The table: both after the rating, right-aligned under their headings, the chance
        # in percent.
        with open(paths[0], encoding="utf-8") as f:
            first = chances(json.load(f), weights)
        table = self.rate("--model", model, paths[0]).stdout.splitlines()
        self.assertEqual(table[1][41:69], "  Rating  Chance     Price  ")
        self.assertEqual(len(table) - 2, len(first))
        for line, r in zip(table[2:], rated[0]["runners"]):
            self.assertAlmostEqual(float(line[49:57]), 100 * first[r["name"]], delta=0.05 + 1e-9)
            self.assertEqual(line[57:67], ("%.2f" % r["price"]).rjust(10))

    def test_the_model_in_force_or_none_and_a_refused_one(self):
        plain = self.write("plain.json", race_file())
        weights = dict.fromkeys(FEATURES, 0.0)
        weights["days_log"] = -1.0
        good = self.write("good.json", model_file(weights))
        broken = self.write("broken.json", model_file({"ran_1": 1.0}))
        tissue = self.write("tissue.json", '{"tissue_beta": 0.1}')
        in_force = self.env["FURLONIX_MODEL"]
        os.makedirs(os.path.dirname(in_force), exist_ok=True)
        # Arkle off 10 days, the others off 30: chances in proportion to 1/11 and 1/31.
        shares = [1 / 11, 1 / 31, 1 / 31]
        expected = ["%.4f" % (share / sum(shares)) for share in shares]
        for name, environment, words, chances_shown in (
                ("no file in force", {}, [], False),
                ("the variable's file", {"FURLONIX_MODEL": good}, [], True),
                ("--model FILE", {}, ["--model", good], True),
                ("--model none over a broken file", {"FURLONIX_MODEL": broken}, ["--model", "none"], False),
                ("the variable names no file", {"FURLONIX_MODEL": self.path("none.json")}, [], False)):
            with self.subTest(name):
                env = dict(self.env, **environment)
                done = rate(*words, "--settings", tissue, "--csv", plain, env=env)
                self.assertEqual(done.returncode, 0, done.stderr)
                rows = list(csv.reader(io.StringIO(done.stdout)))
                if chances_shown:
                    self.assertEqual(rows[0][-3:], ["tissue", "chance", "price"])
                    self.assertEqual([row[-2] for row in rows[1:]], expected)
                else:
                    self.assertEqual(rows[0][-1], "tissue")
                    self.assertNotIn("chance", done.stdout)
        for name, environment, words, message in (
                ("the variable's file", {"FURLONIX_MODEL": broken}, [], broken + ": weights: beaten_1 is missing"),
                ("--model FILE", {}, ["--model", broken], broken + ": weights: beaten_1 is missing"),
                ("--model FILE not there", {}, ["--model", self.path("none.json")],
                 self.path("none.json") + ": No such file or directory")):
            with self.subTest(name):
                done = rate(*words, plain, env=dict(self.env, **environment))
                self.assertEqual((done.returncode, done.stdout), (1, ""))
                self.assertEqual(done.stderr, "furlonix rate: " + message + "\n")

    def test_both_formats_or_options_alone_are_a_usage_error(self):
        # The habits every command shares (unknown options, -h, "--") are test_command_line.py's.
        plain = self.write("plain.json", race_file())
        for words, problem in ((["--csv", "--json", plain], "choose one of --csv and --json"),
                               (["--csv"], "no PATH given"),
                               (["--settings", plain], "no PATH given")):
            with self.subTest(words=words):
                done = self.rate(*words)
                self.assertEqual((done.returncode, done.stdout), (64, ""))
                self.assertEqual(done.stderr.splitlines()[0], "furlonix rate: " + problem)
        self.assertEqual(self.rate("--csv", "--csv", plain).returncode, 0)

if __name__ == "__main__":
    if not PROGRAM:
        raise SystemExit("FURLONIX_PROGRAM must name the furlonix binary")
    unittest.main()
