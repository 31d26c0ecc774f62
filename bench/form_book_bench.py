#!/usr/bin/env python3
"""Figures of the form book: `furlonix import` of a generated season (10,000 races, about
115,000 runs, one CSV) beside the sqlite3 tool's `.import` of the same CSV into a plain
table, best of R each in the same run (budget: at most 2 x); then a book of about a million
runs: its import, its size (budget: 200 MB) and the form filling of a 40-runner card
against it (form_book_bench; budget: 10 ms).

Usage: form_book_bench.py FURLONIX FORM_BOOK_BENCH [--races N] [--big-races N] [--rounds R]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SEASON = os.path.join(HERE, "..", "tools", "make_season.py")


def timed(words, env=None):
    start = time.perf_counter()
    subprocess.run(words, check=True, stdout=subprocess.DEVNULL, env=env)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("furlonix")
    parser.add_argument("form_book_bench")
    parser.add_argument("--races", type=int, default=10000)
    parser.add_argument("--big-races", type=int, default=87000)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    if not shutil.which("sqlite3"):
        sys.exit("form_book_bench.py: the sqlite3 tool is needed (apt-get install sqlite3)")

    root = tempfile.mkdtemp(prefix="furlonix-book-bench-")
    try:
        season = os.path.join(root, "season.csv")
        subprocess.run([sys.executable, SEASON, "--races", str(args.races), "--out", season], check=True)
        with open(season, encoding="utf-8") as f:
            rows = sum(1 for _ in f) - 1
        book = os.path.join(root, "formbook.sqlite")
        env = dict(os.environ, FURLONIX_FORMBOOK=book)
        plain = os.path.join(root, "plain.sqlite")
        ours, theirs = [], []
        for _ in range(args.rounds):
            for path in (book, plain):
                for suffix in ("", "-wal", "-shm"):
                    if os.path.exists(path + suffix):
                        os.remove(path + suffix)
            theirs.append(timed(["sqlite3", plain, ".mode csv", f".import {season} runs"]))
            ours.append(timed([args.furlonix, "import", season], env))
        print(f"import of {args.races} races ({rows} rows, {os.path.getsize(season) / 1e6:.1f} MB), "
              f"best of {args.rounds}:")
        print(f"  sqlite3 .import into a plain table  {min(theirs):7.3f} s")
        print(f"  furlonix import                     {min(ours):7.3f} s   "
              f"{min(ours) / min(theirs):.2f} x (budget 2 x)")

        big = os.path.join(root, "big.csv")
        card = os.path.join(root, "card.csv")
        subprocess.run([sys.executable, SEASON, "--races", str(args.big_races), "--seed", "7",
                        "--out", big, "--card", card, "--card-runners", "40"], check=True)
        big_book = os.path.join(root, "big.sqlite")
        env = dict(os.environ, FURLONIX_FORMBOOK=big_book)
        seconds = timed([args.furlonix, "import", big], env)
        runs = subprocess.run(["sqlite3", big_book, "SELECT count(*) FROM runs"], check=True,
                              capture_output=True, text=True).stdout.strip()
        print(f"a book of {runs} runs ({args.big_races} races): imported in {seconds:.1f} s, "
              f"{os.path.getsize(big_book) / 1e6:.1f} MB (budget 200 MB)")
        subprocess.run([args.form_book_bench, big_book, card], check=True)
        folder = os.path.join(root, "cards")
        whole = min(timed([args.furlonix, "card", "--to", folder, card], env) for _ in range(5))
        print(f"  furlonix card, the whole command (reading the card, the race file and its syncs): "
              f"{whole * 1000:.1f} ms")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
