#!/usr/bin/env bash
# review's start-up against the size of the idea log: the time from its
# start to its first screen on a pseudo-terminal of 80x25, with no log (the
# anchor) and with logs of 1000 and 9999 records (its most), RUNS times
# each in turn; printed are the medians.
#   bench/review_startup.sh [folder of the programs] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BIN=$(realpath "${1:-build/bin}")
RUNS=${2:-30}
exec python3 - "$BIN" "$here" "$RUNS" <<'PY'
import os, statistics, sys, tempfile, time
sys.path.insert(0, sys.argv[2])
from pty_program import Program

bin_dir, runs = sys.argv[1], int(sys.argv[3])
folders = {}
for records in (None, 1000, 9999):
    folder = tempfile.mkdtemp()
    if records is not None:
        with open(os.path.join(folder, "idea"), "wb") as log:
            log.write(b"".join((b"idea number %d" % i).ljust(70) for i in range(records)))
    folders[records] = folder
# The first screen is whole when its last row (the key help, or the notice
# that no log was found) has come.
last_text = {None: b"return to the menu", 1000: b"back to the menu", 9999: b"back to the menu"}
times = {k: [] for k in folders}
for _ in range(runs):
    for records, folder in folders.items():  # in turn, so that the machine's load falls on all alike
        t0 = time.monotonic()
        p = Program(os.path.join(bin_dir, "review"), folder)
        times[records].append((p.wait_for(last_text[records]) - t0) * 1000)
        p.stop()
print("review's start-up to its first screen, median of %d runs" % runs)
anchor = statistics.median(times[None])
for records, t in times.items():
    name = "no log" if records is None else "%d records" % records
    print("  %-12s %6.1f ms   (%.2f times the start without a log)" % (name, statistics.median(t), statistics.median(t) / anchor))
PY
