#!/usr/bin/env python3
"""The command line's habits as a process: -h, the one-line usage error, "--" ending the
options, a failed write of any output ending 1 with the system's reason, and what a
hostile name or argument looks like on stderr. The program's path comes in
FURLONIX_PROGRAM; the race files are test_rate.py's.
"""

import os
import subprocess
import tempfile
import unittest

from test_rate import PROGRAM, race_file

MAIN_USAGE = "Usage: furlonix [M] [--] [RACE_FILE]"
# The manual viewer, beside the program; a first word naming it runs it instead.
VIEWER = os.path.join(os.path.dirname(PROGRAM), "furlonix-manual")
RATE_USAGE = "Usage: furlonix rate [--csv|--json] [--settings FILE] PATH..."


def furlonix(*words, stdout=subprocess.PIPE, cwd=None):
    env = {k: v for k, v in os.environ.items() if k != "FURLONIX_RATING"}
    command = list(words) if words and words[0] == VIEWER else [PROGRAM, *words]
    return subprocess.run(command, stdout=stdout, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, env=env, cwd=cwd, timeout=60)


class Command_Line_Test(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.race = os.path.join(self.folder.name, "kempton.json")
        with open(self.race, "w", encoding="utf-8") as f:
            f.write(race_file())

    def test_h_is_help_for_the_program_rate_and_the_viewer(self):
        for words, first_line in ((["-h"], MAIN_USAGE), (["m", "-h"], MAIN_USAGE),
                                  (["rate", "-h"], RATE_USAGE),
                                  (["rate", "--csv", "-h"], RATE_USAGE),
                                  ([VIEWER, "-h"], "Usage: furlonix-manual [M]")):
            with self.subTest(words=words):
                done = furlonix(*words)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertEqual(done.stdout.decode().splitlines()[0], first_line)
                self.assertIn("--help", done.stdout.decode())

    def test_a_usage_error_is_three_lines_naming_the_help_to_read(self):
        main_try = "Try 'furlonix --help' for more information."
        rate_try = "Try 'furlonix rate --help' for more information."
        for words, problem, usage, try_help in (
                (["-x"], "furlonix: unknown option -x", MAIN_USAGE, main_try),
                (["a.json", "b.json"], "furlonix: more than one race file", MAIN_USAGE, main_try),
                (["rate"], "furlonix rate: no PATH given", RATE_USAGE, rate_try),
                (["rate", "--cvs", "a.json"], "furlonix rate: unknown option --cvs", RATE_USAGE,
                 rate_try)):
            with self.subTest(words=words):
                done = furlonix(*words)
                self.assertEqual((done.returncode, done.stdout), (64, b""))
                self.assertEqual(done.stderr.decode().splitlines(), [problem, usage, try_help])

    def test_double_dash_makes_m_rate_and_options_file_names(self):
        # Each is then a race file to load, missing here: refused before the terminal.
        for word in ("m", "rate", "--help", "-x"):
            with self.subTest(word=word):
                done = furlonix("--", word, cwd=self.folder.name)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stderr.decode(),
                                 f"furlonix: {word}: No such file or directory\n")

    def test_a_failed_write_of_any_output_exits_1_with_the_reason(self):
        full = "cannot write the output: No space left on device\n"
        many = [self.race] * 300  # far more than one buffer of output
        for words, who in ((["--help"], "furlonix"), (["--version"], "furlonix"),
                           (["rate", "--help"], "furlonix rate"),
                           (["rate", self.race], "furlonix rate"),
                           (["rate", "--csv", *many], "furlonix rate"),
                           (["rate", "--json", *many], "furlonix rate"),
                           ([VIEWER, "--help"], "furlonix-manual"),
                           ([VIEWER, "--version"], "furlonix-manual")):
            with self.subTest(words=words[:2]):
                with open("/dev/full", "wb") as out:
                    done = furlonix(*words, stdout=out)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr.decode(), f"{who}: {full}")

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
                 "furlonix rate: unknown option --" + shown + "x" * 8 + "\u2026\n")):
            with self.subTest(words=words):
                done = furlonix(*words)
                self.assertEqual(done.stderr.decode().splitlines(True)[0], expected)
        # The program's own name comes from outside too: a link may be called anything.
        link = os.path.join(self.folder.name, hostile)
        os.symlink(PROGRAM, link)
        done = subprocess.run([link], stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertTrue(done.stderr.decode().startswith(shown + ": needs a terminal"), done.stderr)


if __name__ == "__main__":
    if not PROGRAM:
        raise SystemExit("FURLONIX_PROGRAM must name the furlonix binary")
    unittest.main()
