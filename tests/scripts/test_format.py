#!/usr/bin/env python3
"""Every C++ file of the product and its tests is as clang-format makes it with the
project's .clang-format, so that no review spends a word on layout. The sources come from
FURLONIX_SOURCE; the formatter from FURLONIX_CLANG_FORMAT."""

import os
import subprocess
import sys
import unittest

SOURCE = os.environ.get("FURLONIX_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
CLANG_FORMAT = os.environ.get("FURLONIX_CLANG_FORMAT", "clang-format")


def cpp_files():
    for directory, folders, names in os.walk(SOURCE):
        # Build folders (build, build-test, ...) and hidden ones hold no source of ours.
        folders[:] = sorted(f for f in folders if not f.startswith(("build", ".")))
        for name in sorted(names):
            if name.endswith((".cpp", ".hpp")):
                yield os.path.join(directory, name)


class Format(unittest.TestCase):
    def test_every_cpp_file_is_formatted(self):
        files = list(cpp_files())
        self.assertTrue(files, SOURCE)
        unformatted = []
        for path in files:
            try:
                done = subprocess.run([CLANG_FORMAT, "--dry-run", "--Werror", path],
                                      cwd=SOURCE, capture_output=True, text=True)
            except FileNotFoundError:
                self.fail(f"{CLANG_FORMAT} is missing: install clang-format")
            if done.returncode != 0:
                unformatted.append(os.path.relpath(path, SOURCE))
        self.assertEqual(unformatted, [], "run clang-format -i on these")


if __name__ == "__main__":
    unittest.main(verbosity=2, argv=sys.argv[:1])
