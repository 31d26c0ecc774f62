"""Every place the program keeps a file, moved into a folder of the test's own. A test that
starts the program runs it with these, so that nothing of the user's (a form book, saved
races, a last race, rating settings, a form model, or a variable naming one of them)
reaches the test, and the test writes nothing of the user's:

    subprocess.run([PROGRAM, ...], env=environment_in(folder))
    f"{assignments_in(folder)} {shlex.quote(PROGRAM)}"      # a shell's command line

The C++ tests have the same in tests/common/temporary_folder.hpp (Use_File_Places_In).
"""

import os
import shlex

# Every variable the program finds a place by: HOME under which the defaults lie, the XDG
# folders, and the program's own overrides.
PLACE_VARIABLES = ("HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME",
                   "FURLONIX_FORMBOOK", "FURLONIX_RACES", "FURLONIX_RATING", "FURLONIX_MODEL")


def places_in(folder):
    """The place variables, each naming a place under folder; an override names the file the
    XDG folder beside it would give, so a test may look for it by either."""
    return {
        "HOME": os.path.join(folder, "home"),
        "XDG_DATA_HOME": os.path.join(folder, "data"),
        "XDG_STATE_HOME": os.path.join(folder, "state"),
        "XDG_CONFIG_HOME": os.path.join(folder, "config"),
        "FURLONIX_FORMBOOK": os.path.join(folder, "data", "furlonix", "formbook.sqlite"),
        "FURLONIX_RACES": os.path.join(folder, "races"),
        "FURLONIX_RATING": os.path.join(folder, "config", "furlonix", "rating.json"),
        "FURLONIX_MODEL": os.path.join(folder, "config", "furlonix", "model.json"),
    }


def environment_in(folder, **more):
    """This process's environment with the program's places under folder, and the variables
    of `more` over them (a test's own book, say)."""
    environment = dict(os.environ)
    environment.update(places_in(folder))
    environment.update(more)
    return environment


def assignments_in(folder):
    """places_in(folder) as NAME=value words for a shell's command line."""
    return " ".join(f"{name}={shlex.quote(value)}" for name, value in places_in(folder).items())
