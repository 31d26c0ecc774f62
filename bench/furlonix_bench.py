#!/usr/bin/env python3
"""The program's figures in one run: the real (optimised) binary in an 80 x 25
pseudo-terminal, beside a bare C++ process that only sleeps, for scale. Prints a table of

  - CPU used while idle in the menu with the clock running, and bytes written per idle second
  - key-to-frame latency, p50 and p99: Left/Right on the menu bar, and typing into a field
    (Race > New race opens the race details form; a letter and Backspace in turn)
  - 40 refused characters pasted into a full field: from the paste to the frame of a
    Backspace sent right after it (each refusal beeps; the frame shows all are through)
  - time from start to the first full frame
  - peak resident memory (VmHWM) of the program, after it has also taken a four-runner
    race through every screen to the result window, and of the bare process; then of a
    second session that opens that race's file from the command line and analyses it

against the budgets. Latency is from writing the key to the last byte of the frame it
caused (the end of the burst, found by 30 ms of quiet, which is not counted). The keys
measured start no designed pause (no growing box, no Analysis wait), and every key is sent
well inside a clock second, so the clock's own repaint never falls into a sample.
Printed figures only: nothing here passes or fails a build.

usage: furlonix_bench.py PROGRAM BARE_SLEEPER [--idle-seconds 30] [--samples 300] [--mappings]
"""

import argparse
import atexit
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "terminal"))
from idle_cost import cpu_seconds_used, spawn_in_pty, status_field  # noqa: E402
from sample_race import FORMS, HEADER  # noqa: E402  (the race the whole-race test types)

QUIET = 0.030  # the end of a frame's burst
TAB, ENTER, DOWN, F10 = b"\t", b"\r", b"\x1b[B", b"\x1b[21~"
BACKSPACE, ALT_D = b"\x7f", b"\x1bd"
PASTE_START, PASTE_END = b"\x1b[200~", b"\x1b[201~"
PASTE_SAMPLES = 20


class Screen_Model:
    """The 80 x 25 cells the terminal shows, from the few controls the program's renderer
    sends (absolute and forward moves, clears, pens, modes): enough to wait for a text."""

    def __init__(self):
        self.rows = [[" "] * 80 for _ in range(25)]
        self.row, self.column = 0, 0
        self.pending = b""

    def feed(self, data):
        data, i = self.pending + data, 0
        while i < len(data):
            byte = data[i]
            if byte == 0x1B:
                if i + 1 >= len(data):
                    break
                if data[i + 1] != ord("["):
                    i += 2  # ESC = and ESC >: keypad modes
                    continue
                end = i + 2
                while end < len(data) and not 0x40 <= data[end] <= 0x7E:
                    end += 1
                if end >= len(data):
                    break
                self.control(data[i + 2:end].decode("ascii", "replace"), chr(data[end]))
                i = end + 1
            elif byte < 0x20:
                i += 1
            else:
                length = 1 if byte < 0x80 else 2 if byte < 0xE0 else 3 if byte < 0xF0 else 4
                if i + length > len(data):
                    break
                if self.row < 25 and self.column < 80:
                    self.rows[self.row][self.column] = data[i:i + length].decode("utf-8", "replace")
                self.column += 1
                i += length
        self.pending = data[i:]

    def control(self, parameters, final):
        numbers = [int(n) if n.isdigit() else 0 for n in parameters.split(";")]
        if final == "H":
            self.row = max(numbers[0], 1) - 1
            self.column = max(numbers[1] if len(numbers) > 1 else 1, 1) - 1
        elif final == "C":
            self.column += max(numbers[0], 1)
        elif final == "J" and parameters == "2":
            self.rows = [[" "] * 80 for _ in range(25)]

    def shows(self, text):
        return any(text in "".join(row) for row in self.rows)
BUDGETS = {"cpu": 0.1, "bytes": 50.0, "latency_ms": 2.0, "rss_ratio": 1.15}


