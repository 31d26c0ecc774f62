#!/usr/bin/env python3
"""The habits the program and every command share, as a process, one table over all of
them: -h is --help, a usage error is three lines on stderr and 64, an option of one value
given twice is a usage error, "--" ends the options, and a failed write of any output ends
1 with the system's reason. Then what is the program's alone: m and rate after "--", and
what a hostile name or argument looks like on stderr. The program's path comes in
FURLONIX_PROGRAM; the race file is test_rate.py's, the season test_backtest.py's.
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from own_places import environment_in  # noqa: E402
from test_backtest import HAND_MADE  # noqa: E402
from test_rate import PROGRAM, race_file  # noqa: E402

# The manual viewer, beside the program; a first word naming it runs it instead.
VIEWER = os.path.join(os.path.dirname(PROGRAM), "furlonix-manual")
FULL = "cannot write the output: No space left on device\n"


def furlonix(*words, env, stdout=subprocess.PIPE, cwd=None):
    """The program, or the viewer as the first word, in env: the test's own places."""
    command = list(words) if words and words[0] == VIEWER else [PROGRAM, *words]
    return subprocess.run(command, stdout=stdout, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, env=env, cwd=cwd, timeout=60)


class Habits:
    """One row of the table: how a command is named and what each habit gives with it.
    Words may name the fixture's files as {race}, {results}, {card} and {folder}."""

    def __init__(self, words, usage, usage_errors, given_twice, double_dash, outputs):
        self.words = words              # what names the command on the command line
        self.who = " ".join(["furlonix", *words])
        self.usage = usage              # the usage line: --help's first, a usage error's second
        self.usage_errors = usage_errors  # (words, what is wrong)
        self.given_twice = given_twice  # (words, what is wrong); none without such an option
        self.double_dash = double_dash  # (words, exit status, stderr): after "--" no option
        self.outputs = outputs          # the words of outputs that must reach stdout


COMMANDS = [
    Habits([], "Usage: furlonix [M] [--] [RACE_FILE]",
           [(["-x"], "unknown option -x"), (["m", "--colour"], "unknown option --colour")],
           # the one value the program takes is its race file
           [(["{race}", "{race}"], "more than one race file")],
           [(["--", "--help"], 1, "furlonix: --help: No such file or directory"),
            (["--", "-x"], 1, "furlonix: -x: No such file or directory")],
           [["--help"], ["--version"]]),
    Habits(["rate"],
           "Usage: furlonix rate [--csv|--json] [--settings FILE] [--model FILE|none] PATH...",
           [(["--cvs", "{race}"], "unknown option --cvs"), ([], "no PATH given"),
            (["{race}", "--settings"], "--settings needs a FILE"),
            (["{race}", "--model"], "--model needs a FILE")],
           [(["--settings", "{folder}/a.json", "--settings={folder}/b.json", "{race}"],
             "more than one --settings FILE"),
            (["--model", "none", "--model={folder}/b.json", "{race}"],
             "more than one --model FILE")],
           [(["--", "--help"], 1, "furlonix rate: --help: No such file or directory")],
           [["--help"], ["{race}"], ["--csv", *["{race}"] * 300], ["--json", *["{race}"] * 300]]),
    Habits(["import"], "Usage: furlonix import [--skip-bad] [--encoding NAME] FILE.csv...",
           [(["--bogus", "{results}"], "unknown option --bogus"), ([], "no FILE.csv given"),
            (["--encoding", "klingon", "{results}"],
             "unknown encoding klingon (iconv -l lists those it knows)")],
           [(["--encoding", "latin1", "--encoding=utf-8", "{results}"],
             "more than one --encoding NAME")],
           [(["--", "--help"], 1, "furlonix import: --help: No such file or directory")],
           [["--help"], ["{results}"]]),
    Habits(["card"], "Usage: furlonix card [--to FOLDER] [--replace] [--encoding NAME] FILE.csv...",
           [(["--bogus", "{card}"], "unknown option --bogus"), ([], "no FILE.csv given"),
            (["--to"], "--to needs a FOLDER"), (["{card}", "--encoding"], "--encoding needs a NAME"),
            (["--encoding=", "{card}"], "unknown encoding  (iconv -l lists those it knows)")],
           [(["--to", "{folder}", "--to={folder}", "{card}"], "more than one --to FOLDER")],
           [(["--", "--help"], 1, "furlonix card: --help: No such file or directory")],
           [["--help"], ["--to", "{folder}/cards", "{card}"]]),
    Habits(["book"], "Usage: furlonix book [--csv] HORSE...",
           [(["--bogus", "Arkle"], "unknown option --bogus"), (["--csv"], "no HORSE given"),
            (["--csv=yes", "Arkle"], "unknown option --csv=yes")],
           [],
           [(["--", "--help"], 1, "furlonix book: --help: not in the form book")],
           [["--help"], ["Arkle"], ["--csv", "Arkle"]]),
    Habits(["backtest"],
           "Usage: furlonix backtest [--settings FILE]... [--from DATE] [--to DATE] [--store] "
           "[--model FILE|none] [--csv|--json]",
           [(["--bogus"], "unknown option --bogus"), (["--from"], "--from needs a DATE"),
            (["--settings"], "--settings needs a FILE"), (["-"], "unknown option -")],
           [(["--from", "2026-03-01", "--from=2026-03-05"], "more than one --from DATE"),
            (["--to=2026-03-20", "--csv", "--to", "2026-03-12"], "more than one --to DATE")],
           [(["--"], 0, ""),
            (["--", "--help"], 64, "furlonix backtest: unexpected argument --help")],
           [["--help"], [], ["--csv"], ["--json"]]),
    Habits(["fit"],
           "Usage: furlonix fit [--from DATE] [--to DATE] [--test-from DATE] [--store] "
           "[--model FILE] [--csv|--json]",
           [(["--test-from", "2026-02-01", "--from", "2026-03-01"],
             "--test-from 2026-02-01 is before --from 2026-03-01: the held-out races lie within "
             "the range"),
            (["--to", "2026-03-12", "--test-from", "2026-03-13"],
             "--test-from 2026-03-13 is after --to 2026-03-12: the held-out races lie within "
             "the range"),
            (["--test-from", "2026-02-30"],
             '--test-from "2026-02-30" is not a date (YYYY-MM-DD, a real day)'),
            (["--model", "{folder}/model.json"],
             "--model FILE is where --store writes the model: give --store too"),
            (["--store", "--model", "none"], "--store needs a model file: --model none stores nothing")],
           [(["--test-from", "2026-03-01", "--test-from=2026-03-05"], "more than one --test-from DATE"),
            (["--store", "--model", "a.json", "--model=b.json"], "more than one --model FILE")],
           [(["--", "--help"], 64, "furlonix fit: unexpected argument --help")],
           [["--help"]]),
]


