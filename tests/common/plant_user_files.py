#!/usr/bin/env python3
"""Plants the files a racing fan of long standing has in HOME: a form book that knows the
horses the tests type, saved races (one under the name a test saves to), a last race kept
for recovery, rating settings with other numbers than the defaults, and a form model.
./run-tests runs the suite on such a HOME when FURLONIX_PLANT_HOME is set, so a test that
reaches past its own places (own_places.py, Use_File_Places_In) into the user's meets all
of them.

    tests/common/plant_user_files.py HOME PROGRAM

PROGRAM is the furlonix that imports the book (the book's tables are its own to make).
"""

import json
import os
import subprocess
import sys
import tempfile

from own_places import PLACE_VARIABLES

# The horses and meetings of the tests' races, with results a few weeks before any date a
# test types, so a book that leaks in fills their forms.
RESULTS = """\
date,course,time,type,handicap,going,distance,value,number,horse,finish,sp
2005-08-01,Chester,14:30,flat,N,good,1m,12000,1,Red Rum,1,3.0
2005-08-01,Chester,14:30,flat,N,good,1m,12000,2,Arkle,2,4.0
2005-08-01,Chester,14:30,flat,N,good,1m,12000,3,Shergar,3,5/1
2005-08-01,Chester,14:30,flat,N,good,1m,12000,4,Nijinsky,4,8.0
2005-08-10,Haydock,16:15,flat,N,soft,1m,8000,1,Sea Bird,2,2.5
2005-08-10,Haydock,16:15,flat,N,soft,1m,8000,2,Mill Reef,1,3.0
2005-08-10,Haydock,16:15,flat,N,soft,1m,8000,3,Desert Orchid,3,6.0
2005-08-10,Haydock,16:15,flat,N,soft,1m,8000,4,Red Rum,4,9.0
"""


def past(value, runners, going, result):
    return {"value": value, "runners": runners, "going": going, "result": result}


def race(meeting, time, names):
    return {"format": "furlonix-race", "version": 1, "meeting": meeting, "flat": True,
            "going": 3, "time": time, "handicap": False,
            "runners": [{"name": name, "days_since_run": 9, "course_winner": True,
                         "distance_winner": None,
                         "past_races": [past(20000, 7, 3, 1), past(0, 0, 0, 0), past(0, 0, 0, 0)]}
                        for name in names]}


# Every number but the bands' order differs from the defaults, so a test that rates with
# these gets other ratings.
SETTINGS = {"format": "furlonix-rating", "version": 1,
            "value_bands": [50000, 40000, 30000, 20000],
            "score_weights": [[9, 8, 7, 6, 5], [8, 7, 6, 5, 4], [7, 6, 5, 4, 3], [6, 5, 4, 3, 2],
                              [5, 4, 3, 2, 1]],
            "improving_form_bonus": 40, "adjustment": 17, "absence_days_flat": 3,
            "absence_days_jumps": 5, "handicap_front_divisor": 2, "good_or_firmer_up_to": 6,
            "going_form_distance": 4}

# A model file as a fit stores one, but with made-up weights (nothing here can fit a model):
# every feature of the set weighs something, so a test that leaks into it gets chances far
# from equal ones.
FEATURES = [f"{name}_{j}" for j in (1, 2, 3)
            for name in ("ran", "beaten", "beaten_sq", "won", "placed", "class", "going",
                         "field")] + [
    "beaten_mean", "beaten_best", "days_log", "days_14", "days_60", "days_180",
    "course_winner", "distance_winner", "card_position", "card_position_sq",
    "card_position_handicap", "front_handicap"]
MODEL = {"format": "furlonix-model", "version": 1, "features": "form-1",
         "weights": {name: round(0.5 - 0.03 * k, 2) for k, name in enumerate(FEATURES)},
         "lambda": 0.01,
         "trained": {"from": "2005-08-01", "to": "2005-08-10", "races": 2}}


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as file:
        json.dump(value, file, indent=2)
        file.write("\n")


def plant(home, program):
    data = os.path.join(home, ".local", "share", "furlonix")
    config = os.path.join(home, ".config", "furlonix")
    # HOME's defaults alone, as for a user who sets none of the other variables.
    environment = {k: v for k, v in os.environ.items() if k not in PLACE_VARIABLES}
    environment["HOME"] = home
    with tempfile.NamedTemporaryFile("w", suffix=".csv", encoding="utf-8") as results:
        results.write(RESULTS)
        results.flush()
        imported = subprocess.run([program, "import", results.name], env=environment,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if imported.returncode != 0 or not os.path.isfile(os.path.join(data, "formbook.sqlite")):
        raise SystemExit(f"plant_user_files: the import failed: {imported.stderr}")
    write_json(os.path.join(data, "races", "Chester-2-30.json"),
               race("Chester", "2:30", ["Sea Bird", "Mill Reef", "Brigadier Gerard"]))
    write_json(os.path.join(data, "races", "Ascot-3-05.json"),
               race("Ascot", "3:05", ["Frankel", "Dancing Brave"]))
    write_json(os.path.join(home, ".local", "state", "furlonix", "last-race.json"),
               race("Epsom", "4:00", ["Troy", "Lammtarra", "Galileo"]))
    write_json(os.path.join(config, "rating.json"), SETTINGS)
    write_json(os.path.join(config, "model.json"), MODEL)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit("usage: plant_user_files.py HOME PROGRAM")
    plant(os.path.abspath(sys.argv[1]), sys.argv[2])
