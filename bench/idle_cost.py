#!/usr/bin/env python3
"""What an idle program costs: runs PROGRAM (one waiting in Read_Key with a clock as its
idle hook) in an 80 x 25 pseudo-terminal for a while and prints the CPU it used, the bytes
it wrote to the terminal and how often it woke. Printed figures only: nothing here passes
or fails. The goal is well under 1 % of a core and only the changed clock cells each second.

usage: idle_cost.py PROGRAM [--seconds N]
"""

import argparse
import fcntl
import os
import select
import struct
import subprocess
import termios
import time


def cpu_seconds_used(pid):
    """Time on a CPU so far: schedstat's nanoseconds where the kernel has them, else the
    coarse utime + stime clock ticks."""
    try:
        with open(f"/proc/{pid}/schedstat") as schedstat:
            return int(schedstat.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def status_field(pid, name):
    """A number from /proc/PID/status (the first figure on its line), 0 when missing."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(name + ":"):
                return int(line.split()[1])
    return 0


def spawn_in_pty(argv):
    """Starts argv on a new 80 x 25 pseudo-terminal as its controlling terminal, with an
    xterm's TERM and UTF-8 and no colour settings of the caller's own; the process and the
    master end."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
    for name in ("NO_COLOR", "COLORTERM"):
        env.pop(name, None)
    process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, env=env,
                               start_new_session=True,
                               preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    return process, master


def drain(master, seconds, counts):
    """Reads what the program writes for `seconds`, adding byte counts per whole second."""
    end = time.monotonic() + seconds
    start = time.monotonic()
    while (left := end - time.monotonic()) > 0:
        ready, _, _ = select.select([master], [], [], left)
        if ready:
            try:
                data = os.read(master, 65536)
            except OSError:
                return
            if counts is not None:
                second = int(time.monotonic() - start)
                counts[second] = counts.get(second, 0) + len(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--seconds", type=float, default=20.0)
    arguments = parser.parse_args()

    child, master = spawn_in_pty([arguments.program])

    drain(master, 2.0, None)  # start-up and the first full paint are not idling
    cpu_before, wakes_before = cpu_seconds_used(child.pid), status_field(child.pid, "voluntary_ctxt_switches")
    counts = {}
    started = time.monotonic()
    drain(master, arguments.seconds, counts)
    elapsed = time.monotonic() - started
    cpu_seconds = cpu_seconds_used(child.pid) - cpu_before
    wakes = status_field(child.pid, "voluntary_ctxt_switches") - wakes_before

    os.write(master, b"\x1b")
    try:
        child.wait(timeout=5)
    except subprocess.TimeoutExpired:
        child.kill()
    os.close(master)

    total = sum(counts.values())
    per_second = [counts.get(s, 0) for s in range(int(elapsed))]
    print(f"idle for {elapsed:.1f} s in an 80 x 25 pseudo-terminal")
    print(f"  CPU:      {100.0 * cpu_seconds / elapsed:.4f} % of a core ({1000 * cpu_seconds:.1f} ms in all)")
    print(f"  written:  {total / elapsed:.1f} bytes per second "
          f"(fewest {min(per_second, default=0)}, most {max(per_second, default=0)} in one second)")
    print(f"  wake-ups: {wakes / elapsed:.1f} per second")


if __name__ == "__main__":
    main()
