#!/usr/bin/env bash
# The launcher from end to end: it starts vestro, whose "quit" deletes the
# idea log and comes back to the menu; the pointer and ENTER start a
# program; ESCAPE leaves with status 0. Items 1 and 3 reach the airline game
# and the analysis tool, which end by their own leave paths.
source "$(dirname "$0")/lib.sh" "$1"

start menu
wait_for "DECISION MAKING AND CREATIVE PROBLEM SOLVING"
screen_row 8 | grep -qF "=>  1.  AVIORN" || fail "pointer on the first item"
screen_row 14 | grep -qF "4.  QUIT     Leave the suite" || fail "no review item without a log"

send 2
wait_for "please tell me about your problem"
type_text "quit"; send Enter
wait_for "DECISION MAKING AND CREATIVE PROBLEM SOLVING"
[ ! -e "$WORK/idea" ] || fail "quit left the idea log behind"
screen_row 14 | grep -qF "4.  QUIT" || fail "review offered after quit"

# Down moves the pointer, ENTER starts vestro once more.
send Down
wait_for "=>  2.  VESTRO"
send Enter
wait_for "please tell me about your problem"
type_text "quit"; send Enter
wait_for "DECISION MAKING"

send Escape
wait_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
stty_restored || fail "terminal settings not restored"
cleanup

# Item 1 starts the airline game, whose own quit ends with status 1.
source "$(dirname "$0")/lib.sh" "$1"
start menu
wait_for "DECISION MAKING"
send 1
wait_for "Press any key to start"
send x
wait_for "Main menu"
send 4
wait_exit
[ "$(exit_status)" = 1 ] || fail "aviorn quit gave status $(exit_status)"
stty_restored || fail "terminal settings not restored after aviorn"
cleanup

# Item 3 starts the morphological analysis, whose option 3 ends with status 0.
source "$(dirname "$0")/lib.sh" "$1"
start menu
wait_for "DECISION MAKING"
send 3
wait_for "Press any key to start"
send x
wait_for "3. Terminate"
send Down Down Enter
wait_exit
[ "$(exit_status)" = 0 ] || fail "kaldr2 option 3 gave status $(exit_status)"
stty_restored || fail "terminal settings not restored after kaldr2"
