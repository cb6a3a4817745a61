#!/usr/bin/env bash
# Ctrl-Z and fg, again and again, while the menu runs aviorn: as a
# job-control shell sees it, the job is stopped when the menu (its process)
# is, and the shell takes the terminal back at once; fg gives it to the
# menu's group and continues it. Every round the game runs
# again (it draws its screen), never left stopped while the menu waits.
# In the sanitizer build too, when it is there: slower handlers, a wider race.
set -euo pipefail
BIN=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
ROUNDS=${SUSPEND_ROUNDS:-600}
python3 - "$HERE" "$ROUNDS" "$BIN" "$HERE/../../build-sanitize/bin" <<'PY'
import os, random, signal, sys, time
sys.path.insert(0, sys.argv[1])
from pty_program import PtyProgram

rounds = int(sys.argv[2])

def state(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]

def children(pid):
    with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
        return [int(c) for c in f.read().split()]

def campaign(bin_dir):
    p = PtyProgram(bin_dir, "menu", job_control=True)
    try:
        if not p.wait_for(b"DECISION MAKING"):
            return "the menu never ready"
        p.send(b"1")
        if not p.wait_for(b"Press any key to start"):
            return "aviorn never ready"
        p.send(b"x")
        if not p.wait_for(b"Main menu"):
            return "aviorn's main menu never shown"
        p.send(b"1")  # the year runs
        if not p.wait_for(b"Route   Price"):
            return "aviorn's year never started"
        game = children(p.pid)[0]
        for n in range(rounds):
            p.send(b"\x1a")  # Ctrl-Z: the terminal stops the menu's group
            end = time.monotonic() + 10
            pid = 0
            while pid == 0 and time.monotonic() < end:
                pid, status = os.waitpid(p.pid, os.WUNTRACED | os.WNOHANG)
                time.sleep(0.001)
            if pid == 0:
                return "round %d: Ctrl-Z did not stop the menu (aviorn %s, menu %s)" % (n, state(game), state(p.pid))
            if not os.WIFSTOPPED(status):
                return "round %d: the menu ended" % n
            os.tcsetpgrp(p.slave, os.getpgrp())  # the shell takes the terminal back at once
            time.sleep(random.random() * 0.003)
            p.out = b""
            os.tcsetpgrp(p.slave, p.pid)  # fg
            os.killpg(p.pid, signal.SIGCONT)
            if not p.wait_for(b"Route   Price", 10):
                return "round %d: aviorn did not draw again after fg (aviorn %s, menu %s)" % (
                    n, state(game), state(p.pid))
            if state(game) == "T":
                return "round %d: aviorn left stopped" % n
        return ""
    finally:
        p.close()

child = os.fork()
if child:  # the shell's session is the child's own
    _, status = os.waitpid(child, 0)
    sys.exit(os.waitstatus_to_exitcode(status))
os.setsid()
faults = []
for bin_dir in sys.argv[3:]:
    if os.path.exists(os.path.join(bin_dir, "menu")):
        fault = campaign(bin_dir)
        if fault:
            faults.append("%s: %s" % (bin_dir, fault))
print("\n".join(faults) or "PASS", flush=True)
os._exit(1 if faults else 0)
PY
