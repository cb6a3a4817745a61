#!/usr/bin/env bash
# The cost of aviorn ticking at speed 1, held against a plain ncursesw program
# that does the same work (shared/bench/plain_counter.c: an 80x25 screen, a
# counter bumped every 3 ms, at most 60 updates a second). Both run side by
# side in one tmux server at 80x25, ROUNDS times SECONDS; printed are the
# processor time (share of one core) and the bytes sent to the terminal per
# second of each, as medians, and their ratios.
#   bench/tick_cost.sh [path/to/aviorn] [SECONDS] [ROUNDS] [path/to/plain_counter.c]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BIN=$(realpath "${1:-build/bin/aviorn}")
SECS=${2:-10}
ROUNDS=${3:-5}
# The plain program lives in the team's shared folder beside the checkout.
SRC=${4:-}
for up in .. ../.. ../../..; do
  [ -n "$SRC" ] || [ ! -f "$here/$up/../shared/bench/plain_counter.c" ] || SRC=$here/$up/../shared/bench/plain_counter.c
done
[ -x "$BIN" ] || { echo "no executable at $BIN" >&2; exit 2; }
[ -n "$SRC" ] && [ -f "$SRC" ] || { echo "no plain program at $SRC" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/plain_counter" "$SRC" $(pkg-config --cflags --libs ncursesw)
exec python3 - "$BIN" "$work/plain_counter" "$SECS" "$ROUNDS" "$work" <<'PY'
import os, statistics, subprocess, sys, time

aviorn, plain, secs, rounds, work = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
T = ["tmux", "-L", "tickcost-%d" % os.getpid(), "-f", "/dev/null"]

def tmux(*args):
    return subprocess.run(T + list(args), check=True, capture_output=True, text=True).stdout

def screen(pane):
    return tmux("capture-pane", "-p", "-t", pane)

def wait_for(pane, text, limit=10):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if text in screen(pane):
            return
        time.sleep(0.02)
    sys.exit("timed out waiting for %r in %s" % (text, pane))

def cpu(pid):
    # Seconds on a processor, to the nanosecond (the first field of schedstat).
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0]) / 1e9

def start(name, command):
    out = os.path.join(work, name + ".out")
    tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", name,
         "exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 " + command)
    tmux("pipe-pane", "-o", "-t", name, "cat > '%s'" % out)
    return out

results = {"aviorn": [], "plain": []}
try:
    tmux("start-server", ";", "set", "-g", "status", "off", ";",
         "set", "-g", "default-terminal", "tmux-256color", ";", "set", "-g", "escape-time", "0")
    for r in range(rounds):
        outs = {"aviorn": start("aviorn", "'%s'" % aviorn), "plain": start("plain", "'%s' tick" % plain)}
        wait_for("aviorn", "Press any key")
        tmux("send-keys", "-t", "aviorn", "Space")
        wait_for("aviorn", "Main menu")
        tmux("send-keys", "-t", "aviorn", "1")
        wait_for("aviorn", "January")
        wait_for("plain", "ANCHOR")
        time.sleep(1)  # past the first day and the first screens
        pids = {n: int(tmux("display", "-p", "-t", n, "#{pane_pid}").strip()) for n in outs}
        c0 = {n: cpu(p) for n, p in pids.items()}
        b0 = {n: os.path.getsize(o) for n, o in outs.items()}
        t0 = time.monotonic()
        time.sleep(secs)
        elapsed = time.monotonic() - t0
        for n in outs:
            results[n].append(((cpu(pids[n]) - c0[n]) / elapsed * 100,
                               (os.path.getsize(outs[n]) - b0[n]) / elapsed))
        tmux("kill-session", "-t", "aviorn")
        tmux("kill-session", "-t", "plain")
finally:
    subprocess.run(T + ["kill-server"], capture_output=True)

def med(name, i):
    return statistics.median(x[i] for x in results[name])

print("ticking at speed 1, %d rounds of %.0f s, both programs side by side in tmux at 80x25 (medians)" % (rounds, secs))
for n in ("aviorn", "plain"):
    print("  %-7s processor %.2f %% of a core, terminal output %6.0f bytes/s   (rounds: %s)" % (
        n, med(n, 0), med(n, 1), ", ".join("%.2f%%/%.0fB" % x for x in results[n])))
print("  aviorn / plain: processor %.2f, bytes %.2f" % (
    med("aviorn", 0) / max(med("plain", 0), 1e-9), med("aviorn", 1) / max(med("plain", 1), 1e-9)))
PY
