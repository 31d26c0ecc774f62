#!/usr/bin/env python3
"""The program's figures in one run: the real (optimised) binary in an 80 x 25
pseudo-terminal, beside a bare C++ process that only sleeps, for scale. Prints a table of

  - CPU used while idle in the menu with the clock running, and bytes written per idle second
  - key-to-frame latency, p50 and p99: Left/Right on the menu bar, and typing into a field
    (Race > New race opens the race details form; a letter and Backspace in turn)
  - 40 refused characters pasted into a full field: from the paste to the frame of a
    Backspace sent right after it (each refusal beeps; the frame shows all are through)
  - time from start to the first full frame
  - private memory (Private_Dirty of /proc/PID/smaps_rollup): the largest of the readings
    taken after each step of a whole race of 40 runners, in a session that reads a rating
    settings file at start-up, loads a race file, analyses it and then types, analyses and
    saves a race of its own; the same for 2 runners; the rise that a 1 MiB paste into a
    field causes; and the bare process's. Private_Clean and RSS for information.

against the budgets. Latency is from writing the key to the last byte of the frame it
caused (the end of the burst, found by 30 ms of quiet, which is not counted). The keys
measured start no designed pause (no growing box, no Analysis wait), and every key is sent
well inside a clock second, so the clock's own repaint never falls into a sample.
Printed figures only: nothing here passes or fails a build.

usage: furlonix_bench.py PROGRAM BARE_SLEEPER [--idle-seconds 30] [--samples 300] [--mappings]
"""

import argparse
import atexit
import json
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
from idle_cost import cpu_seconds_used, spawn_in_pty  # noqa: E402
from private_memory import private_dirty_by_mapping, rollup  # noqa: E402

QUIET = 0.030  # the end of a frame's burst
TAB, ENTER, DOWN, F10 = b"\t", b"\r", b"\x1b[B", b"\x1b[21~"
LEFT, RIGHT, END, ESC = b"\x1b[D", b"\x1b[C", b"\x1b[F", b"\x1b"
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
BUDGETS = {"cpu": 0.1, "bytes": 50.0, "latency_ms": 2.0,
           "private_kib": 768, "runners_kib": 128, "paste_kib": 256}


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

    def type_form(self, texts):
        """A whole form at once, each field emptied first (Alt-D) and then typed: Tab after
        each text, F10 after the last. The keys queue up as a fast typist's would."""
        keys = b"".join(ALT_D + text.encode() + (F10 if i == len(texts) - 1 else TAB)
                        for i, text in enumerate(texts))
        os.write(self.master, keys)

    def wait_until_gone(self, text, seconds=10.0):
        end = time.monotonic() + seconds
        while self.screen.shows(text):
            left = end - time.monotonic()
            if left <= 0:
                raise SystemExit(f"the screen still shows {text!r}")
            self.read_burst(first_wait=left, quiet=QUIET)

    def settle(self, quiet=0.3):
        self.read_burst(first_wait=quiet, quiet=quiet)

    def memory(self):
        return rollup(self.process.pid)

    def paste(self, text):
        """Pastes text (bracketed) while reading what the program writes meanwhile, so
        neither side waits for the other."""
        data = PASTE_START + text + PASTE_END
        os.set_blocking(self.master, False)
        try:
            while data:
                readable, writable, _ = select.select([self.master], [self.master], [], 10.0)
                if readable:
                    self.read_chunk(0)
                if writable:
                    try:
                        data = data[os.write(self.master, data[:4096]):]
                    except BlockingIOError:
                        pass
        finally:
            os.set_blocking(self.master, True)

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


def race_file(runners):
    """A race of that many runners, as a version 1 race file holds it."""
    def past(k, p):
        return {"value": 1000 + 700 * ((k + p) % 20), "runners": 8 + (k + p) % 10,
                "going": 1 + (k + p) % 6, "result": 1 + (k * 3 + p) % 8}
    return {"format": "furlonix-race", "version": 1, "meeting": "Kempton", "flat": True,
            "going": 3, "time": "12:45", "handicap": False,
            "runners": [{"name": runner_name(k), "days_since_run": 5 + k,
                         "course_winner": k % 3 == 0, "distance_winner": k % 2 == 0,
                         "past_races": [past(k, p) for p in range(3)]} for k in range(runners)]}


def runner_name(k):
    return f"Runner {k + 1:02} of the Bench"


