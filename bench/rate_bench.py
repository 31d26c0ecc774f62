#!/usr/bin/env python3
"""Figures of `furlonix rate` over a season of races: generates 10,000 race files of 40
runners, then prints the time of `furlonix rate FOLDER > /dev/null` as the table, --csv
and --json beside `cat FOLDER/*.json > /dev/null` over the same files (budget: each at
most 2 x cat), and the command's peak memory for 10 and for 10,000 files (budget: the
same within 10 %).

Usage: rate_bench.py FURLONIX [--files N] [--rounds R]
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time


def race(rng, number):
    def past():
        runners = rng.choice([0] + list(range(2, 41)))
        return {"value": rng.randint(-5000, 30000), "runners": runners,
                "going": rng.randint(1, 6), "result": rng.randint(0, runners) if runners else 0}
    return {
        "format": "furlonix-race", "version": 1, "meeting": f"Meeting {number % 60}",
        "flat": rng.choice([True, False, None]), "going": rng.randint(1, 6),
        "time": f"{rng.randint(1, 9)}:{rng.randint(0, 59):02}",
        "handicap": rng.choice([True, False, None]),
        "runners": [{"name": f"Runner {number}-{i}", "days_since_run": rng.randint(0, 400),
                     "course_winner": rng.choice([True, False, None]),
                     "distance_winner": rng.choice([True, False, None]),
                     "past_races": [past(), past(), past()]} for i in range(1, 41)]}


def make_folder(root, count, rng):
    folder = os.path.join(root, f"races-{count}")
    os.makedirs(folder)
    for n in range(count):
        with open(os.path.join(folder, f"race-{n:05}.json"), "w") as f:
            json.dump(race(rng, n), f, indent=2)
    return folder


def run(argv, stdout_path="/dev/null"):
    """Runs argv with stdout to a file; its wall time in seconds and peak RSS in KiB. The
    peak comes from GNU time, a small process: a child forked from this Python inherits
    Python's own peak across its exec, which would hide the command's."""
    with open(stdout_path, "wb") as out, tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        done = subprocess.run([GNU_TIME, "-f", "%M", "-o", peak.name] + argv, stdout=out)
        elapsed = time.perf_counter() - start
        if done.returncode != 0:
            raise SystemExit(f"{argv[0]} failed with {done.returncode}")
        return elapsed, int(peak.read().split()[-1])


def best(rounds, argv):
    """The shortest time of the rounds, and the median peak memory: the peak moves by some
    100 KiB from run to run with where the libraries land against the kernel's 64 KiB
    fault-around runs."""
    runs = [run(argv) for _ in range(rounds)]
    peaks = sorted(peak for _, peak in runs)
    return min(elapsed for elapsed, _ in runs), peaks[len(peaks) // 2]


GNU_TIME = "/usr/bin/time"


def main():
    if not os.access(GNU_TIME, os.X_OK):
        raise SystemExit("the bench needs GNU time (apt-get install time) for peak memory")
    parser = argparse.ArgumentParser()
    parser.add_argument("furlonix")
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--rounds", type=int, default=9)
    args = parser.parse_args()
    cat = shutil.which("cat")
    rng = random.Random(20261224)
    root = tempfile.mkdtemp(prefix="furlonix-rate-bench-")
    try:
        small = make_folder(root, 10, rng)
        season = make_folder(root, args.files, rng)
        names = sorted(os.listdir(season))
        size = sum(os.path.getsize(os.path.join(season, n)) for n in names)
        print(f"{args.files} race files of 40 runners, {size / 2**20:.1f} MiB in all")
        # Warm the page cache, so both commands read from memory.
        run([cat] + [os.path.join(season, n) for n in names])

        cat_time, _ = best(args.rounds, [cat] + [os.path.join(season, n) for n in names])
        print(f"cat FOLDER/*.json > /dev/null           {cat_time * 1000:8.1f} ms")
        for option in ("", "--csv", "--json"):
            rate_time, season_rss = best(args.rounds, [args.furlonix, "rate"] +
                                         ([option] if option else []) + [season])
            ratio = rate_time / cat_time
            command = f"furlonix rate {option + ' ' if option else ''}FOLDER > /dev/null"
            print(f"{command:39} {rate_time * 1000:8.1f} ms   = {ratio:.2f} x cat"
                  f"   (budget <= 2 x)  {'ok' if ratio <= 2 else 'OVER'}")
        _, small_rss = best(args.rounds, [args.furlonix, "rate", "--json", small])
        growth = season_rss / small_rss - 1
        print(f"peak memory of --json, 10 files / {args.files} files: {small_rss} / {season_rss} KiB"
              f"   = {growth * 100:+.1f} %   (budget within 10 %)  "
              f"{'ok' if abs(growth) <= 0.10 else 'OVER'}")
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    sys.exit(main())
