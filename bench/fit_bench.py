#!/usr/bin/env python3
"""Figures of `furlonix fit --store` over a generated book of a million runs: the whole
command (the book's pass, the seven lambda fits, the training fit and the fit of every
race that --store writes), its wall time best of the rounds, and the peak of its private
memory (Private_Dirty, as bench/private_memory.py counts it), read every 10 ms while it
runs; GNU time's peak RSS beside it for information. Budgets: 10 s and 256 MiB.

Usage: fit_bench.py FURLONIX [--races N] [--rounds R]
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
sys.path.insert(0, HERE)
from private_memory import rollup  # noqa: E402
from timed_runs import GNU_TIME, require_gnu_time  # noqa: E402


def one_run(argv, env):
    """Wall time in seconds, the peak Private_Dirty sampled and GNU time's peak RSS, in KiB."""
    with tempfile.NamedTemporaryFile("r") as peak, open(os.devnull, "wb") as out:
        start = time.perf_counter()
        process = subprocess.Popen([GNU_TIME, "-f", "%M", "-o", peak.name] + argv, stdout=out,
                                   env=env)
        highest = 0
        while process.poll() is None:
            # The command is GNU time's child: read it, not time.
            try:
                with open(f"/proc/{process.pid}/task/{process.pid}/children") as f:
                    children = f.read().split()
                for child in children:
                    highest = max(highest, rollup(child)["Private_Dirty"])
            except (FileNotFoundError, ProcessLookupError):
                pass
            time.sleep(0.01)
        elapsed = time.perf_counter() - start
        if process.returncode != 0:
            raise SystemExit(f"{' '.join(argv[:2])} failed with {process.returncode}")
        return elapsed, highest, int(peak.read().split()[-1])


def main():
    require_gnu_time()
    parser = argparse.ArgumentParser()
    parser.add_argument("furlonix")
    parser.add_argument("--races", type=int, default=87000)  # some 1,000,000 runs
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    root = tempfile.mkdtemp(prefix="furlonix-fit-bench-")
    try:
        env = dict(os.environ, FURLONIX_FORMBOOK=os.path.join(root, "formbook.sqlite"),
                   XDG_CONFIG_HOME=os.path.join(root, "config"),
                   FURLONIX_MODEL=os.path.join(root, "model.json"))
        env.pop("FURLONIX_RATING", None)
        results = os.path.join(root, "season.csv")
        subprocess.run([sys.executable, SEASON, "--races", str(args.races), "--seed", "26",
                        "--out", results], check=True)
        imported = subprocess.run([args.furlonix, "import", results], check=True, env=env,
                                  capture_output=True, text=True)
        print(imported.stdout.strip())
        os.remove(results)
        runs = [one_run([args.furlonix, "fit", "--store"], env) for _ in range(args.rounds)]
        best = min(elapsed for elapsed, _, _ in runs)
        dirty = max(d for _, d, _ in runs) / 1024
        rss = max(r for _, _, r in runs) / 1024
        print(f"furlonix fit --store > /dev/null   {best:6.2f} s best of {args.rounds}"
              f"   (budget <= 10 s)  {'ok' if best <= 10 else 'OVER'}")
        print(f"  private dirty, peak sampled      {dirty:6.1f} MiB"
              f"   (budget <= 256 MiB)  {'ok' if dirty <= 256 else 'OVER'}")
        print(f"  peak RSS (GNU time)              {rss:6.1f} MiB")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