class Command_Habits(unittest.TestCase):
    """Every row of the table against one form book, imported once."""

    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        folder = cls.temporary.name
        cls.env = environment_in(folder)
        cls.files = {"folder": folder}
        for name, key, text in (("kempton.json", "race", race_file()),
                                ("results.csv", "results", HAND_MADE),
                                ("card.csv", "card", "date,course,time,type,going,value,number,horse\n"
                                                     "2027-01-01,Ascot,14:00,flat,3,100,1,Arkle\n"
                                                     "2027-01-01,Ascot,14:00,flat,3,100,2,Mill House\n")):
            cls.files[key] = os.path.join(folder, name)
            with open(cls.files[key], "w", encoding="utf-8") as f:
                f.write(text)
        imported = furlonix("import", cls.files["results"], env=cls.env)
        assert imported.returncode == 0, imported.stderr

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def run_command(self, command, words, stdout=subprocess.PIPE):
        words = [word.format(**self.files) for word in words]
        return furlonix(*command.words, *words, stdout=stdout, cwd=self.files["folder"],
                        env=self.env)

    def test_h_is_help_whatever_stands_before_it(self):
        before = {"": ["m"], "rate": ["--csv"], "import": [], "card": ["--to", "x"],
                  "book": ["--csv"], "backtest": ["--store"], "fit": ["--csv"]}
        for command in COMMANDS:
            helped = self.run_command(command, ["--help"])
            for words in (["-h"], before[" ".join(command.words)] + ["-h"]):
                with self.subTest(command=command.who, words=words):
                    done = self.run_command(command, words)
                    self.assertEqual((done.returncode, done.stderr), (0, b""))
                    self.assertEqual(done.stdout.decode().splitlines()[0], command.usage)
                    self.assertIn("--help", done.stdout.decode())
                    self.assertEqual(done.stdout, helped.stdout)

    def assert_usage_error(self, command, words, problem):
        done = self.run_command(command, words)
        self.assertEqual((done.returncode, done.stdout), (64, b""))
        self.assertEqual(done.stderr.decode().splitlines(), [
            f"{command.who}: {problem}", command.usage,
            f"Try '{command.who} --help' for more information."])

    def test_a_usage_error_is_three_lines_naming_the_help_to_read(self):
        for command in COMMANDS:
            for words, problem in command.usage_errors:
                with self.subTest(command=command.who, words=words):
                    self.assert_usage_error(command, words, problem)

    def test_a_long_unknown_option_is_told_cut_to_40_characters(self):
        for command in COMMANDS:
            with self.subTest(command=command.who):
                self.assert_usage_error(command, ["--" + "x" * 60],
                                        "unknown option --" + "x" * 37 + "\u2026")

    def test_an_option_of_one_value_given_twice_is_a_usage_error(self):
        for command in COMMANDS:
            for words, problem in command.given_twice:
                with self.subTest(command=command.who, words=words):
                    self.assert_usage_error(command, words, problem)

    def test_double_dash_ends_the_options(self):
        for command in COMMANDS:
            for words, status, said in command.double_dash:
                with self.subTest(command=command.who, words=words):
                    done = self.run_command(command, words)
                    self.assertEqual(done.returncode, status, done.stderr)
                    self.assertEqual(done.stderr.decode().splitlines()[:1], [said] if said else [])
                    self.assertFalse(done.stdout.startswith(b"Usage:"), done.stdout)

    def test_a_failed_write_of_any_output_exits_1_with_the_reason(self):
        for command in COMMANDS:
            for words in command.outputs:
                with self.subTest(command=command.who, words=words[:2]):
                    with open("/dev/full", "wb") as out:
                        done = self.run_command(command, words, stdout=out)
                    self.assertEqual(done.returncode, 1)
                    self.assertEqual(done.stderr.decode(), f"{command.who}: {FULL}")


