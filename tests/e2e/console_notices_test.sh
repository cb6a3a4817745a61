#!/usr/bin/env bash
# Brief notices reach the terminal with their colours, though they last a
# moment: aviorn's " WAIT         " at every day end, kaldr2's blinking
# "SEARCHING", vestro's " OK ! " and " OK ! Wait a mo..." before it hands
# over (and the shell's screen never shows between two programs). Read from
# the recorded output. Also: F12 and a character without a code page 437
# form close "press any key" prompts.
source "$(dirname "$0")/lib.sh" "$1"
here=$(cd "$(dirname "$0")" && pwd)

# start_recorded PROGRAM: as start, with the pane's output recorded from its
# first byte into $WORK/out.
start_recorded() {
  start "$@"
  "${T[@]}" pipe-pane -o -t main "cat >> '$WORK/out'"
}
# The recording, and a restart of the program with recording from the first
# byte: start_recorded would miss the very first frame of a fast program, so
# the pane is respawned once recording runs.
restart_recorded() {
  : > "$WORK/out"
  "${T[@]}" pipe-pane -o -t main "cat >> '$WORK/out'"
  "${T[@]}" respawn-pane -k -t main "bash $WORK/.run.sh"
}
colours_of() { python3 "$here/recorded_colours.py" "$WORK/out" "$1" || fail "never written: $1"; }
times_written() { python3 "$here/recorded_colours.py" "$WORK/out" "$1" --count; }

# aviorn: WAIT at every day end, bright white on blue; the accounts in the
# game closed by F12, those at the end by a euro sign.
start aviorn
restart_recorded
wait_for "Press any key to start"
send Space
wait_for "Main menu"
send 1
wait_for "Monday      1 January"
wait_for "Tuesday     2 January" 15
i=0
while [ "$(times_written WAIT)" -lt 2 ]; do
  i=$((i + 1)); [ $i -le 200 ] || fail "WAIT written $(times_written WAIT) times in two day ends"
  sleep 0.05
done
[ "$(colours_of WAIT)" = "fg=97 bg=44 blink=0" ] || fail "WAIT in $(colours_of WAIT)"
send a
wait_for "press any key"
send F12
wait_gone "press any key"
wait_for "X.Pause"
send q
wait_for "press any key to continue"
type_text "€"
wait_exit
[ "$(exit_status)" = 1 ] || fail "aviorn ended with $(exit_status)"
cleanup

# kaldr2: the title's pause closed by F12; SEARCHING blinking magenta on blue.
source "$(dirname "$0")/lib.sh" "$1"
start kaldr2
restart_recorded
wait_for "Press any key to start"
send F12
wait_for "Use arrow keys to select and press ENTER"
kaldr2_enter_dimensions
[ "$(colours_of SEARCHING)" = "fg=35 bg=44 blink=1" ] || fail "SEARCHING in $(colours_of SEARCHING)"
cleanup

# kaldr2 again: the title's pause closed by a character code page 437 lacks.
source "$(dirname "$0")/lib.sh" "$1"
start kaldr2
wait_for "Press any key to start"
type_text "€"
wait_for "Use arrow keys to select and press ENTER"
cleanup

# vestro: " OK ! " before the menu, " OK ! Wait a mo..." before the review,
# both in vestro's white on blue; the alternate screen is never left between.
source "$(dirname "$0")/lib.sh" "$1"
start vestro
restart_recorded
wait_for "please tell me about your problem"
type_text "quit"; send Enter
wait_for "DECISION MAKING AND CREATIVE PROBLEM SOLVING"
[ "$(colours_of "OK !")" = "fg=97 bg=44 blink=0" ] || fail "OK ! in $(colours_of "OK !")"
send 2
wait_for "please tell me about your problem"
type_text "review"; send Enter
wait_for "review"
i=0
while [ "$(times_written "Wait a mo...")" -lt 1 ]; do
  i=$((i + 1)); [ $i -le 100 ] || fail "OK ! Wait a mo... never written"
  sleep 0.05
done
[ "$(colours_of "Wait a mo...")" = "fg=97 bg=44 blink=0" ] || fail "Wait a mo in $(colours_of "Wait a mo...")"
grep -qF $'\e[?1049l' "$WORK/out" && fail "the shell's screen showed between two programs"
echo "console notices: all passed"
