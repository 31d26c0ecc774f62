"""What a process holds, from /proc/PID/smaps_rollup, in KiB: Private_Dirty is the memory
this process alone has written (heap, stack, written data, relocations), the figure the
budgets count; Private_Clean and Rss move with whether another process maps the same
library pages, so they are shown for information only."""

import os

FIELDS = ("Private_Dirty", "Private_Clean", "Rss")


def rollup(pid):
    """{field: KiB} of FIELDS for the process."""
    found = dict.fromkeys(FIELDS, 0)
    with open(f"/proc/{pid}/smaps_rollup") as lines:
        for line in lines:
            name, _, rest = line.partition(":")
            if name in found:
                found[name] = int(rest.split()[0])
    return found


def private_dirty_by_mapping(pid):
    """(KiB, name) of each file or kind of memory with private dirty pages, largest first."""
    totals, name = {}, None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            parts = line.split()
            if "-" in parts[0] and not parts[0].endswith(":"):
                name = os.path.basename(parts[5]) if len(parts) > 5 else "[anonymous]"
            elif parts[0] == "Private_Dirty:" and int(parts[1]):
                totals[name] = totals.get(name, 0) + int(parts[1])
    return sorted(((kib, n) for n, kib in totals.items()), reverse=True)
