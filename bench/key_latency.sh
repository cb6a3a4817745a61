#!/usr/bin/env bash
# Key to screen: the time from a key written to the pseudo-terminal to the
# program's answer arriving at its other end, for keys that change the
# screen, until the text that shows the key's effect has come: kaldr2's
# arrows among the suggested words (the pointer), aviorn's page keys while
# the game ticks (the page's first route), the menu's arrows (the pointer)
# and a letter typed in vestro (its echo).
# Each program on a pty of 80x25; ROUNDS keys each; median and worst.
#   bench/key_latency.sh [folder of the programs] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BIN=$(realpath "${1:-build/bin}")
ROUNDS=${2:-30}
exec python3 - "$BIN" "$ROUNDS" "$here" <<'PY'
import os, statistics, sys, time
sys.path.insert(0, sys.argv[3])
from pty_program import Program, to_aviorn_game, to_kaldr2_words

bin_dir, rounds = sys.argv[1], int(sys.argv[2])

def measure(p, keys, answers):
    """Times to the answer of each key, in ms; keys and answers in turn."""
    out = []
    for i in range(rounds):
        key, answer = keys[i % len(keys)], answers[i % len(answers)]
        time.sleep(0.05 + (i % 7) * 0.003)  # keys at no fixed phase of the program's frames
        p.settle(0.02, 0.5) if answer is None else None
        t = time.monotonic()
        p.send(key)
        if answer is None:  # any answer: the first bytes after the key
            while not p.read(5.0):
                pass
            out.append((time.monotonic() - t) * 1000)
        else:
            out.append((p.wait_for(answer) - t) * 1000)
    return out

def report(what, ms):
    ms.sort()
    print("  %-40s median %6.2f ms, worst %6.2f ms (%d keys)" % (what, statistics.median(ms), ms[-1], len(ms)))

print("key to screen over a pty of 80x25")
p = Program(os.path.join(bin_dir, "kaldr2"))
try:
    to_kaldr2_words(p)
    p.settle()
    report("kaldr2 Down and Up among the words", measure(p, [b"\x1bOB", b"\x1bOA"], [b"=>"]))
finally:
    p.stop()

p = Program(os.path.join(bin_dir, "aviorn"))
try:
    to_aviorn_game(p)
    time.sleep(0.5)
    report("aviorn page keys 2 and 1 while ticking", measure(p, [b"2", b"1"], [b"Dbrnk", b"Abrdn"]))
finally:
    p.stop()

p = Program(os.path.join(bin_dir, "menu"))
try:
    p.wait_for(b"DECISION MAKING"); p.settle()
    report("menu Down and Up", measure(p, [b"\x1bOB", b"\x1bOA"], [b"=>"]))
finally:
    p.stop()

p = Program(os.path.join(bin_dir, "vestro"))
try:
    p.wait_for(b"problem"); p.settle()
    report("vestro a letter typed", measure(p, [b"x"], [b"x"]))
finally:
    p.stop()
PY
