#!/usr/bin/env python3
"""Makes a season of racing as results CSV (and a racecard that follows it), for the tests
and the benchmarks of the form book and of back-testing.

Each horse has a hidden ability; in a race each runner's chance of winning is
exp(ability) over the field's sum, and the finishing order is drawn from those chances
(the winner first, then second among the rest, and so on). The chance is written in an
extra column, `chance`, which import ignores, so a test knows what the results were drawn
from. Starting prices are the chances with a bookmaker's margin, written as decimal odds,
fractions or evens, some with a favourite mark, some missing. The same seed gives the same
file.

  tools/make_season.py --races 10000 --out season.csv
  tools/make_season.py --races 2000 --out season.csv --card card.csv --card-runners 40
"""

import argparse
import csv
import datetime
import math
import random
import sys

COURSES = ["Kempton", "Ascot", "Sandown Park", "York", "Newbury", "Doncaster", "Haydock",
           "Chepstow", "Ludlow", "Wincanton", "Aintree", "Cheltenham", "Epsom", "Goodwood",
           "Lingfield", "Musselburgh", "Ayr", "Perth", "Bath", "Redcar", "Ripon", "Thirsk",
           "Uttoxeter", "Warwick", "Wetherby", "Fontwell", "Plumpton", "Exeter", "Taunton",
           "Newmarket"]
FLAT_DISTANCES = ["5f", "6f", "7f", "1m", "1m 2f", "1m4f", "1m6f", "2m", "1400m", ""]
JUMPS_DISTANCES = ["2m", "2m 4f", "2m4f", "3m", "3m 2f", "2m 110y", ""]
GOING_TEXTS = {1: ["firm", "1"], 2: ["good to firm", "Good-to-Firm", "2"], 3: ["good", "Good", "3"],
               4: ["good to soft", "4"], 5: ["soft", "Soft", "5"], 6: ["heavy", "6"]}
NOT_FINISHED = ["F", "PU", "UR", "BD", "RO", "SU", "RR", "REF", "DSQ", "DNF", "0"]
SYLLABLES = ["ar", "kle", "red", "rum", "sea", "bird", "mill", "house", "desert", "orchid",
             "best", "mate", "king", "star", "gold", "dancer", "night", "nurse", "bold", "ruler",
             "silver", "moon", "storm", "cat", "dawn", "run", "lad", "lass", "blue", "wind",
             "high", "land", "fire", "fly", "stone", "river", "oak", "ash", "iron", "duke"]
# Names with letters the code page lacks or has only with marks, as an imported file may
# spell them; the book matches them to the plain names typed on the screen.
MARKED = ["Łódź Star", "Érin Go Bràgh", "Øresund", "Straße Kid", "Æther Bay", "Señor Pedro",
          "Þór's Hammer", "Ça Va Bien", "Mañana", "Zürich Gold"]


def horse_names(count, rng):
    names, seen = [], set()
    for marked in MARKED[:count]:
        names.append(marked)
        seen.add(marked.lower())
    while len(names) < count:
        words = [rng.choice(SYLLABLES) + rng.choice(SYLLABLES) for _ in range(rng.choice([1, 2, 2, 3]))]
        name = " ".join(w.capitalize() for w in words)[:30].strip()
        if name.lower() not in seen:
            seen.add(name.lower())
            names.append(name)
    return names


def price_text(odds, rng):
    """A bookmaker's way of writing decimal odds."""
    style = rng.random()
    if style < 0.05:
        return ""
    if style < 0.45:
        return f"{odds:.2f}"
    if abs(odds - 2.0) < 0.05 and style < 0.6:
        return rng.choice(["evens", "evs", "Evens"])
    # A fraction near the odds: n/d with d in 1, 2, 4, 5, 8.
    best = min(((abs(1 + n / d - odds), n, d) for d in (1, 2, 4, 5, 8) for n in range(1, 200)),
               key=lambda t: t[0])
    return f"{best[1]}/{best[2]}"


