#!/usr/bin/env bash
# The airline game from end to end: a fare changed through the route picker
# is seen on the route page; the help screens closed with a digit show that
# page; the history review charts the fare; "q" ends with status 1.
source "$(dirname "$0")/lib.sh" "$1"

start aviorn
wait_for "Press any key to start"
send x
wait_for "Main menu"
send 1
wait_for "1-6 Other destinations"
screen_row 7 | grep -q "^Amstd  115" || fail "Amstd does not start at 115"

# Key 7, the arrow two rows down to Amstd, ENTER, 450.
send 7
wait_for "Which price do you wish to change?"
screen_row 23 | grep -qF "               TAB : new list ENTER to select SPACEBAR to move =>" || fail "picker prompt"
send Space Space Enter
wait_for "present price   115"
screen_row 16 | grep -q "^ Which price do you wish to change?     Amstd" || fail "route code on row 16"
type_text "450"; send Enter
wait_for "press any key to continue"
screen_row 19 | grep -q "^ Enter new price max £ 999  min £ 30 450 " || fail "typed price"
send z
wait_for "1-6 Other destinations"
wait_for "Amstd  450"
screen_row 7 | grep -q "^Amstd  450" || fail "new fare not on the page"

# A refused fare keeps the old one.
send 7
wait_for "Which price do you wish to change?"
send Enter
wait_for "present price    95"
type_text "1000"; send Enter
wait_for "Entry error"
screen_row 20 | grep -q "^ Entry error " || fail "entry error row"
send z
wait_for "1-6 Other destinations"
screen_row 5 | grep -q "^Abrdn   95" || fail "refused fare changed the page"

# The help screens, the fourth closed with 4: page 4 is shown.
send h
wait_for "Help Screen  (1)"
send a
wait_for "Help Screen  (2)"
send b
wait_for "Help Screen  (3)"
send c
wait_for "Help Screen  (4)"
screen_row 25 | grep -q "[^ ]" && fail "row 25 not blank under a help screen"
send 4
wait_for "List4"
wait_for "Ldery"
screen_row 5 | grep -q "^Ldery" || fail "page 4 not shown"

# The review of Amstd's fares: the day just simulated has the longest bar.
send 9
wait_for "Which result do you wish to review?"
send Space Space Enter
wait_for "Enter the option you require :"
send a
wait_for "5 most recent periods -  price Amstd"
screen_row 24 | grep -q "^Press any key to continue" || fail "review prompt row"
send z
wait_for "1-6 Other destinations"

send q
wait_for "Cumlat. Sales"
send z
wait_exit
[ "$(exit_status)" = 1 ] || fail "exit status $(exit_status)"
stty_restored || fail "terminal settings not restored"
