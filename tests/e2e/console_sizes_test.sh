#!/usr/bin/env bash
# Terminals of any size up to 65535x65535, at the start or changed to while
# a program runs: every program keeps running, answers keys once the size is
# back to 80x25, and its peak memory stays within 10 MB of its peak on a
# terminal of 80x25 (only the centred 80x25 is ever drawn).
set -euo pipefail
BIN=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
python3 - "$BIN" "$HERE" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2])
from pty_program import PtyProgram

bin_dir = sys.argv[1]
SIZES = [(0, 0), (1, 65535), (65535, 1), (65535, 65535), (10000, 10000)]
# program | what it shows when ready | a key | what the key brings
PROGRAMS = [("aviorn", b"Press any key to start", b"x", b"Main menu"),
            ("kaldr2", b"Press any key to start", b"x", b"Use arrow keys to select"),
            ("vestro", b"please tell me", b"abc", b"abc"),
            ("menu", b"DECISION MAKING", b"\x1b[B", b"=>"),
            ("review", b"There is no conversation", b"q", b"DECISION MAKING")]  # hands over to the menu
faults = []

def peak_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0

def shown_at(size, ready):
    """What the program shows at that size: its screen, or the size notice,
    whose text a narrow terminal breaks into rows (b"": anything)."""
    rows, cols = size
    return b"" if rows < 25 or cols < 80 else ready

def run(program, ready, key, answer, start_size, change_to, term):
    """Returns the program's peak memory (kB), or None after a fault."""
    what = "%s on %s %s" % (program, term, "started at %dx%d" % start_size if change_to is None else "changed to %dx%d" % change_to)
    p = PtyProgram(bin_dir, program, rows=start_size[0], cols=start_size[1], term=term)
    try:
        if not p.read_for(20, lambda out: shown_at(start_size, ready) in out and len(out) > 0):
            faults.append(what + ": nothing shown at the start")
            return None
        if change_to is not None and change_to != (0, 0):  # a size of 0x0 is no size: nothing changes
            p.out = b""
            p.resize(*change_to)
            if not p.read_for(20, lambda out: len(out) > 0):  # the screen drawn whole, or the notice
                faults.append(what + ": nothing shown at that size")
                return None
        elif change_to == (0, 0):
            p.resize(0, 0)
        if change_to != (0, 0):
            p.out = b""  # after 0x0 the screen stands as it was: the curses library sends nothing new
        p.resize(25, 80)
        if not p.wait_for(ready):
            faults.append(what + ": no screen once back at 80x25")
            return None
        peak = peak_kb(p.pid)
        p.out = b""
        p.send(key)
        if not p.wait_for(answer):
            faults.append(what + ": no answer to a key once back at 80x25")
            return None
        return peak
    finally:
        p.close()

for (program, ready, key, answer), term in [(p, "xterm-256color") for p in PROGRAMS]:
    base = None
    cases = [((25, 80), None)] + [((25, 80), size) for size in SIZES] + [(size, None) for size in SIZES if size != (0, 0)]
    for start_size, change_to in cases:
        p_peak = run(program, ready, key, answer, start_size, change_to, term)
        if p_peak is None:
            continue
        if base is None:
            base = p_peak
        elif p_peak > base + 10 * 1024:
            faults.append("%s on %s at %s: peak memory %d kB, %d kB at 80x25" % (program, term, change_to or start_size, p_peak, base))
print("\n".join(faults) or "PASS")
sys.exit(1 if faults else 0)
PY
