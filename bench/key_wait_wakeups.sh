#!/usr/bin/env bash
# How often each program wakes while it waits for a key and nothing happens,
# on every kind of key-waiting screen of the five programs: each program on
# a pseudo-terminal of 80x25, brought to the screen, left alone for SECONDS;
# printed are the times the kernel scheduled it per second and its share of
# a processor.
#   bench/key_wait_wakeups.sh [folder of the programs] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BIN=$(realpath "${1:-build/bin}")
SECS=${2:-3}
exec python3 - "$BIN" "$SECS" "$here" <<'PY'
import os, sys, time
sys.path.insert(0, sys.argv[3])
from pty_program import Program

bin_dir, secs = sys.argv[1], float(sys.argv[2])

from pty_program import (to_aviorn_title, to_aviorn_menu, to_aviorn_game, to_kaldr2_title, to_kaldr2_menu,
                         to_kaldr2_dimension, to_kaldr2_words)

def aviorn_pause(p): to_aviorn_game(p); p.send(b"x"); p.wait_for(b"Pause")
def aviorn_price(p): to_aviorn_game(p); p.send(b"7"); p.wait_for(b"change?")
def aviorn_accounts(p): to_aviorn_game(p); p.send(b"a"); p.wait_for(b"press any key")
def vestro_question(p): p.wait_for(b"problem")
def menu_items(p): p.wait_for(b"DECISION MAKING")
def review_none(p): p.wait_for(b"no conversation")
def review_log(p): p.wait_for(b"The last conversation")

def with_log(folder):
    with open(os.path.join(folder, "idea"), "wb") as f:
        for text in (b"a shop nobody visits", b"more light", b"review"):
            f.write(text.ljust(70))
    return folder

screens = [
    ("aviorn", "title: press any key", to_aviorn_title, None),
    ("aviorn", "main menu", to_aviorn_menu, None),
    ("aviorn", "paused game", aviorn_pause, None),
    ("aviorn", "price dialog: line entry", aviorn_price, None),
    ("aviorn", "accounts: press any key", aviorn_accounts, None),
    ("vestro", "first question: line entry", vestro_question, None),
    ("kaldr2", "title: press any key", to_kaldr2_title, None),
    ("kaldr2", "options menu: arrows", to_kaldr2_menu, None),
    ("kaldr2", "dimension entry: line entry", to_kaldr2_dimension, None),
    ("kaldr2", "suggested words: arrows", to_kaldr2_words, None),
    ("menu", "the menu: arrows and digits", menu_items, None),
    ("review", "no log: any key", review_none, None),
    ("review", "a log: paging keys", review_log, "log"),
]

print("wake-ups while waiting for a key, %.0f s on each screen (pty 80x25)" % secs)
for program, screen, reach, needs in screens:
    import tempfile
    folder = with_log(tempfile.mkdtemp()) if needs == "log" else None
    p = Program(os.path.join(bin_dir, program), folder)
    try:
        reach(p)
        p.settle()
        c0, w0 = p.counters()
        t0 = time.monotonic()
        time.sleep(secs)
        c1, w1 = p.counters()
        elapsed = time.monotonic() - t0
        print("  %-7s %-30s %7.1f wake-ups/s  %6.3f %% of a core" % (
            program, screen, (w1 - w0) / elapsed, (c1 - c0) / elapsed * 100))
    finally:
        p.stop()
PY