class Pty_Child:
    """One program on its own 80 x 25 pseudo-terminal, as its controlling terminal."""

    def __init__(self, argv):
        self.started = time.perf_counter()
        self.process, self.master = spawn_in_pty(argv)
        self.written = 0
        self.screen = Screen_Model()

    def read_chunk(self, timeout):
        """What the program wrote within `timeout` seconds, counted and shown on the screen
        model: b"" when it wrote nothing, None when the terminal is gone."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return b""
        try:
            chunk = os.read(self.master, 65536)
        except OSError:
            return None
        self.written += len(chunk)
        self.screen.feed(chunk)
        return chunk

    def read_burst(self, first_wait, quiet=QUIET):
        """Reads until `quiet` seconds pass without output (or `first_wait` with none at all);
        the time the last byte came, or None, and the bytes."""
        last, data = None, b""
        while chunk := self.read_chunk(quiet if last else first_wait):
            last = time.perf_counter()
            data += chunk
        return last, data

    def drain(self, seconds):
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            if self.read_chunk(left) is None:
                return

    def wait_for_text(self, text, seconds=10.0):
        end = time.monotonic() + seconds
        while not self.screen.shows(text):
            left = end - time.monotonic()
            if left <= 0:
                raise SystemExit(f"the screen never showed {text!r}")
            self.read_burst(first_wait=left, quiet=QUIET)

    def type_fields(self, texts):
        """Each text and Tab after it into a form, the last one followed by F10 instead."""
        for i, text in enumerate(texts):
            os.write(self.master, text.encode() + (F10 if i == len(texts) - 1 else TAB))
            self.read_burst(first_wait=1.0)

    def peak_rss_kib(self):
        return status_field(self.process.pid, "VmHWM")

    def private_kib(self):
        """The pages only this process has written: its heap, stack and data."""
        with open(f"/proc/{self.process.pid}/smaps_rollup") as rollup:
            return sum(int(line.split()[1]) for line in rollup if line.startswith("Private_Dirty:"))

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
        os.close(self.master)


def inside_a_second():
    """Waits until the wall clock is well inside a second, away from the clock's repaint."""
    while not 0.05 <= time.time() % 1.0 <= 0.80:
        time.sleep(0.01)


def key_latencies(program, keys, samples, shows=None):
    """Milliseconds from each key to the end of the frame it caused, keys taken in turn;
    shows[i], where given, is a text the frame of keys[i] must contain."""
    found = []
    for i in range(samples):
        inside_a_second()
        key = keys[i % len(keys)]
        sent = time.perf_counter()
        os.write(program.master, key)
        last, data = program.read_burst(first_wait=1.0)
        if last is None:
            raise SystemExit(f"no frame came after the key {key!r}")
        if shows and shows[i % len(keys)] not in data:
            raise SystemExit(f"the frame after {key!r} lacks {shows[i % len(keys)]!r}: {data!r}")
        found.append(1000.0 * (last - sent))
    return found


def refused_paste_latencies(program):
    """In the race details form's meeting field (20 places): emptied and filled, then each
    sample pastes 40 characters it refuses and a Backspace; milliseconds to the frame that
    shows the Backspace. The field is emptied again with Alt-D for the race typed next."""
    full, one_short = "x" * 20, "x" * 19 + "\u00b7"
    os.write(program.master, ALT_D + full.encode())
    program.wait_for_text(full)
    found = []
    for _ in range(PASTE_SAMPLES):
        inside_a_second()
        sent = time.perf_counter()
        os.write(program.master, PASTE_START + b"y" * 40 + PASTE_END + BACKSPACE)
        end = time.monotonic() + 30.0
        while not program.screen.shows(one_short):
            if program.read_chunk(max(0.0, end - time.monotonic())) in (b"", None):
                raise SystemExit("no frame came after the paste and Backspace")
        found.append(1000.0 * (time.perf_counter() - sent))
        os.write(program.master, b"x")
        program.wait_for_text(full)
    os.write(program.master, ALT_D)
    program.read_burst(first_wait=1.0)
    return found


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


