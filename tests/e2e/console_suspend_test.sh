#!/usr/bin/env bash
# Ctrl-Z, again and again, also right after fg: the program stops every
# time, and the shell gets its terminal modes back.
source "$(dirname "$0")/lib.sh" "$1"
ROUNDS=${SUSPEND_ROUNDS:-20}

# First as a job-control shell does it, on a terminal of the test's own:
# SIGTSTP to the program's group, and when it has stopped SIGCONT (fg) with
# SIGTSTP right after it (Ctrl-Z at once), a hundred times. Every SIGTSTP
# stops the program, and every stop gives the terminal its modes back.
python3 - "$BIN" "$(cd "$(dirname "$0")/../../bench" && pwd)" <<'PY' || fail "suspending on the test's own terminal"
import os, signal, sys, termios, time
sys.path.insert(0, sys.argv[2])
import key_campaign
for s in (signal.SIGTTOU, signal.SIGTTIN):
    signal.signal(s, signal.SIG_IGN)
child = os.fork()
if child:  # the terminal's session is the child's own
    _, status = os.waitpid(child, 0)
    sys.exit(os.waitstatus_to_exitcode(status))
c = key_campaign.Campaign(sys.argv[1], "vestro", 0, 1)
faults = []
def stopped(why):
    st = c.pump(2)
    if st is None or st[0] != "stopped":
        faults.append("not stopped: " + why)
        return False
    os.waitid(os.P_PID, c.pid, os.WSTOPPED | os.WNOHANG)
    if termios.tcgetattr(c.slave) != c.shell_modes:
        faults.append("modes not given back: " + why)
    return True
try:
    if not c.start():
        faults.append("no start")
    for i in range(100):
        if faults:
            break
        os.killpg(c.pid, signal.SIGTSTP)
        if not stopped("SIGTSTP, round %d" % i):
            break
        os.killpg(c.pid, signal.SIGCONT)
        os.killpg(c.pid, signal.SIGTSTP)
        if not stopped("SIGTSTP right after SIGCONT, round %d" % i):
            break
        os.killpg(c.pid, signal.SIGCONT)
        if not c.expect_frame("continuing"):
            faults.append("no frame after SIGCONT, round %d" % i)
finally:
    if c.pid:
        os.killpg(c.pid, signal.SIGKILL)
    key_campaign.shutil.rmtree(c.base, ignore_errors=True)
print("\n".join(faults), file=sys.stderr)
os._exit(1 if faults else 0)
PY

# Then in a shell, as a user does it: Ctrl-Z, a command, fg, again and again.

cat > "$WORK/.rc" <<RC
PS1='$ '
cd "$WORK"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
stty -g > "$WORK/.stty-before"
RC
"${T[@]}" new-session -d -x 80 -y 25 -s main "bash --norc --noprofile --noediting -i" \; set -g status off
sleep 0.3
type_text "source $WORK/.rc"; send Enter
type_text "exec 3>&1; sh -c 'echo \$\$ > .pid; exec $BIN/vestro'"; send Enter
wait_for "please tell me about your problem" 10
pid=$(cat "$WORK/.pid")

field() { awk -v n="$1" '{ sub(/^.*\) /, ""); print $(n - 2) }' "/proc/$pid/stat"; }  # fields of stat after the name
stopped() { [ "$(field 3)" = T ]; }
foreground() { [ "$(field 8)" = "$(field 5)" ]; }   # the terminal's group is the program's
until_true() { local i=0; until "$@"; do i=$((i + 1)); [ $i -le 3000 ] || return 1; sleep 0.001; done; }

for round in $(seq "$ROUNDS"); do
  send C-z
  until_true stopped || fail "round $round: Ctrl-Z did not stop the program"
  rm -f "$WORK/.stty-shell"
  type_text "stty -g > .stty-shell"; send Enter
  until_true test -s "$WORK/.stty-shell" || fail "round $round: the shell did not run a command"
  cmp -s "$WORK/.stty-before" "$WORK/.stty-shell" || fail "round $round: the shell's terminal modes not given back"
  # Ctrl-Z right after fg: the moment the program runs again (what the
  # terminal does for Ctrl-Z: SIGTSTP to its foreground group), or a little
  # later, or typed.
  python3 - "$pid" "$((round % 4))" <<'PY' &
import os, signal, sys, time
pid, how = int(sys.argv[1]), int(sys.argv[2])
def state():
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()
end = time.monotonic() + 10
while time.monotonic() < end and state()[0] == "T":
    pass
if how < 3:
    time.sleep((0, 0.0005, 0.003)[how])
    os.killpg(int(state()[2]), signal.SIGTSTP)
PY
  helper=$!
  type_text "fg"; send Enter
  wait $helper
  [ $((round % 4)) = 3 ] && send C-z
  until_true stopped || fail "round $round: Ctrl-Z right after fg did not stop the program"
  rm -f "$WORK/.stty-shell"
  type_text "stty -g > .stty-shell"; send Enter
  until_true test -s "$WORK/.stty-shell" || fail "round $round: the shell did not run a command"
  cmp -s "$WORK/.stty-before" "$WORK/.stty-shell" || fail "round $round: the shell's terminal modes not given back after fg"
  type_text "fg"; send Enter
  until_true foreground || fail "round $round: fg did not give the program the terminal"
  wait_for "please tell me about your problem" 5
done

# Still the program, whole: it answers, and ends with the terminal restored.
type_text "money"; send Enter
wait_for "tell me the new definition." 5
send C-c
until_true test ! -e "/proc/$pid" || fail "Ctrl-C did not end the program"
rm -f "$WORK/.stty-shell"
type_text "stty -g > .stty-shell"; send Enter
until_true test -s "$WORK/.stty-shell" || fail "the shell did not run a command"
cmp -s "$WORK/.stty-before" "$WORK/.stty-shell" || fail "terminal modes not restored after the end"
echo PASS
