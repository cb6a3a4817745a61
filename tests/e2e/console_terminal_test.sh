#!/usr/bin/env bash
# The terminal backend on a real terminal: code page 437 characters and PC
# colours on screen, keys as the PC delivers them, ESCAPE on its own, the
# notice of a small terminal, and the terminal restored on every way out.
source "$(dirname "$0")/lib.sh" "$1"

start console_demo
wait_for "READY"
[ "$(screen_row 1)" = "╔$(printf '═%.0s' $(seq 78))╗" ] || fail "box row"
screen_row 2 | grep -qF "READY £▒█" || fail "code page 437 text"
colours=$("${T[@]}" capture-pane -p -e -t main | head -3)
grep -qF $'\e[93m\e[44m' <<<"$colours" || fail "yellow on blue"
grep -qF $'\e[5m\e[35mBLINK' <<<"$colours" || fail "blinking magenta"

send Up;      wait_for "key: 0 72 (1)"
send M-a;     wait_for "key: 0 30 (2)"      # Alt-a as the PC gives it, not ESCAPE and a letter
send Escape;  wait_for "key: 27 (3)"        # ESCAPE alone
send a;       wait_for "key: 97 (4)"
send F1;      wait_for "key: 0 59 (5)"
send PageDown; wait_for "key: 0 81 (6)"
send BSpace;  wait_for "key: 8 (7)"
send Enter;   wait_for "key: 13 (8)"
send Tab;     wait_for "key: 9 (9)"
send l; type_text "héllo£x"; send BSpace Enter
wait_for "got [héllo£]"

# A terminal that is too small shows a notice; the screen comes back after.
"${T[@]}" resize-window -t main -x 60 -y 20
wait_for "at least 80 columns by 25 rows"
"${T[@]}" resize-window -t main -x 80 -y 25
wait_for "READY"

send q
wait_exit
[ "$(exit_status)" = 3 ] || fail "exit status $(exit_status)"
stty_restored || fail "terminal settings not restored after the end"
cleanup

# Ctrl-C is a user break: status 130, terminal restored.
source "$(dirname "$0")/lib.sh" "$1"
start console_demo
wait_for "READY"
send C-c
wait_exit
[ "$(exit_status)" = 130 ] || fail "Ctrl-C gave status $(exit_status)"
stty_restored || fail "terminal settings not restored after Ctrl-C"
cleanup

# A fatal error: the terminal restored, one message, status 2.
source "$(dirname "$0")/lib.sh" "$1"
start console_demo
wait_for "READY"
send f
wait_exit
[ "$(exit_status)" = 2 ] || fail "fatal error gave status $(exit_status)"
stty_restored || fail "terminal settings not restored after a fatal error"
wait_for "console_demo: Demo fault: nothing"
cleanup

# SIGTERM restores the terminal too.
source "$(dirname "$0")/lib.sh" "$1"
start console_demo
wait_for "READY"
# Only this test's program: the pane's shell runs it as its child.
pkill -TERM -P "$("${T[@]}" display -p -t main '#{pane_pid}')" -f console_demo || true
wait_exit
[ "$(exit_status)" = 143 ] || fail "SIGTERM gave status $(exit_status)"
stty_restored || fail "terminal settings not restored after SIGTERM"

# Without a terminal: one line and status 2.
set +e
"$BIN/console_demo" </dev/null >/dev/null 2>"$WORK/err"; rc=$?
set -e
[ $rc = 2 ] || fail "without a terminal: status $rc"
grep -q "needs a terminal" "$WORK/err" || fail "without a terminal: message"
echo "console terminal: all passed"
