#!/usr/bin/env bash
# kaldr2's printer in a real terminal, through the stand-in `lp` commands of
# the kaldr2 test fixtures: a failing printer is reported on row 24 and the
# choice comes back; a working one gets the kept ideas as one job and the
# program starts afresh at once; a hanging one is stopped in time.
source "$(dirname "$0")/lib.sh" "$1"
FIX="${E2E_SOURCE:-$(dirname "$0")}/../kaldr2/fixtures"
FIX=$(cd "$FIX" && pwd)

# To the review with one attribute per dimension, keep one idea, Review.
analysis_with_one_idea() {
  wait_for "Press any key to start"
  send x; wait_for "Use arrow keys to select"
  send Enter; wait_for "Enter first dimension"
  for name in A B C D; do type_text "$name"; send Enter; done
  wait_for "Y/N"; send n
  wait_for "Use UP and DOWN keys"; send Escape; wait_cursor_row 9; type_text "red"; send Enter
  for word in big new kids; do
    wait_for "Press ESCAPE to keep"; send Escape; wait_for "Use UP and DOWN keys"
    send Escape; wait_cursor_row 9; type_text "$word"; send Enter
  done
  wait_for "Press ESCAPE to keep"; send Escape; wait_for "Use UP and DOWN keys"
  send Escape; wait_cursor_row 9; type_text "999"; send Enter
  wait_for "The dimensions you entered were:"
  send Down; send Down; send Down; send Down; send Enter
  wait_for "ideas kept now  1"
  send Down; send Down; send Enter
  wait_for "To review selections select screen or printer"
}

# kaldr2 with an lp that never ends (its pid in lp.pid): the analysis, then
# the printer chosen; ends while the print is under way.
print_to_hanging_lp() {
  mkdir "$WORK/hanging"
  printf '#!/bin/sh\necho $$ > "%s/lp.pid"\nsleep 600\n' "$WORK" > "$WORK/hanging/lp"
  chmod +x "$WORK/hanging/lp"
  E2E_PATH="$WORK/hanging:$PATH" start kaldr2
  analysis_with_one_idea
  send Down; send Enter
  wait_for "Printing, please wait"
}

export KALDR2_LP_OUT="$WORK/job"
E2E_PATH="$FIX/failing:$PATH" start kaldr2
analysis_with_one_idea
send Down; send Enter
wait_for "Not printed: Printer error (lp exit 1): lp: Error - No default destination."
screen_row 22 | grep -qF "         screen    <=" || fail "the choice is not back on the screen option"
send Enter
wait_for "press any key to start again"
screen_row 3 | grep -qxF "red big new kids" || fail "the idea on the screen after the failed print"
cleanup

source "$(dirname "$0")/lib.sh" "$1"
export KALDR2_LP_OUT="$WORK/job"
E2E_PATH="$FIX:$PATH" start kaldr2
analysis_with_one_idea
send Down; send Enter
wait_for "Press any key to start"
[ "$(cat "$WORK/job")" = "red big new kids" ] || fail "printed job: $(cat "$WORK/job" 2>/dev/null)"
cleanup

# A printer command that never ends: the notice shows while it hangs, lp is
# stopped after its time limit and the failure reported; the Enter typed
# meanwhile is dropped (the choice still takes Down), and the idea is there.
source "$(dirname "$0")/lib.sh" "$1"
print_to_hanging_lp
send Enter
wait_for "Not printed: Printer did not answer in 10 seconds" 40
state=$(awk '{print $3}' "/proc/$(cat "$WORK/lp.pid")/stat" 2>/dev/null || echo gone)
[ "$state" = gone ] || [ "$state" = Z ] || fail "lp still runs ($state)"
send Down
wait_for "printer   <="
send Up; send Enter
wait_for "press any key to start again"
screen_row 3 | grep -qxF "red big new kids" || fail "the idea on the screen after the hanging print"
cleanup

# Ctrl-C while lp hangs: the program ends as a user break and takes the print
# job with it; nothing is left running, and the terminal is restored.
source "$(dirname "$0")/lib.sh" "$1"
print_to_hanging_lp
i=0
while [ ! -s "$WORK/lp.pid" ]; do
  i=$((i + 1)); [ $i -le 200 ] || fail "lp did not start"
  sleep 0.05
done
send C-c
wait_exit
[ "$(exit_status)" = 130 ] || fail "exit status $(exit_status) after Ctrl-C"
stty_restored || fail "terminal settings not restored"
i=0
while state=$(awk '{print $3}' "/proc/$(cat "$WORK/lp.pid")/stat" 2>/dev/null) && [ "$state" != Z ]; do
  i=$((i + 1)); [ $i -le 100 ] || fail "lp still runs after Ctrl-C ($state)"
  sleep 0.05
done
echo "kaldr2 printer: passed"
