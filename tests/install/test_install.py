#!/usr/bin/env python3
"""The man pages, the install and the Debian package: the pages render with no warnings
and name every option and variable --help lists; cmake --install into a DESTDIR puts the
programs, pages and manual where a Linux user looks (and where the pages say, under the
prefix) and the installed programs run; cpack
makes a package with those files and the right fields.

FURLONIX_BUILD names the build folder, FURLONIX_SOURCE the sources. Run one group with:
test_install.py Man_Pages
"""

import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from own_places import environment_in  # noqa: E402

BUILD = os.environ.get("FURLONIX_BUILD", "")
SOURCE = os.environ.get("FURLONIX_SOURCE", "")
PROGRAMS = ("furlonix", "furlonix-manual")
# A race of two runners, for the installed program to rate.
NOT_RUN = {"value": 0, "runners": 0, "going": 3, "result": 0}
RACE_FILE = json.dumps({
    "format": "furlonix-race", "version": 1, "meeting": "Kempton", "flat": True, "going": 3,
    "time": "12:45", "handicap": False,
    "runners": [{"name": name, "days_since_run": 10, "course_winner": False,
                 "distance_winner": False,
                 "past_races": [{"value": 10001, "runners": 8, "going": 3, "result": 1},
                                NOT_RUN, NOT_RUN]} for name in ("Arkle", "Shergar")]})


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **options)


def listed_options(help_text):
    """What --help explains on its indented lines: the options, parameters, commands and
    variables ("M, m" gives M and m, "--settings FILE" gives --settings); a label of plain
    words, such as "saved races", is not one."""
    found = []
    for line in help_text.splitlines():
        match = re.match(r"^  (\S.*?)  ", line)
        if not match:
            continue
        for item in match.group(1).split(", "):
            word = item.split()[0]
            if " " not in item or word.startswith("-") or word.isupper():
                found.append(word)
    return found


class Man_Pages(unittest.TestCase):
    def test_each_page_is_clean_for_mandoc_at_every_level(self):
        for program in PROGRAMS:
            with self.subTest(page=program):
                result = run("mandoc", "-T", "lint", os.path.join(SOURCE, "docs", program + ".1"))
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertEqual(result.stdout + result.stderr, "")

    def test_every_option_and_variable_of_help_is_in_the_page(self):
        places = environment_in(self.enterContext(tempfile.TemporaryDirectory()))
        for program in PROGRAMS:
            with self.subTest(program=program):
                help_text = run(os.path.join(BUILD, program), "--help", env=places).stdout
                options = listed_options(help_text)
                if program == "furlonix":
                    for command in ("rate", "import", "card", "book", "backtest"):
                        options += listed_options(run(os.path.join(BUILD, program), command,
                                                      "--help", env=places).stdout)
                self.assertIn("--help", options)
                self.assertIn("--version", options)
                page = run("mandoc", "-T", "ascii",
                           os.path.join(SOURCE, "docs", program + ".1")).stdout
                page = re.sub(r".\x08", "", page)  # overstrike bold and underline
                for option in options:
                    self.assertRegex(page, r"(?<![\w-])" + re.escape(option) + r"(?![\w-])",
                                     f"{option} is in --help but not in {program}(1)")
                self.assertIn("man furlonix", help_text)