def form_texts(k):
    """What is typed into a runner's fifteen form fields."""
    texts = [str(5 + k), "YN"[k % 2], "NY"[k % 3 == 0]]
    for p in range(3):
        texts += [str(1000 + 700 * ((k + p) % 20)), str(8 + (k + p) % 10), str(1 + (k + p) % 6),
                  str(1 + (k * 3 + p) % 8)]
    return texts


DEFAULT_SETTINGS = {
    "format": "furlonix-rating", "version": 1, "value_bands": [10000, 7000, 4000, 2000],
    "score_weights": [[35, 30, 27, 25, 20], [30, 27, 25, 20, 15], [25, 22, 20, 15, 10],
                      [20, 17, 15, 10, 5], [17, 15, 10, 5, 3]],
    "improving_form_bonus": 10, "adjustment": 5, "absence_days_flat": 21,
    "absence_days_jumps": 40, "handicap_front_divisor": 4, "good_or_firmer_up_to": 3,
    "going_form_distance": 1}


def use_places(folder, runners):
    """Races folder, state and settings in a folder of their own, with a rating settings
    file for the start-up to read and a race file for Load to find."""
    os.environ.update(FURLONIX_RACES=os.path.join(folder, "races"),
                      XDG_STATE_HOME=os.path.join(folder, "state"),
                      XDG_CONFIG_HOME=os.path.join(folder, "config"))
    for sub in ("races", "config/furlonix"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    with open(os.path.join(folder, "config", "furlonix", "rating.json"), "w") as f:
        json.dump(DEFAULT_SETTINGS, f, indent=2)
    with open(os.path.join(folder, "races", "kempton.json"), "w") as f:
        json.dump(race_file(runners), f, indent=2)


def whole_race(program_path, runners, folder, mappings):
    """Private memory after each step of a session: start-up (which reads the settings
    file), Race > Load, Analysis and the whole field, then a race of that many runners typed
    (details, names, every form), analysed, shown whole and saved. The readings, by step."""
    use_places(folder, runners)
    program = Pty_Child([program_path])
    readings = []

    def reading(step):
        readings.append((step, program.memory()))

    program.wait_for_text("Furlonix v5")
    program.settle()
    reading("start-up, settings read")
    os.write(program.master, b"rl")
    program.wait_for_text("Load Race Details")
    os.write(program.master, ENTER)
    program.wait_until_gone("Load Race Details")
    program.wait_for_text("Continue with current race")
    reading("a race file loaded")

    def analyse_and_show_whole(opening):
        os.write(program.master, opening)
        program.wait_for_text("Top Two rated horses:-")
        reading("Analysis")
        os.write(program.master, ENTER)
        program.wait_for_text("the whole field")
        os.write(program.master, END)
        program.settle()
        reading("the whole field")
        os.write(program.master, ESC)
        program.wait_until_gone("the whole field")

    analyse_and_show_whole(RIGHT + ENTER)

    os.write(program.master, b"rn")
    program.wait_for_text("Input Race Data")
    program.type_form(["Chester", "y", "3", "2:30", "n", str(runners)])
    program.wait_for_text("Enter the names of the horses.")
    reading("race details")
    for first in range(0, runners, 20):
        names = [runner_name(k) for k in range(first, min(first + 20, runners))]
        program.wait_for_text("Enter the names of the horses.")
        program.type_form(names)
        program.wait_until_gone(names[0])
        reading(f"names {first + 1} to {first + len(names)}")
    program.wait_for_text("Use Cursor Keys and press")
    for k in range(runners):
        os.write(program.master, DOWN * k + ENTER)
        title = f"Enter the form for:- {runner_name(k)}"
        program.wait_for_text(title)
        program.type_form(form_texts(k))
        program.wait_until_gone(title)
        reading(f"form of runner {k + 1}")
    os.write(program.master, F10)
    program.wait_for_text("Analysis from the menu.")
    os.write(program.master, b"x")
    program.wait_until_gone("Analysis from the menu.")
    analyse_and_show_whole(ENTER)

    os.write(program.master, LEFT + ENTER + b"s")
    program.wait_for_text("Save Race Details")
    os.write(program.master, ENTER)
    program.settle()
    os.write(program.master, b"x")
    program.wait_until_gone("Save Race Details")
    if len(os.listdir(os.path.join(folder, "races"))) != 2:
        raise SystemExit("the typed race was not saved beside the loaded one")
    reading("saved")
    if mappings:
        print(f"private dirty KiB by mapping after {runners} runners:")
        for kib, name in private_dirty_by_mapping(program.process.pid):
            print(f"  {kib:6} {name}")
    program.stop()
    return readings


def paste_rise(program_path, folder):
    """Private memory in the race details form before and after 1 MiB is pasted into it."""
    use_places(folder, 2)
    program = Pty_Child([program_path])
    program.wait_for_text("Furlonix v5")
    os.write(program.master, b"rn")
    program.wait_for_text("Input Race Data")
    program.settle()
    before = program.memory()
    program.paste(b"x" * (1 << 20))
    # Under the clock's second: it writes once a second, so a quiet of a second may never come.
    program.settle(quiet=0.6)
    after = program.memory()
    program.stop()
    return before, after


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("bare")
    parser.add_argument("--idle-seconds", type=float, default=30.0)
    parser.add_argument("--samples", type=int, default=300)
    parser.add_argument("--mappings", action="store_true",
                        help="also print the private dirty memory of each mapping")
    arguments = parser.parse_args()

    # Pages of a file just written count as dirty until they reach the disk, and so do the
    # program's own pages just after a build: written back first, they count as clean.
    os.sync()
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

    program.stop()

    forty = whole_race(arguments.program, 40, os.path.join(places, "forty"), arguments.mappings)
    two = whole_race(arguments.program, 2, os.path.join(places, "two"), False)
    paste_before, paste_after = paste_rise(arguments.program, os.path.join(places, "paste"))
    bare_memory = bare.memory()
    if arguments.mappings:
        print("private dirty KiB by mapping, the bare process:")
        for kib, name in private_dirty_by_mapping(bare.process.pid):
            print(f"  {kib:6} {name}")
    bare.stop()

    def row(what, figure, budget, within):
        verdict = "" if within is None else "ok" if within else "OVER BUDGET"
        print(f"  {what:<46} {figure:>16}   {budget:<22} {verdict}")

    def largest(readings, field="Private_Dirty"):
        return max(memory[field] for _, memory in readings)

    print(f"furlonix in an 80 x 25 pseudo-terminal: idle {idle:.1f} s, {arguments.samples} "
          f"samples per latency")
    print(f"  {'figure':<46} {'measured':>16}   {'budget':<22}")
    row("CPU while idle in the menu (clock running)", f"{idle_cpu:.4f} %", f"<= {BUDGETS['cpu']} % of a core",
        idle_cpu <= BUDGETS["cpu"])
    row("  bare sleeping process, for scale", f"{bare_cpu:.4f} %", "", None)
    row("bytes written per idle second", f"{idle_bytes:.1f}", f"<= {BUDGETS['bytes']:g}", idle_bytes <= BUDGETS["bytes"])
    for name, values in (("menu bar Left/Right", menu), ("typing into a field", typing)):
        p50, p99 = percentile(values, 50), percentile(values, 99)
        row(f"key to frame, {name}: p50", f"{p50:.3f} ms", "", None)
        row(f"key to frame, {name}: p99", f"{p99:.3f} ms", f"<= {BUDGETS['latency_ms']:g} ms", p99 <= BUDGETS["latency_ms"])
    row("40 refused chars pasted, to next frame: p50", f"{percentile(pasted, 50):.3f} ms", "", None)
    row("  the same, slowest", f"{max(pasted):.3f} ms", "", None)
    row("start to the first full frame", f"{start_ms:.1f} ms", "", None)

    private_40, private_2 = largest(forty), largest(two)
    paste = paste_after["Private_Dirty"] - paste_before["Private_Dirty"]
    row("private dirty, whole race of 40 runners", f"{private_40} KiB",
        f"<= {BUDGETS['private_kib']} KiB", private_40 <= BUDGETS["private_kib"])
    row("  the same, 2 runners", f"{private_2} KiB", "", None)
    row("  40 runners less 2 runners", f"{private_40 - private_2:+} KiB",
        f"<= {BUDGETS['runners_kib']} KiB", private_40 - private_2 <= BUDGETS["runners_kib"])
    row("  a 1 MiB paste into a field: the rise", f"{paste:+} KiB",
        f"<= {BUDGETS['paste_kib']} KiB", paste <= BUDGETS["paste_kib"])
    row("  bare process, for scale", f"{bare_memory['Private_Dirty']} KiB", "", None)
    step, memory = max(forty, key=lambda reading: reading[1]["Private_Dirty"])
    row("  the largest reading came after", step, "", None)
    row("private clean, 40 runners (information)", f"{largest(forty, 'Private_Clean')} KiB", "", None)
    row("  bare process", f"{bare_memory['Private_Clean']} KiB", "", None)
    row("RSS, 40 runners (information)", f"{largest(forty, 'Rss')} KiB", "", None)
    row("  bare process", f"{bare_memory['Rss']} KiB", "", None)

if __name__ == "__main__":
    main()
