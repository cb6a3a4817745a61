#!/usr/bin/env bash
# Odd terminals and habits: a terminal that cannot place the cursor is
# refused; keys do nothing while the terminal is too small; Ctrl-S and
# Ctrl-Q are keys, not a freeze; a signal ignored at the start stays ignored.
source "$(dirname "$0")/lib.sh" "$1"

# TERM=dumb: refused as an unknown terminal is, with status 2.
for program in aviorn menu; do
  start_cmd "TERM=dumb '$BIN/$program' 2>'$WORK/err'"
  wait_exit
  [ "$(exit_status)" = 2 ] || fail "$program on a dumb terminal: status $(exit_status)"
  grep -qF "cannot use this terminal (TERM=dumb)" "$WORK/err" || fail "$program: message $(cat "$WORK/err")"
  stty_restored || fail "$program: terminal settings not restored"
  cleanup
  source "$(dirname "$0")/lib.sh" "$1"
done

# 79x25: the notice shows, and ENTER in the menu starts nothing.
start menu
wait_for "DECISION MAKING AND CREATIVE PROBLEM SOLVING"
"${T[@]}" resize-window -t main -x 79 -y 25
wait_for "at least 80 columns by 25 rows"
send Enter
send 1
sleep 0.5  # settle: let the keys be read (and dropped) while the notice shows
"${T[@]}" resize-window -t main -x 80 -y 25
wait_for "DECISION MAKING AND CREATIVE PROBLEM SOLVING"
send Down
wait_for "=>  2.  VESTRO"
screen_text | grep -qF "Press any key to start" && fail "a key acted while the notice showed"
send Escape
wait_exit
[ "$(exit_status)" = 0 ] || fail "menu ended with $(exit_status)"
cleanup

# Ctrl-S and Ctrl-Q are keys; typing after Ctrl-S still echoes.
source "$(dirname "$0")/lib.sh" "$1"
start console_demo
wait_for "READY"
send C-s; wait_for "key: 19 (1)"
send C-q; wait_for "key: 17 (2)"
send C-s l; type_text "abc"; send Enter
wait_for "got [abc]"
send Escape; wait_for "key: 27 (5)"
send a;      wait_for "key: 97 (6)"
send q
wait_exit
[ "$(exit_status)" = 3 ] || fail "exit status $(exit_status)"
stty_restored || fail "terminal settings not restored"
cleanup

source "$(dirname "$0")/lib.sh" "$1"
start vestro
wait_for "please tell me about your problem"
send C-s
type_text "my shop is empty"
wait_for "my shop is empty"
cleanup

# An ESCAPE pressed alone just before a letter stays an ESCAPE.
source "$(dirname "$0")/lib.sh" "$1"
start console_demo
wait_for "READY"
send Escape; send b
wait_for "key: 98 (2)"
cleanup

# nohup: SIGHUP ignored at the start stays ignored; SIGTERM still restores.
source "$(dirname "$0")/lib.sh" "$1"
start_cmd "(trap '' HUP; exec '$BIN/console_demo')"
wait_for "READY"
pid=$(pgrep -P "$("${T[@]}" display -p -t main '#{pane_pid}')" -f console_demo | head -1)
[ -n "$pid" ] || fail "no console_demo running"
kill -HUP "$pid"
send x
wait_for "key: 120 (1)"
kill -TERM "$pid"
wait_exit
[ "$(exit_status)" = 143 ] || fail "SIGTERM gave status $(exit_status)"
stty_restored || fail "terminal settings not restored after SIGTERM"
echo "console robustness: all passed"
