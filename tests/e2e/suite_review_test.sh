#!/usr/bin/env bash
# The suite from end to end: a conversation with vestro ended by "review"
# shows every reply in review; ESCAPE returns to the menu, which now offers
# the review, and the menu leaves with status 0.
source "$(dirname "$0")/lib.sh" "$1"

start vestro
wait_for "please tell me about your problem"
type_text "my problem is the car"; send Enter
wait_for "Are you sure that you really have defined the problem"
type_text "the car is too slow"; send Enter
wait_for "the car is too slow"
type_text "review"; send Enter

wait_for "The last conversation"
screen_row 2 | grep -qF "3 records" || fail "header count"
[ "$(screen_row 4)" = "║    1  my problem is the car$(printf ' %.0s' $(seq 50))║" ] || fail "record 1"
screen_row 5 | grep -qF "║    2  the car is too slow " || fail "record 2"
screen_row 6 | grep -qF "║    3  review " || fail "record 3"
[ "$(stat -c %s "$WORK/idea")" = 210 ] || fail "idea log of 3 records"

send Escape
wait_for "DECISION MAKING AND CREATIVE PROBLEM SOLVING"
screen_row 14 | grep -qF "4.  REVIEW   Review the last conversation" || fail "review item"
screen_row 16 | grep -qF "5.  QUIT" || fail "leave item"

# The menu's review item shows the same log; q comes back again.
send 4
wait_for "The last conversation"
screen_row 5 | grep -qF "2  the car is too slow" || fail "record 2 from the menu"
send q
wait_for "DECISION MAKING"
send Escape
wait_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
stty_restored || fail "terminal settings not restored"
