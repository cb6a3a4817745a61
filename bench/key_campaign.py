"""The random-key campaign through a real pseudo-terminal (see key_campaign.sh).

The driver is the session leader of a pseudo-terminal of its own and plays
the part of a job-control shell: each run starts PROGRAM in a process group
of its own in the foreground, types random keys at it, resizes the terminal
in storms, suspends and continues it as `fg` does, ends it with a signal,
and then checks what a user would be left with. The programs hand over to
each other; whatever runs under the process's id is followed.
"""
import fcntl
import os
import random
import re
import shutil
import select
import signal
import struct
import sys
import tempfile
import termios
import time

VERBOSE = bool(os.environ.get("KEY_CAMPAIGN_VERBOSE"))
# A hang is judged by progress, not by the clock alone, so that a loaded
# machine slows a program without making it hang: a wait fails when the
# program's processes have been idle (none runnable, no processor time
# spent, no output) for IDLE_LIMIT seconds, when they have spent CPU_LIMIT
# seconds of processor time on it (a spin), or after WALL_LIMIT seconds.
IDLE_LIMIT = 5.0
CPU_LIMIT = 20.0
WALL_LIMIT = 120.0
# The checks beside the modes and the status: the private modes (the
# alternate screen and the cursor), SIGSTOP besides SIGTSTP, sizes up to
# 65535, and terminals beside xterm-256color. KEY_CAMPAIGN_WITHOUT names
# those to leave out, separated by commas.
CHECKS = {"private-modes", "sigstop", "huge-sizes", "terms"}
CHECKS -= set(os.environ.get("KEY_CAMPAIGN_WITHOUT", "").split(","))
TERMS = ["xterm-256color", "xterm-256color", "vt100", "linux", "screen"]
HUGE = [300, 1000, 10000, 65535]
# The private modes as the programs write them: (?1049, ?1047, ?47) the
# alternate screen, (?25) the cursor.
PRIVATE = re.compile(rb"\x1b\[\?([0-9;]+)([hl])")
RECORD = 70            # bytes of an idea log record
# Ends of a program by its own choice and their statuses; vestro and review
# never end by themselves (they hand over).
OWN_ENDS = {"aviorn": {1}, "kaldr2": {0}, "menu": {0}}
ENDINGS = [("SIGTERM", signal.SIGTERM, None), ("SIGHUP", signal.SIGHUP, None),
           ("SIGINT", signal.SIGINT, None), ("Ctrl-C", signal.SIGINT, b"\x03")]
# What the programs may leave in their working folder: the idea log, and
# what the stand-in printer printed.
ALLOWED_FILES = {"idea", "printed"}
SANITIZER_MARKS = [b"runtime error:", b"ERROR: AddressSanitizer", b"ERROR: LeakSanitizer", b"AddressSanitizer:DEADLYSIGNAL"]

WORDS = ["review", "quit", "none", "None", "yes", "no", "y", "n", "Y", "N", "q", "Q", "1", "2", "3", "4", "5",
         "6", "0", "99999", "40000", "-5", "3.5", "a,b", '"x,y"', "I need * one", "my problem is money",
         "I want more", "Material", "Shape", "because", "mother", "computer", "x" * 75]
UTF8 = ["é", "ü", "ß", "£", "½", "░", "╔", "═", "Ω", "π", "€", "中", "😀", "\u200b", "\ufeff", "ÿ", "¡", "ñ"]
INVALID = [b"\x80", b"\xbf", b"\xc0\xaf", b"\xe0\x80\xaf", b"\xed\xa0\x80", b"\xf4\x90\x80\x80", b"\xff", b"\xfe",
           b"\xc3", b"\xe2\x82", b"\xf0\x9f\x98"]
HALVES = [b"\x1b[", b"\x1b[1;", b"\x1b[1;5", b"\x1bO", b"\x1bO5", b"\x1b[<0;1", b"\x1b[M", b"\x1b[M ", b"\x1b]11;rgb",
          b"\x1bP1$r", b"\x1b[[", b"\x1b[200~half a paste"]


def remove(path):
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path, ignore_errors=True)
    else:
        os.unlink(path)


