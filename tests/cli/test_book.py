#!/usr/bin/env python3
"""The form book's commands as processes: a generated season imported and a card filled
from it, every filled form checked against the rule worked out here from the CSV with
Python's own csv module; refused files, an import stopped part-way and two writers (a
writer waiting for another, and one killed at every write, are tests/book's). The
program's path comes in FURLONIX_PROGRAM, the season generator's in FURLONIX_SEASON.
"""

import csv
import datetime
import glob
import json
import os
import resource
import signal
import sqlite3
import subprocess
import sys
import tempfile
import unicodedata
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from own_places import environment_in  # noqa: E402

PROGRAM = os.environ.get("FURLONIX_PROGRAM", "")
SEASON = os.environ.get("FURLONIX_SEASON", "")

NOT_FINISHED = {"F", "PU", "UR", "BD", "RO", "SU", "RR", "REF", "DSQ", "DNF", "0"}
PLAIN = {"ł": "l", "ø": "o", "đ": "d", "æ": "ae", "œ": "oe", "þ": "th", "ß": "ss"}


def key(text, blanks=True):
    """The identity of a name: its plain letters, any case, single blanks."""
    letters = "".join(PLAIN.get(c, c) for c in unicodedata.normalize("NFD", text.casefold())
                      if not unicodedata.combining(c))
    letters = "".join(PLAIN.get(c, c) for c in letters)
    return " ".join(letters.split()) if blanks else "".join(letters.split())


def runs_of(path):
    """The rows of a results file that ran (its non-runners left out), in file order, each
    with its finish as a number (0: did not finish)."""
    with open(path, newline="", encoding="utf-8-sig") as f:
        for row in csv.DictReader(f):
            if row["finish"].upper() == "NR":
                continue
            yield row, 0 if row["finish"].upper() in NOT_FINISHED else int(row["finish"])


def read_season(path):
    """The races of a results file: {(date, course key, time): race} in file order."""
    races = {}
    for row, finish in runs_of(path):
        name = (row["date"], key(row["course"]), row["time"])
        race = races.setdefault(name, {"date": row["date"], "course": key(row["course"]),
                                       "distance": key(row["distance"], blanks=False) or None,
                                       "value": int(row["value"]), "going": going(row["going"]),
                                       "runners": []})
        race["runners"].append((key(row["horse"]), finish))
    return races


def going(text):
    words = ["firm", "good to firm", "good", "good to soft", "soft", "heavy"]
    text = " ".join(text.lower().replace("-", " ").split())
    return int(text) if text.isdigit() else words.index(text) + 1


def expected_form(races, horse, date, course, distance):
    """What the book knew of the horse before date: None when it had not run."""
    runs = [(r["date"], r, finish) for r in races.values() for h, finish in r["runners"]
            if h == horse and r["date"] < date]
    if not runs:
        return None
    runs.sort(key=lambda run: run[0])
    last = runs[-1][0]
    days = (datetime.date.fromisoformat(date) - datetime.date.fromisoformat(last)).days
    past = [{"value": r["value"], "runners": len(r["runners"]), "going": r["going"], "result": finish}
            for _, r, finish in reversed(runs[-3:])]
    past += [{"value": 0, "runners": 0, "going": 0, "result": 0}] * (3 - len(past))
    won = [r for _, r, finish in runs if finish == 1]
    return {"days_since_run": days,
            "course_winner": any(r["course"] == course for r in won),
            "distance_winner": None if distance is None else any(r["distance"] == distance for r in won),
            "past_races": past}


def book_races(path):
    """The book's races and runs as another program reads them."""
    with sqlite3.connect(path) as db:
        return sorted(db.execute(
            "SELECT date, course, time, number, horses.name, finish, sp FROM races "
            "JOIN runs ON runs.race_id = races.id JOIN horses ON horses.id = runs.horse_id"))


