#!/usr/bin/env python3
"""Writes the program fuzz target's seed corpus into program_seeds/: journeys typed as a
terminal sends them (whole races, both names screens, the Esc questions), laid out the way
the target reads its input, so the fuzzer starts where the interesting screens are rather
than at the menu.

The target reads its input with FuzzedDataProvider: from the end, one byte per step (0 mod
4: a pause of the next two bytes' milliseconds, mod 1501; else: a read of the terminal),
and from the front the text of each read, ended by a backslash and one other byte. A lone
Esc needs a pause after it, or the next read would make it Alt- or a sequence.

    tests/fuzz/program_seeds.py      (run again after changing a journey)
"""

import os

TAB, ENTER, F10, DOWN = "\t", "\r", "\x1b[21~", "\x1b[B"
ESC = object()  # a lone Esc: a read of its own, then a pause


def fields(*texts, last=F10):
    """Each text typed and Tab after it, the last followed by F10."""
    out = ""
    for i, text in enumerate(texts):
        out += text + (last if i == len(texts) - 1 else TAB)
    return out


def seed(*steps):
    front, back = bytearray(), bytearray()  # back is read from its end
    for step in steps:
        if step is ESC:
            reads = [("read", b"\x1b"), ("pause", 100)]
        else:
            data = step.encode("latin-1")
            reads = [("read", data[i:i + 30]) for i in range(0, len(data), 30)]
        for kind, value in reads:
            if kind == "read":
                front += value.replace(b"\\", b"\\\\") + b"\\x"
                back.insert(0, 1)
            else:
                back[0:0] = bytes([value & 0xFF, value >> 8, 0])
    return bytes(front + back)


def race(header, runners):
    """Race > New race, the header, the names, every runner's form, F10, Analysis, the
    result, and Quit with Y."""
    steps = ["rn", fields(*header), fields(*[name for name, _ in runners])]
    for number, (_, form) in enumerate(runners):
        steps.append(DOWN * number + ENTER + fields(*form))
    steps += [F10, "x", ENTER, "x", ESC, "y"]
    return steps


SEEDS = {
    "whole_race_of_two": race(
        ["Ascot", "y", "3", "2:30", "n", "2"],
        [("Alpha", ["14", "Y", "N", "12000", "10", "3", "1"]),
         ("Beta", ["30", "", "Y", "3000", "6", "5", "2", "15000", "16", "3", "0"])]),
    "whole_race_of_four_handicap": race(
        ["Chester", "n", "5", "3:15", "y", "4"],
        [("Red Rum", ["14", "Y", "N", "12000", "10", "3", "1", "8000", "12", "4", "2",
                      "5000", "8", "2", "3"]),
         ("Arkle", ["50", "", "Y", "3000", "6", "5", "2", "15000", "16", "3", "0",
                    "9000", "9", "3", "1"]),
         ("Shergar", ["7", "y", "y", "2000", "5", "1", "4"]),
         ("Nijinsky", ["", "", "", "1000", "4", "6", "0"])]),
    "both_names_screens": [
        "rn", fields("York", "n", "4", "1:45", "n", "23"),
        fields(*[f"Runner {k}" for k in range(1, 21)]),
        fields("Late One", "Late Two", "Late Three"),
        ENTER + fields("9", "n", "y", "4500", "12", "4", "1"),
        F10, "x", ENTER, "x", ESC, "y"],
    "esc_questions": [
        "rn", "Kelso", ESC, "n", TAB + "y", ESC, "y",
        "rc", fields("Kelso", "y", "2", "4:00", "n", "3"),
        "One", ESC, "y", ESC, "y", ENTER, ESC, "n", fields("5", "y"), ESC, "y",
        F10, "x", ESC, "n", "q" + ENTER, "n", ESC, "y"],
}

if __name__ == "__main__":
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "program_seeds")
    os.makedirs(folder, exist_ok=True)
    for name, steps in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(seed(*steps))
