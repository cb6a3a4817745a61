#!/usr/bin/env bash
# review's memory against the size of the idea log: review on a
# pseudo-terminal of 80x25 showing logs of 0, 100, 1000 and 9999 records
# (its most); printed is its peak resident memory with each.
#   bench/review_memory.sh [folder of the programs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BIN=$(realpath "${1:-build/bin}")
exec python3 - "$BIN" "$here" <<'PY'
import os, sys, tempfile
sys.path.insert(0, sys.argv[2])
from pty_program import Program

bin_dir = sys.argv[1]
print("records  log bytes  peak memory")
for records in (0, 100, 1000, 9999):
    folder = tempfile.mkdtemp()
    with open(os.path.join(folder, "idea"), "wb") as log:
        log.write(b"".join((b"idea number %d" % i).ljust(70) for i in range(records)))
    p = Program(os.path.join(bin_dir, "review"), folder)
    p.wait_for(b"The last conversation")
    with open("/proc/%d/status" % p.pid) as status:
        peak = next(line.split()[1] for line in status if line.startswith("VmHWM"))
    print("%7d  %9d  %8s kB" % (records, records * 70, peak))
    os.kill(p.pid, 9)
    os.waitpid(p.pid, 0)
PY