class Program_In_A_Folder:
    """What a test case of the commands shares: a folder of its own, removed after the
    test, files and generated seasons in it, and the program run with self.env. Not a
    TestCase, so the test files that mix it in run none of this file's tests."""

    program_timeout = 120

    def make_folder(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def run_program(self, *words, timeout=None):
        return subprocess.run([PROGRAM, *words], capture_output=True, text=True, env=self.env,
                              timeout=timeout or self.program_timeout)

    def season(self, name, races, seed=1, start="2026-01-01", card=None, card_date=None):
        out = self.path(name)
        words = [sys.executable, SEASON, "--races", str(races), "--seed", str(seed), "--start", start,
                 "--out", out]
        if card:
            words += ["--card", self.path(card)]
        if card_date:
            words += ["--card-date", card_date]
        subprocess.run(words, check=True, timeout=120)
        return out

    def write(self, name, text):
        with open(self.path(name), "w", encoding="utf-8") as f:
            f.write(text)
        return self.path(name)


class Form_Book_Commands(Program_In_A_Folder, unittest.TestCase):
    def setUp(self):
        self.make_folder()
        self.book = self.path("book", "formbook.sqlite")
        self.env = environment_in(self.folder, FURLONIX_FORMBOOK=self.book)

    def test_a_season_round_trips_into_a_card(self):
        # The card's day is within the season, so the runs of that day must not count.
        results = self.season("season.csv", 1500, card="card.csv", card_date="2026-03-20")
        imported = self.run_program("import", results)
        self.assertEqual(imported.returncode, 0, imported.stderr)
        races = read_season(results)
        runs = sum(len(r["runners"]) for r in races.values())
        horses = {h for r in races.values() for h, _ in r["runners"]}
        self.assertEqual(imported.stdout,
                         f"{results}: {len(races)} races (0 replaced), {runs} runs, "
                         f"{len(horses)} horses new to the book\n")

        again = self.run_program("import", results)
        self.assertEqual(again.stdout, f"{results}: {len(races)} races ({len(races)} replaced), {runs} runs, "
                                       "0 horses new to the book\n")

        made = self.run_program("card", "--to", self.path("cards"), self.path("card.csv"))
        self.assertEqual(made.returncode, 0, made.stderr)
        with open(self.path("card.csv"), newline="", encoding="utf-8") as f:
            card = list(csv.DictReader(f))
        row = card[0]
        name = f"{row['date']}-{row['course'].replace(' ', '-')}-15-10.json"
        self.assertEqual(made.stdout, self.path("cards", name) + "\n")
        with open(self.path("cards", name), encoding="utf-8") as f:
            race = json.load(f)
        self.assertEqual((race["version"], race["date"], race["value"]), (2, row["date"], int(row["value"])))
        self.assertEqual(race["distance"], row["distance"] or None)
        self.assertEqual([r["number"] for r in race["runners"]], [int(r["number"]) for r in card])
        self.assertEqual(len(race["runners"]), len(card))
        known = 0
        for runner, card_row in zip(race["runners"], card):
            self.assertEqual(key(runner["name"]), key(card_row["horse"]))
            want = expected_form(races, key(card_row["horse"]), row["date"], key(row["course"]),
                                 key(row["distance"], blanks=False) or None)
            if want is None:
                # Not known: as a new race leaves it.
                self.assertEqual(runner["days_since_run"], 0, runner["name"])
                continue
            known += 1
            got = {k: runner[k] for k in want}
            self.assertEqual(got, want, runner["name"])
        self.assertGreater(known, 20, "the card should hold horses the book knows")

        # Run again, the file that holds the race is kept as it is, unless --replace; a file
        # of the name that holds another race is passed by, and never written over.
        written = self.path("cards", name)
        second = self.path("cards", name[:-5] + "-2.json")
        kept = " kept (the same race; --replace writes over it)\n"

        def card(*words):
            done = self.run_program("card", *words, "--to", self.path("cards"), self.path("card.csv"))
            self.assertEqual(done.returncode, 0, done.stderr)
            return done.stdout

        before = os.stat(written)
        self.assertEqual(card(), written + kept)
        self.assertEqual(os.stat(written).st_ino, before.st_ino)
        self.assertEqual(card("--replace"), written + "\n")
        self.assertNotEqual(os.stat(written).st_ino, before.st_ino)
        other = dict(race, time="09:00")
        with open(written, "w", encoding="utf-8") as f:
            json.dump(other, f)
        for words, said in (((), second + "\n"), ((), second + kept), (("--replace",), second + "\n")):
            self.assertEqual(card(*words), said, words)
        with open(written, encoding="utf-8") as f:
            self.assertEqual(json.load(f), other)
        with open(second, encoding="utf-8") as f:
            self.assertEqual(json.load(f), race)

    def test_a_refused_file_adds_nothing_and_the_others_are_imported(self):
        good = self.season("good.csv", 30)
        bad = self.season("bad.csv", 30, seed=2, start="2027-01-01")
        with open(bad, encoding="utf-8") as f:
            lines = f.read().splitlines(keepends=True)
        # The last row's going made wrong: the whole file is refused, at that row.
        fields = next(csv.reader([lines[-1]]))
        fields[5] = "goodish"
        lines[-1] = ",".join(f'"{x}"' for x in fields) + "\r\n"
        with open(bad, "w", encoding="utf-8") as f:
            f.writelines(lines)
        card = self.write("card.csv", "date,course,time,type,going,value,number,horse\n"
                                      "2027-01-01,Ascot,14:00,flat,3,100,1,Arkle\n")
        result = self.run_program("import", bad, good, card)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines(), [
            f'furlonix import: {bad}: row {len(lines)}, going: "goodish" is not a going',
            f"furlonix import: {card}: row 1: a racecard (no finish column): furlonix card reads racecards"])
        self.assertTrue(result.stdout.startswith(good + ": "), result.stdout)
        self.assertEqual({r[0] for r in book_races(self.book)},
                         {r["date"] for r in read_season(good).values()})

    def test_standard_input_and_a_file_in_another_encoding(self):
        header = "date,course,time,type,going,value,number,horse"
        results = (f"{header},finish\n2026-12-01,Ascot,14:00,flat,3,100,1,José,1\n"
                   "2026-12-01,Ascot,14:00,flat,3,100,2,Mill House,2\n").encode("windows-1252")

        def run(*words, given=results):
            return subprocess.run([PROGRAM, *words], input=given, capture_output=True, env=self.env,
                                  timeout=self.program_timeout)

        refused = run("import", "-")
        self.assertEqual((refused.returncode, refused.stdout), (1, b""))
        self.assertEqual(refused.stderr.decode(), "furlonix import: standard input: row 2: not UTF-8 (byte 0xE9); "
                                                  "a file saved as Windows-1252 reads with --encoding windows-1252\n")
        self.assertFalse(os.path.exists(self.book))
        imported = run("import", "--encoding", "windows-1252", "-")
        self.assertEqual((imported.returncode, imported.stderr), (0, b""))
        self.assertEqual(imported.stdout, b"standard input: 1 race (0 replaced), 2 runs, 2 horses new to the book\n")
        self.assertEqual(self.run_program("book", "--csv", "jose").stdout.splitlines()[1].split(",")[:2],
                         ["José", "2026-12-01"])

        # A card too, from a file; the horse it fills is the one imported.
        card = self.path("card.csv")
        with open(card, "wb") as f:
            f.write((f"{header}\n2026-12-08,Ascot,14:00,flat,3,100,1,José\n"
                     "2026-12-08,Ascot,14:00,flat,3,100,2,Arkle\n").encode("windows-1252"))
        made = run("card", "--encoding=windows-1252", "--to", self.path("cards"), card)
        self.assertEqual(made.returncode, 0, made.stderr)
        with open(self.path("cards", "2026-12-08-Ascot-14-00.json"), encoding="utf-8") as f:
            runner = json.load(f)["runners"][0]
        self.assertEqual((runner["name"], runner["days_since_run"]), ("José", 7))
        # A card missing its own columns names them all.
        missing = run("card", "-", given=b"Pos,Horse Name\n1,Arkle\n")
        self.assertEqual((missing.returncode, missing.stderr.decode()), (
            1, "furlonix card: standard input: row 1: no date, course, time, type, going, value, number or horse "
               "column\n"))

    def test_skip_bad_imports_the_races_without_a_problem(self):
        header = "date,course,time,type,going,value,number,horse,finish,sp\n"
        good = ("2026-12-01,Ascot,14:00,flat,3,100,1,Arkle,1,1.0\n"
                "2026-12-01,Ascot,14:00,flat,3,100,2,Mill House,2,6-4\n")
        bad = ("2026-12-01,Kempton,15:00,flat,3,100,1,Red Rum,1,\n"
               "2026-12-01,Kempton,15:00,flat,3,100,2,Sea Bird,2,0.5\n")
        results = self.write("results.csv", header + bad + good)
        refused = self.run_program("import", results)
        self.assertEqual((refused.returncode, refused.stdout), (1, ""))
        problem = f'{results}: row 3, sp: "0.5" is not a starting price'
        self.assertEqual(refused.stderr, f"furlonix import: {problem}\n")
        skipped = self.run_program("import", "--skip-bad", results)
        self.assertEqual(skipped.returncode, 1)
        self.assertEqual(skipped.stderr, f"furlonix import: {results}: Kempton 2026-12-01 15:00 left out: "
                                         f'row 3, sp: "0.5" is not a starting price\n')
        self.assertEqual(skipped.stdout, f"{results}: 1 race (0 replaced), 2 runs, 2 horses new to the book\n")
        self.assertEqual(book_races(self.book), [("2026-12-01", "Ascot", "14:00", 1, "Arkle", 1, 1.0),
                                                 ("2026-12-01", "Ascot", "14:00", 2, "Mill House", 2, 2.5)])
        # A row whose race cannot be told refuses the file whole, naming it.
        unplaced = self.write("unplaced.csv", header + good + "2026-12-01,,14:00,flat,3,100,3,Sea Bird,3,\n")
        result = self.run_program("import", "--skip-bad", unplaced)
        self.assertEqual((result.returncode, result.stdout), (1, ""))
        self.assertEqual(result.stderr.splitlines(), [
            f"furlonix import: {unplaced}: row 4, course: empty",
            f"furlonix import: {unplaced}: refused whole: row 4 belongs to no race (its date, course or time is bad)"])

    def test_commands_without_a_book_say_so_and_make_nothing(self):
        card = self.write("card.csv", "date,course,time,type,going,value,number,horse\n"
                                      "2027-01-01,Ascot,14:00,flat,3,100,1,Arkle\n"
                                      "2027-01-01,Ascot,14:00,flat,3,100,2,Mill House\n")
        for words in (["card", card], ["book", "Arkle"]):
            result = self.run_program(*words)
            self.assertEqual((result.returncode, result.stderr),
                             (1, f"furlonix {words[0]}: no form book yet: import results first\n"), words)
        self.assertFalse(os.path.exists(self.book))
        self.assertFalse(os.path.exists(self.path("races")))

    def test_card_refuses_a_bad_card_whole_and_still_writes_the_others(self):
        header = "date,course,time,type,going,value,number,horse"
        results = self.write("results.csv", f"{header},finish\n2026-12-01,Ascot,14:00,flat,3,100,1,Arkle,1\n"
                                            "2026-12-01,Ascot,14:00,flat,3,100,2,Mill House,2\n")
        self.assertEqual(self.run_program("import", results).returncode, 0)
        # The bad card's first race is good: nothing of the card is written all the same.
        bad = self.write("bad.csv", f"{header}\n2027-01-01,Kempton,15:00,flat,3,100,1,Arkle\n"
                                    "2027-01-01,Kempton,15:00,flat,3,100,2,Sea Bird\n"
                                    "2027-01-01,Sandown,16:00,flat,goodish,100,1,Mill House\n")
        good = self.write("good.csv", f"{header}\n2027-01-01,Ascot,14:00,flat,3,100,1,Arkle\n"
                                      "2027-01-01,Ascot,14:00,flat,3,100,2,Mill House\n")
        result = self.run_program("card", "--to", self.path("cards"), bad, good)
        self.assertEqual(result.returncode, 1)
        # Every problem is told: Sandown's race has one row, and its going is none.
        self.assertEqual(result.stderr.splitlines(), [
            f'furlonix card: {bad}: row 4, going: "goodish" is not a going',
            f"furlonix card: {bad}: row 4: Sandown 2027-01-01 16:00 has 1 runner (2..40 make a race)"])
        written = self.path("cards", "2027-01-01-Ascot-14-00.json")
        self.assertEqual(result.stdout, written + "\n")
        self.assertEqual(os.listdir(self.path("cards")), ["2027-01-01-Ascot-14-00.json"])
        with open(written, encoding="utf-8") as f:
            self.assertEqual(json.load(f)["runners"][0]["past_races"][0]["result"], 1)

    def test_a_book_it_may_not_write_is_read_or_the_reason_said(self):
        results = self.write("results.csv", "date,course,time,type,going,value,number,horse,finish\n"
                                            "2026-12-01,Ascot,14:00,flat,3,100,1,Arkle,1\n"
                                            "2026-12-01,Ascot,14:00,flat,3,100,2,Mill House,2\n")
        self.assertEqual(self.run_program("import", results).returncode, 0)
        # Another user, who may read the book but write neither it nor its folder.
        reader = ["runuser", "-u", "nobody", "--"] if os.geteuid() == 0 else []
        if reader:
            # A root made for one test run (a chroot in a private folder) may not let another
            # user reach the program at all; then there is nobody to be the reader.
            reach = subprocess.run([*reader, PROGRAM, "--version"], capture_output=True, text=True,
                                   env=self.env, timeout=60)
            if reach.returncode != 0:
                self.skipTest("another user cannot run the program here: " + reach.stderr.strip())
        os.chmod(self.folder, 0o755)
        os.chmod(os.path.dirname(self.book), 0o555)
        self.addCleanup(os.chmod, os.path.dirname(self.book), 0o755)

        def read(*words):
            return subprocess.run([*reader, PROGRAM, *words], capture_output=True, text=True, env=self.env,
                                  timeout=60)

        for words in (["book", "--csv", "Arkle"], ["backtest", "--csv"]):
            result = read(*words)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(len(result.stdout.splitlines()), 2 if words[0] == "book" else 4, result.stdout)
        # Without the WAL's files, which a reader cannot make there, the reason is said.
        for suffix in ("-wal", "-shm"):
            os.chmod(os.path.dirname(self.book), 0o755)
            os.remove(self.book + suffix)
        os.chmod(os.path.dirname(self.book), 0o555)
        result = read("book", "Arkle")
        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stderr.startswith(f"furlonix book: {self.book}: cannot read the form book: "),
                        result.stderr)
        self.assertIn("-shm", result.stderr)

    def test_book_prints_a_horses_runs_most_recent_first(self):
        results = self.write("results.csv",
                             "date,course,time,type,going,distance,value,number,horse,finish,sp\n"
                             "2026-03-01,Kempton,14:30,flat,good,1m,5000,1,Łódź Star,1,7/2F\n"
                             "2026-03-01,Kempton,14:30,flat,good,1m,5000,2,Arkle,2,\n"
                             '2026-04-01,"Sandown, Park",15:00,J,soft,,800,4,lodz star,PU,evens\n'
                             "2026-04-01,\"Sandown, Park\",15:00,J,soft,,800,2,Arkle,1,11/10\n")
        self.assertEqual(self.run_program("import", results).returncode, 0)
        result = self.run_program("book", "--csv", "LODZ  STAR", "Shergar", "arkle")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, "furlonix book: Shergar: not in the form book\n")
        self.assertEqual(list(csv.reader(result.stdout.splitlines())), [
            ["horse", "date", "course", "time", "type", "going", "distance", "value", "runners", "finish", "sp"],
            ["Lódz Star", "2026-04-01", "Sandown, Park", "15:00", "jumps", "Soft", "", "800", "2", "0", "2"],
            ["Lódz Star", "2026-03-01", "Kempton", "14:30", "flat", "Good", "1m", "5000", "2", "1", "4.5"],
            ["Arkle", "2026-04-01", "Sandown, Park", "15:00", "jumps", "Soft", "", "800", "2", "1", "2.1"],
            ["Arkle", "2026-03-01", "Kempton", "14:30", "flat", "Good", "1m", "5000", "2", "2", ""],
        ])
        table = self.run_program("book", "Lodz Star").stdout.splitlines()
        self.assertEqual(table[0], "Lódz Star")
        self.assertEqual(table[2].split(), ["2026-04-01", "Sandown,", "Park", "15:00", "jumps", "Soft", "800",
                                            "2", "-", "2.00"])

        # One race, one horse new: the counts' nouns in the singular.
        one = self.write("one.csv", "date,course,time,type,going,value,number,horse,finish\n"
                                    "2026-05-01,Ascot\\Heath,14:00,flat,3,100,1,Arkle,1\n"
                                    "2026-05-01,Ascot\\Heath,14:00,flat,3,100,2,Mill\\House,2\n")
        for replaced, new in ((0, "1 horse"), (1, "0 horses")):
            imported = self.run_program("import", one)
            self.assertEqual(imported.stdout, f"{one}: 1 race ({replaced} replaced), 2 runs, {new} new to the book\n")
        # A backslash is doubled for a person, as every text shown to one; the CSV keeps it.
        table = self.run_program("book", "mill\\house").stdout.splitlines()
        self.assertEqual(table[0], "Mill\\\\House")
        self.assertEqual(table[2].split()[:3], ["2026-05-01", "Ascot\\\\Heath", "14:00"])
        self.assertEqual(table[2].index("14:00"), table[1].index("Time"))
        rows = list(csv.reader(self.run_program("book", "--csv", "Mill\\House").stdout.splitlines()))
        self.assertEqual(rows[1][:3], ["Mill\\House", "2026-05-01", "Ascot\\Heath"])

    def test_an_import_that_cannot_finish_leaves_the_book_as_it_was(self):
        # A limit on the size of the files the import may write stops it part-way through
        # the big file's transaction, at the same write every time: with SIGXFSZ ignored the
        # write fails and the import says so; by default the kernel kills the import there.
        # Either way the file is one transaction: none of its races are in the book.
        first = self.season("first.csv", 40)
        self.assertEqual(self.run_program("import", first).returncode, 0)
        before = book_races(self.book)
        big = self.season("big.csv", 300, seed=3, start="2030-01-01")

        def limited(ignored):
            resource.setrlimit(resource.RLIMIT_FSIZE, (64 * 1024, 64 * 1024))
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN if ignored else signal.SIG_DFL)

        for ignored in (True, False):
            result = subprocess.run([PROGRAM, "import", big], capture_output=True, text=True, env=self.env,
                                    timeout=self.program_timeout, preexec_fn=lambda: limited(ignored))
            if ignored:
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertTrue(result.stderr.startswith(
                    f"furlonix import: {self.book}: cannot write to the form book: "), result.stderr)
            else:
                self.assertEqual(result.returncode, -signal.SIGXFSZ, result.stderr)
            self.assertEqual(result.stdout, "")
            self.assertEqual(book_races(self.book), before, "ignored" if ignored else "killed")
            with sqlite3.connect(self.book) as db:
                self.assertEqual(db.execute("PRAGMA integrity_check").fetchone(), ("ok",))

    def test_two_writers_at_once_both_land(self):
        files = [self.season(f"s{n}.csv", 800, seed=n, start=f"{2030 + n}-01-01") for n in range(2)]
        processes = [subprocess.Popen([PROGRAM, "import", f], env=self.env, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, text=True) for f in files]
        for process in processes:
            out, err = process.communicate(timeout=120)
            self.assertEqual(process.returncode, 0, err)
        expected = sum(len(r["runners"]) for f in files for r in read_season(f).values())
        self.assertEqual(len(book_races(self.book)), expected)


if __name__ == "__main__":
    unittest.main()