class Season:
    def __init__(self, races, seed, horses=None, start="2026-01-01"):
        self.rng = random.Random(seed)
        self.race_count = races
        horse_count = horses or max(40, races * 12 // 15)
        self.names = horse_names(horse_count, self.rng)
        self.ability = [self.rng.gauss(0, 0.8) for _ in self.names]
        self.rest_until = [0] * horse_count
        self.start = datetime.date.fromisoformat(start)

    def pick_field(self, day_index, size):
        chosen = set()
        tries = 0
        while len(chosen) < size and tries < size * 50:
            tries += 1
            h = self.rng.randrange(len(self.names))
            if h not in chosen and self.rest_until[h] <= day_index:
                chosen.add(h)
        for h in chosen:
            self.rest_until[h] = day_index + self.rng.randint(5, 30)
        return sorted(chosen)

    def race_header(self, course):
        flat = self.rng.random() < 0.6
        return {
            "course": course,
            "type": self.rng.choice(["flat", "Flat", "F"] if flat else ["jumps", "J"]),
            "flat": flat,
            "handicap": self.rng.choice(["Y", "N", "yes", "no", ""]),
            "going": self.rng.randint(1, 6),
            "distance": self.rng.choice(FLAT_DISTANCES if flat else JUMPS_DISTANCES),
            "value": self.rng.choice([0, 1500, 2500, 3500, 5000, 8000, 12000, 25000, 100000]),
        }

    def results_rows(self):
        """The season's rows, a race's rows together but in shuffled number order."""
        per_day = max(1, math.ceil(self.race_count / 330))
        made = 0
        day_index = 0
        while made < self.race_count:
            date = (self.start + datetime.timedelta(days=day_index)).isoformat()
            courses = self.rng.sample(COURSES, min(len(COURSES), max(1, per_day // 7 + 1)))
            today = min(per_day, self.race_count - made)
            for i in range(today):
                course = courses[i % len(courses)]
                slot = i // len(courses)
                time = f"{13 + slot // 2}:{'00' if slot % 2 == 0 else '30'}"
                header = self.race_header(course)
                size = max(2, min(40, int(self.rng.gauss(12, 4))))
                field = self.pick_field(day_index, size)
                if len(field) < 2:
                    continue
                yield from self.race_rows(date, time, header, field)
                made += 1
            day_index += 1
        self.last_day = day_index

    def race_rows(self, date, time, header, field):
        weights = [math.exp(self.ability[h]) for h in field]
        total = sum(weights)
        chances = [w / total for w in weights]
        # Plackett-Luce: the order drawn from the chances.
        left = list(range(len(field)))
        order = []
        while left:
            pick = self.rng.choices(left, weights=[chances[i] for i in left])[0]
            order.append(pick)
            left.remove(pick)
        place = {runner: position + 1 for position, runner in enumerate(order)}
        numbers = self.rng.sample(range(1, 100), len(field)) if self.rng.random() < 0.1 else \
            list(range(1, len(field) + 1))
        favourite = max(range(len(field)), key=lambda i: chances[i])
        rows = []
        for i, h in enumerate(field):
            finish = str(place[i])
            if not header["flat"] and place[i] > 3 and self.rng.random() < 0.08:
                finish = self.rng.choice(NOT_FINISHED)
            odds = max(1.01, 1 / (chances[i] * 1.18))
            sp = price_text(odds, self.rng)
            if sp and i == favourite and self.rng.random() < 0.5:
                sp += "F"
            rows.append({"date": date, "course": header["course"], "time": time, "type": header["type"],
                         "handicap": header["handicap"], "going": self.rng.choice(GOING_TEXTS[header["going"]]),
                         "distance": header["distance"], "value": header["value"], "number": numbers[i],
                         "horse": self.names[h], "finish": finish, "sp": sp, "chance": f"{chances[i]:.6f}"})
        # The odd non-runner, which import drops.
        if self.rng.random() < 0.05:
            spare = self.rng.randrange(len(self.names))
            if spare not in field:
                free = sorted(set(range(1, 100)) - set(numbers))
                rows.append(dict(rows[0], number=free[0], horse=self.names[spare], finish="NR", sp="", chance=""))
        self.rng.shuffle(rows)
        return rows

    def card_rows(self, runners, date=None):
        """A racecard for the day after the season (or date): one race of runners horses."""
        date = date or (self.start + datetime.timedelta(days=self.last_day + 1)).isoformat()
        header = self.race_header(self.rng.choice(COURSES))
        field = self.rng.sample(range(len(self.names)), min(runners, len(self.names)))
        return [{"date": date, "course": header["course"], "time": "15:10", "type": header["type"],
                 "handicap": header["handicap"], "going": header["going"], "distance": header["distance"],
                 "value": header["value"], "number": n + 1, "horse": self.names[h]}
                for n, h in enumerate(field)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--races", type=int, default=10000)
    parser.add_argument("--horses", type=int, default=0, help="the pool of horses (default: races x 12 / 15)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--start", default="2026-01-01", help="the season's first day")
    parser.add_argument("--out", default="-", help="the results file (- for standard output)")
    parser.add_argument("--card", help="also write a racecard for the day after the season")
    parser.add_argument("--card-runners", type=int, default=40)
    parser.add_argument("--card-date", help="the racecard's day (default: the day after the season)")
    args = parser.parse_args()

    season = Season(args.races, args.seed, args.horses or None, args.start)
    columns = ["date", "course", "time", "type", "handicap", "going", "distance", "value", "number",
               "horse", "finish", "sp", "chance"]
    out = sys.stdout if args.out == "-" else open(args.out, "w", newline="", encoding="utf-8")
    writer = csv.DictWriter(out, fieldnames=columns, lineterminator="\r\n")
    writer.writeheader()
    for row in season.results_rows():
        writer.writerow(row)
    if out is not sys.stdout:
        out.close()
    if args.card:
        with open(args.card, "w", newline="", encoding="utf-8") as card:
            writer = csv.DictWriter(card, fieldnames=columns[:10], lineterminator="\n")
            writer.writeheader()
            writer.writerows(season.card_rows(args.card_runners, args.card_date))


if __name__ == "__main__":
    main()