class Keys:
    """Random keys as a terminal sends them."""

    def __init__(self, rng):
        self.r = rng
        table = [
            (40, self.printable), (8, self.word), (8, lambda: b"\r"), (2, lambda: b"\n"), (2, lambda: b"\r\n"),
            (2, lambda: b"\t"), (3, lambda: b"\x7f"), (1, lambda: b"\x08"), (2, lambda: b"\x1b"),
            (3, self.control), (10, self.cursor), (4, self.function), (2, self.mouse),
            (1, lambda: self.r.choice([b"\x1b[I", b"\x1b[O"])), (2, self.paste), (2, lambda: self.r.choice(HALVES)),
            (3, lambda: self.r.choice(UTF8).encode()), (2, lambda: self.r.choice(INVALID)), (1, self.long_number),
            (1, self.control_string), (1, self.long_line), (0.1, lambda: b"\x1a"),
        ]
        self.weights = [w for w, _ in table]
        self.makers = [m for _, m in table]

    def next(self):
        return self.r.choices(self.makers, self.weights)[0]()

    def printable(self):
        return bytes([self.r.randint(32, 126)])

    def word(self):
        return self.r.choice(WORDS).encode() + self.r.choice([b"\r", b"\r", b"\r\n", b"\n", b""])

    def control(self):
        # Ctrl-C and Ctrl-\ end a program (the endings do that); Ctrl-Z is rare.
        c = self.r.choice([c for c in range(1, 32) if c not in (3, 0x1a, 0x1c)] + [0])
        return bytes([c])

    def modifier(self):
        return self.r.choice([1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16])

    def cursor(self):
        f = self.r.choice("ABCDHF")
        m = self.modifier()
        forms = [b"\x1b[" + f.encode(), b"\x1bO" + f.encode(), b"\x1b[1;%d%s" % (m, f.encode()),
                 b"\x1bO%d%s" % (m, f.encode()), b"\x1b[%d~" % self.r.randint(1, 8),
                 b"\x1b[%d;%d~" % (self.r.randint(1, 8), m), b"\x1b[" + self.r.choice("abcd").encode(),
                 b"\x1bO" + self.r.choice("abcd").encode(), b"\x1b[%d^" % self.r.randint(1, 8)]
        return self.r.choice(forms)

    def function(self):
        m = self.modifier()
        n = self.r.choice([11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24])
        forms = [b"\x1bO" + self.r.choice("PQRS").encode(), b"\x1b[1;%d%s" % (m, self.r.choice("PQRS").encode()),
                 b"\x1b[%d~" % n, b"\x1b[%d;%d~" % (n, m), b"\x1b[[" + self.r.choice("ABCDE").encode(),
                 b"\x1b[Z", b"\x1b" + bytes([self.r.randint(32, 126)])]
        return self.r.choice(forms)

    def mouse(self):
        x, y, b = self.r.randint(1, 300), self.r.randint(1, 100), self.r.randint(0, 66)
        forms = [b"\x1b[M" + bytes([32 + b % 64, min(255, 32 + x), min(255, 32 + y)]),
                 b"\x1b[<%d;%d;%d%s" % (b, x, y, self.r.choice("Mm").encode()), b"\x1b[%d;%d;%dM" % (32 + b, x, y)]
        return self.r.choice(forms)

    def paste(self):
        text = "".join(self.r.choice(["I need * one\r\n", "idea", " ", "\t", "é", "x,y", "\r", "\n", "\x1b"])
                       for _ in range(self.r.randint(0, 12)))
        return b"\x1b[200~" + text.encode() + b"\x1b[201~"

    def long_number(self):
        digits = b"9" * self.r.randint(3, 80)
        return self.r.choice([b"\x1bO" + digits + b"A", b"\x1b[" + digits + b"~", b"\x1b[1;" + digits + b"A"])

    def control_string(self):
        body = bytes(self.r.randint(32, 126) for _ in range(self.r.randint(0, 100)))
        return self.r.choice([b"\x1b]", b"\x1bP", b"\x1b_"]) + body + self.r.choice([b"\x07", b"\x1b\\", b""])

    def long_line(self):
        return bytes(self.r.randint(32, 126) for _ in range(self.r.randint(100, 300)))


