#!/usr/bin/env bash
# kaldr2 on a pseudo-terminal of 80x25: how long ESCAPE takes to act at the
# keep-or-refresh question (from the byte sent to the changed message row
# arriving), and the processor time the program uses while it waits for a key.
#   bench/kaldr2/escape_latency.sh [path/to/kaldr2] [ROUNDS]
set -euo pipefail
BIN=$(realpath "${1:-build/bin/kaldr2}")
ROUNDS=${2:-20}
[ -x "$BIN" ] || { echo "no executable at $BIN" >&2; exit 2; }
exec python3 - "$BIN" "$ROUNDS" <<'PY'
import fcntl, os, pty, select, struct, sys, termios, time

binary, rounds = sys.argv[1], int(sys.argv[2])
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    os.execv(binary, [binary])

def wait_for(text, limit=10.0):
    buf, t0 = b"", time.monotonic()
    while time.monotonic() - t0 < limit:
        r, _, _ = select.select([fd], [], [], 0.001)
        if r:
            buf += os.read(fd, 65536)
            if text in buf:
                return time.monotonic()
    sys.exit("timed out waiting for %r" % text)

def send(b):
    os.write(fd, b)

def cpu_seconds():
    f = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(f[11]) + int(f[12])) / os.sysconf("SC_CLK_TCK")

wait_for(b"start"); send(b"x")
wait_for(b"ENTER"); send(b"\r")
for name in (b"a", b"b", b"c", b"d"):
    time.sleep(0.05); send(name + b"\r")
wait_for(b"Y/N"); send(b"n")
wait_for(b"DOWN")
time.sleep(0.1); send(b"\x1b"); time.sleep(0.1); send(b"w\r")
wait_for(b"ENTER to")

# Idle: the program polls for a key.
time.sleep(0.5)
c0, t0 = cpu_seconds(), time.monotonic()
time.sleep(3.0)
idle = (cpu_seconds() - c0) / (time.monotonic() - t0)

lat = []
for i in range(rounds):
    time.sleep(0.1)
    t = time.monotonic(); send(b"\x1b")          # keep the words
    lat.append((wait_for(b"DOWN") - t) * 1000)
    time.sleep(0.1); send(b"\x1b"); time.sleep(0.1); send(b"w\r")  # own attribute
    wait_for(b"ENTER to")
os.kill(pid, 9)
lat.sort()
print("ESCAPE at the question, %d rounds: median %.1f ms, worst %.1f ms" % (rounds, lat[len(lat)//2], lat[-1]))
print("processor time while waiting for a key: %.1f %% of one core" % (idle * 100))
PY
