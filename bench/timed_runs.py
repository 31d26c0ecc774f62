"""A command's wall time and peak memory, run a number of rounds. The peak comes from GNU
time, a small process: a child forked from the bench's Python inherits Python's own peak
across its exec, which would hide the command's."""

import os
import subprocess
import tempfile
import time

GNU_TIME = "/usr/bin/time"


def require_gnu_time():
    if not os.access(GNU_TIME, os.X_OK):
        raise SystemExit("the bench needs GNU time (apt-get install time) for peak memory")


def run(argv, env=None):
    """Wall time in seconds and peak RSS in KiB of argv, its output to /dev/null."""
    with open(os.devnull, "wb") as out, tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        done = subprocess.run([GNU_TIME, "-f", "%M", "-o", peak.name] + argv, stdout=out, env=env)
        elapsed = time.perf_counter() - start
        if done.returncode != 0:
            raise SystemExit(f"{' '.join(argv[:2])} failed with {done.returncode}")
        return elapsed, int(peak.read().split()[-1])


def best(rounds, argv, env=None):
    """The shortest time of the rounds, and the median peak memory: the peak moves by some
    100 KiB from run to run with where the libraries land against the kernel's 64 KiB
    fault-around runs."""
    runs = [run(argv, env) for _ in range(rounds)]
    peaks = sorted(peak for _, peak in runs)
    return min(elapsed for elapsed, _ in runs), peaks[len(peaks) // 2]