def resident_by_mapping(pid):
    """(KiB, name) of each file or kind of memory the process has resident, largest first."""
    totals, name = {}, None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            parts = line.split()
            if "-" in parts[0] and not parts[0].endswith(":"):
                name = os.path.basename(parts[5]) if len(parts) > 5 else "[anonymous]"
            elif parts[0] == "Rss:" and int(parts[1]):
                totals[name] = totals.get(name, 0) + int(parts[1])
    return sorted(((kib, n) for n, kib in totals.items()), reverse=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("bare")
    parser.add_argument("--idle-seconds", type=float, default=30.0)
    parser.add_argument("--samples", type=int, default=300)
    parser.add_argument("--mappings", action="store_true",
                        help="also print each process's resident memory by mapping")
    arguments = parser.parse_args()

    # The race the bench types is kept for recovery: in a folder of the bench's own.
    places = tempfile.mkdtemp(prefix="furlonix-bench-")
    atexit.register(shutil.rmtree, places, True)
    os.environ.update(FURLONIX_RACES=os.path.join(places, "races"),
                      XDG_STATE_HOME=os.path.join(places, "state"),
                      XDG_CONFIG_HOME=os.path.join(places, "config"))

    bare = Pty_Child([arguments.bare])
    program = Pty_Child([arguments.program])
    # The terminal's modes may come in a burst of their own before the first frame.
    first_frame, data = None, b""
    while b"Furlonix v5" not in data:
        first_frame, burst = program.read_burst(first_wait=10.0)
        if first_frame is None:
            raise SystemExit("the program drew no menu")
        data += burst
    start_ms = 1000.0 * (first_frame - program.started)

    # Idle in the menu, the clock running.
    program.drain(2.0)
    bare.drain(0.0)
    cpu_before, bare_before = cpu_seconds_used(program.process.pid), cpu_seconds_used(bare.process.pid)
    written_before = program.written
    idle_started = time.monotonic()
    program.drain(arguments.idle_seconds)
    idle = time.monotonic() - idle_started
    idle_cpu = 100.0 * (cpu_seconds_used(program.process.pid) - cpu_before) / idle
    bare_cpu = 100.0 * (cpu_seconds_used(bare.process.pid) - bare_before) / idle
    idle_bytes = (program.written - written_before) / idle

    # Left and Right along the bar, the drop-downs closed.
    menu = key_latencies(program, [b"\x1b[C", b"\x1b[D"], arguments.samples)
    # Race > New race: the race details form, its meeting field current.
    os.write(program.master, b"\r")
    program.read_burst(first_wait=2.0, quiet=0.3)
    os.write(program.master, b"\r")
    _, form = program.read_burst(first_wait=2.0, quiet=0.5)
    if b"Input Race Data" not in form:
        raise SystemExit("Race > New race did not open the race details form")
    typing = key_latencies(program, [b"a", b"\x7f"], arguments.samples, shows=[b"a", b""])
    pasted = refused_paste_latencies(program)

    # On through the rest of a race and Analysis, so the peak memory covers every
    # screen: names, the pick list, the form window, the waits and the result window.
    program.type_fields(HEADER)
    program.wait_for_text("Enter the names of the horses.")
    program.type_fields([name for name, _ in FORMS])
    program.wait_for_text("Use Cursor Keys and press")
    for runner, (name, texts) in enumerate(FORMS):
        os.write(program.master, DOWN * runner + ENTER)
        program.wait_for_text(f"Enter the form for:- {name}")
        program.type_fields(texts)
        program.wait_for_text(f"{name} -Done")
    os.write(program.master, F10)
    program.wait_for_text("Analysis from the menu.")
    os.write(program.master, b"x")
    program.read_burst(first_wait=2.0, quiet=0.3)
    os.write(program.master, ENTER)
    program.wait_for_text("Top Two rated horses:-")
    program.wait_for_text("Red Rum 77")

    rss, bare_rss = program.peak_rss_kib(), bare.peak_rss_kib()
    if arguments.mappings:
        for process in (program, bare):
            print(f"resident KiB by mapping, pid {process.process.pid}:")
            for kib, name in resident_by_mapping(process.process.pid):
                print(f"  {kib:6} {name}")
    private, bare_private = program.private_kib(), bare.private_kib()
    program.stop()

    # A session that reads a file: the race just typed, kept for recovery, opened from the
    # command line and analysed. Reading it loads the file readers (and simdjson).
    opened = Pty_Child([arguments.program,
                        os.path.join(places, "state", "furlonix", "last-race.json")])
    opened.wait_for_text("Continue with current race")
    os.write(opened.master, b"\x1b[C" + ENTER)  # Right to Analysis, Enter
    opened.wait_for_text("Red Rum 77")
    file_rss = opened.peak_rss_kib()
    if arguments.mappings:
        print(f"resident KiB by mapping, pid {opened.process.pid} (a race file opened):")
        for kib, name in resident_by_mapping(opened.process.pid):
            print(f"  {kib:6} {name}")
    opened.stop()
    bare.stop()

    def row(what, figure, budget, within):
        verdict = "" if within is None else "ok" if within else "OVER BUDGET"
        print(f"  {what:<44} {figure:>16}   {budget:<22} {verdict}")

    print(f"furlonix in an 80 x 25 pseudo-terminal: idle {idle:.1f} s, {arguments.samples} "
          f"samples per latency")
    print(f"  {'figure':<44} {'measured':>16}   {'budget':<22}")
    row("CPU while idle in the menu (clock running)", f"{idle_cpu:.4f} %", f"<= {BUDGETS['cpu']} % of a core",
        idle_cpu <= BUDGETS["cpu"])
    row("  bare sleeping process, for scale", f"{bare_cpu:.4f} %", "", True)
    row("bytes written per idle second", f"{idle_bytes:.1f}", f"<= {BUDGETS['bytes']:g}", idle_bytes <= BUDGETS["bytes"])
    for name, values in (("menu bar Left/Right", menu), ("typing into a field", typing)):
        p50, p99 = percentile(values, 50), percentile(values, 99)
        row(f"key to frame, {name}: p50", f"{p50:.3f} ms", "", True)
        row(f"key to frame, {name}: p99", f"{p99:.3f} ms", f"<= {BUDGETS['latency_ms']:g} ms", p99 <= BUDGETS["latency_ms"])
    row("40 refused chars pasted, to next frame: p50", f"{percentile(pasted, 50):.3f} ms", "", True)
    row("  the same, slowest", f"{max(pasted):.3f} ms", "", True)
    row("start to the first full frame", f"{start_ms:.1f} ms", "", True)
    row("peak RSS of the program (a whole race)", f"{rss} KiB", "", True)
    row("peak RSS of the bare process", f"{bare_rss} KiB", "", True)
    ratio = rss / bare_rss if bare_rss else float("inf")
    row("  program / bare", f"{ratio:.3f} x", f"<= {BUDGETS['rss_ratio']} x", ratio <= BUDGETS["rss_ratio"])
    # Not the budget's figure: reading a file loads the readers and libsimdjson, whose
    # whole code is resident once used (see the README).
    row("peak RSS, a race file opened and analysed", f"{file_rss} KiB", "", True)
    file_ratio = file_rss / bare_rss if bare_rss else float("inf")
    row("  program / bare", f"{file_ratio:.3f} x", "for scale: simdjson in", None)
    # Most of either figure is shared code (libc, libstdc++, the program's text), which the
    # kernel maps in whole 64 KiB runs around each page touched; what each process owns:
    row("private dirty memory of the program", f"{private} KiB", "", True)
    row("private dirty memory of the bare process", f"{bare_private} KiB", "", True)


if __name__ == "__main__":
    main()
