#!/usr/bin/env python3
"""./run on a fresh copy of the sources: it says that it is building and where the log is,
shows the build's steps, and starts the program once built, a command's file named from
the caller's folder; a build that fails prints the log and ends with status 1 without
starting anything.

The sources come from FURLONIX_SOURCE (default: the folder above tests/).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from own_places import environment_in, places_in  # noqa: E402

SOURCE = os.environ.get("FURLONIX_SOURCE") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
# Few jobs: the suite runs beside this build.
JOBS = "2"


def copy_sources(into):
    def skipped(directory, names):
        return [n for n in names if n == ".git" or n.startswith("build")] \
            if directory == SOURCE else []
    shutil.copytree(SOURCE, into, ignore=skipped)


def places_of(copy):
    """The folder of the program's files, beside the copy."""
    return os.path.join(os.path.dirname(copy), "places")


def run_script(copy, *arguments, cwd=None):
    environment = environment_in(places_of(copy), CMAKE_BUILD_PARALLEL_LEVEL=JOBS)
    return subprocess.run([os.path.join(copy, "run"), *arguments], cwd=cwd or copy,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          env=environment, timeout=540)


class Run_Script(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="furlonix-run-")
        self.addCleanup(shutil.rmtree, self.directory, ignore_errors=True)
        self.copy = os.path.join(self.directory, "src")
        copy_sources(self.copy)
        self.log = os.path.join(self.copy, "build", "last-build.log")

    def test_first_build_says_what_it_does_then_a_broken_one_prints_its_log(self):
        built = run_script(self.copy, "--version")
        self.assertEqual(built.returncode, 0, built.stderr)
        self.assertEqual(built.stdout, "furlonix 5.0\n")
        lines = built.stderr.splitlines()
        self.assertTrue(lines, "./run said nothing while it built")
        self.assertIn("building", lines[0])
        self.assertIn(self.log, lines[0])
        steps = [line for line in lines if line.startswith("[") and "%]" in line]
        self.assertTrue(any("Building CXX object" in s for s in steps), built.stderr)
        self.assertTrue(os.path.exists(self.log))

        # A command with a file named from the folder the user is in, as the README shows.
        elsewhere = os.path.join(self.directory, "elsewhere")
        os.mkdir(elsewhere)
        with open(os.path.join(elsewhere, "results.csv"), "w", encoding="utf-8") as results:
            results.write("date,course,time,type,going,value,number,horse,finish\n"
                          "2026-12-01,Ascot,14:00,flat,3,100,1,Arkle,1\n"
                          "2026-12-01,Ascot,14:00,flat,3,100,2,Mill House,2\n")
        imported = run_script(self.copy, "import", "results.csv", cwd=elsewhere)
        self.assertEqual(imported.returncode, 0, imported.stderr)
        self.assertTrue(os.path.isfile(places_in(places_of(self.copy))["FURLONIX_FORMBOOK"]))

        with open(os.path.join(self.copy, "app", "main.cpp"), "a") as source:
            source.write("\nthis does not compile\n")
        broken = run_script(self.copy, "--version")
        self.assertEqual(broken.returncode, 1, broken.stderr)
        self.assertEqual(broken.stdout, "")
        with open(self.log) as log:
            whole_log = log.read()
        self.assertIn("error", whole_log)
        self.assertIn(whole_log.strip(), broken.stderr)
        self.assertIn("the build failed", broken.stderr.splitlines()[-1])


if __name__ == "__main__":
    unittest.main()