class Progress:
    """Whether a wait has gone on without progress (see IDLE_LIMIT)."""

    def __init__(self, campaign):
        self.c = campaign
        self.started = self.idle_since = time.monotonic()
        self.cpu_at_start = self.cpu = campaign.group_cpu()[0]
        self.output = campaign.last_output

    def hung(self):
        """None while the program progresses, else why it is taken as hung."""
        now = time.monotonic()
        cpu, busy = self.c.group_cpu()
        if busy or cpu != self.cpu or self.c.last_output != self.output:
            self.cpu, self.output, self.idle_since = cpu, self.c.last_output, now
        if now - self.idle_since > IDLE_LIMIT:
            return "idle for %g s" % IDLE_LIMIT
        if cpu - self.cpu_at_start > CPU_LIMIT:
            return "%g s of processor time spent" % CPU_LIMIT
        if now - self.started > WALL_LIMIT:
            return "still waiting after %g s" % WALL_LIMIT
        return None


class Campaign:
    def __init__(self, bin_dir, program, total, seed):
        self.bin_dir, self.program, self.total, self.seed = bin_dir, program, total, seed
        self.r = random.Random(seed)
        self.keys = Keys(self.r)
        self.sent = 0
        self.crashes = 0
        self.hangs = 0
        self.base = tempfile.mkdtemp(prefix="key-campaign-%s-" % program)
        for d in ("work", "home", "tmp", "sanitizer", "tools"):
            os.mkdir(os.path.join(self.base, d))
        self.work = os.path.join(self.base, "work")
        self.san = os.path.join(self.base, "sanitizer")
        lp = os.path.join(self.base, "tools", "lp")
        with open(lp, "w") as f:
            f.write("#!/bin/sh\ncat >> printed\n")
        os.chmod(lp, 0o755)
        self.env = {
            "PATH": "%s:%s:/usr/bin:/bin" % (bin_dir, os.path.join(self.base, "tools")),
            "HOME": os.path.join(self.base, "home"), "TMPDIR": os.path.join(self.base, "tmp"),
            "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": "xterm-256color",
            # A sanitizer's end has a status of its own, never one a program documents.
            "ASAN_OPTIONS": "log_path=%s/asan:detect_leaks=1:exitcode=86" % self.san,
            "UBSAN_OPTIONS": "log_path=%s/ubsan:print_stacktrace=1:halt_on_error=1:exitcode=86" % self.san,
        }
        self.bin_listing = self.listing(bin_dir)
        self.master, self.slave = os.openpty()
        os.setsid()
        fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
        fcntl.fcntl(self.master, fcntl.F_SETFL, fcntl.fcntl(self.master, fcntl.F_GETFL) | os.O_NONBLOCK)
        self.resize(25, 80)
        self.shell_modes = termios.tcgetattr(self.slave)
        self.pid = None
        self.pending = b""
        self.tail = b""
        self.last_output = 0.0
        self.last_write = 0.0
        self.sanitizer_said = b""
        self.last_keys = []
        self.carry = b""
        self.alternate = False   # the alternate screen, as the program last set it
        self.cursor = True       # the cursor shown, as the program last set it
        self.program_modes = None

    # ---- the terminal ----------------------------------------------------------

    @staticmethod
    def listing(folder):
        out = {}
        for name in os.listdir(folder):
            st = os.lstat(os.path.join(folder, name))
            out[name] = (st.st_size, st.st_mtime_ns, st.st_mode)
        return out

    def resize(self, rows, cols):
        self.size = (rows, cols)
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def fault(self, kind, what):
        if kind == "hang":
            self.hangs += 1
        else:
            self.crashes += 1
        name = self.running_name()
        print("%s in %s after %d keys: %s" % (kind.upper(), name, self.sent, what), flush=True)
        print("  last keys: %r" % b"".join(self.last_keys[-20:])[-300:], flush=True)
        print("  last output: %r" % self.tail[-int(os.environ.get("KEY_CAMPAIGN_TAIL", "300")):], flush=True)

    def running_name(self):
        if self.pid is None:
            return self.program
        try:
            with open("/proc/%d/comm" % self.pid) as f:
                return f.read().strip()
        except OSError:
            return self.program

    # ---- a run -------------------------------------------------------------------

    def reset_terminal(self):
        """The shell's modes, and output flowing again should a Ctrl-S have stopped
        it (the terminal starts its output again when IXON is turned off)."""
        modes = termios.tcgetattr(self.slave)
        modes[0] |= termios.IXON
        termios.tcsetattr(self.slave, termios.TCSANOW, modes)
        modes[0] &= ~termios.IXON
        termios.tcsetattr(self.slave, termios.TCSANOW, modes)
        termios.tcsetattr(self.slave, termios.TCSANOW, self.shell_modes)

    def start(self):
        self.reset_terminal()
        self.resize(25, 80)
        self.carry, self.alternate, self.cursor = b"", False, True
        if "terms" in CHECKS:
            self.env["TERM"] = self.r.choice(TERMS)
        pid = os.fork()
        if pid == 0:
            try:
                os.setpgid(0, 0)
                os.tcsetpgrp(self.slave, os.getpid())
                for s in (signal.SIGTTOU, signal.SIGTTIN, signal.SIGPIPE, signal.SIGXFSZ, signal.SIGINT,
                          signal.SIGHUP, signal.SIGTERM, signal.SIGTSTP, signal.SIGCHLD):
                    signal.signal(s, signal.SIG_DFL)
                for fd in (0, 1, 2):
                    os.dup2(self.slave, fd)
                os.close(self.master)
                os.close(self.slave)
                os.chdir(self.work)
                path = os.path.join(self.bin_dir, self.program)
                os.execve(path, [self.program], self.env)
            finally:
                os._exit(127)
        try:
            os.setpgid(pid, pid)
        except OSError:
            pass
        try:
            os.tcsetpgrp(self.slave, pid)
        except OSError:
            pass
        self.pid = pid
        self.pending = b""
        return self.expect_frame("start")

    def status(self, stopped=True):
        """('exited', code) / ('killed', signal) / ('stopped', signal) / None, the process left unreaped."""
        flags = os.WEXITED | os.WNOHANG | os.WNOWAIT | (os.WSTOPPED if stopped else 0)
        try:
            r = os.waitid(os.P_PID, self.pid, flags)
        except ChildProcessError:
            return ("exited", -1)
        if r is None:
            return None
        if r.si_code == os.CLD_EXITED:
            return ("exited", r.si_status)
        if r.si_code in (os.CLD_KILLED, os.CLD_DUMPED):
            return ("killed", r.si_status)
        if r.si_code == os.CLD_STOPPED:
            return ("stopped", r.si_status)
        return None

    def pump(self, seconds, until=None):
        """Reads the program's output and writes pending keys for SECONDS, or
        until `until()` holds; returns the program's state on a change."""
        end = time.monotonic() + seconds
        while True:
            st = self.status()
            if st is not None:
                return st
            if until is not None and until():
                return None
            left = end - time.monotonic()
            if left <= 0:
                return None
            w = [self.master] if self.pending else []
            r, w, _ = select.select([self.master], w, [], min(left, 0.05))
            if r:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    data = b""
                if data:
                    self.took(data)
            if w and self.pending:
                try:
                    n = os.write(self.master, self.pending[:4096])
                    self.pending = self.pending[n:]
                    self.last_write = time.monotonic()
                except BlockingIOError:
                    pass

    def wait(self, until):
        """Pumps until `until()` holds or the program's state changes:
        (the state or None, why it is taken as hung or None)."""
        watch = Progress(self)
        while True:
            st = self.pump(0.05, until)
            if st is not None or until():
                return st, None
            why = watch.hung()
            if why:
                return None, why

    def took(self, data):
        """What the program wrote, as the terminal shows it."""
        self.last_output = time.monotonic()
        self.follow_private_modes(data)
        window = self.tail[-200:] + data
        self.tail = (self.tail + data)[-4096:]
        if self.sanitizer_said:
            self.sanitizer_said = (self.sanitizer_said + data)[:4000]
        else:
            # A report that went to the terminal: kept from its mark on.
            at = min([i for i in (window.find(m) for m in SANITIZER_MARKS) if i >= 0], default=-1)
            if at >= 0:
                self.sanitizer_said = window[max(0, at - 100):]

    def drain(self):
        """Reads what the program wrote before it ended."""
        while select.select([self.master], [], [], 0)[0]:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            self.took(data)

    def follow_private_modes(self, data):
        """Keeps the alternate screen and the cursor as the program last set them."""
        buf = self.carry + data
        cut = buf.rfind(b"\x1b")
        # A sequence cut off at the end of what was read waits for the rest.
        if cut >= 0 and re.fullmatch(rb"\x1b(\[\??[0-9;]*)?", buf[cut:]):
            self.carry, buf = buf[cut:], buf[:cut]
        else:
            self.carry = b""
        for m in PRIVATE.finditer(buf):
            on = m.group(2) == b"h"
            for mode in m.group(1).split(b";"):
                if mode in (b"1049", b"1047", b"47"):
                    self.alternate = on
                elif mode == b"25":
                    self.cursor = on

    def private_modes_wrong(self):
        """What is wrong with the alternate screen and the cursor for a shell, or None."""
        if "private-modes" not in CHECKS:
            return None
        wrong = (["on the alternate screen"] if self.alternate else []) + ([] if self.cursor else ["with the cursor hidden"])
        return " and ".join(wrong) or None

    def own_modes(self):
        """Whether the terminal is in the program's modes: keys unechoed, read
        at once, Ctrl-S a key."""
        m = termios.tcgetattr(self.slave)
        return not m[3] & (termios.ICANON | termios.ECHO) and not m[0] & termios.IXON

    def continued(self, why):
        """After SIGCONT: a frame, and the program's own modes set again."""
        if not self.expect_frame(why):
            return False
        if "sigstop" not in CHECKS or self.own_modes():
            return True
        st, hung = self.wait(self.own_modes)
        if st is not None:
            return self.after_change(st)
        if hung:
            self.fault("crash", "%s: the program runs in the shell's modes (%s)" % (why, hung))
            termios.tcsetattr(self.slave, termios.TCSANOW, self.shell_modes)
            self.kill()
            return False
        return True

    def stopped(self, by):
        """The job has stopped: the terminal as the program left it, then the
        shell's own modes, as bash sets them when a job stops. A program
        stopped by SIGSTOP can leave nothing as it was."""
        self.drain()
        if by != signal.SIGSTOP:
            if termios.tcgetattr(self.slave) != self.shell_modes:
                self.fault("crash", "suspended with the terminal's modes not given back")
            wrong = self.private_modes_wrong()
            if wrong:
                self.fault("crash", "suspended with the terminal %s" % wrong)
        termios.tcsetattr(self.slave, termios.TCSANOW, self.shell_modes)

    def all_read(self):
        # What the master was given reaches the terminal's input a moment later.
        return not self.pending and time.monotonic() - self.last_write > 0.002 and self.unread() == 0

    def unread(self):
        """Bytes typed that the program has not read yet."""
        return struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0"))[0]

    def expect_frame(self, why, mark=None):
        """True when output comes after `mark` (or the program ended) before it is taken as hung."""
        mark = time.monotonic() if mark is None else mark
        st, hung = self.wait(lambda: self.last_output > mark)
        if st is not None:
            return self.after_change(st)
        if not hung:
            return True
        self.fault("hang", "no frame after %s (%s)" % (why, hung))
        self.kill()
        return False

    def after_change(self, st):
        """A stop is answered as a shell does; an end is checked. True while the program runs."""
        if st[0] == "stopped":
            return self.continue_stopped()
        self.ended(st, None)
        return False

    def group(self):
        """(pid, state) of every process in the program's group: the menu
        runs the programs it starts as children in its own group. The
        leak checker's tracer, which stops a program at its end to look
        at its memory, is none of them."""
        out, tracers = [], set()
        for d in os.listdir("/proc"):
            if not d.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % d) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[2]) != self.pid or fields[0] == "Z":
                    continue
                with open("/proc/%s/status" % d) as f:
                    tracers |= {int(l.split()[1]) for l in f if l.startswith("TracerPid:")} - {0}
            except (OSError, ValueError, IndexError):
                continue
            out.append((int(d), fields[0]))
        return [(pid, state) for pid, state in out if pid not in tracers]

    def group_cpu(self):
        """(processor seconds spent by the program's processes, whether one of them runs or may run)."""
        ticks, busy = 0, False
        for pid, state in self.group():
            try:
                with open("/proc/%d/stat" % pid) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                ticks += int(fields[11]) + int(fields[12])
            except (OSError, ValueError, IndexError):
                continue
            busy = busy or state in "RD"
        return ticks / os.sysconf("SC_CLK_TCK"), busy

    def wait_group(self, done):
        """Until `done(group)` holds, as a shell waits for the whole job; why not, when hung."""
        watch = Progress(self)
        while not done(self.group()):
            why = watch.hung()
            if why:
                return why
            self.pump(0.005)
        return None

    def group_stopped(self):
        """Until every process of the job has stopped; a program that was
        ending as the stop came (its terminal given back already) ends."""
        watch = Progress(self)
        while True:
            g = self.group()
            if all(state in "Tt" for _, state in g):
                return True
            st = self.status(stopped=False)
            if st is not None:
                self.ended(st, None)
                return False
            why = watch.hung()
            if why:
                self.fault("hang", "a process of the group not stopped (%s): %s" % (why, g))
                self.kill()
                return False
            self.pump(0.005)

    def continue_stopped(self):
        os.waitid(os.P_PID, self.pid, os.WSTOPPED | os.WNOHANG)  # the stop is seen
        if not self.group_stopped():
            return False
        self.stopped(signal.SIGTSTP)
        os.tcsetpgrp(self.slave, os.getpgrp())  # the shell takes the terminal
        time.sleep(self.r.choice([0, 0.001, 0.01]))
        os.tcsetpgrp(self.slave, self.pid)  # fg
        os.killpg(self.pid, signal.SIGCONT)
        return self.continued("continuing")

    def suspend_pair(self):
        """SIGTSTP, and when stopped SIGCONT, at times with SIGTSTP right after it."""
        stop = signal.SIGSTOP if "sigstop" in CHECKS and self.r.random() < 0.3 else signal.SIGTSTP
        os.killpg(self.pid, stop)
        st, hung = self.wait(lambda: False)
        if st is not None and st[0] != "stopped":
            self.ended(st, None)
            return False
        if hung:
            self.fault("hang", "not stopped after %s (%s)" % (signal.Signals(stop).name, hung))
            self.kill()
            return False
        os.waitid(os.P_PID, self.pid, os.WSTOPPED | os.WNOHANG)
        if not self.group_stopped():
            return False
        self.stopped(stop)
        os.tcsetpgrp(self.slave, self.pid)
        os.killpg(self.pid, signal.SIGCONT)
        if self.r.random() < 0.5:
            # Ctrl-Z right after fg: must stop it again, modes given back.
            os.killpg(self.pid, signal.SIGTSTP)
            return self.suspend_again()
        return self.continued("SIGCONT after %s" % signal.Signals(stop).name)

    def suspend_again(self):
        st, hung = self.wait(lambda: False)
        if st is not None and st[0] == "stopped":
            return self.continue_stopped()
        if st is not None:
            self.ended(st, None)
            return False
        self.fault("hang", "SIGTSTP right after SIGCONT lost (not stopped: %s)" % hung)
        self.kill()
        return False

    def storm(self):
        n = self.r.randint(1, 60)
        # The sizes the program may have drawn for: before the storm and in it.
        seen = {self.size}
        for _ in range(n):
            size = (self.dimension(100), self.dimension(300))
            self.resize(*size)
            seen.add(size)
            if self.r.random() < 0.3:
                self.pump(0.001)
        # The last size is a new one, so that a frame is due whatever the
        # program drew meanwhile (a screen the same as the last sends nothing).
        while True:
            c = self.r.random()
            if c < 0.7:
                rows, cols = 25, 80
            elif c < 0.85:
                rows, cols = self.dimension(100, 25), self.dimension(300, 80)
            else:
                rows, cols = self.r.randint(1, 30), self.r.randint(1, 90)
            if (rows, cols) not in seen or (rows >= 25 and cols >= 80):
                break
        # A frame is due after the last change of size: the program may have
        # drawn for this size already before it, but then it draws again.
        mark = time.monotonic()
        self.resize(rows, cols)
        return self.expect_frame("a storm of %d resizes" % (n + 1), mark)

    def dimension(self, most, least=1):
        """A number of rows or columns from least to most, at times far more."""
        if "huge-sizes" in CHECKS and self.r.random() < 0.05:
            return self.r.choice(HUGE)
        return self.r.randint(least, most)

    def kill(self):
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except OSError:
            pass
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        self.pid = None
        self.reset_terminal()
        self.check_files()

    def ended(self, st, ending):
        """The program has ended: every check."""
        name = self.running_name()
        kind, value = st
        if VERBOSE:
            print("  run ended: %s %s %s (ending %s), %d keys" % (name, kind, value, ending, self.sent), flush=True)
        if kind == "killed" and ending is not None and value == ending:
            pass
        elif kind == "exited" and value in OWN_ENDS.get(name, set()):
            pass
        elif kind == "exited":
            self.fault("crash", "%s ended with status %d%s" % (
                name, value, "" if ending is None else " instead of by %s" % signal.Signals(ending).name))
        else:
            self.fault("crash", "%s killed by %s" % (name, signal.Signals(value).name))
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        self.drain()
        hung = self.wait_group(lambda g: not g)
        if hung:
            self.fault("hang", "a process of the group outlived %s (%s)" % (name, hung))
            self.kill()
            return
        self.pid = None
        self.drain()
        if termios.tcgetattr(self.slave) != self.shell_modes:
            self.fault("crash", "%s left the terminal's modes changed" % name)
        wrong = self.private_modes_wrong()
        if wrong:
            self.fault("crash", "%s left the terminal %s" % (name, wrong))
        self.check_files()

    def check_files(self):
        if self.sanitizer_said:
            text = self.sanitizer_said.decode(errors="replace")
            lines = [l for l in text.splitlines() if "runtime error" in l or "ERROR:" in l or "SUMMARY" in l]
            self.fault("crash", "sanitizer report on the terminal: %s" % (lines[0] if lines else text[:200]))
            print("  " + text[:3000].replace("\n", "\n  "), flush=True)
            self.sanitizer_said = b""
        for name in sorted(os.listdir(self.san)):
            path = os.path.join(self.san, name)
            with open(path, errors="replace") as f:
                report = f.read()
            summary = [l for l in report.splitlines() if "SUMMARY" in l or "runtime error" in l]
            self.fault("crash", "sanitizer report: %s" % (summary[0] if summary else report[:300]))
            print("  " + report[:3000].replace("\n", "\n  "), flush=True)
            os.rename(path, os.path.join(self.base, "seen-" + name))
        idea = os.path.join(self.work, "idea")
        if os.path.lexists(idea):
            st = os.lstat(idea)
            if not os.path.isfile(idea) or os.path.islink(idea) or st.st_size % RECORD:
                self.fault("crash", "the idea log is %d bytes, not whole records" % st.st_size)
                os.unlink(idea)
        for folder in ("home", "tmp"):
            left = os.listdir(os.path.join(self.base, folder))
            if left:
                self.fault("crash", "wrote outside the working folder: %s/%s" % (folder, left))
                for n in left:
                    remove(os.path.join(self.base, folder, n))
        stray = set(os.listdir(self.work)) - ALLOWED_FILES
        if stray:
            self.fault("crash", "left in the working folder: %s" % sorted(stray))
            for n in stray:
                remove(os.path.join(self.work, n))
        if self.listing(self.bin_dir) != self.bin_listing:
            self.fault("crash", "changed the folder of the programs")
            self.bin_listing = self.listing(self.bin_dir)
        printed = os.path.join(self.work, "printed")
        if os.path.exists(printed) and os.path.getsize(printed) > 1 << 20:
            os.unlink(printed)

    def one_run(self, budget):
        if not self.start():
            return
        typed = 0
        while typed < budget:
            burst = self.r.randint(1, 40)
            for _ in range(burst):
                k = self.keys.next()
                self.pending += k
                self.last_keys = (self.last_keys + [k])[-40:]
            typed += burst
            self.sent += burst
            # The keys are typed as fast as the program takes them, not faster.
            st, hung = self.wait(self.all_read)
            if st is not None and not self.after_change(st):
                return
            if hung:
                self.fault("hang", "keys not read (%s)" % hung)
                self.kill()
                return
            st = self.pump(self.r.choice([0, 0, 0.001, 0.003]))
            if st is not None and not self.after_change(st):
                return
            c = self.r.random()
            if c < 0.01:
                if not self.storm():
                    return
            elif c < 0.015:
                if not self.suspend_pair():
                    return
            elif c < 0.03:
                st = self.pump(0.04)  # a lone ESCAPE, a half sequence: time runs out
                if st is not None and not self.after_change(st):
                    return
        # The end: a signal, as the user's break or the system's.
        label, sig, byte = self.r.choice(ENDINGS)
        self.pending = b""
        # The menu runs a program as its child, and the user's break is then
        # that program's alone (it may have been starting as the break came).
        menu_with_program = len(self.group()) > 1 or self.running_name() == "menu"
        if byte:
            self.pending += byte
        else:
            os.killpg(self.pid, sig)
        # The menu shows itself again after a break of its program: its
        # frame ends the wait as well as an end does.
        mark = time.monotonic()
        again = ((lambda: self.last_output > mark and self.status() is None and len(self.group()) == 1)
                 if menu_with_program else (lambda: False))
        while True:
            st, hung = self.wait(again)
            if st is not None and st[0] == "stopped":
                os.waitid(os.P_PID, self.pid, os.WSTOPPED | os.WNOHANG)
                os.tcsetpgrp(self.slave, self.pid)
                os.killpg(self.pid, signal.SIGCONT)
                continue
            if st is not None:
                self.ended(st, sig)
                return
            break
        if sig == signal.SIGINT and menu_with_program:
            # The user's break ends the program the menu runs, not the menu,
            # which shows itself again: SIGTERM ends it.
            os.killpg(self.pid, signal.SIGTERM)
            st, hung = self.wait(lambda: False)
            if st is not None and st[0] != "stopped":
                # The menu may have been starting a program as the break came: the break ended it.
                self.ended(st, signal.SIGINT if st == ("killed", signal.SIGINT) else signal.SIGTERM)
                return
        self.fault("hang", "did not end after %s (%s)" % (label, hung))
        self.kill()

    def run(self):
        print("key campaign of %s in %s, seed %d" % (self.program, self.bin_dir, self.seed), flush=True)
        started = time.monotonic()
        report = 100000
        while self.sent < self.total:
            self.one_run(min(self.total - self.sent, self.r.randint(100, 3000)))
            if self.sent >= report:
                report += 100000
                print("... %d keys, %d crashes, %d hangs, %.0f s" % (
                    self.sent, self.crashes, self.hangs, time.monotonic() - started), flush=True)
        print("%.0f s" % (time.monotonic() - started), flush=True)
        print("%d keys, %d crashes, %d hangs" % (self.sent, self.crashes, self.hangs), flush=True)
        return 0 if self.crashes == 0 and self.hangs == 0 else 1


def main():
    bin_dir, program, total = os.path.realpath(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else int.from_bytes(os.urandom(4), "little")
    for s in (signal.SIGTTOU, signal.SIGTTIN):
        signal.signal(s, signal.SIG_IGN)
    child = os.fork()
    if child:
        # The campaign runs in a session of its own; this process waits for it.
        for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(s, lambda *_: os.kill(child, signal.SIGTERM))
        _, status = os.waitpid(child, 0)
        sys.exit(os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 1)
    c = Campaign(bin_dir, program, total, seed)
    code = 1

    def stop(*_):
        raise KeyboardInterrupt
    signal.signal(signal.SIGTERM, stop)
    try:
        code = c.run()
    finally:
        if c.pid:
            try:
                os.killpg(c.pid, signal.SIGKILL)
            except OSError:
                pass
        shutil.rmtree(c.base, ignore_errors=True)
    os._exit(code)


if __name__ == "__main__":
    main()
