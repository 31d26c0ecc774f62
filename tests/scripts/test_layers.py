#!/usr/bin/env python3
"""The layers hold: each subsystem folder includes only its own headers and those of the
layers below it, and names no other library of ours in its CMake file; the race core
includes the C++ standard library alone. The sources come from FURLONIX_SOURCE."""

import os
import re
import sys
import unittest

SOURCE = os.environ.get("FURLONIX_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))

# What each folder may use besides itself, lowest first.
BELOW = {
    "support": set(),
    "platform": {"support"},
    "keys": {"platform", "support"},
    "screen": {"keys", "platform", "support"},
    # The console only through keys/ and screen/.
    "menu": {"screen", "keys", "support"},
    "fields": {"screen", "keys", "support"},
    "picklist": {"screen", "keys", "support"},
    # The racing side: each uses those below it, none the screen side.
    "race": {"support"},
    "storage": {"race", "support"},
    "book": {"storage", "race", "support"},
    "model": {"book", "storage", "race", "support"},
    "backtest": {"model", "book", "storage", "race", "support"},
    # The command line's commands: the racing side, no screen.
    "commands": {"backtest", "model", "book", "storage", "race", "support"},
    "manual": {"fields", "picklist", "screen", "keys", "platform", "support"},
    "app": {"commands", "backtest", "model", "book", "storage", "race", "menu", "fields",
            "picklist", "screen", "keys", "platform", "support"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.MULTILINE)
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.MULTILINE)
DEPENDS = re.compile(r"furlonix_subsystem\(\s*\w+((?:\s+DEPENDS(?:\s+\w+)*)?)\s*\)")


def sources(folder):
    for directory, _, names in os.walk(os.path.join(SOURCE, folder)):
        for name in sorted(names):
            if name.endswith((".cpp", ".hpp")):
                yield os.path.join(directory, name)


def includes(path):
    with open(path, encoding="utf-8") as file:
        return set(INCLUDE.findall(file.read()))


class Layers(unittest.TestCase):
    def test_every_subsystem_folder_is_in_the_table(self):
        with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as file:
            folders = set(re.findall(r"^add_subdirectory\((\w+)\)", file.read(), re.MULTILINE))
        self.assertEqual(folders - {"tests", "bench"}, set(BELOW))

    def test_includes_point_only_downwards(self):
        wrong = []
        for folder, below in BELOW.items():
            for path in sources(folder):
                for used in sorted(includes(path) - below - {folder}):
                    wrong.append(f"{os.path.relpath(path, SOURCE)} includes {used}/")
        self.assertEqual(wrong, [])

    def test_each_library_depends_only_on_layers_below(self):
        for folder, below in BELOW.items():
            with open(os.path.join(SOURCE, folder, "CMakeLists.txt"), encoding="utf-8") as file:
                match = DEPENDS.search(file.read())
            self.assertIsNotNone(match, folder)
            depends = set(match.group(1).split()[1:])
            with self.subTest(folder=folder):
                self.assertLessEqual(depends, below)

    def test_the_race_core_uses_the_standard_library_alone(self):
        # No third-party or system header (they end in .h), and no file streams: the core
        # reads and writes no file.
        wrong = []
        for path in sources("race"):
            with open(path, encoding="utf-8") as file:
                for header in SYSTEM_INCLUDE.findall(file.read()):
                    if header.endswith(".h") or header in ("fstream", "filesystem"):
                        wrong.append(f"{os.path.relpath(path, SOURCE)} includes <{header}>")
        self.assertEqual(wrong, [])


if __name__ == "__main__":
    unittest.main(verbosity=2, argv=sys.argv[:1])
