#!/usr/bin/env bash
# Pacing of aviorn's real-time loop in a real terminal:
#  - start-up to the drawn title screen, on a pty of 80x25;
#  - then SECONDS of ticking at speed 1 in tmux at 80x25: the length of a
#    simulated day (from the date on the first row), processor time of the
#    program and bytes it sends to the terminal (tmux pipe-pane).
#   bench/aviorn_pace.sh [path/to/aviorn] [SECONDS]
set -euo pipefail
BIN=$(realpath "${1:-build/bin/aviorn}")
SECS=${2:-30}
[ -x "$BIN" ] || { echo "no executable at $BIN" >&2; exit 2; }
exec python3 - "$BIN" "$SECS" <<'PY'
import fcntl, os, pty, select, struct, subprocess, sys, tempfile, termios, time

binary, secs = sys.argv[1], float(sys.argv[2])

# --- start-up to the title screen, on a pty --------------------------------
def startup_ms():
    t0 = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        os.execv(binary, [binary])
    buf, seen = b"", None
    while time.monotonic() - t0 < 10:
        r, _, _ = select.select([fd], [], [], 0.01)
        if r:
            buf += os.read(fd, 65536)
            if b"Press" in buf and b"start" in buf:
                seen = time.monotonic() - t0
                break
    os.write(fd, b" ")
    time.sleep(0.2)
    os.write(fd, b"4")
    try:
        while os.read(fd, 65536):
            pass
    except OSError:
        pass
    os.waitpid(pid, 0)
    return None if seen is None else seen * 1000

runs = sorted(x for x in (startup_ms() for _ in range(5)) if x is not None)

# --- ticking at speed 1, in tmux ----------------------------------------------
work = tempfile.mkdtemp()
out = os.path.join(work, "out")
T = ["tmux", "-L", "pace-%d" % os.getpid(), "-f", "/dev/null"]
def tmux(*args):
    return subprocess.run(T + list(args), check=True, capture_output=True, text=True).stdout
def screen():
    return tmux("capture-pane", "-p", "-t", "main").split("\n")
def wait_for(text, limit=10):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if any(text in row for row in screen()):
            return
        time.sleep(0.02)
    sys.exit("timed out waiting for %r" % text)

tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", "main",
     "exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 '%s'" % binary,
     ";", "set", "-g", "status", "off", ";", "set", "-g", "default-terminal", "tmux-256color")
try:
    tmux("pipe-pane", "-o", "-t", "main", "cat > '%s'" % out)
    wait_for("Press any key")
    tmux("send-keys", "-t", "main", "Space")
    wait_for("Main menu")
    tmux("send-keys", "-t", "main", "1")
    wait_for("January")
    pid = int(tmux("display", "-p", "-t", "main", "#{pane_pid}").strip())

    def cpu():
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    def written():
        return os.path.getsize(out) if os.path.exists(out) else 0

    cpu0, bytes0, start = cpu(), written(), time.monotonic()
    last, changes = screen()[0][9:31], []
    while time.monotonic() - start < secs:
        date = screen()[0][9:31]
        if date != last:
            changes.append(time.monotonic())
            last = date
        time.sleep(0.01)
    elapsed = time.monotonic() - start
    used, sent = cpu() - cpu0, written() - bytes0
    tmux("send-keys", "-t", "main", "q")
    wait_for("press any key")
    tmux("send-keys", "-t", "main", "z")
finally:
    subprocess.run(T + ["kill-server"], capture_output=True)

if runs:
    print("start-up to the drawn title screen: median %.1f ms (of %d runs, %.1f to %.1f)" % (
        runs[len(runs) // 2], len(runs), runs[0], runs[-1]))
if len(changes) >= 2:
    gaps = [b - a for a, b in zip(changes, changes[1:])]
    print("day length at speed 1: %.2f s (mean of %d days, %.2f to %.2f)" % (
        sum(gaps) / len(gaps), len(gaps), min(gaps), max(gaps)))
else:
    print("day length: fewer than two day ends seen")
print("processor time: %.2f s in %.1f s = %.2f %% of one core" % (used, elapsed, 100 * used / elapsed))
print("bytes to the terminal: %d in %.1f s = %.0f bytes/s" % (sent, elapsed, sent / elapsed))
PY
