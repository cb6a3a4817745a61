#!/usr/bin/env bash
# Ctrl-S on a terminal with flow control on (the shell's, during a hand-over)
# stops its output: a program that starts then shows its screen all the
# same, and a signal ends it, terminal restored, even while the terminal
# takes no output at all.
source "$(dirname "$0")/lib.sh" "$1"

# run_stopped: the shell turns flow control on and says it is ready; the
# test types Ctrl-S, and a second later vestro starts on the stopped terminal.
run_stopped() {
  cat > "$WORK/.run.sh" <<RUN
cd "$WORK"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
stty ixon
stty -g > "$WORK/.stty-before"
tty > "$WORK/.tty"
sleep 1
# What the shell says of the signal's end would wait for the stopped
# terminal: it goes to a file, the program's errors to the terminal.
exec 3>&2 2>"$WORK/.shell-says"
sh -c 'echo \$\$ > "$WORK/.pid"; exec "$BIN/vestro" 2>&3'
echo \$? > "$WORK/.status"
stty -g > "$WORK/.stty-after"
sleep 600
RUN
  "${T[@]}" new-session -d -x 80 -y 25 -s main "bash $WORK/.run.sh" \; set -g status off
  local i=0
  while [ ! -s "$WORK/.tty" ]; do i=$((i + 1)); [ $i -le 100 ] || fail "the shell did not start"; sleep 0.05; done
  send C-s
}

# Ctrl-S before the program starts: its screen comes all the same.
run_stopped
wait_for "please tell me about your problem" 10
kill -TERM "$(cat "$WORK/.pid")"
wait_exit 5
[ "$(exit_status)" = 143 ] || fail "exit status $(exit_status), not the signal's"
stty_restored || fail "terminal settings not restored"
cleanup

# Output stopped while the program runs (flow control turned on behind its
# back): SIGTERM still ends it at once, and the terminal's modes come back.
source "$(dirname "$0")/lib.sh" "$1"
run_stopped
wait_for "please tell me about your problem" 10
stty -F "$(cat "$WORK/.tty")" ixon
send C-s
sleep 0.2
type_text "a long line that the stopped terminal does not show"
kill -TERM "$(cat "$WORK/.pid")"
wait_exit 5
[ "$(exit_status)" = 143 ] || fail "exit status $(exit_status), not the signal's"
stty_restored || fail "terminal settings not restored"
echo PASS