class Program_Command_Line(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.env = environment_in(self.folder.name)

    def test_the_manual_viewer_answers_h_and_a_failed_write_alike(self):
        done = furlonix(VIEWER, "-h", env=self.env)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertEqual(done.stdout.decode().splitlines()[0], "Usage: furlonix-manual [M]")
        for words in (["--help"], ["--version"]):
            with self.subTest(words=words):
                with open("/dev/full", "wb") as out:
                    done = furlonix(VIEWER, *words, stdout=out, env=self.env)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr.decode(), f"furlonix-manual: {FULL}")

    def test_double_dash_makes_m_and_rate_file_names(self):
        # Each is then a race file to load, missing here: refused before the terminal.
        for word in ("m", "rate"):
            with self.subTest(word=word):
                done = furlonix("--", word, cwd=self.folder.name, env=self.env)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stderr.decode(),
                                 f"furlonix: {word}: No such file or directory\n")

    def test_hostile_names_and_arguments_reach_stderr_escaped(self):
        hostile = "\x1b]0;TITLE\x07\x1b[2J\x9b\\"
        shown = "\\x1b]0;TITLE\\x07\\x1b[2J\\x9b\\\\"
        missing = os.path.join(self.folder.name, hostile + ".json")
        for words, expected in (
                ([missing], f"furlonix: {os.path.dirname(missing)}/{shown}.json: "
                            "No such file or directory\n"),
                (["rate", missing], f"furlonix rate: {os.path.dirname(missing)}/{shown}.json: "
                                    "No such file or directory\n"),
                (["-" + hostile], f"furlonix: unknown option -{shown}\n"),
                (["rate", "--" + hostile + "x" * 50],
                 "furlonix rate: unknown option --" + shown + "x" * 8 + "\u2026\n"),
                (["card", "--" + hostile + "x" * 50],
                 "furlonix card: unknown option --" + shown + "x" * 8 + "\u2026\n")):
            with self.subTest(words=words):
                done = furlonix(*words, env=self.env)
                self.assertEqual(done.stderr.decode().splitlines(True)[0], expected)
        # The program's own name comes from outside too: a link may be called anything.
        link = os.path.join(self.folder.name, hostile)
        os.symlink(PROGRAM, link)
        done = subprocess.run([link], stdin=subprocess.DEVNULL, capture_output=True, env=self.env,
                              timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertTrue(done.stderr.decode().startswith(shown + ": needs a terminal"), done.stderr)


if __name__ == "__main__":
    if not PROGRAM:
        raise SystemExit("FURLONIX_PROGRAM must name the furlonix binary")
    unittest.main()
