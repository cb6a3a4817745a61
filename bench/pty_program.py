"""One program of the suite on a pseudo-terminal of 80x25, for the
benchmarks of key waits: start it, type, wait for its output, and read what
the kernel counts of it (processor time, times it was woken)."""
import fcntl
import os
import pty
import select
import struct
import sys
import tempfile
import termios
import time


class Program:
    def __init__(self, binary, folder=None, term="xterm-256color"):
        self.folder = folder or tempfile.mkdtemp()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(self.folder)
            os.environ.update(TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8")
            os.execv(binary, [binary])
        self.seen = b""

    def read(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return b""
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return b""
        self.seen += data
        return data

    def wait_for(self, text, limit=10.0):
        """Until TEXT has come since the last send(); the time it came."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if text in self.seen:
                return time.monotonic()
            self.read(0.002)
        sys.exit("timed out waiting for %r" % text)

    def send(self, data):
        self.seen = b""
        os.write(self.fd, data)

    def settle(self, quiet=0.3, limit=5.0):
        """Reads until the program has sent nothing for QUIET seconds."""
        end = time.monotonic() + limit
        last = time.monotonic()
        while time.monotonic() < end and time.monotonic() - last < quiet:
            if self.read(0.01):
                last = time.monotonic()

    def counters(self):
        """(seconds on a processor, times it was scheduled to run)."""
        with open("/proc/%d/schedstat" % self.pid) as f:
            run_ns, _wait_ns, slices = (int(x) for x in f.read().split()[:3])
        return run_ns / 1e9, slices

    def stop(self):
        try:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.fd)


# The ways to the screens the benchmarks wait on.
def to_aviorn_title(p): p.wait_for(b"start")
def to_aviorn_menu(p): to_aviorn_title(p); p.send(b" "); p.wait_for(b"Main menu")
def to_aviorn_game(p): to_aviorn_menu(p); p.send(b"1"); p.wait_for(b"January")
def to_kaldr2_title(p): p.wait_for(b"start")
def to_kaldr2_menu(p): to_kaldr2_title(p); p.send(b"x"); p.wait_for(b"ENTER")
def to_kaldr2_dimension(p): to_kaldr2_menu(p); p.send(b"\r"); p.wait_for(b"first dimension")


def to_kaldr2_words(p):
    to_kaldr2_dimension(p)
    for name in (b"a", b"b", b"c", b"d"):
        time.sleep(0.05)
        p.send(name + b"\r")
    p.wait_for(b"Y/N")
    p.send(b"n")
    p.wait_for(b"DOWN")