def check_copyright(test, text):
    """The package's copyright file is machine-readable (DEP-5): a header paragraph naming
    the format, a Files paragraph covering everything with our copyright and licence, and
    that licence's paragraph holding the terms of LICENSE word for word."""
    paragraphs = [p for p in re.split(r"\n\s*\n(?=\S)", text.strip())]
    fields = []
    for paragraph in paragraphs:
        found, key = {}, None
        for line in paragraph.splitlines():
            if line.startswith(" "):
                test.assertIsNotNone(key, line)
                found[key] += "\n" + line[1:]
            else:
                key, _, value = line.partition(":")
                test.assertNotIn(key, found)
                found[key] = value.strip()
        fields.append(found)
    test.assertEqual(fields[0]["Format"],
                     "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
    files = [f for f in fields if "Files" in f]
    test.assertEqual([f["Files"] for f in files], ["*"])
    test.assertEqual(files[0]["Copyright"], "2026 The Furlonix developers")
    name = files[0]["License"]
    terms = [f["License"] for f in fields if "Files" not in f and "License" in f]
    test.assertEqual(len(terms), 1)
    first, _, body = terms[0].partition("\n")
    test.assertEqual(first, name)
    test.assertEqual(name, "Expat")  # Debian's name for the MIT licence
    with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as f:
        licence = f.read()
    test.assertIn("Copyright (c) 2026 The Furlonix developers", licence)
    words = re.sub(r"(?m)^\.$", "", body).split()
    test.assertEqual(" ".join(words), " ".join(licence[licence.index("Permission"):].split()))


class Install(unittest.TestCase):
    def test_install_into_a_destdir_and_run_what_was_installed(self):
        destination = tempfile.mkdtemp(prefix="furlonix-install-")
        self.addCleanup(shutil.rmtree, destination, True)
        result = run("cmake", "--install", BUILD, "--prefix", "/usr",
                     env=dict(os.environ, DESTDIR=destination))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        usr = os.path.join(destination, "usr")
        for path in ("bin/furlonix", "bin/furlonix-manual",
                     "share/man/man1/furlonix.1.gz",
                     "share/man/man1/furlonix-manual.1.gz", "share/doc/furlonix/manual.md",
                     "share/doc/furlonix/files.md", "share/doc/furlonix/copyright"):
            self.assertTrue(os.path.isfile(os.path.join(usr, path)), path)
        places = environment_in(os.path.join(destination, "places"))
        version = run(os.path.join(usr, "bin", "furlonix"), "--version", stdin=subprocess.DEVNULL,
                      env=places)
        self.assertEqual((version.returncode, version.stdout), (0, "furlonix 5.0\n"))
        race = os.path.join(destination, "race.json")
        with open(race, "w", encoding="utf-8") as f:
            f.write(RACE_FILE)
        rated = run(os.path.join(usr, "bin", "furlonix"), "rate", race, stdin=subprocess.DEVNULL,
                    env=places)
        self.assertEqual(rated.returncode, 0, rated.stderr)
        self.assertIn("Arkle", rated.stdout)
        viewer = run(os.path.join(usr, "bin", "furlonix-manual"), "--help", stdin=subprocess.DEVNULL,
                     env=places)
        self.assertEqual(viewer.returncode, 0)
        self.assertTrue(viewer.stdout.startswith("Usage: furlonix-manual"), viewer.stdout)
        with open(os.path.join(SOURCE, "docs", "manual.md"), "rb") as source, \
                open(os.path.join(usr, "share/doc/furlonix/manual.md"), "rb") as installed:
            self.assertEqual(installed.read(), source.read())
        with gzip.open(os.path.join(usr, "share/man/man1/furlonix.1.gz"), "rt") as page:
            self.assertIn(".TH FURLONIX 1", page.read())
        # What the pages say the install puts under its prefix is where it put it.
        for program in PROGRAMS:
            page = run("mandoc", "-T", "ascii", os.path.join(SOURCE, "docs", program + ".1")).stdout
            named = set(re.findall(r"\bPREFIX(/[\w./-]*\w)", re.sub(r".\x08", "", page)))
            self.assertIn("/share/doc/furlonix/manual.md", named, program)
            for path in named:
                self.assertTrue(os.path.exists(usr + path), f"{program}(1) names PREFIX{path}")
        with open(os.path.join(usr, "share/doc/furlonix/copyright"), encoding="utf-8") as f:
            check_copyright(self, f.read())


class Package(unittest.TestCase):
    def test_cpack_makes_a_debian_package_of_the_install(self):
        folder = tempfile.mkdtemp(prefix="furlonix-package-")
        self.addCleanup(shutil.rmtree, folder, True)
        result = run("cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-G", "DEB",
                     "-B", folder)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        packages = [name for name in os.listdir(folder) if name.endswith(".deb")]
        self.assertEqual(len(packages), 1, packages)
        package = os.path.join(folder, packages[0])
        contents = run("dpkg-deb", "-c", package)
        self.assertEqual(contents.returncode, 0, contents.stderr)
        files = {line.split()[-1] for line in contents.stdout.splitlines()
                 if not line.startswith("d")}
        self.assertEqual(files, {"./usr/bin/furlonix", "./usr/bin/furlonix-manual",
                                 "./usr/share/man/man1/furlonix.1.gz",
                                 "./usr/share/man/man1/furlonix-manual.1.gz",
                                 "./usr/share/doc/furlonix/manual.md",
                                 "./usr/share/doc/furlonix/files.md",
                                 "./usr/share/doc/furlonix/copyright",
                                 "./usr/share/doc/furlonix/changelog.gz"})
        for line in contents.stdout.splitlines():
            self.assertIn(" root/root ", line)
        fields = run("dpkg-deb", "-f", package).stdout
        self.assertRegex(fields, r"(?m)^Package: furlonix$")
        self.assertRegex(fields, r"(?m)^Version: 5\.0$")
        self.assertRegex(fields, r"(?m)^Architecture: \S+$")
        self.assertRegex(fields, r"(?m)^Depends: .*\blibmd4c0\b")
        self.assertRegex(fields, r"(?m)^Depends: .*\blibstdc\+\+6\b")
        self.assertRegex(fields, r"(?m)^Depends: .*\blibsimdjson\d+\b")
        self.assertRegex(fields, r"(?m)^Description: rates the runners of a horse race")
        info = run("dpkg-deb", "-I", package)
        self.assertEqual(info.returncode, 0, info.stderr)
        self.assertIn("md5sums", info.stdout)


if __name__ == "__main__":
    if not BUILD or not SOURCE:
        raise SystemExit("FURLONIX_BUILD and FURLONIX_SOURCE must be set")
    unittest.main(verbosity=2)
