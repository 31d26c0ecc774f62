#!/usr/bin/env python3
"""Figures of `furlonix backtest` over a generated season: 10,000 races (some 120,000 runs)
imported into a form book and the same races written out as race files by `furlonix card`
(each runner's form as the book knew it before the race's day), then the time of
`furlonix backtest --csv` beside `furlonix rate --csv FOLDER` over those files, best of
nine each in the same run (budget: backtest at most 2 x rate), and the memory a horse
costs the pass: the peak of backtest over two books of the same races with a small and a
large pool of horses, their difference per horse (budget: 256 bytes a horse). Two
settings side by side show what a second rating of the same forms adds.

Usage: backtest_bench.py FURLONIX [--races N] [--rounds R]
"""

import argparse
import csv
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SEASON = os.path.join(HERE, "..", "tools", "make_season.py")
sys.path.insert(0, HERE)
from timed_runs import best, require_gnu_time  # noqa: E402


class Book:
    """A generated season in a form book of its own, and its races as race files."""

    def __init__(self, furlonix, root, name, races, horses):
        self.folder = os.path.join(root, name)
        os.makedirs(self.folder)
        self.env = dict(os.environ, FURLONIX_FORMBOOK=os.path.join(self.folder, "formbook.sqlite"),
                        XDG_CONFIG_HOME=os.path.join(self.folder, "config"))
        self.env.pop("FURLONIX_RATING", None)
        results = os.path.join(self.folder, "season.csv")
        subprocess.run([sys.executable, SEASON, "--races", str(races), "--horses", str(horses),
                        "--seed", "26", "--out", results], check=True)
        subprocess.run([furlonix, "import", results], check=True, env=self.env, stdout=subprocess.DEVNULL)
        # The races as they were run: the card of each without its non-runners.
        with open(results, newline="", encoding="utf-8") as f:
            rows = [row for row in csv.DictReader(f) if row["finish"].upper() != "NR"]
        self.runs = len(rows)
        card = os.path.join(self.folder, "card.csv")
        with open(card, "w", newline="", encoding="utf-8") as f:
            writer = csv.DictWriter(f, fieldnames=list(rows[0]))
            writer.writeheader()
            writer.writerows(rows)
        self.races = os.path.join(self.folder, "races")
        subprocess.run([furlonix, "card", "--to", self.races, card], check=True, env=self.env,
                       stdout=subprocess.DEVNULL)
        self.horses = len({row["horse"].casefold() for row in rows})


def main():
    require_gnu_time()
    parser = argparse.ArgumentParser()
    parser.add_argument("furlonix")
    parser.add_argument("--races", type=int, default=10000)
    parser.add_argument("--rounds", type=int, default=9)
    args = parser.parse_args()
    root = tempfile.mkdtemp(prefix="furlonix-backtest-bench-")
    try:
        book = Book(args.furlonix, root, "season", args.races, 0)
        files = len(os.listdir(book.races))
        print(f"{args.races} races, {book.runs} runs, {book.horses} horses; {files} race files")
        rate_time, _ = best(args.rounds, [args.furlonix, "rate", "--csv", book.races], book.env)
        backtest_time, backtest_peak = best(args.rounds, [args.furlonix, "backtest", "--csv"], book.env)
        ratio = backtest_time / rate_time
        print(f"furlonix rate --csv FOLDER > /dev/null   {rate_time * 1000:8.1f} ms")
        print(f"furlonix backtest --csv > /dev/null     {backtest_time * 1000:8.1f} ms   = {ratio:.2f} x rate"
              f"   (budget <= 2 x)  {'ok' if ratio <= 2 else 'OVER'}")
        own = os.path.join(root, "own.json")
        with open(own, "w") as f:
            f.write('{"adjustment": 7}\n')
        default = os.path.join(root, "default.json")
        with open(default, "w") as f:
            f.write("{}\n")
        two_time, _ = best(args.rounds, [args.furlonix, "backtest", "--csv", "--settings", default,
                                         "--settings", own], book.env)
        print(f"furlonix backtest --csv, two --settings  {two_time * 1000:8.1f} ms   (the forms filled once)")

        # The same number of races over a small and a large pool of horses: what differs
        # in the pass is the horses' forms (the fit's one byte a runner is the same).
        few = Book(args.furlonix, root, "few", args.races, 2000)
        many = Book(args.furlonix, root, "many", args.races, 40000)
        _, few_peak = best(args.rounds, [args.furlonix, "backtest", "--csv"], few.env)
        _, many_peak = best(args.rounds, [args.furlonix, "backtest", "--csv"], many.env)
        per_horse = (many_peak - few_peak) * 1024 / (many.horses - few.horses)
        print(f"peak RSS of backtest, {few.horses} / {many.horses} horses ({few.runs} / {many.runs} runs): "
              f"{few_peak} / {many_peak} KiB = {per_horse:.0f} bytes a horse (budget <= 256)  "
              f"{'ok' if per_horse <= 256 else 'OVER'}")
        print(f"peak RSS of backtest over the {args.races}-race season (information): {backtest_peak} KiB")
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    sys.exit(main())
