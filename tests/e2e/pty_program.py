"""A program of the suite on a pseudo-terminal of the test's own: its output
as it comes, the terminal's line settings before and after, and the private
modes the program last set (the alternate screen, 1049; the cursor, 25)."""
import fcntl
import os
import re
import resource
import select
import signal
import struct
import tempfile
import termios
import time

PRIVATE = re.compile(rb"\x1b\[\?(1049|25)([hl])")


class PtyProgram:
    """`job_control`: this process is the terminal's shell (call it in a
    session of its own, os.setsid(), once): the program runs in a process
    group of its own in the same session, in front, as a shell's job, so
    that Ctrl-Z stops it. Else the program's session is its own."""

    def __init__(self, bin_dir, program, term="xterm-256color", rows=25, cols=80, job_control=False):
        self.work = tempfile.mkdtemp(prefix="pty-program-")
        self.master, slave = os.openpty()
        if job_control:  # as a shell: no stop for touching the terminal, no end when it hangs up
            for sig in (signal.SIGTTOU, signal.SIGTTIN, signal.SIGHUP):
                signal.signal(sig, signal.SIG_IGN)
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        self.resize(rows, cols, fd=slave)
        self.shell_modes = termios.tcgetattr(slave)
        self.out = b""
        self.status = None
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.work, "TERM": term,
               "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.close(self.master)
                if job_control:
                    os.setpgid(0, 0)
                    os.tcsetpgrp(slave, os.getpid())
                    for sig in (signal.SIGTTOU, signal.SIGTTIN, signal.SIGHUP):
                        signal.signal(sig, signal.SIG_DFL)
                else:
                    os.setsid()
                    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                os.chdir(self.work)
                for sig in (signal.SIGPIPE, signal.SIGXFSZ):  # ignored by Python, as no shell leaves them
                    signal.signal(sig, signal.SIG_DFL)
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # the signals that dump leave nothing behind
                os.execve(os.path.join(bin_dir, program), [program], env)
            finally:
                os._exit(127)
        if job_control:
            try:
                os.setpgid(self.pid, self.pid)
                os.tcsetpgrp(slave, self.pid)
            except OSError:
                pass  # the child did it first
            self.slave = slave  # the session's terminal: kept open
        else:
            os.close(slave)
            self.slave = -1

    def resize(self, rows, cols, fd=None):
        fcntl.ioctl(self.master if fd is None else fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        if fd is None:
            os.kill(self.pid, signal.SIGWINCH)

    def send(self, data):
        os.write(self.master, data)

    def read_for(self, seconds, until=None):
        """Reads output for up to `seconds`, or until `until(out)` holds."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if until is not None and until(self.out):
                return True
            r, _, _ = select.select([self.master], [], [], min(0.05, max(0, end - time.monotonic())))
            if r:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    data = b""
                if not data:
                    break
                self.out += data
            elif self.ended():
                break
        return until is not None and until(self.out)

    def wait_for(self, text, seconds=20):
        return self.read_for(seconds, lambda out: text in out)

    def ended(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status = status
        return self.status is not None

    def wait_end(self, seconds=20):
        end = time.monotonic() + seconds
        self.read_for(seconds, lambda out: self.ended())
        while not self.ended() and time.monotonic() < end:  # the terminal closed, the process not yet gone
            time.sleep(0.01)
        self.read_for(0.2)  # what is left in the terminal
        return self.ended()

    def modes(self):
        return termios.tcgetattr(self.master)

    def private_modes(self):
        """The last 1049 and 25 the program wrote: {'1049': 'h' or 'l', ...}."""
        last = {}
        for mode, state in PRIVATE.findall(self.out):
            last[mode.decode()] = state.decode()
        return last

    def given_back(self):
        """What is wrong with the terminal after the end ('' when nothing)."""
        wrong = []
        if self.modes() != self.shell_modes:
            wrong.append("line settings not the shell's")
        private = self.private_modes()
        if private.get("1049", "l") != "l":
            wrong.append("left on the alternate screen")
        if private.get("25", "h") != "h":
            wrong.append("cursor left hidden")
        return ", ".join(wrong)

    def close(self):
        if not self.ended():
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            os.waitpid(self.pid, 0)
        os.close(self.master)
        if self.slave >= 0:
            os.close(self.slave)
        for root, dirs, files in os.walk(self.work, topdown=False):
            for f in files:
                os.unlink(os.path.join(root, f))
            for d in dirs:
                os.rmdir(os.path.join(root, d))
        os.rmdir(self.work)
