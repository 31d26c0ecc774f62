#!/usr/bin/env python3
"""Figures of `furlonix rate` over a season of races: generates 10,000 race files of 40
runners, then prints the time of `furlonix rate FOLDER > /dev/null` as the table, --csv
and --json beside `cat FOLDER/*.json > /dev/null` over the same files (budget: each at
most 2 x cat), and the command's private memory (Private_Dirty) while it runs: after 5
races of a folder of 10 files and of the 10,000, which differ by the list of names it
sorts (budget: 64 bytes a file), and after 100 races and near the end of the 10,000, which
differ by what the races rated leave behind (budget: nothing). Peak RSS for information.
Then each format with a form model in force (--model FILE) beside --model none over the
same files (budget: at most 1.2 x).

Usage: rate_bench.py FURLONIX [--files N] [--rounds R]
"""

import argparse
import fcntl
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from private_memory import rollup  # noqa: E402
from timed_runs import best, require_gnu_time, run  # noqa: E402


def race(rng, number):
    def past():
        runners = rng.choice([0] + list(range(2, 41)))
        return {"value": rng.randint(-5000, 30000), "runners": runners,
                "going": rng.randint(1, 6), "result": rng.randint(0, runners) if runners else 0}
    return {
        "format": "furlonix-race", "version": 2, "meeting": f"Meeting {number % 60}",
        "flat": rng.choice([True, False, None]), "going": rng.randint(1, 6),
        "time": f"{rng.randint(1, 9)}:{rng.randint(0, 59):02}",
        "handicap": rng.choice([True, False, None]),
        "date": f"2026-{rng.randint(1, 12):02}-{rng.randint(1, 28):02}", "distance": "1m2f",
        "value": rng.randint(2000, 50000),
        "runners": [{"name": f"Runner {number}-{i}", "number": i,
                     "days_since_run": rng.randint(0, 400),
                     "course_winner": rng.choice([True, False, None]),
                     "distance_winner": rng.choice([True, False, None]),
                     "past_races": [past(), past(), past()]} for i in range(1, 41)]}


# The form model's features in the model file's order; weights of a fit's size.
FEATURES = [f"{name}_{j}" for j in (1, 2, 3)
            for name in ("ran", "beaten", "beaten_sq", "won", "placed", "class", "going",
                         "field")] + [
    "beaten_mean", "beaten_best", "days_log", "days_14", "days_60", "days_180",
    "course_winner", "distance_winner", "card_position", "card_position_sq",
    "card_position_handicap", "front_handicap"]


def write_model(root):
    path = os.path.join(root, "model.json")
    with open(path, "w") as f:
        json.dump({"format": "furlonix-model", "version": 1, "features": "form-1",
                   "weights": {name: 0.4 * math.sin(k + 1) for k, name in enumerate(FEATURES)},
                   "lambda": 0.001,
                   "trained": {"from": "2026-01-01", "to": "2026-12-31", "races": 10000}}, f)
    return path


def make_folder(root, count, rng):
    folder = os.path.join(root, f"races-{count}")
    os.makedirs(folder)
    for n in range(count):
        with open(os.path.join(folder, f"race-{n:05}.json"), "w") as f:
            json.dump(race(rng, n), f, indent=2)
    return folder


RUNNERS = 40  # in every generated race, so a race is 40 rows of CSV


def private_dirty_at(argv, stops):
    """Private_Dirty (KiB) of `argv`, a rate --csv, after each number of races in `stops`:
    the output pipe is made small and read only up to that race's last row, so the command
    waits there to write the next, with everything it keeps alive."""
    reading, writing = os.pipe()
    fcntl.fcntl(reading, fcntl.F_SETPIPE_SZ, 4096)
    process = subprocess.Popen(argv, stdout=writing, stderr=subprocess.DEVNULL)
    os.close(writing)
    rows, found = 0, []
    for races in stops:
        while rows < 1 + races * RUNNERS:
            chunk = os.read(reading, 4096)
            if not chunk:
                raise SystemExit(f"{argv[0]} ended after {rows} rows")
            rows += chunk.count(b"\n")
        # Waiting: asleep, its CPU time standing still.
        last = None
        while True:
            time.sleep(0.05)
            with open(f"/proc/{process.pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            now = (fields[0], fields[11], fields[12])  # state, user and system time
            if now[0] == "S" and now == last:
                break
            last = now
        found.append(rollup(process.pid)["Private_Dirty"])
    while os.read(reading, 65536):
        pass
    os.close(reading)
    if process.wait() != 0:
        raise SystemExit(f"{argv[0]} failed with {process.returncode}")
    return found


def median_private_dirty(rounds, argv, stops):
    """The median of each reading over the rounds."""
    runs = [private_dirty_at(argv, stops) for _ in range(rounds)]
    return [sorted(column)[len(column) // 2] for column in zip(*runs)]


def main():
    require_gnu_time()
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

        # Each reading waits for a few races still to come: the pipe and the output
        # buffer hold what is written meanwhile.
        rate = [args.furlonix, "rate", "--csv"]
        early, late = 5, args.files - 10
        [small_private] = median_private_dirty(args.rounds, rate + [small], [early])
        season_early, season_100, season_late = median_private_dirty(
            args.rounds, rate + [season], [early, 100, late])
        per_file = (season_early - small_private) * 1024 / (args.files - 10)
        per_race = season_late - season_100
        print(f"private dirty after {early} races, a folder of 10 / {args.files} files: "
              f"{small_private} / {season_early} KiB = {per_file:.1f} bytes a file "
              f"(budget <= 64)  {'ok' if per_file <= 64 else 'OVER'}")
        print(f"private dirty of {args.files} files after 100 / {late} races: {season_100} / "
              f"{season_late} KiB = {per_race:+} KiB (budget: nothing)  "
              f"{'ok' if per_race <= 0 else 'OVER'}")
        print(f"peak RSS of --json (information), 10 files / {args.files} files: "
              f"{small_rss} / {season_rss} KiB")

        model = write_model(root)
        for option in ("", "--csv", "--json"):
            words = [args.furlonix, "rate"] + ([option] if option else [])
            without, _ = best(args.rounds, words + ["--model", "none", season])
            with_model, _ = best(args.rounds, words + ["--model", model, season])
            ratio = with_model / without
            command = f"rate {option + ' ' if option else ''}with a model / none"
            print(f"{command:39} {with_model * 1000:8.1f} / {without * 1000:.1f} ms = "
                  f"{ratio:.2f} x   (budget <= 1.2 x)  {'ok' if ratio <= 1.2 else 'OVER'}")
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    sys.exit(main())
