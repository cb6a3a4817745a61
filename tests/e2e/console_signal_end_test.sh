#!/usr/bin/env bash
# Every signal whose default ends a program gives the terminal back first:
# the shell's line settings, the shell's screen (not the alternate one) and
# the cursor shown, in each program, and in the menu while it runs one. In
# the sanitizer build a fault is reported by the sanitizer, on the shell's
# screen. On a vt100 no padding mark shows.
set -euo pipefail
BIN=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
python3 - "$BIN" "$HERE" "$HERE/../../build-sanitize/bin" <<'PY'
import os, signal, sys, time
sys.path.insert(0, sys.argv[2])
from pty_program import PtyProgram

bin_dir, sanitized = sys.argv[1], sys.argv[3]
READY = {"aviorn": b"Press any key to start", "vestro": b"please tell me", "kaldr2": b"Press any key to start",
         "menu": b"DECISION MAKING", "review": b"The idea log"}
STRAY = [signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGXCPU, signal.SIGXFSZ,
         signal.SIGPROF, signal.SIGIO, signal.SIGPWR, signal.SIGSYS, signal.SIGTRAP, signal.SIGPIPE,
         signal.SIGSTKFLT, signal.SIGRTMIN, signal.SIGRTMIN + 7, signal.SIGRTMAX]
faults = []

def name(sig):
    try:
        return signal.Signals(sig).name
    except ValueError:
        return "SIGRTMIN+%d" % (sig - signal.SIGRTMIN)

def end_by(bin_dir, program, sig, before=None):
    """Starts `program`, does `before` (the menu starts a program), sends
    `sig`; returns the ended program for more checks."""
    p = PtyProgram(bin_dir, program)
    what = "%s by %s" % (program, name(sig))
    try:
        if not p.wait_for(READY[program]):
            faults.append(what + ": never ready")
            return p
        target = p.pid
        if before:
            what = before(p) + " by " + name(sig)
        os.kill(target, sig)
        if not p.wait_end():
            faults.append(what + ": did not end")
            return p
        if not os.WIFSIGNALED(p.status) and not os.WIFEXITED(p.status):
            faults.append(what + ": strange end")
        wrong = p.given_back()
        if wrong:
            faults.append(what + ": " + wrong)
        return p
    finally:
        p.close()

for program in READY:
    for sig in STRAY:
        end_by(bin_dir, program, sig)

def aviorn_from_menu(p):
    p.send(b"1")
    if not p.wait_for(b"Press any key to start", 20):
        faults.append("the menu did not start aviorn")
    return "the menu running aviorn"
for sig in (signal.SIGUSR1, signal.SIGALRM, signal.SIGRTMIN):
    end_by(bin_dir, "menu", sig, aviorn_from_menu)

# On a vt100, whose capabilities carry padding marks ("$<2>"), the end by
# Ctrl-C or SIGTERM writes none of them.
for program in READY:
    for how in ("Ctrl-C", "SIGTERM"):
        p = PtyProgram(bin_dir, program, term="vt100")
        try:
            if not p.wait_for(READY[program]):
                faults.append("%s on a vt100: never ready" % program)
                continue
            if how == "Ctrl-C":
                p.send(b"\x03")
            else:
                os.kill(p.pid, signal.SIGTERM)
            if not p.wait_end():
                faults.append("%s on a vt100 by %s: did not end" % (program, how))
            elif b"$<" in p.out:
                faults.append("%s on a vt100 by %s: padding marks written: %r" % (program, how, p.out[p.out.find(b"$<") - 20:][:40]))
            elif p.modes() != p.shell_modes:
                faults.append("%s on a vt100 by %s: line settings not the shell's" % (program, how))
        finally:
            p.close()

# The sanitizer's report of a fault is not hidden, and comes after the
# terminal is given back, so that it stays to be read.
if os.path.exists(os.path.join(sanitized, "aviorn")):
    for program in ("aviorn", "vestro"):
        p = end_by(sanitized, program, signal.SIGSEGV)
        report = p.out.find(b"AddressSanitizer")
        if report < 0:
            faults.append("sanitized %s by SIGSEGV: no report of the sanitizer" % program)
        elif p.out.rfind(b"\x1b[?1049l", 0, report) < 0:
            faults.append("sanitized %s by SIGSEGV: the report on the alternate screen" % program)

print("\n".join(faults) or "PASS")
sys.exit(1 if faults else 0)
PY
